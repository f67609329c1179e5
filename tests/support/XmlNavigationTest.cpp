/*
 * Tests for moving a CXmlDocument's cursor and reading through it. The cursor is three record
 * numbers (parent, current and child), where 0 is the document record or no position.
 * FindChildElement and FindElement search from the cursor, IntoElement and OutOfElement shift the
 * three positions one level down or up, and SetPositions sets them after checking them against the
 * index. GetData reads the child's decoded content; the static EscapeText and UnescapeText convert
 * text to and from references.
 */
#include "support/xml/XmlDocument.h"
#include "support/xml/XmlEntityTable.h"

#include "XmlTestUtil.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

using supporttest::Utf8;

// A fresh document has no current element, so the search first makes the root current and then
// finds ProjInfo as its child, with parent still 0.
TEST(XmlNavigation, FindChildOnAFreshDocumentMakesTheRootCurrent)
{
    CXmlDocument doc(u"<Project><ProjInfo/></Project>");
    ASSERT_TRUE(doc.FindChildElement(u"ProjInfo"));
    EXPECT_EQ(doc.GetElementName(doc.GetCurrentPosition()), u"Project");
    EXPECT_EQ(doc.GetElementName(doc.GetChildPosition()), u"ProjInfo");
    EXPECT_EQ(doc.GetParentPosition(), 0);
    EXPECT_EQ(doc.GetNodeKind(), CXmlDocument::kNodeElement);
}

// The two top-level elements are siblings, and each FindElement call moves current on to the next
// one.
TEST(XmlNavigation, FindElementWalksTheSiblingsInOrder)
{
    CXmlDocument doc(u"<a/><b/>");
    ASSERT_TRUE(doc.FindElement());
    EXPECT_EQ(doc.GetElementName(doc.GetCurrentPosition()), u"a");
    ASSERT_TRUE(doc.FindElement());
    EXPECT_EQ(doc.GetElementName(doc.GetCurrentPosition()), u"b");
    const int current = doc.GetCurrentPosition();
    EXPECT_FALSE(doc.FindElement());
    EXPECT_EQ(doc.GetCurrentPosition(), current); // unchanged when nothing is found
}

TEST(XmlNavigation, NamesAreComparedExactlyAndOnlyTheirFirstStepCounts)
{
    struct Case {
        std::u16string name;
        bool found;
    };
    // Well-formed conditions and further steps are accepted but ignored. Any part marked malformed
    // here, such as index 0, an empty attribute name or a trailing '/', makes the whole search
    // fail.
    const Case cases[] = {
        {u"Key", true},
        {u"key", false},            // case counts
        {u"Ke", false},
        {u"Key[1]", true},          // the condition is not applied
        {u"Key[7]", true},
        {u"Key[@id]", true},
        {u"Key[@id='x']", true},
        {u"Key[@id=\"x\"]", true},
        {u"Key[@id=x]", true},
        {u"Key/Sub", true},         // further steps are not applied
        {u"Key/@id", true},
        {u"/Key", false},           // absolute names find nothing
        {u"Key[0]", false},         // malformed conditions find nothing
        {u"Key[", false},
        {u"Key[@]", false},
        {u"Key[x]", false},
        {u"Key b", false},
        {u"Key/", false},
        {u"Key/@id/x", false},
    };
    for (const Case& c : cases) {
        CXmlDocument doc(u"<Root><Key id='x'/></Root>");
        EXPECT_EQ(doc.FindChildElement(c.name), c.found) << Utf8(c.name);
    }
}

TEST(XmlNavigation, IntoAndOutOfElementMoveTheThreePositions)
{
    // Records are 1 p, 2 c and 3 g. IntoElement makes the child current and the old current the
    // parent, and clears the child. OutOfElement does the reverse; the last call fails because the
    // parent is already 0.
    CXmlDocument doc(u"<p><c><g/></c></p>");
    EXPECT_FALSE(doc.IntoElement()); // no current element
    EXPECT_FALSE(doc.OutOfElement());
    ASSERT_TRUE(doc.FindChildElement(u"c"));
    ASSERT_TRUE(doc.IntoElement());
    EXPECT_EQ(doc.GetElementName(doc.GetParentPosition()), u"p");
    EXPECT_EQ(doc.GetElementName(doc.GetCurrentPosition()), u"c");
    EXPECT_EQ(doc.GetChildPosition(), 0);
    ASSERT_TRUE(doc.FindChildElement(u"g"));
    ASSERT_TRUE(doc.OutOfElement());
    EXPECT_EQ(doc.GetElementName(doc.GetChildPosition()), u"c");
    EXPECT_EQ(doc.GetElementName(doc.GetCurrentPosition()), u"p");
    EXPECT_EQ(doc.GetParentPosition(), 0);
    EXPECT_FALSE(doc.OutOfElement());
}

