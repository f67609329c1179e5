/*
 * Edits the document text in place and keeps the element index in step with it. Each edit splices
 * m_text, sets the fields of the one record it touched, and then calls patchAfterEdit. That call
 * moves the start of every element after the edit point and grows each enclosing element and
 * record 0 by the same number of units. SetElementData rewrites the text of a childless element,
 * AddElement writes and links a new element, and SetAttribute rewrites a start tag. AddElement
 * advances the shared current and child positions, so repeated calls append elements in order.
 */
#include "support/xml/XmlDocument.h"

#include "support/xml/XmlAttributeScan.h"
#include "support/xml/XmlNames.h"
#include "support/xml/XmlTokenScanner.h"

namespace {

// Written after each added element unless kAddNoLineBreaks is set.
constexpr std::u16string_view kLineBreak = u"\r\n";

// Every offset and length in the records counts UTF-16 code units, which is what this returns.
int32_t unitCount(std::u16string_view text)
{
    return static_cast<int32_t>(text.size());
}

} // namespace

// Changes only the text; the caller must then fix the records, usually through patchAfterEdit.
void CXmlDocument::splice(int32_t offset, int32_t removed, std::u16string_view inserted)
{
    m_text.replace(static_cast<std::size_t>(offset), static_cast<std::size_t>(removed), inserted);
}

// Calls visit on root and every element below it, in document order,
// without recursion (documents can nest deeply).
template <typename Visit>
static void forEachInSubtree(XmlElementIndex& index, int32_t root, Visit visit)
{
    // The walk goes down to the first child while there is one; otherwise it climbs to the nearest
    // ancestor that has a next sibling. It stops on reaching root, so root's own siblings are
    // never visited.
    int32_t record = root;
    for (;;) {
        visit(index[record]);
        if (index[record].firstChild != 0) {
            record = index[record].firstChild;
            continue;
        }
        // A last child hands control back to its parent, and that parent's next sibling is tried
        // next.
        while (record != root && index[record].nextSibling == 0)
            record = index[record].parent;
        if (record == root)
            return;
        record = index[record].nextSibling;
    }
}

// Only start changes, because the whole subtree's text moved as one block and its lengths stay the
// same.
void CXmlDocument::shiftSubtree(int32_t root, int32_t delta)
{
    forEachInSubtree(m_index, root, [delta](XmlElementRecord& element) { element.start += delta; });
}

void CXmlDocument::shiftLevels(int32_t root, int32_t delta)
{
    // A zero delta skips the walk altogether.
    if (delta != 0)
        forEachInSubtree(m_index, root, [delta](XmlElementRecord& element) { element.level += delta; });
}

// After the text grew by delta inside element record (whose own fields the
// edit has set): every element after the edit point moves, every enclosing
// element and the document grow.
void CXmlDocument::patchAfterEdit(int32_t record, int32_t delta, bool shiftDescendants)
{
    // shiftDescendants is needed only when the edit lies inside the start tag, as in SetAttribute,
    // because the children then follow the edit point. Example: a growth of 3 inside element 5
    // moves each later sibling of 5, and of each of its ancestors, by 3, and adds 3 to each
    // ancestor's length and to record 0.
    if (delta == 0)
        return;
    if (shiftDescendants) {
        for (int32_t child = m_index[record].firstChild; child != 0; child = m_index[child].nextSibling)
            shiftSubtree(child, delta);
    }
    for (int32_t level = record; level != 0;) {
        for (int32_t sibling = m_index[level].nextSibling; sibling != 0; sibling = m_index[sibling].nextSibling)
            shiftSubtree(sibling, delta);
        const int32_t parent = m_index[level].parent;
        // Stopping at parent 0 keeps record 0 out of the loop; it is grown once below.
        if (parent != 0)
            m_index[parent].length += delta;
        level = parent;
    }
    // Record 0 covers the whole document, so its length follows every edit.
    m_index[0].length += delta;
}

int32_t CXmlDocument::lastChild(int32_t parent) const
{
    const int32_t first = m_index[parent].firstChild;
    // The first child's previousSibling link names the last child; there is none when there is no
    // first child.
    return first == 0 ? 0 : m_index[first].previousSibling;
}

