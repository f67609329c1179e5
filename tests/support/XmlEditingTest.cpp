/*
 * Tests editing a CXmlDocument in place through AddElement, SetElementData and SetAttribute,
 * checking the exact text each edit produces, including CRLF line breaks, escaping and edits that
 * are refused and leave the text unchanged. Before an edit, the tests set the current element and
 * the child position with FindElement, FindChildElement, IntoElement, OutOfElement or
 * SetPositions, because adds and attribute changes act relative to those positions. After most
 * edits the element index is compared with the index a new parse of the same text builds. A seeded
 * run of 400 random edits repeats that comparison after every step.
 */
#include "support/xml/XmlDocument.h"

#include "XmlTestUtil.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using supporttest::ElementsInOrder;
using supporttest::ExpectIndexConsistent;
using supporttest::Utf8;

// On its own this declaration has no root element, and every expected text below starts with it.
const std::u16string kDeclaration = u"<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\r\n";

// The index after edits must equal the one a new pass builds from the text.
void ExpectIndexMatchesAFreshParse(const CXmlDocument& edited)
{
    // The first check tests the edited index on its own terms. The second compares it, element by
    // element, with a document the constructor builds from the same text, so any offset or link an
    // edit failed to update shows up as a difference.
    ExpectIndexConsistent(edited);
    CXmlDocument reparsed(edited.GetDocText());
    EXPECT_EQ(ElementsInOrder(edited), ElementsInOrder(reparsed));
}

TEST(XmlEditing, BuildsANewProjectFileByteForByte)
{
    CXmlDocument doc;
    // SetDocText reports false because there is no root, and the notes record that. The text is
    // still kept, since the added elements below are appended after the declaration.
    EXPECT_FALSE(doc.SetDocText(kDeclaration));
    EXPECT_EQ(doc.GetNotes(), u"<no_root_element/>");

    // Flags 0 add a sibling at the top level; in a document with no elements the new one becomes
    // the root and the current element.
    ASSERT_TRUE(doc.AddElement(u"Project", {}, 0));
    // kAddAsChild puts the element under the current one (Project) and makes it the child
    // position; the current element stays Project, as the checks after the output show.
    ASSERT_TRUE(doc.AddElement(u"ProjInfo", {}, CXmlDocument::kAddAsChild));
    // ProjInfo becomes current, so the four keys below are added as its children, each after the
    // last one.
    ASSERT_TRUE(doc.IntoElement());
    for (const char16_t* key : {u"EnterFile", u"Language", u"Version", u"ExeIco"})
        ASSERT_TRUE(doc.AddElement(key, u"", CXmlDocument::kAddAsChild));
    // The current element returns to Project, with ProjInfo as the child position.
    ASSERT_TRUE(doc.OutOfElement());

    EXPECT_EQ(doc.GetDocText(), kDeclaration + u"<Project>\r\n"
                                               u"<ProjInfo>\r\n"
                                               u"<EnterFile/>\r\n"
                                               u"<Language/>\r\n"
                                               u"<Version/>\r\n"
                                               u"<ExeIco/>\r\n"
                                               u"</ProjInfo>\r\n"
                                               u"</Project>\r\n");
    EXPECT_EQ(doc.GetElementName(doc.GetCurrentPosition()), u"Project");
    EXPECT_EQ(doc.GetElementName(doc.GetChildPosition()), u"ProjInfo");
    ExpectIndexMatchesAFreshParse(doc);

    // Back into ProjInfo so that FindChildElement can put the child position on Version.
    ASSERT_TRUE(doc.IntoElement());
    ASSERT_TRUE(doc.FindChildElement(u"Version"));
    // The empty-element tag <Version/> is replaced by a start tag, the data and an end tag.
    ASSERT_TRUE(doc.SetElementData(doc.GetChildPosition(), u"1.0"));
    EXPECT_EQ(doc.GetDocText(), kDeclaration + u"<Project>\r\n"
                                               u"<ProjInfo>\r\n"
                                               u"<EnterFile/>\r\n"
                                               u"<Language/>\r\n"
                                               u"<Version>1.0</Version>\r\n"
                                               u"<ExeIco/>\r\n"
                                               u"</ProjInfo>\r\n"
                                               u"</Project>\r\n");
    // GetData reads the element at the child position, which is still Version.
    EXPECT_EQ(doc.GetData(), u"1.0");
    ExpectIndexMatchesAFreshParse(doc);

    CXmlDocument loaded(doc.GetDocText());
    // A copy built from the edited text must also pass a full Parse.
    EXPECT_TRUE(loaded.Parse());
}