TEST(XmlNavigation, SetPositionsKeepsTheCursorInOrder)
{
    // Records are 1 p, 2 c and 3 d. The arguments are parent, current and child, and each must
    // agree with the index links.
    CXmlDocument doc(u"<p><c/><d/></p>");
    EXPECT_TRUE(doc.SetPositions(1, 2, 0));
    EXPECT_EQ(doc.GetNodeKind(), CXmlDocument::kNodeElement);
    EXPECT_TRUE(doc.SetPositions(0, 1, 3));
    EXPECT_FALSE(doc.SetPositions(0, 2, 0)); // 2's parent is 1
    EXPECT_FALSE(doc.SetPositions(0, 1, 9)); // not in use
    EXPECT_FALSE(doc.SetPositions(0, 0, 2)); // a child needs a current element
    // The three rejected calls left the child position from the accepted call as it was.
    EXPECT_EQ(doc.GetChildPosition(), 3);
}

// Wrapping in <r> makes r current and the element its child. Comments and processing instructions
// are dropped and unknown entities are kept. Whitespace around a CDATA section is dropped, while
// plain text keeps its spaces.
TEST(XmlGetData, ReadsTheDecodedContentOfTheChild)
{
    struct Case {
        std::u16string element;
        std::u16string data;
    };
    const Case cases[] = {
        {u"<Version>1.0</Version>", u"1.0"},
        {u"<a> <![CDATA[x<y]]> </a>", u"x<y"},
        {u"<a> x </a>", u" x "},
        {u"<a>x<!--c-->y</a>", u"xy"},
        {u"<a>&lt;&#65;&#x42;&bogus;</a>", u"<AB&bogus;"},
        {u"<a>x<?pi?>&amp;y</a>", u"x&y"},
        {u"<a/>", u""},
        {u"<a></a>", u""},
        {u"<a>x<b/>y</a>", u""}, // an element with children has no content of its own
    };
    for (const Case& c : cases) {
        CXmlDocument doc(u"<r>" + c.element + u"</r>");
        ASSERT_TRUE(doc.FindChildElement()) << Utf8(c.element);
        EXPECT_EQ(doc.GetData(), c.data) << Utf8(c.element);
    }
}

TEST(XmlGetData, WithoutAChildPositionIsEmpty)
{
    // With no search made there is no child, so GetData has nothing to read. Record 0, the
    // document, and record 42, past the records in use, both give an empty string.
    CXmlDocument doc(u"<r>text</r>");
    EXPECT_EQ(doc.GetData(), u"");
    EXPECT_EQ(doc.GetElementData(1), u"text");
    EXPECT_EQ(doc.GetElementData(0), u"");
    EXPECT_EQ(doc.GetElementData(42), u"");
}

TEST(XmlEscaping, ContentAndAttributeForms)
{
    // The second argument selects the attribute form, which also escapes both quote characters.
    EXPECT_EQ(CXmlDocument::EscapeText(u"a<b&c>\"d'", false), u"a&lt;b&amp;c&gt;\"d'");
    EXPECT_EQ(CXmlDocument::EscapeText(u"a<b&c>\"d'", true), u"a&lt;b&amp;c&gt;&quot;d&apos;");
    EXPECT_EQ(CXmlDocument::EscapeText(u"中文", true), u"中文");
}

TEST(XmlEscaping, DecodesReferencesAndCopiesWhatIsNoReference)
{
    struct Case {
        std::u16string escaped;
        std::u16string text;
    };
    // A reference is decoded only if it ends in ';' and names a known entity or a nonzero,
    // non-surrogate code point up to U+10FFFF. Otherwise it is copied as it stands. A lone '&' is
    // copied too, as "a&&amp;b" shows.
    const Case cases[] = {
        {u"&lt;&gt;&amp;&quot;&apos;", u"<>&\"'"},
        {u"&eacute;&Eacute;", u"\u00E9\u00C9"},   // exact case first
        {u"&darr;&dArr;", u"\u2193\u21D3"},
        {u"&dagger;&Dagger;&prime;&Prime;&yuml;&Yuml;", u"\u2020\u2021\u2032\u2033\u00FF\u0178"},
        {u"&EACUTE;&AMP;&Nbsp;", u"\u00C9&\u00A0"}, // otherwise without regard to case
        {u"&#65;&#x42;&#x1F600;", u"AB\U0001F600"},
        {u"&#65x;", u"A"},                          // digits read as far as they reach
        {u"&#1114112;&#x110000;", u"&#1114112;&#x110000;"}, // beyond U+10FFFF
        {u"&#xD800;&#55296;", u"&#xD800;&#55296;"},          // surrogates
        {u"&#0;&#;&#x;", u"&#0;&#;&#x;"},
        {u"&thetasym;&toolongname;", u"\u03D1&toolongname;"},
        {u"&nbsp &nbsp", u"&nbsp &nbsp"},           // no ';'
        {u"&中;&;", u"&中;&;"},
        {u"a&&amp;b", u"a&&b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CXmlDocument::UnescapeText(c.escaped), c.text) << Utf8(c.escaped);
}

TEST(XmlEscaping, EntityTableHoldsHtmlFourPlusApos)
{
    EXPECT_EQ(support::xml::EntityCount(), 253u);
}

} // namespace