void CXmlDocument::linkAfter(int32_t record, int32_t previous, int32_t parent)
{
    const int32_t next = m_index[previous].nextSibling;
    XmlElementRecord& element = m_index[record];
    element.parent = parent;
    element.previousSibling = previous;
    element.nextSibling = next;
    element.isFirstChild = false;
    // When previous was the last child, the first child's link must now name record so the
    // last-child rule still holds.
    if (next != 0)
        m_index[next].previousSibling = record;
    else
        m_index[m_index[parent].firstChild].previousSibling = record;
    m_index[previous].nextSibling = record;
}

bool CXmlDocument::SetElementData(int position, std::u16string_view text)
{
    // Elements that have children are refused, so the new text never has to move any child
    // records.
    if (!isValidPosition(position) || m_index[position].firstChild != 0)
        return false;
    // Held as its own string, so it stays valid while splice rewrites m_text.
    const std::u16string name(GetElementName(position));
    const std::u16string content = EscapeText(text, false);
    XmlElementRecord& element = m_index[position];
    // Counts "</", the name and ">"; for the name "ab" that is 5.
    const auto endTagLength = static_cast<int32_t>(name.size()) + 3;
    int32_t delta = 0;
    if (element.isUnended || isEmptyElement(position)) {
        // <x> (unended) or <x/>: the content and an end tag go in before the
        // start tag's final '>' (in place of the '/' for <x/>).
        const std::u16string inserted = u">" + content + u"</" + name;
        const bool writtenEmpty = !element.isUnended;
        // Example: "<ab/>" at 0 with startTagLength 5 gives at 3, the '/'. Replacing it with
        // ">hi</ab" yields "<ab>hi</ab>", with delta 6, startTagLength 4 and length 11. For an
        // unended "<ab>", the insert goes before its '>', and that '>' then closes the new end
        // tag.
        const int32_t at = element.start + element.startTagLength - (writtenEmpty ? 2 : 1);
        const int32_t removed = writtenEmpty ? 1 : 0;
        splice(at, removed, inserted);
        delta = unitCount(inserted) - removed;
        element.startTagLength -= removed;
        element.endTagLength = endTagLength;
        element.isUnended = false;
    } else {
        const int32_t contentStart = element.start + element.startTagLength;
        // The units between the end of the start tag and the start of the end tag.
        const int32_t oldLength = element.length - element.startTagLength - element.endTagLength;
        splice(contentStart, oldLength, content);
        delta = unitCount(content) - oldLength;
    }
    element.length += delta;
    // The content was just written out escaped, so the problem flag is cleared.
    element.hasProblem = false;
    // No descendants need shifting, because the element was checked to have no children.
    patchAfterEdit(position, delta, false);
    return true;
}

