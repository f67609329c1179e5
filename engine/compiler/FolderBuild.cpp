#include "compiler/FolderBuild.h"

#include "compiler/MyInforScanner.h"
#include "compiler/MySourceScanner.h"
#include "compiler/SourceFile.h"
#include "compiler/StatementParser.h"
#include "compiler/TllModuleReader.h"

#include <scrivcore/FormatWide.h>
#include <scrivcore/GlobalRunTime.h>
#include <scrivcore/MyException.h>
#include <scrivcore/TRunManager.h>
#include <scrivcore/TString.h>

#include <algorithm>
#include <filesystem>
#include <optional>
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

std::vector<FolderFile> sortedFolderFiles(const std::u16string& folder)
{
    namespace fs = std::filesystem;
    std::vector<FolderFile> files;
    std::error_code error;
    // An empty folder text means the root, as "" + "/" does.
    const fs::path where(folder.empty() ? std::string(1, '/') : TString::toUtf8(folder));
    fs::directory_iterator entries(where, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        // Only regular files (links to them included) are read: reading a
        // pipe or a device named like a source would never end. An entry
        // whose kind cannot be told stays, for its read to fail the build.
        std::error_code typeError;
        const fs::file_status status = entries->status(typeError);
        if (!typeError && !fs::is_regular_file(status))
            continue;
        const fs::path& path = entries->path();
        files.push_back({TString::fromUtf8(path.filename().native()), path});
    }
    // Names that are no UTF-8 may read alike; their paths still tell them
    // apart, so the order stays the same from one build to the next.
    std::sort(files.begin(), files.end(), [](const FolderFile& left, const FolderFile& right) {
        return left.name != right.name ? left.name < right.name : left.path.native() < right.path.native();
    });
    return files;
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

std::optional<std::u16string> FolderBuild::readFile(const FolderFile& file)
{
    std::optional<std::u16string> text = sourcefile::readText(file.path);
    if (!text && errorBuffer_)
        formatWide(errorBuffer_, GlobalRunTime::kErrorBufferSize, u"文件打开失败!文件路径：%s", pathOf(file.name));
    return text;
}

bool FolderBuild::run()
{
    try {
        const std::vector<FolderFile> files = sortedFolderFiles(folder_);
        MyInforScanner outline(MyInforScanner::Outline);
        const OutlineScope scope(program_, outline);
        return outlineAndRegister(files) && compileSources(files);
    } catch (...) {
        report(u"未知错误");
        return false;
    }
}

bool FolderBuild::outlineAndRegister(const std::vector<FolderFile>& files)
{
    for (const FolderFile& file : files) {
        const bool source = isSourceFileName(file.name);
        if (!source && !isModuleFileName(file.name))
            continue;
        const std::optional<std::u16string> text = readFile(file);
        if (!text)
            return false;
        if (source) {
            // Errors are left to pass 2, which reports them with their line.
            program_.ScannerInfor(text->c_str());
            continue;
        }
        char16_t message[GlobalRunTime::kTllErrorBufferSize] = {};
        if (!registerTllModule(pathOf(file.name).c_str(), message, std::size(message), &program_, *text)) {
            report(message);
            return false;
        }
    }
    return true;
}

bool FolderBuild::compileSources(const std::vector<FolderFile>& files)
{
    MySourceScanner cursor(&program_);
    for (const FolderFile& file : files) {
        if (!isSourceFileName(file.name))
            continue;
        const std::u16string path = pathOf(file.name);
        // Read again: pass 2 compiles what the file holds now.
        const std::optional<std::u16string> text = readFile(file);
        if (!text)
            return false;
        if (sources_) {
            *sources_ += *text;
            *sources_ += u'\n';
        }
        try {
            compileSourceFile(*text, path, cursor);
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
