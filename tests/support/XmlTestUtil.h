/*
 * Helpers that check a parsed CXmlDocument's index against its text. ExpectIndexConsistent walks
 * every record in use and checks its offsets, level and links. ElementsInOrder lists the elements
 * in document order by following the links, and PrintTo lets gtest show ElementShape values when
 * they differ.
 */
#pragma once

// Checks on a CXmlDocument's element index shared by the XML tests.

#include "support/xml/XmlDocument.h"

#include "SupportTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace supporttest {

// Every record in use addresses its element in the text, and the links
// agree with each other and with the nesting in the text.
inline void ExpectIndexConsistent(const CXmlDocument& doc)
{
    const std::u16string& text = doc.GetDocText();
    const XmlElementIndex& index = doc.GetIndex();
    // Record 0 stands for the whole text, so its length must equal the text's length.
    ASSERT_EQ(index[0].length, static_cast<int32_t>(text.size()));
    for (int record = 1; record < doc.GetRecordsUsed(); ++record) {
        SCOPED_TRACE("record " + std::to_string(record));
        const XmlElementRecord& element = index[record];
        const std::u16string name(doc.GetElementName(record));
        ASSERT_GE(element.start, 0);
        ASSERT_LE(element.start + element.length, static_cast<int32_t>(text.size()));
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(text[element.start], u'<');
        EXPECT_EQ(text[element.start + element.startTagLength - 1], u'>');
        // An element with an end tag must end in "</", its own name and '>'. One without an end
        // tag, whether empty or left unended, must consist of its start tag alone.
        if (element.endTagLength > 0) {
            EXPECT_EQ(text.substr(element.start + element.length - element.endTagLength, name.size() + 2),
                      u"</" + name);
            EXPECT_EQ(text[element.start + element.length - 1], u'>');
        } else {
            EXPECT_EQ(element.length, element.startTagLength);
        }
        // Top-level elements have parent 0, so index[0] serves as their parent record; their level
        // must be 0, and the containment check is skipped for them.
        const XmlElementRecord& parent = index[element.parent];
        EXPECT_EQ(element.level, element.parent == 0 ? 0 : parent.level + 1);
        if (element.parent != 0) {
            EXPECT_GT(element.start, parent.start);
            EXPECT_LE(element.start + element.length, parent.start + parent.length);
        }
        if (element.nextSibling != 0) {
            EXPECT_GE(index[element.nextSibling].start, element.start + element.length);
            EXPECT_EQ(index[element.nextSibling].previousSibling, record);
            EXPECT_EQ(index[element.nextSibling].parent, element.parent);
        } else {
            // The last sibling must be named by the previous-sibling link of its parent's first
            // child, so the links close into a ring.
            EXPECT_EQ(index[parent.firstChild].previousSibling, record);
        }
        EXPECT_EQ(element.isFirstChild, parent.firstChild == record);
    }
}

struct ElementShape {
    std::u16string name;
    int32_t start, length, startTagLength, endTagLength, level;
    bool operator==(const ElementShape&) const = default;
};

// The elements in document order, as the index links them.
inline std::vector<ElementShape> ElementsInOrder(const CXmlDocument& doc)
{
    std::vector<ElementShape> shapes;
    const XmlElementIndex& index = doc.GetIndex();
    // Depth-first walk: go down to a first child when there is one, otherwise climb through
    // parents until one has a next sibling. Climbing to parent 0 ends the walk after the last
    // top-level element.
    int32_t record = index[0].firstChild;
    while (record != 0) {
        const XmlElementRecord& e = index[record];
        shapes.push_back({std::u16string(doc.GetElementName(record)), e.start, e.length, e.startTagLength,
                          e.endTagLength, e.level});
        if (e.firstChild != 0) {
            record = e.firstChild;
            continue;
        }
        while (record != 0 && index[record].nextSibling == 0)
            record = index[record].parent;
        if (record != 0)
            record = index[record].nextSibling;
    }
    return shapes;
}

// gtest finds this overload by argument-dependent lookup in supporttest and uses it to print
// ElementShape values in failure messages.
inline void PrintTo(const ElementShape& shape, std::ostream* out)
{
    *out << Utf8(shape.name) << "@" << shape.start << "+" << shape.length << " tags " << shape.startTagLength << "/"
         << shape.endTagLength << " level " << shape.level;
}

} // namespace supporttest