bool CXmlDocument::AddElement(std::u16string_view name, std::u16string_view text, int flags)
{
    // The name goes into the text unescaped, so it must be a valid XML name.
    if (!support::xml::IsXmlName(name))
        return false;
    const bool asChild = (flags & kAddAsChild) != 0;
    // Adding a child needs a current element to hold it.
    if (asChild && m_currentPosition == 0)
        return false;
    // An index with no records gets its first ones before a record is taken.
    if (m_index.Allocated() == 0)
        m_index.Grow(8);
    // A sibling goes under the parent, after the current element. A child goes under the current
    // element, after the current child.
    const int32_t parent = asChild ? m_currentPosition : m_parentPosition;
    int32_t previous = asChild ? m_childPosition : m_currentPosition;
    const bool lineBreaks = (flags & kAddNoLineBreaks) == 0;

    // The new element's own text.
    const auto nameLength = unitCount(name);
    std::u16string elementText;
    int32_t startTagLength = 0;
    int32_t endTagLength = 0;
    // "<ab/>" has startTagLength 5 (2 + 3) and no end tag, so startTagLength equals length.
    // "<ab>t</ab>" has tags of 4 and 5.
    if (text.empty()) {
        elementText = u"<" + std::u16string(name) + u"/>";
        startTagLength = nameLength + 3;
    } else {
        elementText = u"<" + std::u16string(name) + u">" + EscapeText(text, false) + u"</" + std::u16string(name) + u">";
        startTagLength = nameLength + 2;
        endTagLength = nameLength + 3;
    }
    // Measured before the line break is appended, so the record leaves out the break but delta
    // counts it.
    const int32_t elementLength = unitCount(elementText);
    if (lineBreaks)
        elementText += kLineBreak;

    const bool parentWrittenEmpty = parent != 0 && !m_index[parent].isUnended && isEmptyElement(parent);
    const bool parentUnended = parent != 0 && m_index[parent].isUnended;
    std::u16string inserted;
    int32_t insertAt = 0;
    int32_t removed = 0;
    int32_t newStart = 0;
    std::u16string parentName;
    if (previous != 0) {
        const XmlElementRecord& sibling = m_index[previous];
        insertAt = sibling.start + sibling.length;
        // Example: when the sibling ends at 10 and "\r\n  <c>" follows, insertAt moves 4 units to
        // the '<'. The existing break and indent then stay ahead of the new element. Any other
        // text after the sibling keeps insertAt right after it.
        if (lineBreaks) {
            // Go right before the next tag when only white space is between.
            auto next = static_cast<std::size_t>(insertAt);
            while (next < m_text.size() && XmlTokenScanner::IsWhitespace(m_text[next]))
                ++next;
            if (next == m_text.size() || m_text[next] == u'<')
                insertAt = static_cast<int32_t>(next);
        }
        inserted = elementText;
        newStart = insertAt;
    } else if (parentWrittenEmpty || parentUnended) {
        // <p/> or an unended <p>: opened up into <p>...</p> in one splice.
        parentName = GetElementName(parent);
        const std::u16string head = lineBreaks ? u">" + std::u16string(kLineBreak) : u">";
        inserted = head + elementText + u"</" + parentName;
        const XmlElementRecord& owner = m_index[parent];
        // Example: the parent "<p/>" at 0 gives insertAt 2, the '/'. With line breaks, the text
        // becomes "<p>\r\n<ab/>\r\n</p>", and the new element starts at 5, after ">\r\n".
        insertAt = owner.start + owner.startTagLength - (parentWrittenEmpty ? 2 : 1);
        removed = parentWrittenEmpty ? 1 : 0;
        newStart = insertAt + unitCount(head);
    } else {
        // With no previous element, the insert goes just before the parent's end tag, or at the
        // end of the text for the top level. The new element is then linked after the last child.
        insertAt = parent == 0 ? unitCount(m_text)
                               : m_index[parent].start + m_index[parent].length - m_index[parent].endTagLength;
        previous = lastChild(parent);
        inserted = elementText;
        newStart = insertAt;
    }

    splice(insertAt, removed, inserted);
    const int32_t delta = unitCount(inserted) - removed;
    // The opened parent loses its '/' and gains an end tag of its name plus 3 units.
    if (parentWrittenEmpty || parentUnended) {
        XmlElementRecord& owner = m_index[parent];
        owner.startTagLength -= removed;
        owner.endTagLength = unitCount(parentName) + 3;
        owner.isUnended = false;
    }

    const int32_t record = takeRecord();
    XmlElementRecord& element = m_index[record];
    element.start = newStart;
    element.length = elementLength;
    element.startTagLength = startTagLength;
    element.endTagLength = endTagLength;
    // Top-level elements are at level 0; any other element sits one level below its parent.
    element.level = parent == 0 ? 0 : m_index[parent].level + 1;
    if (previous != 0)
        linkAfter(record, previous, parent);
    else
        linkAsLastChild(record, parent);
    // newStart already uses the edited text's offsets. Only later siblings and enclosing elements
    // still need patching.
    patchAfterEdit(record, delta, false);

    // Moving the cursor to the new element makes the next call of the same kind add after it.
    if (asChild) {
        m_childPosition = record;
    } else {
        m_currentPosition = record;
        m_childPosition = 0;
    }
    m_nodeKind = kNodeElement;
    return true;
}

bool CXmlDocument::SetAttribute(int position, std::u16string_view name, std::u16string_view value)
{
    // Attributes can be set only while the cursor is on an element.
    if (!isValidPosition(position) || m_nodeKind != kNodeElement || !support::xml::IsXmlName(name))
        return false;
    const int32_t start = m_index[position].start;
    // nameEnd comes right after the tag name and tagEnd after the start tag, so the attribute scan
    // stays inside the start tag.
    const int32_t nameEnd = start + 1 + support::xml::TagNameLength(m_text, start + 1);
    const int32_t tagEnd = start + m_index[position].startTagLength;
    // The result is used as the change in the start tag's length.
    const int32_t delta = support::xml::SetXmlAttribute(m_text, nameEnd, tagEnd, name, EscapeText(value, true));
    XmlElementRecord& element = m_index[position];
    element.startTagLength += delta;
    element.length += delta;
    // The children come after the start tag, so they are shifted too.
    patchAfterEdit(position, delta, true);
    return true;
}