TEST(XmlEditing, SetElementDataEscapesAndOpensEmptyElements)
{
    CXmlDocument doc(u"<r><x/><y>old</y><z/></r>");
    ASSERT_TRUE(doc.FindChildElement(u"x"));
    // In element data, '<' and '&' are written as entities, and GetData returns the unescaped
    // value.
    ASSERT_TRUE(doc.SetElementData(doc.GetChildPosition(), u"a<b&c"));
    EXPECT_EQ(doc.GetDocText(), u"<r><x>a&lt;b&amp;c</x><y>old</y><z/></r>");
    EXPECT_EQ(doc.GetData(), u"a<b&c");
    ASSERT_TRUE(doc.FindChildElement(u"y"));
    // Setting empty data on an element that has content leaves a start and end tag pair; it does
    // not fold back to <y/>.
    ASSERT_TRUE(doc.SetElementData(doc.GetChildPosition(), u""));
    EXPECT_EQ(doc.GetDocText(), u"<r><x>a&lt;b&amp;c</x><y></y><z/></r>");
    ExpectIndexMatchesAFreshParse(doc);
}

TEST(XmlEditing, SetElementDataRefusesElementsWithChildren)
{
    CXmlDocument doc(u"<r><c/></r>");
    // Position 1 is r, which has a child; position 0 is the record that stands for no element; 99
    // is past the records in use. All three are refused and the text stays as it was.
    EXPECT_FALSE(doc.SetElementData(1, u"x"));
    EXPECT_FALSE(doc.SetElementData(0, u"x"));
    EXPECT_FALSE(doc.SetElementData(99, u"x"));
    EXPECT_EQ(doc.GetDocText(), u"<r><c/></r>");
}

TEST(XmlEditing, SetElementDataGivesAnUnendedElementItsEndTag)
{
    CXmlDocument doc(u"<r><x></r>");
    ASSERT_TRUE(doc.FindChildElement(u"x"));
    const int x = doc.GetChildPosition();
    // Parsing <x> with no end tag before </r> marks its record isUnended.
    ASSERT_TRUE(doc.GetIndex()[x].isUnended);
    // The data goes after the start tag followed by a new </x>, and the flag is cleared.
    ASSERT_TRUE(doc.SetElementData(x, u"v"));
    EXPECT_EQ(doc.GetDocText(), u"<r><x>v</x></r>");
    EXPECT_FALSE(doc.GetIndex()[x].isUnended);
    EXPECT_EQ(doc.GetData(), u"v");
    ExpectIndexConsistent(doc);
}

TEST(XmlEditing, AddElementWithoutLineBreaksBuildsANotesText)
{
    CXmlDocument notes;
    // kAddNoLineBreaks writes no CRLF, and a second top-level element is allowed, so this notes
    // text can have several roots.
    ASSERT_TRUE(notes.AddElement(u"bom", {}, CXmlDocument::kAddNoLineBreaks));
    EXPECT_EQ(notes.GetDocText(), u"<bom/>");
    ASSERT_TRUE(notes.AddElement(u"read", {}, CXmlDocument::kAddNoLineBreaks));
    EXPECT_EQ(notes.GetDocText(), u"<bom/><read/>");
    // The attribute goes on the current element, read, and is written with double quotes.
    ASSERT_TRUE(notes.SetAttribute(notes.GetCurrentPosition(), u"encoding", u"UTF-8"));
    EXPECT_EQ(notes.GetDocText(), u"<bom/><read encoding=\"UTF-8\"/>");
    ExpectIndexConsistent(notes);
}

TEST(XmlEditing, AddChildWithoutChildPositionGoesAfterTheLastChild)
{
    CXmlDocument doc(u"<Project>\r\n<ProjInfo>\r\n<EnterFile/>\r\n</ProjInfo>\r\n</Project>\r\n");
    ASSERT_TRUE(doc.FindChildElement(u"ProjInfo"));
    ASSERT_TRUE(doc.IntoElement());
    // A failed search leaves the child position at 0, as the next line checks.
    ASSERT_FALSE(doc.FindChildElement(u"Missing"));
    ASSERT_EQ(doc.GetChildPosition(), 0);
    // With no child position, the new child goes after the last child and before </ProjInfo>, on a
    // line of its own.
    ASSERT_TRUE(doc.AddElement(u"k", u"v", CXmlDocument::kAddAsChild));
    EXPECT_EQ(doc.GetDocText(), u"<Project>\r\n<ProjInfo>\r\n<EnterFile/>\r\n<k>v</k>\r\n</ProjInfo>\r\n</Project>\r\n");
    EXPECT_EQ(doc.GetData(), u"v");
    ExpectIndexMatchesAFreshParse(doc);
}

