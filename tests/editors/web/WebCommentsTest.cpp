// The web views' comment commands over a plain text: which markers each
// kind uses, where they go, where the selection ends up, and the refusal
// of over-long lines. Expected texts and positions are worked out by hand.

#include "editors/web/WebComments.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Picks which of the two entry points run calls for a row.
enum class Command { Add, Remove };

// One row of the table: the command runs over a fresh copy of text, then the whole resulting text
// and the returned selection (start, end, caretAtStart) are compared. The third number of
// selection is where the caret sits; in the one row where it equals the first number of a
// non-empty range, caretAtStart is expected true.
struct CommentCase {
    const char* name;
    WebCommentStyle style;
    Command command;
    std::string text;
    WebSelection selection;
    std::string expected;
    int64_t start;
    int64_t end;
    bool caretAtStart;
};

WebCommentOutcome run(PlainEditableText& text, WebCommentStyle style, Command command, WebSelection selection)
{
    return command == Command::Add ? AddWebComment(text, style, selection) : RemoveWebComment(text, style, selection);
}

constexpr auto Block = WebCommentStyle::Block;
constexpr auto Line = WebCommentStyle::Line;
constexpr auto Markup = WebCommentStyle::Markup;

TEST(WebCommentsTest, MarkersAndSelectionPerCommand)
{
    const CommentCase cases[] = {
        // The caret stays at the same position, now two bytes further left
        // in the line's text.
        {"style sheet, one line", Block, Command::Add, "a{}\nb{}\n", {1, 1, 1}, "/*a{}*/\nb{}\n", 1, 1, false},
        {"style sheet, selection", Block, Command::Add, "a\nb\nc\n", {0, 3, 3}, "/*a\nb*/\nc\n", 0, 7, false},
        {"style sheet, caret at the selection's start", Block, Command::Add, "a\nb\nc\n", {0, 3, 0},
         "/*a\nb*/\nc\n", 0, 7, true},
        {"style sheet, end marker only", Block, Command::Remove, "a{}*/\n", {0, 0, 0}, "a{}\n", 0, 0, false},
        {"style sheet, both markers on a line", Block, Command::Remove, "  /*a*/\nb\n", {0, 0, 0}, "  a\nb\n", 0, 0,
         false},
        {"style sheet, around a selection", Block, Command::Remove, "/*a\nb*/\n", {0, 7, 7}, "a\nb\n", 0, 3, false},
        {"style sheet, selection ending after a line end", Block, Command::Remove, "/*a\nb*/\nc\n", {0, 8, 8},
         "a\nb\nc\n", 0, 4, false},
        {"style sheet, nothing to remove", Block, Command::Remove, "a\nb\n", {0, 3, 3}, "a\nb\n", 0, 3, false},
        {"script, empty middle line", Line, Command::Add, "a\n\nc\n", {0, 4, 4}, "//a\n\n//c\n", 2, 8, false},
        {"script, selection ending at a line start", Line, Command::Add, "a\nb\n", {0, 2, 2}, "//a\nb\n", 2, 4,
         false},
        {"script, blanks before the marker", Line, Command::Remove, "  //a\n", {5, 5, 5}, "  a\n", 3, 3, false},
        {"script, tab before the marker", Line, Command::Remove, "\t//a\n", {0, 0, 0}, "\t//a\n", 0, 0, false},
        {"script, two lines", Line, Command::Remove, "//a\n//b\n", {2, 7, 7}, "a\nb\n", 0, 3, false},
        {"page, one line", Markup, Command::Add, "<p>x</p>\n", {3, 3, 3}, "<!--<p>x</p>-->\n", 3, 3, false},
        {"page, selection", Markup, Command::Add, "a\nb\n", {0, 3, 3}, "<!--a\nb-->\n", 0, 10, false},
        {"page, one line with blanks", Markup, Command::Remove, "  <!--<p>-->  \n", {0, 0, 0}, "  <p>  \n", 0, 0,
         false},
        {"page, around a selection", Markup, Command::Remove, "<!--a\nb-->\n", {0, 10, 10}, "a\nb\n", 0, 3, false},
    };
    // Each row starts from its own text, so no row sees another's edits.
    for (const CommentCase& c : cases) {
        PlainEditableText text(c.text);
        const WebCommentOutcome outcome = run(text, c.style, c.command, c.selection);
        EXPECT_FALSE(outcome.refused) << c.name;
        EXPECT_EQ(text.Text(), c.expected) << c.name;
        EXPECT_EQ(outcome.start, c.start) << c.name;
        EXPECT_EQ(outcome.end, c.end) << c.name;
        EXPECT_EQ(outcome.caretAtStart, c.caretAtStart) << c.name;
    }
}

