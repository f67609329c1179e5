#include "compiler/FolderBuild.h"

#include "compiler/MyInforScanner.h"
#include "compiler/MySourceScanner.h"
#include "compiler/StatementParser.h"

#include <scrivcore/FormatWide.h>
#include <scrivcore/GlobalRunTime.h>
#include <scrivcore/MyException.h>
#include <scrivcore/TRunManager.h>
#include <scrivcore/TString.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

constexpr char16_t kPathSeparator = u'/';
// The part of an error's message that the error line carries.
constexpr std::size_t kMaxMessageLength = 1024;

// Lets the program see the build's outline scanner for the build only:
// the scanner dies with the build.
class OutlineScope {
public:
    OutlineScope(TRunManager& program, MyInforScanner& scanner) : program_(program)
    {
        program_.SetInforScanner(&scanner);
    }
    OutlineScope(const OutlineScope&) = delete;
    OutlineScope& operator=(const OutlineScope&) = delete;
    ~OutlineScope() { program_.SetInforScanner(nullptr); }

private:
    TRunManager& program_;
};

} // namespace

std::vector<std::u16string> sortedFileNames(const std::u16string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::u16string> names;
    std::error_code error;
    // An empty folder text means the root, as "" + "/" does.
    const fs::path where(folder.empty() ? std::string(1, '/') : TString::toUtf8(folder));
    fs::directory_iterator entries(where, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        // Only regular files (links to them included) are read: reading a
        // pipe or a device named like a source would never end.
        std::error_code typeError;
        if (!entries->is_regular_file(typeError))
            continue;
        names.push_back(TString::fromUtf8(entries->path().filename().native()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool isSourceFileName(const std::u16string& name)
{
    return name.size() >= 3 && name.ends_with(u".t");
}

bool isModuleFileName(const std::u16string& name)
{
    return name.size() >= 5 && name.ends_with(u".tll");
}

FolderBuild::FolderBuild(const char16_t* folder, TRunManager& program, char16_t* errorBuffer)
    : folder_(folder ? folder : u""), program_(program), errorBuffer_(errorBuffer)
{
}

std::u16string FolderBuild::pathOf(const std::u16string& name) const
{
    return folder_ + kPathSeparator + name;
}

void FolderBuild::report(const char16_t* text)
{
    if (errorBuffer_)
        formatWide(errorBuffer_, GlobalRunTime::kErrorBufferSize, u"%s", text);
}

bool FolderBuild::run()
{
    try {
        const std::vector<std::u16string> names = sortedFileNames(folder_);
        MyInforScanner outline(MyInforScanner::Outline);
        const OutlineScope scope(program_, outline);
        return outlineAndRegister(names) && compileSources(names);
    } catch (...) {
        report(u"未知错误");
        return false;
    }
}

bool FolderBuild::outlineAndRegister(const std::vector<std::u16string>& names)
{
    for (const std::u16string& name : names) {
        if (isSourceFileName(name)) {
            const std::u16string text = GlobalRunTime::readUtf8TSrcFile(pathOf(name).c_str());
            // Errors are left to pass 2, which reports them with their line.
            program_.ScannerInfor(text.c_str());
        } else if (isModuleFileName(name)) {
            char16_t message[GlobalRunTime::kTllErrorBufferSize] = {};
            if (!GlobalRunTime::loadTllInfo(&program_, pathOf(name).c_str(), message, std::size(message))) {
                report(message);
                return false;
            }
        }
    }
    return true;
}

bool FolderBuild::compileSources(const std::vector<std::u16string>& names)
{
    MySourceScanner cursor(&program_);
    for (const std::u16string& name : names) {
        if (!isSourceFileName(name))
            continue;
        const std::u16string path = pathOf(name);
        const std::u16string text = GlobalRunTime::readUtf8TSrcFile(path.c_str());
        if (sources_) {
            *sources_ += text;
            *sources_ += u'\n';
        }
        try {
            compileSourceFile(text, path, cursor);
        } catch (const MyException& error) {
            // The line is the build cursor's, where the error was found.
            const std::u16string_view message(error.getMessage());
            if (errorBuffer_)
                formatWide(errorBuffer_, GlobalRunTime::kErrorBufferSize, u"%s 行号:%d 错误信息:%s", path,
                           cursor.getLine(), message.substr(0, kMaxMessageLength));
            return false;
        }
    }
    return true;
}
