// The tip text of a catalogue function and the word highlighted at the
// caret.

#include "editors/assist/ItemTip.h"

#include "support/text/Utf8Codec.h"

#include <gtest/gtest.h>

namespace {

std::string tipOf(std::u16string_view description)
{
    return support::ToUtf8(BuildItemTipText(description));
}

TEST(ItemTipTest, PrototypeDescriptionAndExampleInBlocks)
{
    EXPECT_EQ(tipOf(u"函数原型:|f(a)\r\n函数说明:|Does it.\r\n  a: the value \r\n调用例子:|f(1)\r\n  g(f(2))\r\n"),
              "函数原型:f(a)\n\n函数说明:Does it.\na: the value\n\n调用例子:f(1)\ng(f(2))");
    EXPECT_EQ(tipOf(u"函数原型:\nf(a)\n函数说明:\nDoes it.\n调用例子:\nf(1)"),
              "函数原型:\nf(a)\n\n函数说明:\nDoes it.\n\n调用例子:\nf(1)");
}

TEST(ItemTipTest, MissingMarkers)
{
    // Without a description marker there is no head; the example stands alone.
    EXPECT_EQ(tipOf(u"调用例子:|f(1)"), "\n\n\n\n调用例子:f(1)\n");
    // Without an example marker there is no body; the rest is the example.
    EXPECT_EQ(tipOf(u"函数原型:|f()\r\n函数说明:|x|y"), "函数原型:f()\n\n\n\n函数说明:xy\n");
}

TEST(HighlightedWordTest, NothingAfterABlankOrInStrings)
{
    EXPECT_EQ(HighlightedWordAtCaret("count", 't', false), "count");
    EXPECT_EQ(HighlightedWordAtCaret("\n  count", 't', false), "count");
    EXPECT_EQ(HighlightedWordAtCaret("count ", ' ', false), "");
    EXPECT_EQ(HighlightedWordAtCaret("count", 't', true), "");
    EXPECT_EQ(HighlightedWordAtCaret("  ", 'x', false), "");
}

} // namespace