TEST(XmlEditing, AddSiblingGoesRightBeforeTheNextTag)
{
    CXmlDocument doc(u"<r>\r\n  <a/>\r\n  <c/>\r\n</r>");
    ASSERT_TRUE(doc.FindChildElement(u"a"));
    ASSERT_TRUE(doc.IntoElement()); // current a, parent r
    // With flags 0, b becomes a sibling placed after the whitespace that follows a and right
    // before <c/>, ended by CRLF. The expected text shows that c loses its indentation.
    ASSERT_TRUE(doc.AddElement(u"b", u"x&y"));
    EXPECT_EQ(doc.GetDocText(), u"<r>\r\n  <a/>\r\n  <b>x&amp;y</b>\r\n<c/>\r\n</r>");
    EXPECT_EQ(doc.GetElementName(doc.GetCurrentPosition()), u"b");
    // The new element becomes current and the child position is reset to 0.
    EXPECT_EQ(doc.GetChildPosition(), 0);
    ExpectIndexMatchesAFreshParse(doc);
}

TEST(XmlEditing, AddChildOpensAnUnendedParent)
{
    CXmlDocument doc(u"<r><p></r>");
    ASSERT_TRUE(doc.FindChildElement(u"p"));
    ASSERT_TRUE(doc.IntoElement());
    // The unended parent p gets the child on its own line, followed by a new </p>.
    ASSERT_TRUE(doc.AddElement(u"k", {}, CXmlDocument::kAddAsChild));
    EXPECT_EQ(doc.GetDocText(), u"<r><p>\r\n<k/>\r\n</p></r>");
    ExpectIndexMatchesAFreshParse(doc);
}

TEST(XmlEditing, AddElementRefusesNamesThatAreNotXmlNames)
{
    CXmlDocument doc(u"<r/>");
    ASSERT_TRUE(doc.FindElement());
    // Each of these is refused: the empty name, a name that starts with a digit or a hyphen, and
    // names containing a space or one of the characters < > " /.
    for (const char16_t* name : {u"", u"1a", u"a b", u"a>", u"<a", u"a\"", u"a/b", u"-a"})
        EXPECT_FALSE(doc.AddElement(name, {}, CXmlDocument::kAddAsChild)) << Utf8(name);
    // A name may use non-ASCII letters, and the flags combine with |.
    EXPECT_TRUE(doc.AddElement(u"名称", {}, CXmlDocument::kAddAsChild | CXmlDocument::kAddNoLineBreaks));
    EXPECT_TRUE(doc.AddElement(u"ns:a-b.c_1", {}, CXmlDocument::kAddAsChild | CXmlDocument::kAddNoLineBreaks));
    EXPECT_EQ(doc.GetDocText(), u"<r><名称/><ns:a-b.c_1/></r>");
}

TEST(XmlEditing, AddChildNeedsACurrentElement)
{
    CXmlDocument doc(u"<r/>");
    // The document is parsed but no element has been made current, so there is no parent to add a
    // child to.
    EXPECT_FALSE(doc.AddElement(u"k", {}, CXmlDocument::kAddAsChild));
    EXPECT_EQ(doc.GetDocText(), u"<r/>");
}

TEST(XmlEditing, SetAttributeReplacesOrAppends)
{
    CXmlDocument doc(u"<n a='1'/>");
    EXPECT_FALSE(doc.SetAttribute(1, u"a", u"2")); // no current element yet
    ASSERT_TRUE(doc.FindElement(u"n"));
    // The first argument is the element's position. The old value is replaced and written with
    // double quotes.
    ASSERT_TRUE(doc.SetAttribute(1, u"a", u"2"));
    EXPECT_EQ(doc.GetDocText(), u"<n a=\"2\"/>");
    // A new attribute goes after the last one, with '"' in its value written as &quot;.
    ASSERT_TRUE(doc.SetAttribute(1, u"b", u"x\"y"));
    EXPECT_EQ(doc.GetDocText(), u"<n a=\"2\" b=\"x&quot;y\"/>");
    // Both an attribute name with a space and position 0 are refused.
    EXPECT_FALSE(doc.SetAttribute(1, u"c d", u"v"));
    EXPECT_FALSE(doc.SetAttribute(0, u"c", u"v"));
    ExpectIndexConsistent(doc);
}

