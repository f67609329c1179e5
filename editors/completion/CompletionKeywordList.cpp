#include "editors/completion/CompletionKeywordList.h"

namespace {

constexpr std::u16string_view kFunctionSnippet = u"function()...end";
constexpr std::u16string_view kExportSnippets[] = {u"tllexport()...end", u"导出功能()...结束"};
constexpr std::u16string_view kEnglishKeywords[] = {
    u"if()...end", u"if()..else..end", u"if().elseif().else.end", u"while()...end", u"for()...end",
    u"select()...end", u"var", u"case", u"default", u"break", u"continue", u"return", u"true", u"false",
    u"array", u"foreach()...end",
};
constexpr std::u16string_view kChineseKeywords[] = {
    u"功能()...结束", u"如果().结束", u"如果()..否则..结束", u"如果()...否则如果()...否则...结束",
    u"循环()...结束", u"遍历()...结束", u"选择()...结束", u"变量", u"条件", u"默认", u"跳出", u"继续",
    u"返回", u"数组", u"数组遍历()...结束",
};

} // namespace

CompletionKeywordList::CompletionKeywordList(const PinyinTable& pinyin) : m_pinyin(pinyin) {}

void CompletionKeywordList::BuildCompletionKeywords(bool moduleProject)
{
    auto add = [&](std::u16string_view text) { m_entries.push_back({std::u16string(text), m_pinyin.FormsOf(text)}); };
    add(kFunctionSnippet);
    if (moduleProject) {
        for (std::u16string_view text : kExportSnippets)
            add(text);
    }
    for (std::u16string_view text : kEnglishKeywords)
        add(text);
    for (std::u16string_view text : kChineseKeywords)
        add(text);
}

// The typed prefix is compared with the forms as UTF-16: the forms are
// ASCII, so a prefix holding any other character matches none of them,
// just as its bytes in the ANSI code page would not.
void CompletionKeywordList::FilterCompletionKeywords(std::u16string& list, std::u16string_view prefix,
                                                     bool pinyinMatching) const
{
    for (const CompletionKeyword& entry : m_entries) {
        if (!entry.text.starts_with(prefix) && !(pinyinMatching && FormsStartWith(entry.forms, prefix)))
            continue;
        if (!list.empty())
            list += u' ';
        list += entry.text;
        list += u"?1";
    }
}
