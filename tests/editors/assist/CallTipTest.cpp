// Call tips: the prototype of a description text, its look-up by the text
// before "(", the highlighted parameter and the call around a typed ",".

#include "AssistFixture.h"

#include "editors/assist/CallTip.h"

#include <gtest/gtest.h>

namespace {

using editorstest::AssistFixture;
using editorstest::Utf8;

TEST(PrototypeFromDescriptionTest, BothSeparatorsAndBothLineEnds)
{
    const std::pair<const char16_t*, const char16_t*> table[] = {
        {u"函数原型:|f(a, b)\r\n函数说明:|x", u"f(a, b)"},
        {u"函数原型:\nf(a, b)\n函数说明:\nx|y\n", u"f(a, b)"},      // "\n" and a later "|"
        {u"函数原型:\r\nf(a, b)\r\n函数说明:\r\nx", u"f(a, b)"},
        {u"函数原型:| f(a) \r\n", u"f(a)"},
        {u"函数原型:|f(a)", u""},                                   // no line end
        {u"说明|g(x)\r\nmore", u"g(x)"},                             // no marker: after the first "|"
        {u"h(y)\nmore", u"h(y)"},
        {u"", u""}};
    for (const auto& [description, prototype] : table)
        EXPECT_EQ(Utf8(PrototypeFromDescription(description)), Utf8(prototype)) << Utf8(description);
}

TEST(TipParameterTest, HighlightsEachParameterInTurn)
{
    const std::string tip = "f(a, b = 1, c)";
    auto first = FirstParameter(tip);
    ASSERT_TRUE(first);
    EXPECT_EQ(tip.substr(first->start, first->end - first->start), "a");
    auto second = ParameterFrom(tip, first->end + 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(tip.substr(second->start, second->end - second->start), " b = 1");
    auto third = ParameterFrom(tip, second->end + 1);
    ASSERT_TRUE(third);
    EXPECT_EQ(tip.substr(third->start, third->end - third->start), " c");
    EXPECT_FALSE(ParameterFrom(tip, third->end + 1)); // nothing follows: the tip closes
    EXPECT_FALSE(FirstParameter("no parameters"));
    auto empty = FirstParameter("now()");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->start, empty->end);
}

class CallTipLookupTest : public AssistFixture {};

TEST_F(CallTipLookupTest, CatalogueFirstThenTheProjectsFunctions)
{
    const std::pair<const char*, const char*> table[] = {
        {"print(", "print(text)"},           {"printf(", "printf(format,value)"}, // "\n" description
        {"  长度(  ", "长度(文本)"},         {"print(\"", "print(text)"},
        {"PRINT(", "print(text)"},           // the catalogue ignores letter case
        {"primary(", "primary(a, b = 1)"},   {"prize(", "prize(x)"},
    };
    for (const auto& [text, expected] : table) {
        std::string prototype;
        EXPECT_TRUE(FindCallTipPrototype(text, TipSource(), prototype)) << text;
        EXPECT_EQ(prototype, expected) << text;
    }
    for (const char* text : {"unknown(", "print", "(", "prime(", ""}) {
        std::string prototype = "old";
        EXPECT_FALSE(FindCallTipPrototype(text, TipSource(), prototype)) << text;
        EXPECT_EQ(prototype, "") << text;
    }
}

struct CommaCase {
    const char* line; // the caret is at its end, behind the typed ","
    bool shows;
    std::size_t anchor;
    const char* highlighted;
};

class CallTipAfterCommaTest : public AssistFixture, public ::testing::WithParamInterface<CommaCase> {};

TEST_P(CallTipAfterCommaTest, HighlightsTheParameterTheCaretIsIn)
{
    const CommaCase& c = GetParam();
    const std::string line = std::string(c.line) + "\n";
    const CallTipAfterComma plan = PlanCallTipAfterComma(line, std::string_view(c.line).size(), TipSource());
    EXPECT_EQ(plan.show, c.shows) << c.line;
    if (!plan.show)
        return;
    EXPECT_EQ(plan.anchorColumn, c.anchor) << c.line;
    const std::string highlighted =
        plan.highlight ? plan.prototype.substr(plan.highlight->start, plan.highlight->end - plan.highlight->start)
                       : "<none>";
    EXPECT_EQ(highlighted, c.highlighted) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CallTipAfterCommaTest,
    ::testing::Values(
        CommaCase{"x = printf(a,", true, 10, "value"}, CommaCase{"printf(a, b,", false, 0, ""}, // too many commas
        CommaCase{"primary(g(1, 2),", true, 7, " b = 1"},  // the nested call's comma is closed
        CommaCase{"primary(\"a,b\",", true, 7, " b = 1"},  // a comma in a string does not count
        CommaCase{"primary(x, f(1,", false, 0, ""},        // f is nobody's function
        CommaCase{"now(a,", true, 3, "<none>"},            // no parameters: the tip without highlight
        CommaCase{"x = 1,", false, 0, ""}, CommaCase{"长度(a,", false, 0, ""}));

} // namespace
