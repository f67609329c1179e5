/*
 * Tests for parsing text into an element index and for the notes string that records problems. The
 * constructor parses, GetNotes returns the problems as a run of XML empty elements, and SetDocText
 * parses again and reports whether the text was well formed. GetIndex exposes the records, and
 * record 0 stands for the whole document. The XmlTokenScanner tests exercise the scanner by
 * itself, and the AddNote tests cover how notes are written, updated and capped at a length.
 */
#include "support/xml/XmlDocument.h"
#include "support/xml/XmlTokenScanner.h"

#include "XmlTestUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using supporttest::ExpectIndexConsistent;
using supporttest::Utf8;

// Ends in CRLF. On its own it gives a missing-root note, and placed before a root it adds no note.
const std::u16string kDeclaration = u"<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\r\n";

// Each case checks the constructor's notes, then the result of SetDocText on the same text, then
// the index. Notes follow the order found, with the missing-root note last. A quoted '>' does not
// end a tag. An unquoted value right before '/>' leaves the element open to the end of the text,
// while a space before '/>' makes it empty. In a DOCTYPE subset, '>' inside quotes, comments and
// processing instructions is accepted, but an unknown declaration is not.
TEST(XmlParse, NotesAndResultForTheDocumentsEdgeCases)
{
    struct Case {
        std::u16string text;
        std::u16string notes;
        bool wellFormed;
    };
    const Case cases[] = {
        {u"", u"", false},
        {kDeclaration, u"<no_root_element/>", false},
        {kDeclaration + u"<Project><ProjInfo/></Project>\r\n", u"", true},
        {u"<a><b></a>", u"<unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"7\"/>", false},
        {u"<a></b></a>", u"<lone_end_tag tagname=\"b\" offset=\"3\"/>", false},
        {u"</a>", u"<lone_end_tag tagname=\"a\" offset=\"0\"/><no_root_element/>", false},
        {u"<a/><b/>", u"<root_has_sibling/>", false},
        {u"<a x=\"1>2\"/>", u"", true},
        {u"<a x=1/>", u"<unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"8\"/>", false},
        {u"<a x=1 />", u"", true},
        {u"<a x= />", u"", true},
        {u"< a>", u"<first_tag_syntax offset=\"0\"/><no_root_element/>", false},
        {u"<!-- x", u"<unterminated_tag_syntax type=\"comment\" offset=\"0\"/><no_root_element/>", false},
        {u"<a>< b><!x></a>", u"<first_tag_syntax offset=\"3\"/><exclamation_tag_syntax offset=\"7\"/>", false},
        {u"<a><!-x--></a>", u"<comment_tag_syntax offset=\"3\"/>", false},
        {u"<a><![X[]]></a>", u"<cdata_section_syntax offset=\"3\"/>", false},
        {u"<a><![CDATA[<b>]]></a>", u"", true},
        {u"<!DOCTYPE a [<!ENTITY e \"x>y\"> <!-- c > --> <?p > ?>]><a/>", u"", true},
        {u"<!DOCTYPE a [<!X>]><a/>", u"<doctype_tag_syntax offset=\"0\"/>", false},
        {u"<a", u"<unterminated_tag_syntax type=\"start_tag\" offset=\"0\"/><no_root_element/>", false},
        {u"<r></r", u"<unterminated_tag_syntax type=\"end_tag\" offset=\"3\"/>"
                    u"<unended_start_tag tagname=\"r\" offset=\"0\" offset2=\"6\"/>", false},
        {u"<?pi x", u"<unterminated_tag_syntax type=\"processing_instruction\" offset=\"0\"/><no_root_element/>", false},
        {u"<![CDATA[x", u"<unterminated_tag_syntax type=\"cdata_section\" offset=\"0\"/><no_root_element/>", false},
        {u"<!DOCTYPE x", u"<unterminated_tag_syntax type=\"document_type\" offset=\"0\"/><no_root_element/>", false},
        {u"<", u"<unterminated_tag_syntax type=\"tag\" offset=\"0\"/><no_root_element/>", false},
        {u"<!", u"<unterminated_tag_syntax type=\"tag\" offset=\"0\"/><no_root_element/>", false},
        {u"<1 x", u"<first_tag_syntax offset=\"0\"/><unterminated_tag_syntax type=\"tag\" offset=\"0\"/>"
                  u"<no_root_element/>", false},
        {u"<项目><名称>中文</名称></项目>", u"", true},
        {u"text only", u"<no_root_element/>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.text));
        CXmlDocument doc(c.text);
        EXPECT_EQ(doc.GetNotes(), c.notes) << Utf8(doc.GetNotes());
        EXPECT_EQ(doc.SetDocText(c.text), c.wellFormed);
        ExpectIndexConsistent(doc);
    }
}

TEST(XmlParse, EmptyTextHasAnEmptyDocumentRecord)
{
    CXmlDocument doc;
    // Even with no text, record 0 exists with length 0 and no child, so one record is in use.
    EXPECT_EQ(doc.GetIndex()[0].length, 0);
    EXPECT_EQ(doc.GetIndex()[0].firstChild, 0);
    EXPECT_EQ(doc.GetRecordsUsed(), 1);
    EXPECT_EQ(doc.GetNotes(), u"");
}

TEST(XmlParse, RecordsHoldOffsetsAndTagLengths)
{
    // "<a x='1'>" is 9 characters and t is at 9. <b/> spans 10 to 13, <c>u</c> spans 14 to 21 and
    // </a> starts at 22, for a total of 26. Record 3 is c, one level below a.
    CXmlDocument doc(u"<a x='1'>t<b/><c>u</c></a>");
    const XmlElementIndex& index = doc.GetIndex();
    ASSERT_EQ(doc.GetRecordsUsed(), 4);
    EXPECT_EQ(index[1].start, 0);
    EXPECT_EQ(index[1].length, 26);
    EXPECT_EQ(index[1].startTagLength, 9);
    EXPECT_EQ(index[1].endTagLength, 4);
    EXPECT_EQ(index[2].start, 10);
    EXPECT_EQ(index[2].length, 4);
    EXPECT_EQ(index[2].startTagLength, 4); // <b/>: the start tag is the element
    EXPECT_EQ(index[2].endTagLength, 0);
    EXPECT_EQ(index[3].level, 1);
    EXPECT_TRUE(index[2].isFirstChild);
    // The previous-sibling links are circular: the first child names the last child, 3, while 3
    // names 2.
    EXPECT_EQ(index[2].previousSibling, 3); // the first child names the last
    EXPECT_EQ(index[3].previousSibling, 2);
}

TEST(XmlParse, UnendedElementsHandTheirChildrenToTheirParent)
{
    // b and d have no end tags: they are closed innermost first, and c, d
    // and e become children of a after b.
    CXmlDocument doc(u"<a><b><c/><d><e/></a>");
    // Offsets: <a> at 0, <b> at 3, <c/> at 6, <d> at 10, <e/> at 13 and </a> at 17, for 21
    // characters. An unended element keeps only its start tag's length, which is 3 for b.
    EXPECT_EQ(doc.GetNotes(), u"<unended_start_tag tagname=\"d\" offset=\"10\" offset2=\"18\"/>"
                              u"<unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"18\"/>");
    ExpectIndexConsistent(doc);
    std::u16string children;
    // Each call moves the child position on to the next child of a, so the loop visits every child
    // once.
    while (doc.FindChildElement())
        children += doc.GetElementName(doc.GetChildPosition());
    EXPECT_EQ(children, u"bcde");
    const XmlElementIndex& index = doc.GetIndex();
    EXPECT_TRUE(index[2].isUnended);
    EXPECT_EQ(index[2].length, 3);
    EXPECT_EQ(index[1].length, 21);
}

TEST(XmlParse, ProblemMarkMovesUpWhenItsElementIsClosedAsUnended)
{
    // The lone </x> at 6 marks b, the element open at that point. When </a> closes b as unended,
    // the mark passes to a, and record 0 is flagged as not well formed.
    CXmlDocument doc(u"<a><b></x></a>");
    EXPECT_EQ(doc.GetNotes(), u"<lone_end_tag tagname=\"x\" offset=\"6\"/>"
                              u"<unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"11\"/>");
    EXPECT_TRUE(doc.GetIndex()[1].hasProblem);
    EXPECT_FALSE(doc.GetIndex()[2].hasProblem);
    EXPECT_TRUE(doc.GetIndex()[0].notWellFormed);
}

TEST(XmlParse, LoneEndTagMarksTheOpenElementAndKeepsIt)
{
    // Here the open element a gets its own end tag, so it keeps the mark, its full length of 11,
    // and is not unended.
    CXmlDocument doc(u"<a></b></a>");
    EXPECT_TRUE(doc.GetIndex()[1].hasProblem);
    EXPECT_EQ(doc.GetIndex()[1].length, 11);
    EXPECT_FALSE(doc.GetIndex()[1].isUnended);
}

TEST(XmlParse, ManyElementsSpanSeveralIndexPages)
{
    std::u16string text = u"<r>";
    for (int i = 0; i < 70000; ++i)
        text += u"<e/>";
    text += u"</r>";
    CXmlDocument doc(text);
    // Records 0 and 1 are the document and r, so 70000 elements take 70002 records. The e elements
    // start 3 characters in and are 4 apart.
    ASSERT_EQ(doc.GetRecordsUsed(), 70002);
    EXPECT_GE(doc.GetIndex().PageCount(), 2);
    // Record 65536 is the first of the second page: element e number 65534.
    EXPECT_EQ(doc.GetIndex()[65536].start, 3 + 4 * 65534);
    EXPECT_EQ(doc.GetElementName(65536), u"e");
    ExpectIndexConsistent(doc);
}

TEST(XmlParse, LongTagsAndDeepNestingKeepExactLengthsAndLevels)
{
    const std::u16string longName(2000, u'n');          // end tag beyond ten bits
    const std::u16string longValue(5'000'000, u'v');     // start tag beyond 22 bits
    std::u16string text = u"<" + longName + u" x=\"" + longValue + u"\">";
    const int depth = 70000;                             // levels beyond 16 bits
    for (int i = 0; i < depth; ++i)
        text += u"<d>";
    for (int i = 0; i < depth; ++i)
        text += u"</d>";
    text += u"</" + longName + u">";

    CXmlDocument doc(text);
    EXPECT_TRUE(doc.Parse());
    const XmlElementIndex& index = doc.GetIndex();
    // The start tag is '<', the name, ' x="', the value and '">', so name + value + 7. The end tag
    // is '</', the name and '>', so name + 3.
    EXPECT_EQ(index[1].startTagLength, static_cast<int32_t>(longName.size() + longValue.size() + 7));
    EXPECT_EQ(index[1].endTagLength, static_cast<int32_t>(longName.size() + 3));
    EXPECT_EQ(index[1].length, static_cast<int32_t>(text.size()));
    // Record 1 + depth is the innermost d, and its level equals depth because the outer element is
    // at level 0.
    EXPECT_EQ(index[1 + depth].level, depth);
    EXPECT_EQ(doc.GetElementName(1), longName);
}

TEST(XmlParse, NotesStopGrowingPastTheLimit)
{
    std::u16string text = u"<r>";
    for (int i = 0; i < 200; ++i)
        text += u"</x>";
    text += u"</r>";
    // Each </x> is a lone end tag with a note of its own, so 200 notes would pass 1000 characters
    // without the cap. The bounds show that notes are added while the string is at most 999 long
    // and none are added after that.
    CXmlDocument doc(text);
    EXPECT_FALSE(doc.Parse());
    // Each note is about 40 characters: the last one starts at or before 999.
    EXPECT_LT(doc.GetNotes().size(), 1100u);
    EXPECT_GT(doc.GetNotes().size(), 999u);
}

TEST(XmlParse, BrokenTagNotesAreLimitedToo)
{
    CXmlDocument doc(std::u16string(100000, u'<'));
    EXPECT_FALSE(doc.Parse());
    EXPECT_LT(doc.GetNotes().size(), 1100u);
    // The notes start with a first-tag problem at offset 0 and stay under the same cap.
    EXPECT_EQ(doc.GetNotes().substr(0, 30), u"<first_tag_syntax offset=\"0\"/>");
}

TEST(XmlElementIndex, GrowsOnePageAtATime)
{
    // Grow allocates exactly the requested count while it fits in the first page. Past that, each
    // call adds at most one full page, so reaching 200000 takes three more calls, and the last
    // page is partial. Records written earlier survive growth, and Clear releases every page.
    XmlElementIndex index;
    index.Grow(100);
    EXPECT_EQ(index.Allocated(), 100);
    EXPECT_EQ(index.PageCount(), 1);
    index[99].start = 7;

    index.Grow(200000); // stops at the end of the second page
    EXPECT_EQ(index.PageCount(), 2);
    EXPECT_EQ(index.Allocated(), 2 * XmlElementIndex::kPageSize);
    EXPECT_EQ(index[99].start, 7);

    index.Grow(200000);
    EXPECT_EQ(index.PageCount(), 3);
    EXPECT_EQ(index.Allocated(), 3 * XmlElementIndex::kPageSize);
    index.Grow(200000);
    EXPECT_EQ(index.PageCount(), 4);
    EXPECT_EQ(index.Allocated(), 200000);
    index[199999].start = 1;

    index.Clear();
    EXPECT_EQ(index.Allocated(), 0);
    EXPECT_EQ(index.PageCount(), 0);
}

TEST(XmlTokenScanner, ReportsKindsAndNames)
{
    // The tokens cover the text without gaps. Whitespace between tags is its own kind, a quoted
    // '>' stays inside the start tag, entity references stay inside text, and the text ends with a
    // zero-length end-of-text token.
    const std::u16string text = u"<?xml v='1'?> <!--c--><a b='>'>x&gt;y<![CDATA[z]]></a>\r\n";
    XmlTokenScanner scanner(text);
    struct Expected {
        int32_t kind;
        std::u16string token;
    };
    const Expected expected[] = {
        {XmlTokenScanner::kProcessingInstruction, u"<?xml v='1'?>"},
        {XmlTokenScanner::kWhitespace, u" "},
        {XmlTokenScanner::kComment, u"<!--c-->"},
        {XmlTokenScanner::kStartTag, u"<a b='>'>"},
        {XmlTokenScanner::kText, u"x&gt;y"},
        {XmlTokenScanner::kCData, u"<![CDATA[z]]>"},
        {XmlTokenScanner::kEndTag, u"</a>"},
        {XmlTokenScanner::kWhitespace, u"\r\n"},
        {XmlTokenScanner::kEndOfText, u""},
    };
    for (const Expected& e : expected) {
        const XmlToken token = scanner.Next();
        EXPECT_EQ(token.kind, e.kind);
        EXPECT_EQ(text.substr(token.start, token.length), e.token);
    }
}

TEST(XmlTokenScanner, StrayGreaterThanEndsATextToken)
{
    // The stray '>' stays in the first text token, "a>", and b starts a new one.
    const std::u16string text = u"a>b";
    XmlTokenScanner scanner(text);
    EXPECT_EQ(scanner.Next().length, 2);
    EXPECT_EQ(scanner.Next().length, 1);
}

TEST(XmlAddNote, WritesAttributesByKind)
{
    struct Case {
        std::u16string name;
        std::optional<std::u16string> value;
        int kind;
        int number;
        int number2;
        std::u16string note;
    };
    // kind chooses which attributes the value and numbers fill. With kind 0 the value becomes
    // tagname, and the numbers become offset and offset2. A number of -1 or a missing value leaves
    // its attribute out. Values are escaped in the attribute form, as the last case shows.
    const Case cases[] = {
        {u"lone_end_tag", u"Key", 0, 120, -1, u"<lone_end_tag tagname=\"Key\" offset=\"120\"/>"},
        {u"bom", std::nullopt, 0, -1, -1, u"<bom/>"},
        {u"u", u"comment", CXmlDocument::kNoteType, 0, -1, u"<u type=\"comment\" offset=\"0\"/>"},
        {u"read", u"UTF-8", CXmlDocument::kNoteEncoding | CXmlDocument::kNoteLength, 4, -1,
         u"<read encoding=\"UTF-8\" length=\"4\"/>"},
        {u"file_error", u"No such file", CXmlDocument::kNoteMessage | CXmlDocument::kNoteNumber, 2, -1,
         u"<file_error msg=\"No such file\" n=\"2\"/>"},
        {u"nulls_removed", std::nullopt, CXmlDocument::kNoteCount, 3, -1, u"<nulls_removed count=\"3\"/>"},
        {u"unended_start_tag", u"b", 0, 3, 7, u"<unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"7\"/>"},
        {u"x", u"a\"b<&'>", 0, -1, -1, u"<x tagname=\"a&quot;b&lt;&amp;&apos;&gt;\"/>"},
    };
    for (const Case& c : cases) {
        std::u16string notes = u"<first/>";
        const std::optional<std::u16string_view> value =
            c.value ? std::optional<std::u16string_view>(*c.value) : std::nullopt;
        CXmlDocument::AddNote(notes, c.name, value, c.kind, c.number, c.number2);
        EXPECT_EQ(notes, u"<first/>" + c.note);
    }
}

TEST(XmlAddNote, UpdateSetsAttributesOfTheFirstNoteOfThatName)
{
    // With kNoteUpdate nothing is appended. The first note of that name gets the given attributes:
    // existing values are replaced and new ones are added. Later notes of that name are untouched,
    // and an unknown name changes nothing.
    std::u16string notes = u"<bom/><read encoding=\"\" length=\"5\"/><read encoding=\"x\"/>";
    CXmlDocument::AddNote(notes, u"read", u"UTF-8", CXmlDocument::kNoteUpdate | CXmlDocument::kNoteEncoding);
    EXPECT_EQ(notes, u"<bom/><read encoding=\"UTF-8\" length=\"5\"/><read encoding=\"x\"/>");

    CXmlDocument::AddNote(notes, u"bom", u"t", CXmlDocument::kNoteUpdate | CXmlDocument::kNoteType, 9, 10);
    EXPECT_EQ(notes, u"<bom type=\"t\" offset=\"9\" offset2=\"10\"/><read encoding=\"UTF-8\" length=\"5\"/>"
                     u"<read encoding=\"x\"/>");

    const std::u16string before = notes;
    CXmlDocument::AddNote(notes, u"missing", u"v", CXmlDocument::kNoteUpdate);
    EXPECT_EQ(notes, before);
}

TEST(XmlAddNote, AddsNothingOnceTheNotesAreLongerThan999)
{
    // The length is checked before adding. At 999 characters a 4-character note still goes in,
    // giving 1003, and once past 999 no more are added.
    std::u16string notes(999, u'x');
    CXmlDocument::AddNote(notes, u"a", std::nullopt, 0);
    EXPECT_EQ(notes.size(), 1003u); // 999 is not longer than 999
    CXmlDocument::AddNote(notes, u"b", std::nullopt, 0);
    EXPECT_EQ(notes.size(), 1003u);
}

} // namespace
