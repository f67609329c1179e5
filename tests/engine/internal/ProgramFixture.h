#pragma once

// Compiles script sources given as UTF-8 texts, the way a build does: an
// outline pass over every file, then the compile of every file into one
// program.

#include "compiler/MyInforScanner.h"
#include "compiler/MySourceScanner.h"
#include "compiler/StatementParser.h"

#include <scrivcore/FormatWide.h>
#include <scrivcore/MyException.h>
#include <scrivcore/TRunManager.h>
#include <scrivcore/TString.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testprogram {

struct SourceFile {
    std::string path;
    std::string text;
};

struct Compiled {
    MyInforScanner outline;
    std::unique_ptr<TRunManager> program = std::make_unique<TRunManager>();
    // "path 行号:N 错误信息:message" of the first error, empty on success.
    std::string error;
};

inline std::unique_ptr<Compiled> compile(const std::vector<SourceFile>& files)
{
    auto compiled = std::make_unique<Compiled>();
    compiled->program->SetInforScanner(&compiled->outline);
    std::vector<std::u16string> texts;
    for (const SourceFile& file : files) {
        texts.push_back(TString::fromUtf8(file.text));
        compiled->program->ScannerInfor(texts.back().c_str());
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        MySourceScanner cursor(compiled->program.get());
        try {
            compileSourceFile(texts[i], TString::fromUtf8(files[i].path), cursor);
        } catch (const MyException& error) {
            compiled->error = TString::toUtf8(formatWideString(u"%s 行号:%d 错误信息:%s",
                                                                error.getFile() ? error.getFile() : u"",
                                                                error.getLine(), error.getMessage()));
            break;
        }
    }
    compiled->program->SetInforScanner(nullptr);
    return compiled;
}

inline std::unique_ptr<Compiled> compile(const std::string& text)
{
    return compile(std::vector<SourceFile>{{"/p/main.t", text}});
}

} // namespace testprogram
