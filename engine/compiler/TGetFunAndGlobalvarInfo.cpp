#include <scrivcore/TGetFunAndGlobalvarInfo.h>

#include "compiler/MyInforScanner.h"

#include <scrivcore/GlobalRunTime.h>

namespace {

// Scans the file into the scanner. An error in the source ends the scan;
// the entries found before it are what the IDE gets, as the compile
// reports the error itself.
void outlineFile(MyInforScanner& scanner, const char16_t* path, std::u16string_view entryPath)
{
    const std::u16string text = GlobalRunTime::readUtf8TSrcFile(path);
    try {
        scanner.scan(text, entryPath);
    } catch (...) {
    }
}

} // namespace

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
