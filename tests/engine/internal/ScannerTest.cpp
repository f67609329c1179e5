/*
 * Tests the source scanner that splits script text into statements, and the reader that loads
 * UTF-8 source files. A loop like a parser's calls nextStatement for the next statement's kind,
 * then readLine for the rest of that line, except after BlockEnd and TextEnd. nextBlockStatement
 * is a look-ahead: it skips blank space and comments, reports only keywords that end a branch
 * body, and leaves the position at the start of the keyword. The cases pin down line counting over
 * CR, LF and CR LF, how comments and strings are cut, keyword recognition and the 1023-unit line
 * limit. SourceFileTest writes real files to check byte-order marks, NUL ends and ill-formed
 * bytes.
 */
#include "compiler/MySourceScanner.h"

#include "../TestText.h"

#include <scrivcore/GlobalRunTime.h>
#include <scrivcore/MyException.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// gtest finds this overload by argument lookup and prints a kind as its number rather than as raw
// bytes.
void PrintTo(StatementKind kind, std::ostream* out)
{
    *out << "kind " << static_cast<int32_t>(kind);
}

namespace {

using enum StatementKind;
using testtext::toUtf8;

// Text for failure messages, with line breaks and TABs made visible.
std::string visible(std::u16string_view text)
{
    // Works on the UTF-8 bytes; a multi-byte character passes through unchanged, because none of
    // its bytes equals CR, LF or TAB.
    std::string out;
    for (const char c : toUtf8(text)) {
        switch (c) {
        // For example, "a\r\n" becomes a\r\n written with visible backslashes, so a line-break
        // difference can be seen in a failure message.
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

std::string caseName(std::u16string_view text)
{
    return "text \"" + visible(text) + "\"";
}

// One statement as a parser sees it: its kind, the rest of its line and
// the line counter after the line was read.
struct Statement {
    StatementKind kind;
    std::u16string rest;
    // Taken after readLine, or straight after the kind for BlockEnd and TextEnd, which read no
    // line.
    int32_t line;

    // The defaulted comparison covers all three fields, so a whole vector of statements can be
    // compared in one EXPECT_EQ.
    bool operator==(const Statement&) const = default;
    friend void PrintTo(const Statement& s, std::ostream* out)
    {
        *out << "{kind " << static_cast<int32_t>(s.kind) << ", \"" << visible(s.rest) << "\", line " << s.line
             << "}";
    }
};

// Reads a whole text the way the parsers do: the kind, then the rest of
// the line, except after an end, whose line goes on as the next statement.
std::vector<Statement> scanStatements(std::u16string_view text)
{
    MySourceScanner scanner;
    scanner.init(text);
    std::vector<Statement> statements;
    // The cap of 100 stops a scanner that never reports TextEnd from looping forever; every test
    // text is far shorter.
    while (statements.size() < 100) {
        const StatementKind kind = scanner.nextStatement();
        std::u16string rest;
        // After an end, readLine is skipped, so "end x = 1" gives BlockEnd and then "x = 1" as an
        // Expression.
        if (kind != TextEnd && kind != BlockEnd)
            scanner.readLine(rest);
        statements.push_back({kind, rest, scanner.getLine()});
        if (kind == TextEnd)
            break;
    }
    return statements;
}

TEST(ScannerTest, StartsWithoutTextAndBindsWithLineZero)
{
    MySourceScanner scanner;
    // Before init the counter stands at -1, and nextStatement reports TextEnd at once.
    EXPECT_EQ(scanner.getLine(), -1);
    EXPECT_EQ(scanner.nextStatement(), TextEnd);

    auto* const runManager = reinterpret_cast<TRunManager*>(&scanner);
    MySourceScanner bound(runManager);
    const std::u16string text = u"x = 1\ny = 2\n";
    bound.init(text, u"/Work/Src/Main.t");
    std::u16string line;
    bound.nextStatement();
    bound.readLine(line);
    EXPECT_EQ(bound.getLine(), 1);
    EXPECT_EQ(bound.getPosition(), 6u);

    // A second init with new text and a new path resets line and position to 0, but keeps the run
    // manager given to the constructor.
    bound.init(text, u"/Other/B.t");
    EXPECT_EQ(bound.getLine(), 0);
    EXPECT_EQ(bound.getPosition(), 0u);
    EXPECT_EQ(bound.getRunManager(), runManager);
}

TEST(ScannerTest, PathKeepsItsCase)
{
    MySourceScanner scanner;
    scanner.init(u"x", u"/Home/Proj/SRC/Main.T");
    EXPECT_EQ(scanner.getFile(), u"/Home/Proj/SRC/Main.T");
    // Paths of any length, not cut at 260 units.
    const std::u16string longPath = u"/" + std::u16string(600, u'D') + u"/源码.t";
    scanner.init(u"x", longPath.c_str());
    EXPECT_EQ(scanner.getFile(), longPath);
    // A null path gives an empty file name, and a null text scans as empty text.
    scanner.init(u"x", nullptr);
    EXPECT_EQ(scanner.getFile(), u"");
    scanner.init(static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(scanner.nextStatement(), TextEnd);
}

TEST(ScannerTest, TextEndsAtItsFirstNul)
{
    // The 11-unit text holds a NUL after "x = 1", so the scan yields one expression and then
    // TextEnd.
    const std::u16string text(u"x = 1\0y = 2", 11);
    EXPECT_EQ(scanStatements(text), (std::vector<Statement>{{Expression, u"x = 1", 1}, {TextEnd, u"", 2}}));
}

struct StatementsCase {
    std::u16string_view text;
    std::vector<Statement> statements;
};

TEST(ScannerTest, StatementsKindsAndLines)
{
    // TextEnd is recorded one past the last line: 2 for one-line texts, 5 for a fourth line. A
    // bare keyword at the very end counts only for end, because only end accepts the end of text
    // as a follower. "return\n" is therefore Return, while "return" is Expression.
    const StatementsCase cases[] = {
        // end closes a file; the other bare keywords at its very end are expressions.
        {u"end", {{BlockEnd, u"", 0}, {TextEnd, u"", 2}}},
        {u"结束", {{BlockEnd, u"", 0}, {TextEnd, u"", 2}}},
        {u"return", {{Expression, u"return", 1}, {TextEnd, u"", 2}}},
        {u"else", {{Expression, u"else", 1}, {TextEnd, u"", 2}}},
        {u"break", {{Expression, u"break", 1}, {TextEnd, u"", 2}}},
        {u"continue", {{Expression, u"continue", 1}, {TextEnd, u"", 2}}},
        {u"default", {{Expression, u"default", 1}, {TextEnd, u"", 2}}},
        {u"return\n", {{Return, u"", 1}, {TextEnd, u"", 2}}},
        {u"if(a)", {{If, u"(a)", 1}, {TextEnd, u"", 2}}},
        {u"if (a)", {{If, u" (a)", 1}, {TextEnd, u"", 2}}},
        {u"ifa = 1", {{Expression, u"ifa = 1", 1}, {TextEnd, u"", 2}}},
        {u"case:1", {{Expression, u"case:1", 1}, {TextEnd, u"", 2}}},
        {u"case 1\n", {{Case, u" 1", 1}, {TextEnd, u"", 2}}},
        {u"endValue = 1\nformat(x)\n", {{Expression, u"endValue = 1", 1}, {Expression, u"format(x)", 2}, {TextEnd, u"", 3}}},
        {u"If (a)\nEND\n", {{Expression, u"If (a)", 1}, {Expression, u"END", 2}, {TextEnd, u"", 3}}},
        // A string with two slashes, then a comment: the blank before the comment stays.
        {u"s = \"a//b\" // note\n", {{Expression, u"s = \"a//b\" ", 1}, {TextEnd, u"", 2}}},
        {u"s = \"a\\\"b\" & c\n", {{Expression, u"s = \"a\\\"b\" & c", 1}, {TextEnd, u"", 2}}},
        {u"s = \"abc // x\nt = 1\n", {{Expression, u"s = \"abc // x", 1}, {Expression, u"t = 1", 2}, {TextEnd, u"", 3}}},
        // Two blank lines and a comment line before a statement on line 4.
        {u"\n\n// comment\nx = 1", {{Expression, u"x = 1", 4}, {TextEnd, u"", 5}}},
        {u"\r\n \t\r// comment\r\n\nx = 1\r\n", {{Expression, u"x = 1", 5}, {TextEnd, u"", 6}}},
        // CR LF, lone CR and lone LF each end one line.
        {u"a\r\nb\rc\nd", {{Expression, u"a", 1}, {Expression, u"b", 2}, {Expression, u"c", 3}, {Expression, u"d", 4}, {TextEnd, u"", 5}}},
        {u"", {{TextEnd, u"", 1}}},
        // The rest of an end's line is the next statement.
        {u"function f()\nend x = 1\n", {{Function, u" f()", 1}, {BlockEnd, u"", 1}, {Expression, u"x = 1", 2}, {TextEnd, u"", 3}}},
        {u"if (a) // why\n  break\nend//done\n", {{If, u" (a) ", 1}, {Break, u"", 2}, {BlockEnd, u"", 2}, {TextEnd, u"", 4}}},
        {u"变量 a = 1\n功能 f()\n返回 a\n结束\n", {{VariableDefinition, u" a = 1", 1}, {Function, u" f()", 2}, {Return, u" a", 3}, {BlockEnd, u"", 3}, {TextEnd, u"", 5}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scanStatements(c.text), c.statements) << caseName(c.text);
}

// Every call made at the end of the text counts one more line.
TEST(ScannerTest, EachCallAtTheEndCountsOneMore)
{
    MySourceScanner scanner;
    scanner.init(u"x\n");
    std::u16string line;
    scanner.nextStatement();
    scanner.readLine(line);
    EXPECT_EQ(scanner.nextStatement(), TextEnd);
    EXPECT_EQ(scanner.getLine(), 2);
    EXPECT_EQ(scanner.nextBlockStatement(), TextEnd);
    EXPECT_EQ(scanner.getLine(), 3);
    // readLine at the end counts no line: it returns false, empties the buffer that still held
    // "x", and leaves the counter at 3.
    EXPECT_FALSE(scanner.readLine(line));
    EXPECT_EQ(line, u"");
    EXPECT_EQ(scanner.getLine(), 3);
}

// How each keyword reacts to what follows it.
enum FollowerSet : unsigned {
    W = 1, // blank, TAB, LF, CR
    P = 2, // "("
    C = 4, // "//"
    E = 8, // the end of the text
};

struct KeywordCase {
    std::u16string_view word;
    StatementKind kind;
    // A bitwise or of FollowerSet values: the word is a keyword only when what follows it is in
    // this set.
    unsigned followers;
    // Only the keywords marked here are reported by nextBlockStatement.
    bool endsBranchBody;
};

// Each keyword has an English and a Chinese spelling with the same kind and followers. Only if,
// elseif, select, while, for and foreach take "(" directly after the word, and only end takes the
// end of the text.
constexpr KeywordCase kKeywords[] = {
    {u"var", VariableDefinition, W, false},   {u"变量", VariableDefinition, W, false},
    {u"function", Function, W, false},        {u"功能", Function, W, false},
    {u"tllexport", TllExport, W, false},      {u"导出功能", TllExport, W, false},
    {u"if", If, W | P, false},                {u"如果", If, W | P, false},
    {u"else", Else, W | C, true},             {u"否则", Else, W | C, true},
    {u"elseif", ElseIf, W | P, true},         {u"否则如果", ElseIf, W | P, true},
    {u"select", Select, W | P, false},        {u"选择", Select, W | P, false},
    {u"case", Case, W, true},                 {u"条件", Case, W, true},
    {u"default", Default, W | C, true},       {u"默认", Default, W | C, true},
    {u"while", While, W | P, false},          {u"循环", While, W | P, false},
    {u"break", Break, W | C, false},          {u"跳出", Break, W | C, false},
    {u"continue", Continue, W | C, false},    {u"继续", Continue, W | C, false},
    {u"for", For, W | P, false},              {u"遍历", For, W | P, false},
    {u"foreach", Foreach, W | P, false},      {u"数组遍历", Foreach, W | P, false},
    {u"return", Return, W | C, false},        {u"返回", Return, W | C, false},
    {u"end", BlockEnd, W | C | E, true},      {u"结束", BlockEnd, W | C | E, true},
};

struct FollowerCase {
    std::u16string_view text;
    // The zero-set followers each make the word part of a longer expression: a letter, an
    // underscore, a digit, a colon, a lone slash, a bracket, a CJK character or a quote.
    unsigned set; // 0: follows no keyword
};

constexpr FollowerCase kFollowers[] = {
    {u" x", W}, {u"\tx", W}, {u"\nx", W}, {u"\rx", W}, {u"(x)", P}, {u"//x", C}, {u"", E},
    {u"x", 0},  {u"_", 0},   {u"1", 0},   {u":", 0},   {u"/x", 0},  {u"[1]", 0}, {u"中", 0}, {u"\"", 0},
};

TEST(ScannerKeywordTest, EveryKeywordWithEveryFollower)
{
    for (const auto& keyword : kKeywords) {
        for (const auto& follower : kFollowers) {
            const std::u16string text = std::u16string(keyword.word) + std::u16string(follower.text);
            // For example, "if" plus "(x)" counts, because P is in W|P. "else" plus "(x)" does
            // not, so the whole text is an Expression.
            const bool counts = (keyword.followers & follower.set) != 0;

            MySourceScanner scanner;
            scanner.init(text);
            EXPECT_EQ(scanner.nextStatement(), counts ? keyword.kind : Expression) << caseName(text);
            // A recognised keyword moves the position past the word only, not past its follower:
            // "if(x)" leaves position 2. An expression leaves position 0.
            EXPECT_EQ(scanner.getPosition(), counts ? keyword.word.size() : 0u) << caseName(text);

            scanner.init(text);
            const bool endsBody = counts && keyword.endsBranchBody;
            // The look-ahead reports a branch-body ender when it counts, and Expression for every
            // other text, including keywords such as if.
            EXPECT_EQ(scanner.nextBlockStatement(), endsBody ? keyword.kind : Expression) << caseName(text);
            // The look-ahead never consumes the keyword, so the position stays at 0 in every case.
            EXPECT_EQ(scanner.getPosition(), 0u) << caseName(text);
        }
    }
}

TEST(ScannerKeywordTest, KeywordsAreCaseSensitiveWholeWords)
{
    // Capitalised spellings and words that merely begin with a keyword are expressions. Because
    // nextStatement then leaves the position untouched, readLine returns the whole text.
    const std::u16string_view expressions[] = {
        u"If (a)", u"END", u"Var x", u"Function f()", u"RETURN 1", u"endValue = 1", u"format(x)",
        u"variable = 2", u"returned", u"elsewhere = 1", u"iffy(1)", u"for_each(a)", u"casex 1", u"否则x",
    };
    for (const auto text : expressions) {
        MySourceScanner scanner;
        scanner.init(text);
        EXPECT_EQ(scanner.nextStatement(), Expression) << caseName(text);
        std::u16string line;
        scanner.readLine(line);
        EXPECT_EQ(line, text);
    }
}

TEST(ScannerKeywordTest, BlockLookAheadSkipsBlankSpaceButNoKeyword)
{
    MySourceScanner scanner;
    scanner.init(u"\n  // note\r\n\tcase 1\n");
    // The look-ahead passes the blank first line and the comment line, so the counter shows 2.
    // Position 13 is the start of "case", after the TAB.
    EXPECT_EQ(scanner.nextBlockStatement(), Case);
    EXPECT_EQ(scanner.getLine(), 2);
    EXPECT_EQ(scanner.getPosition(), 13u);
    // nextStatement then consumes the four units of "case", reaching 17.
    EXPECT_EQ(scanner.nextStatement(), Case);
    EXPECT_EQ(scanner.getPosition(), 17u);

    scanner.init(u"  if (a)\n");
    // if does not end a branch body, so the look-ahead gives Expression; nextStatement on the same
    // text still finds If.
    EXPECT_EQ(scanner.nextBlockStatement(), Expression);
    EXPECT_EQ(scanner.nextStatement(), If);
}

struct ReadLineCase {
    std::u16string_view text;
    std::u16string_view content;
    // In these cases readLine returns false only when the text runs out inside the line's content.
    // It returns true after a line break or a comment.
    bool result;
    // Counts a line with content even without a break after it; an empty text leaves 0.
    int32_t line;
    std::u16string_view after; // what the cursor stands on next
};

TEST(ScannerReadLineTest, LinesAsRead)
{
    const ReadLineCase cases[] = {
        {u"a = 1\nb", u"a = 1", true, 1, u"b"},
        {u"a = 1\r\nb", u"a = 1", true, 1, u"b"},
        {u"a = 1\rb", u"a = 1", true, 1, u"b"},
        {u"a = 1", u"a = 1", false, 1, u""},
        {u"", u"", false, 0, u""},
        {u"\n", u"", true, 1, u""},
        {u"a / b\n", u"a / b", true, 1, u""},
        {u"a // c\nb", u"a ", true, 1, u"b"},
        {u"a // c\r\nb", u"a ", true, 1, u"b"},
        {u"a // c\rb", u"a ", true, 1, u"b"},
        {u"a // c", u"a ", true, 1, u""},
        {u"// c\nb", u"", true, 1, u"b"},
        {u"s = \"a//b\" // c\nb", u"s = \"a//b\" ", true, 1, u"b"},
        {u"s = \"a\\\"b//\" & c\n", u"s = \"a\\\"b//\" & c", true, 1, u""},
        {u"s = \"a\\\\\" // c\n", u"s = \"a\\\\\" ", true, 1, u""},
        // A string left open ends at the line end; a backslash before it stays.
        {u"s = \"ab\nc", u"s = \"ab", true, 1, u"c"},
        {u"s = \"ab\\\nc", u"s = \"ab\\", true, 1, u"c"},
        {u"s = \"ab\r\nc", u"s = \"ab", true, 1, u"c"},
        {u"s = \"ab\\\r\nc", u"s = \"ab\\", true, 1, u"c"},
        {u"s = \"ab", u"s = \"ab", false, 1, u""},
        {u"s = \"ab\\", u"s = \"ab\\", false, 1, u""},
        // Inside a string a lone CR is an ordinary character.
        {u"s = \"a\rb\"\nc", u"s = \"a\rb\"", true, 1, u"c"},
        {u"t = \"\\r\" & \"中文\"\n", u"t = \"\\r\" & \"中文\"", true, 1, u""},
    };
    for (const auto& c : cases) {
        MySourceScanner scanner;
        scanner.init(c.text);
        // Prefilling with "stale", and the buffer with '#', shows that readLine replaces and
        // terminates its output rather than appending to it.
        std::u16string line = u"stale";
        EXPECT_EQ(scanner.readLine(line), c.result) << caseName(c.text);
        EXPECT_EQ(line, c.content) << caseName(c.text);
        EXPECT_EQ(scanner.getLine(), c.line) << caseName(c.text);
        // A CR LF pair is consumed as one break, and a comment is consumed together with the break
        // that ends it.
        EXPECT_EQ(c.text.substr(scanner.getPosition()), c.after) << caseName(c.text);

        // The buffer form reads the same and terminates what it wrote.
        scanner.init(c.text);
        std::array<char16_t, MySourceScanner::kLineBufferSize> buffer;
        buffer.fill(u'#');
        EXPECT_EQ(scanner.readLine(buffer.data()), c.result) << caseName(c.text);
        EXPECT_EQ(std::u16string(buffer.data()), c.content) << caseName(c.text);
        EXPECT_EQ(scanner.getLine(), c.line) << caseName(c.text);
    }
}

// A file's last line reads the same with or without a line break after
// it: statements, their text and every line number, the end included.
TEST(ScannerReadLineTest, LastLineReadsAsWithLineBreak)
{
    const std::u16string_view bodies[] = {
        u"x = 1",
        u"return x",
        u"s = \"a//b\"",
        u"a // c",
        u"x = 1\n// only a comment",
        u"x = 1\n   ",
        u"   ",
        u"function f()\nend",
        u"function f()\n  if (a)\n  结束",
        u"else//",
        u"case 1",
    };
    for (const auto body : bodies) {
        const std::vector<Statement> unbroken = scanStatements(body);
        // Appending LF, CR LF or lone CR must change neither the statements nor any line number,
        // the TextEnd line included.
        for (const std::u16string_view lineBreak : {u"\n", u"\r\n", u"\r"}) {
            const std::u16string broken = std::u16string(body) + std::u16string(lineBreak);
            EXPECT_EQ(scanStatements(broken), unbroken) << caseName(broken);
        }
    }
    // A string left open on the last line: a lone CR would be part of the
    // string, so only LF and CR LF end such a line.
    for (const std::u16string_view body : {u"s = \"ab", u"s = \"ab\\"}) {
        const std::vector<Statement> unbroken = scanStatements(body);
        for (const std::u16string_view lineBreak : {u"\n", u"\r\n"}) {
            const std::u16string broken = std::u16string(body) + std::u16string(lineBreak);
            EXPECT_EQ(scanStatements(broken), unbroken) << caseName(broken);
        }
    }
}

TEST(ScannerLineLimitTest, AcceptsUpTo1023Units)
{
    // 1023 units fill the line. A comment or a line break after them is not counted, but any
    // further unit makes readLine throw MyException.
    const std::u16string longest(1023, u'x');
    struct Case {
        std::u16string_view tail;
        bool accepted;
    } const cases[] = {
        {u"", true}, {u"\n", true}, {u"\r\n", true}, {u"// a comment does not count", true},
        {u"y", false}, {u" //", false}, // the blank before a comment is part of the line
    };
    for (const auto& c : cases) {
        const std::u16string text = longest + std::u16string(c.tail);
        MySourceScanner scanner;
        scanner.init(text);
        std::array<char16_t, MySourceScanner::kLineBufferSize> buffer{};
        if (!c.accepted) {
            EXPECT_THROW(scanner.readLine(buffer.data()), MyException) << caseName(c.tail);
            continue;
        }
        scanner.readLine(buffer.data());
        EXPECT_EQ(std::u16string(buffer.data()), longest) << caseName(c.tail);
    }
}

TEST(ScannerLineLimitTest, LongerLineIsReportedAtItsOwnLine)
{
    struct Case {
        std::u16string text;
        int statementsBefore;
        int32_t line;
    } const cases[] = {
        {std::u16string(1024, u'x'), 0, 1},
        {std::u16string(1024, u'x') + u"\nb = 2", 0, 1},
        {u"a = 1\n\n// note\r\n" + std::u16string(5000, u'y') + u"\r\nb = 2\n", 1, 4},
        {u"s = \"" + std::u16string(1016, u'z') + u"\\\"\"\n", 0, 1},
        {u"a = 1\nreturn " + std::u16string(1023, u'r'), 1, 2},
    };
    for (const auto& c : cases) {
        // Both readLine forms must raise the same error for the same line.
        for (const bool intoBuffer : {true, false}) {
            MySourceScanner scanner;
            scanner.init(c.text, u"/Src/Main.t");
            std::array<char16_t, MySourceScanner::kLineBufferSize> buffer{};
            std::u16string line;
            for (int i = 0; i < c.statementsBefore; ++i) {
                scanner.nextStatement();
                scanner.readLine(line);
            }
            scanner.nextStatement();
            try {
                if (intoBuffer)
                    scanner.readLine(buffer.data());
                else
                    scanner.readLine(line);
                ADD_FAILURE() << "no error for line " << c.line;
            } catch (const MyException& error) {
                EXPECT_EQ(std::u16string(error.getMessage()), u"单行源码过长,超过了最大长度 1024");
                EXPECT_EQ(error.getLine(), c.line);
                ASSERT_NE(error.getFile(), nullptr);
                EXPECT_EQ(std::u16string(error.getFile()), u"/Src/Main.t");
                // The scanner's own counter also stands at the reported line when the error is
                // thrown.
                EXPECT_EQ(scanner.getLine(), c.line);
            }
        }
    }
}

// Temporary files for the reader, removed with the fixture.
class SourceFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in place with a unique name and creates that
        // folder; a null result fails the setup.
        std::string pattern = (std::filesystem::temp_directory_path() / "scrivcore-source-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    // Removes the folder with every file written into it.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Writes bytes to name in the folder; returns its path as engine text.
    std::u16string write(const std::string& name, std::string_view bytes)
    {
        const std::filesystem::path path = folder_ / name;
        // Binary mode writes the bytes exactly, with no newline translation, so CR LF and NUL
        // tests see what they wrote.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The path converted from UTF-8 into the UTF-16 text the reader takes.
        return testtext::fromUtf8(path.string());
    }
    // Builds a path without writing a file, so a missing file can be asked for.
    std::u16string pathOf(const std::string& name) const
    {
        return testtext::fromUtf8((folder_ / name).string());
    }

    std::filesystem::path folder_;
};

TEST_F(SourceFileTest, ByteOrderMarkIsDropped)
{
    const std::string source = "功能 main()\r\n  x = \"é\"\r\n结束\r\n";
    // The three leading bytes are a UTF-8 byte-order mark; with it and without it, the reader must
    // yield the same text.
    const std::u16string withMark = GlobalRunTime::readUtf8TSrcFile(write("with.t", "\xEF\xBB\xBF" + source).c_str());
    const std::u16string without = GlobalRunTime::readUtf8TSrcFile(write("without.t", source).c_str());
    EXPECT_EQ(withMark, without);
    EXPECT_EQ(without, testtext::fromUtf8(source));
    // Only a mark at the very start is one.
    EXPECT_EQ(GlobalRunTime::readUtf8TSrcFile(write("inner.t", "a\xEF\xBB\xBF").c_str()), u"a\uFEFF");
    // A file holding only the mark reads as empty text.
    EXPECT_EQ(GlobalRunTime::readUtf8TSrcFile(write("mark.t", "\xEF\xBB\xBF").c_str()), u"");
}

TEST_F(SourceFileTest, MissingOrUnreadableFileGivesEmptyText)
{
    EXPECT_EQ(GlobalRunTime::readUtf8TSrcFile(pathOf("missing.t").c_str()), u"");
    // A directory, a null path and an empty file all give empty text, like a missing file.
    EXPECT_EQ(GlobalRunTime::readUtf8TSrcFile(testtext::fromUtf8(folder_.string()).c_str()), u"");
    EXPECT_EQ(GlobalRunTime::readUtf8TSrcFile(nullptr), u"");
    EXPECT_EQ(GlobalRunTime::readUtf8TSrcFile(write("empty.t", "").c_str()), u"");
}

TEST_F(SourceFileTest, PathsKeepTheirCaseAndMayBeChinese)
{
    write("Main.t", "x = 1");
    EXPECT_EQ(GlobalRunTime::readUtf8TSrcFile(pathOf("Main.t").c_str()), u"x = 1");
    // A differently cased name finds no file, so the reader must not fold case.
    EXPECT_EQ(GlobalRunTime::readUtf8TSrcFile(pathOf("main.t").c_str()), u"");
    write("源码.t", "变量 a");
    EXPECT_EQ(GlobalRunTime::readUtf8TSrcFile(pathOf("源码.t").c_str()), u"变量 a");
}

TEST_F(SourceFileTest, IllFormedUtf8BecomesReplacementCharacters)
{
    // 0xFF can never occur in UTF-8, and a final C3 starts a sequence that is cut off. Each
    // becomes one U+FFFD.
    EXPECT_EQ(GlobalRunTime::readUtf8TSrcFile(write("bad.t", "a\xFF" "b\xC3").c_str()), u"a\uFFFDb\uFFFD");
    // A four-byte sequence becomes a surrogate pair, one code point above U+FFFF.
    EXPECT_EQ(GlobalRunTime::readUtf8TSrcFile(write("astral.t", "\xF0\x9F\x98\x80").c_str()), u"\U0001F600");
}

TEST_F(SourceFileTest, TextEndsAtTheFirstNul)
{
    EXPECT_EQ(GlobalRunTime::readUtf8TSrcFile(write("nul.t", std::string("x = 1\0y = 2", 11)).c_str()), u"x = 1");
    // A mark followed at once by a NUL leaves nothing.
    EXPECT_EQ(GlobalRunTime::readUtf8TSrcFile(write("lead.t", std::string("\xEF\xBB\xBF\0x", 5)).c_str()), u"");
    // A NUL inside an unfinished sequence: the sequence is ill-formed, the NUL ends the text.
    EXPECT_EQ(GlobalRunTime::readUtf8TSrcFile(write("cut.t", std::string("a\xE4\xB8\0b", 5)).c_str()), u"a\uFFFD");
    // Here the NUL follows a complete character, which is kept, while the identical character
    // after the NUL is dropped.
    EXPECT_EQ(GlobalRunTime::readUtf8TSrcFile(write("after.t", std::string("\xE4\xB8\xAD\0\xE4\xB8\xAD", 7)).c_str()), u"中");
}

TEST_F(SourceFileTest, LargeFileIsReadWhole)
{
    std::string source;
    // 20000 numbered lines; the whole file must come back, not only its start.
    for (int i = 0; i < 20000; ++i)
        source += "x = " + std::to_string(i) + "\n";
    const std::u16string text = GlobalRunTime::readUtf8TSrcFile(write("big.t", source).c_str());
    EXPECT_EQ(text, testtext::fromUtf8(source));
}

} // namespace
