#include <scrivcore/TGetFunAndGlobalvarInfo.h>

#include "compiler/MyInforScanner.h"
#include "compiler/SourceFile.h"

#include <scrivcore/GlobalRunTime.h>

namespace {

// Scans the file into the scanner. An error in the source ends the scan;
// the entries found before it are what the IDE gets, as the compile
// reports the error itself.
void outlineText(MyInforScanner& scanner, const std::u16string& text, std::u16string_view entryPath)
{
    try {
        scanner.scan(text, entryPath);
    } catch (...) {
    }
}

void outlineFile(MyInforScanner& scanner, const char16_t* path, std::u16string_view entryPath)
{
    outlineText(scanner, GlobalRunTime::readUtf8TSrcFile(path), entryPath);
}

} // namespace

TGetFunAndGlobalvarInfo TGetFunAndGlobalvarInfo::OfBytes(std::string_view bytes)
{
    TGetFunAndGlobalvarInfo info;
    MyInforScanner scanner(MyInforScanner::Outline);
    outlineText(scanner, sourcefile::decodeText(bytes), {});
    info.text_ = scanner.globals() + u"####" + scanner.functions();
    return info;
}

TGetFunAndGlobalvarInfo::TGetFunAndGlobalvarInfo(const char16_t* path)
{
    MyInforScanner scanner(MyInforScanner::Outline);
    outlineFile(scanner, path, {});
    text_ = scanner.globals() + u"####" + scanner.functions();
}

TGetFunAndGlobalvarInfo::TGetFunAndGlobalvarInfo(const char16_t* path, const char16_t* entryPath, int32_t mode)
{
    if (mode != MyInforScanner::QuotedList)
        return;
    MyInforScanner scanner(MyInforScanner::QuotedList);
    outlineFile(scanner, path, entryPath ? std::u16string_view(entryPath) : std::u16string_view());
    text_ = scanner.globals();
    if (!scanner.globals().empty() && !scanner.functions().empty())
        text_ += u',';
    text_ += scanner.functions();
}
