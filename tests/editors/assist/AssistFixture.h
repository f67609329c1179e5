/*
 * Builds the shared state once per test in the constructor: the catalogue first gets its name
 * forms from the pinyin table, then receives one category holding one group of four functions, and
 * the keyword and symbol lists are filled. TipSource and Sources hand out pointers to these
 * members, so what they return is usable only while the fixture lives.
 */
#pragma once

// A catalogue, symbol tables, keywords and local names for the typing
// aids' tests, with the test pinyin table: catalogue functions with
// descriptions in both forms (separated by "|" and "\r\n", and by "\n"),
// a Chinese one among them.

#include "PinyinFixture.h"

#include "editors/assist/CallTip.h"
#include "editors/assist/CompletionList.h"
#include "editors/catalog/ApiCatalog.h"
#include "editors/completion/CompletionKeywordList.h"
#include "editors/completion/LocalNameList.h"
#include "editors/symbols/FileSymbolTable.h"

#include "support/text/Utf8Codec.h"

#include <gtest/gtest.h>

namespace editorstest {

class AssistFixture : public ::testing::Test {
protected:
    AssistFixture()
    {
        // The provider calls back into m_pinyin, which already exists because members are
        // initialised before the constructor body runs.
        m_catalog.SetNameFormsProvider([this](std::u16string_view name, auto& full, auto& initials) {
            m_pinyin.PinyinVariants(full, initials, name);
        });
        ApiCatalogContent content;
        ApiGroup group;
        group.nameSpace = u"text";
        group.functions = {
            {u"print", u"(text)", u"函数原型:|print(text)\r\n函数说明:|Prints the text.\r\n调用例子:|print(\"a\")", u""},
            {u"printf", u"(format,value)",
             u"函数原型:\nprintf(format,value)\n函数说明:\nFormats.\nformat:the format\n调用例子:\nprintf(\"%d\", 1)", u""},
            {u"长度", u"(文本)", u"函数原型:\n长度(文本)\n函数说明:\n文本的长度。\n调用例子:\n长度(\"中文\")", u""},
            {u"now", u"()", u"函数原型:|now()\r\n函数说明:|The time.\r\n调用例子:|now()", u""},
        };
        ApiCategory category;
        category.name = u"functions";
        category.groups.push_back(group);
        content.categories.push_back(category);
        m_catalog.Install(std::move(content));

        m_keywords.BuildCompletionKeywords(false);
        // The call-tip tests expect primary( and prize( to yield these prototypes and prime( to
        // yield none.
        m_symbols.ParseFileSymbols(u"/p/a.t", u"|prime:1|中文:2|####|primary(a, b = 1):3|#prize(x):7|");
    }

    CallTipSource TipSource() const { return {&m_catalog, &m_symbols}; }
    CompletionSources Sources(bool pinyin = true) const
    {
        return {&m_catalog, &m_keywords, &m_symbols, &m_locals, pinyin};
    }

    // Declared first: members initialise in declaration order, so the table exists before the
    // three lists constructed from it.
    PinyinTable m_pinyin = FixtureTable();
    ApiCatalog m_catalog;
    CompletionKeywordList m_keywords{m_pinyin};
    FileSymbolTable m_symbols{m_pinyin};
    LocalNameList m_locals{m_pinyin};
};

inline std::string Utf8(std::u16string_view text)
{
    return support::ToUtf8(text);
}

} // namespace editorstest