// Removing a marker at the very start of the text would move the
// selection's start before the text (and before its line): it stays at
// the line's start instead.
TEST(WebCommentsTest, TheSelectionNeverLeavesItsFirstLineOrTheText)
{
    PlainEditableText atStart("//a\nb\n");
    // The end 3 loses the two removed bytes and becomes 1; the start 0 has nowhere to move.
    WebCommentOutcome outcome = RemoveWebComment(atStart, Line, {0, 3, 3});
    EXPECT_EQ(atStart.Text(), "a\nb\n");
    EXPECT_EQ(outcome.start, 0);
    EXPECT_EQ(outcome.end, 1);

    PlainEditableText secondLine("x\n//a\n");
    // Here the end 3 would drop to 1, before the start 2 at the line's start, so both are expected
    // at 2.
    outcome = RemoveWebComment(secondLine, Line, {2, 3, 3});
    EXPECT_EQ(secondLine.Text(), "x\na\n");
    EXPECT_EQ(outcome.start, 2);
    EXPECT_EQ(outcome.end, 2);

    // Both markers removed around an empty selection: the end does not
    // pass the start.
    PlainEditableText line("  /*a{}*/\n");
    // The caret at 5 is expected to stay at 5, and the last check keeps it within the shortened
    // text of length 6.
    outcome = RemoveWebComment(line, Block, {5, 5, 5});
    EXPECT_EQ(line.Text(), "  a{}\n");
    EXPECT_EQ(outcome.start, 5);
    EXPECT_EQ(outcome.end, 5);
    EXPECT_LE(outcome.end, line.Length());
}

TEST(WebCommentsTest, LongLinesAreRefusedAndEarlierLinesStayChanged)
{
    const std::string longLine(1024, 'x');
    // The first line fits and is commented before the 1024-byte second line is refused, so the
    // expected text keeps the new "//a".
    PlainEditableText lines("a\n" + longLine + "\nc\n");
    WebCommentOutcome outcome = AddWebComment(lines, Line, {0, lines.Length(), lines.Length()});
    EXPECT_TRUE(outcome.refused);
    EXPECT_EQ(lines.Text(), "//a\n" + longLine + "\nc\n");

    // 1023 bytes still fit.
    PlainEditableText fits(std::string(1023, 'x') + "\n");
    outcome = AddWebComment(fits, Line, {0, 0, 0});
    EXPECT_FALSE(outcome.refused);
    EXPECT_EQ(fits.Text(), "//" + std::string(1023, 'x') + "\n");

    for (const WebCommentStyle style : {Block, Markup}) {
        // The same text is refused for both styles and left unchanged, so the refusal does not
        // depend on which markers the line holds.
        PlainEditableText single("/*" + longLine + "*/\n");
        EXPECT_TRUE(RemoveWebComment(single, style, {0, 0, 0}).refused);
        EXPECT_EQ(single.Text(), "/*" + longLine + "*/\n");
        // Markers around a long line are added without reading it.
        PlainEditableText added(longLine + "\n");
        EXPECT_FALSE(AddWebComment(added, style, {0, 0, 0}).refused);
    }
}

TEST(WebCommentsTest, TheMarkersFollowTheKindAndTheFileName)
{
    // The style sheet kind takes block markers even for a .php name and scripts take line markers
    // even for .html; the page kind takes line markers for a .php extension in any letter case and
    // markup markers otherwise, including a bare "php" and an empty name.
    EXPECT_EQ(WebCommentStyleFor(WebKind::Css, "/w/a.php"), Block);
    EXPECT_EQ(WebCommentStyleFor(WebKind::JavaScript, "/w/a.html"), Line);
    EXPECT_EQ(WebCommentStyleFor(WebKind::Php, "/w/a.PHP"), Line);
    EXPECT_EQ(WebCommentStyleFor(WebKind::Php, "/w/a.Php"), Line);
    EXPECT_EQ(WebCommentStyleFor(WebKind::Php, "/w/a.html"), Markup);
    EXPECT_EQ(WebCommentStyleFor(WebKind::Php, "/w/a.htm"), Markup);
    EXPECT_EQ(WebCommentStyleFor(WebKind::Php, "php"), Markup);
    EXPECT_EQ(WebCommentStyleFor(WebKind::Php, ""), Markup);
}

} // namespace
