// The archive command string: splitting into tokens and building strings
// that split back into the parts they were built from.

#include "packer/archive/ArchiveCommand.h"

#include "support/SupportTestUtil.h"

#include <gtest/gtest.h>

using supporttest::Utf8;

namespace {

// Starts the vector with a "left over" entry so that each expected list, which never contains it,
// also proves SplitCommandTokens replaces the vector's contents instead of appending to them. Each
// token is turned into UTF-8 so that a mismatch prints readably.
std::vector<std::string> Utf8Tokens(std::u16string_view command)
{
    std::vector<std::u16string> tokens{u"left over"};
    SplitCommandTokens(tokens, command);
    std::vector<std::string> texts;
    for (const std::u16string& token : tokens)
        texts.push_back(Utf8(token));
    return texts;
}

struct SplitCase {
    std::u16string_view command;
    std::vector<std::string> tokens;
};

// Rules read off these cases. Runs of '*' and a '*' at either end make no empty token. Spaces,
// tabs and newlines are trimmed only at the two ends of the whole command, so "  u*a.zip * b \n"
// keeps "a.zip " and " b". A '\r' is kept. A quoted span keeps '*' as text, and a quote pair gives
// an empty token. An unclosed quote runs to the end, and quotes may sit mid-token, so a"*"b gives
// "a*b".
const SplitCase kSplitCases[] = {
    {u"u*/out/a.zip**/in/f.txt", {"u", "/out/a.zip", "/in/f.txt"}},
    {u"u*a.zip*\"b*c\"", {"u", "a.zip", "b*c"}},
    {u"  u*a.zip * b \n", {"u", "a.zip ", " b"}},
    {u"\t\nu*a\t", {"u", "a"}},
    {u"u*a\r", {"u", "a\r"}},
    {u"*u*a", {"u", "a"}},
    {u"**u", {"u"}},
    {u"u**a", {"u", "a"}},
    {u"u*a*", {"u", "a"}},
    {u"u*a*\"\"", {"u", "a", ""}},
    {u"u*\"\"\"\"*b", {"u", "", "b"}},
    {u"\"u\"*\"a b\"*c", {"u", "a b", "c"}},
    {u"u*\"open*to the end", {"u", "open*to the end"}},
    {u"a\"*\"b", {"a*b"}},
    {u"u*/包/应用.zip*/源/中文 名.txt", {"u", "/包/应用.zip", "/源/中文 名.txt"}},
    {u"", {}},
    {u" \t\n ", {}},
    {u"*", {}},
    {u"***", {}},
};

} // namespace

TEST(ArchiveCommandStringTest, SplitsCommandsIntoTokens)
{
    for (const SplitCase& c : kSplitCases)
        EXPECT_EQ(Utf8Tokens(c.command), c.tokens) << Utf8(c.command);
}

// Rules read off these cases. The result is false only when no token comes before the first
// unquoted '*', or when the source is empty. A quoted empty token still counts as taken. No blanks
// are trimmed here. Both outputs start as "stale" to show that they are overwritten even when the
// result is false.
TEST(ArchiveCommandStringTest, FirstTokenReportsWhetherOneWasTaken)
{
    const struct {
        std::u16string_view source;
        bool taken;
        std::string token;
        std::string rest;
    } cases[] = {
        {u"", false, "", ""},
        {u"*abc", false, "", "abc"},
        {u"ab*cd*e", true, "ab", "cd*e"},
        {u"ab", true, "ab", ""},
        {u"\"*\"x", true, "*x", ""},
        {u"\"\"*y", true, "", "y"},
        {u" a *b", true, " a ", "b"},
    };
    for (const auto& c : cases) {
        std::u16string token = u"stale";
        std::u16string rest = u"stale";
        EXPECT_EQ(SplitFirstCommandToken(token, c.source, rest), c.taken) << Utf8(c.source);
        EXPECT_EQ(Utf8(token), c.token) << Utf8(c.source);
        EXPECT_EQ(Utf8(rest), c.rest) << Utf8(c.source);
    }
}

TEST(ArchiveCommandStringTest, BuildsThePlainFormWhenNothingNeedsQuotes)
{
    // Blanks and non-ASCII characters alone do not cause quoting: the parts are joined with '*' as
    // they are.
    EXPECT_EQ(Utf8(BuildArchiveCommand(u"u", u"/tmp/out/lmv.zip", {u"/p/a b.txt", u"/p/中文 目录"})),
              "u*/tmp/out/lmv.zip*/p/a b.txt*/p/中文 目录");
}

TEST(ArchiveCommandStringTest, BuiltCommandsSplitBackIntoTheirParts)
{
    // Each list holds parts that the plain form would lose. A '*' would split the item, and blanks
    // or tabs and newlines at the command's ends would be trimmed by the splitter. For the round
    // trip to pass, the built string must protect them. "-sdel" must come back as an ordinary
    // item.
    const std::vector<std::vector<std::u16string>> itemLists = {
        {u"/p/plain"},
        {u"/p/star*name", u"/p/a b"},
        {u" leading blank", u"trailing blank "},
        {u"\ttab", u"line\nfeed", u"end\n"},
        {u"/p/中文*名 ", u"-sdel"},
    };
    for (const auto& items : itemLists) {
        const std::u16string command = BuildArchiveCommand(u"u", u"/out/a b.zip", items);
        std::vector<std::u16string> tokens;
        SplitCommandTokens(tokens, command);
        std::vector<std::u16string> expected{u"u", u"/out/a b.zip"};
        expected.insert(expected.end(), items.begin(), items.end());
        EXPECT_EQ(tokens, expected) << Utf8(command);
    }
}

TEST(ArchiveCommandStringTest, RefusesPartsTheFormatCannotCarry)
{
    // A part holding a double quote, an empty item and an empty archive name each throw
    // ArchiveCommandError, so no string is built for them.
    EXPECT_THROW(BuildArchiveCommand(u"u", u"/out/a.zip", {u"/p/say \"hi\""}), ArchiveCommandError);
    EXPECT_THROW(BuildArchiveCommand(u"u", u"/out/a.zip", {u""}), ArchiveCommandError);
    EXPECT_THROW(BuildArchiveCommand(u"u", u"", {u"/p/a"}), ArchiveCommandError);
}
