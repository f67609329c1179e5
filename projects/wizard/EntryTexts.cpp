#include "projects/wizard/EntryTexts.h"

#include "projects/core/CurrentProject.h"

namespace {

constexpr std::u16string_view kApplicationChinese =
    u"// 程序入口功能\n"
    u"功能 _initial()\n"
    u"    发送文本消息(\"初始化接口\")\n"
    u"结束\n"
    u"// 按下主按钮触发的功能方法\n"
    u"功能 _mainbutton()\n"
    u"    发送文本消息(\"你好mainbutton\")\n"
    u"结束";

constexpr std::u16string_view kApplicationEnglish =
    u"// 程序入口函数\n"
    u"function _initial()\n"
    u"    sendtextmsg(\"初始化接口\")\n"
    u"end\n"
    u"// 按下主按钮触发函数方法\n"
    u"function _mainbutton()\n"
    u"    sendtextmsg(\"你好mainbutton\")\n"
    u"end";

// The project name goes between the head and the tail.
constexpr std::u16string_view kModuleChineseHead = u"// 程序导出的接口\n导出功能 ";
constexpr std::u16string_view kModuleChineseTail = u"()\n    返回 \"你好,Lumivaret!\"\n结束";
// The English twin exports its function as well ("tllexport" is the
// English form of "导出功能").
constexpr std::u16string_view kModuleEnglishHead = u"// 程序导出的接口\ntllexport ";
constexpr std::u16string_view kModuleEnglishTail = u"()\n    return \"你好,Lumivaret!\"\nend";

// The entry text is formatted into a buffer of 256 units.
constexpr std::size_t kEntryTextLimit = 255;

} // namespace

std::optional<std::u16string> EntryText(int32_t projectType, int32_t language, std::u16string_view projectName)
{
    if (language != kChineseKeywords && language != kEnglishKeywords)
        return std::nullopt;
    std::u16string text;
    if (projectType == kModuleProject) {
        const bool chinese = language == kChineseKeywords;
        text.assign(chinese ? kModuleChineseHead : kModuleEnglishHead);
        text += projectName;
        text += chinese ? kModuleChineseTail : kModuleEnglishTail;
    } else {
        text.assign(language == kChineseKeywords ? kApplicationChinese : kApplicationEnglish);
    }
    if (text.size() > kEntryTextLimit)
        text.resize(kEntryTextLimit);
    return text;
}