TEST(XmlEditing, SetAttributeMovesTheElementsChildren)
{
    CXmlDocument doc(u"<r a = 'x' ><c>1</c><d/></r><!-- tail -->");
    ASSERT_TRUE(doc.FindElement());
    // The longer value moves every byte after it. Only the value is rewritten; the spaces around
    // '=' and before '>' stay.
    ASSERT_TRUE(doc.SetAttribute(1, u"a", u"a much longer value"));
    // The new attribute z is placed after the last attribute value, ahead of the blank that comes
    // before '>'.
    ASSERT_TRUE(doc.SetAttribute(1, u"z", u""));
    EXPECT_EQ(doc.GetDocText(), u"<r a = \"a much longer value\" z=\"\" ><c>1</c><d/></r><!-- tail -->");
    // c is still found through its record at 2 after the shift, so the offsets of later elements
    // were moved along with the text.
    EXPECT_EQ(doc.GetElementData(2), u"1");
    ExpectIndexMatchesAFreshParse(doc);
}

// Random edits on a growing document: after every one the index must be
// what a fresh parse of the text would build.
TEST(XmlEditing, RandomEditsKeepTheIndexExact)
{
    // A fixed seed makes every run perform the same sequence of edits.
    std::mt19937 random(20240611);
    CXmlDocument doc(u"<root/>");
    ASSERT_TRUE(doc.FindElement());
    const std::vector<std::u16string> names = {u"a", u"bb", u"名", u"d-e"};
    const std::vector<std::u16string> texts = {u"", u"x", u"<&>", u"中文 text", u"  "};
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const int records = doc.GetRecordsUsed();
        // Record 0 stands for no element, so the target is drawn from 1 to records-1. For example,
        // with 3 records, random() % 2 gives 0 or 1, so the target is 1 or 2.
        const int target = 1 + static_cast<int>(random() % static_cast<unsigned>(records - 1));
        const std::u16string& name = names[random() % names.size()];
        const std::u16string& text = texts[random() % texts.size()];
        switch (random() % 4) {
        case 0: {
            // Step into a random element and add a child or a sibling.
            const int parent = doc.GetIndex()[target].parent;
            // The target's parent becomes the parent position and the target becomes current, with
            // no child position.
            ASSERT_TRUE(doc.SetPositions(parent, target, 0));
            const int flags = (random() % 2 ? CXmlDocument::kAddAsChild : 0) |
                              (random() % 2 ? CXmlDocument::kAddNoLineBreaks : 0);
            // A sibling of the root would make a second root.
            if (parent == 0 && !(flags & CXmlDocument::kAddAsChild))
                break; // keep one root
            ASSERT_TRUE(doc.AddElement(name, text, flags));
            break;
        }
        case 1:
            // The result is not checked, because an element with children refuses data.
            doc.SetElementData(target, text);
            break;
        case 2:
            ASSERT_TRUE(doc.SetPositions(doc.GetIndex()[target].parent, target, 0));
            // The name 名 is mapped to id before it is used as an attribute name.
            ASSERT_TRUE(doc.SetAttribute(target, name == u"名" ? u"id" : name, text));
            break;
        default:
            ASSERT_TRUE(doc.SetPositions(doc.GetIndex()[target].parent, target, 0));
            // Both the third and the fourth switch value reach this branch, and its result is not
            // checked.
            doc.AddElement(name, text, CXmlDocument::kAddAsChild);
            break;
        }
        ExpectIndexMatchesAFreshParse(doc);
        // Stop at the first failure so that the remaining steps do not pile up follow-on errors.
        if (HasFatalFailure() || HasNonfatalFailure())
            return;
    }
    CXmlDocument reparsed(doc.GetDocText());
    // On failure, the notes of the final reparse are printed.
    EXPECT_TRUE(reparsed.Parse()) << Utf8(reparsed.GetNotes());
}

} // namespace
