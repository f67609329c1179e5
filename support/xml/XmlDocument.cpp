/*
 * Builds the element index in one pass and keeps the cursor and notes in step with it. Parse
 * resets the cursor and sizes the index. buildElements then turns XmlTokenScanner tokens into
 * records: start tags take a record and are linked as the last child of the innermost open
 * element, and end tags are matched against a stack of open elements. Elements an end tag skips,
 * or that are still open at the end of text, go to closeUnended. In each sibling list the first
 * child's previousSibling points at the last child, so appending is constant time.
 */
#include "support/xml/XmlDocument.h"

#include "support/xml/XmlAttributeScan.h"
#include "support/xml/XmlNames.h"
#include "support/xml/XmlTokenScanner.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

constexpr std::size_t kNotesLimit = 999;

std::u16string decimal(int number)
{
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

// The first set flag wins, in this order: kind kNoteType|kNoteEncoding writes "type".
std::u16string_view valueAttributeName(int kind)
{
    if (kind & CXmlDocument::kNoteType)
        return u"type";
    if (kind & CXmlDocument::kNoteEncoding)
        return u"encoding";
    if (kind & CXmlDocument::kNoteMessage)
        return u"msg";
    return u"tagname";
}

// A kind with none of these flags, such as 0, writes "offset".
std::u16string_view numberAttributeName(int kind)
{
    if (kind & CXmlDocument::kNoteNumber)
        return u"n";
    if (kind & CXmlDocument::kNoteCount)
        return u"count";
    if (kind & CXmlDocument::kNoteLength)
        return u"length";
    return u"offset";
}

void appendAttribute(std::u16string& out, std::u16string_view name, std::u16string_view escapedValue)
{
    out += u' ';
    out += name;
    out += u"=\"";
    out += escapedValue;
    out += u'"';
}

// Sets one attribute of the note whose name ends at nameEnd; returns how
// much the note grew.
int32_t setNoteAttribute(std::u16string& notes, int32_t nameEnd, int32_t tagEnd, std::u16string_view name,
                         std::u16string_view value)
{
    return support::xml::SetXmlAttribute(notes, nameEnd, tagEnd, name, CXmlDocument::EscapeText(value, true));
}

// A stack entry for an element whose end tag is still to come. It keeps the name's span in the
// text so that end tags are compared without copying.
struct OpenElement {
    int32_t record;
    int32_t nameStart;
    int32_t nameLength;
};

} // namespace

CXmlDocument::CXmlDocument()
{
    Parse();
}

CXmlDocument::CXmlDocument(std::u16string_view text) : m_text(text)
{
    Parse();
}

bool CXmlDocument::SetDocText(std::u16string_view text)
{
    m_text.assign(text);
    // Notes are emptied here because Parse only appends to them.
    m_notes.clear();
    return Parse();
}

bool CXmlDocument::SetDocText(const char16_t* text)
{
    if (text)
        return SetDocText(std::u16string_view(text));
    // A null text also drops the index; Parse regrows it from nothing.
    m_text.clear();
    m_notes.clear();
    m_index.Clear();
    return Parse();
}

void CXmlDocument::AddNote(std::u16string& notes, std::u16string_view name, std::optional<std::u16string_view> value,
                           int kind, int number, int number2)
{
    // The check comes before appending, so the last note added can take the notes past 999
    // characters; every later one is dropped.
    if (notes.size() > kNotesLimit)
        return;

    if (!(kind & kNoteUpdate)) {
        // A new note: every attribute is new, so they are written in order.
        std::u16string note = u"<";
        note += name;
        if (value)
            appendAttribute(note, valueAttributeName(kind), EscapeText(*value, true));
        if (number != -1)
            appendAttribute(note, numberAttributeName(kind), decimal(number));
        if (number2 != -1)
            appendAttribute(note, u"offset2", decimal(number2));
        note += u"/>";
        notes += note;
        return;
    }

    // Update mode edits the first start tag in the notes with this name; with no such tag nothing
    // changes.
    XmlTokenScanner scanner(notes);
    XmlToken token = scanner.Next();
    for (; token.kind != XmlTokenScanner::kEndOfText; token = scanner.Next()) {
        if (token.kind == XmlTokenScanner::kStartTag &&
            std::u16string_view(notes).substr(token.nameStart, token.nameLength) == name)
            break;
    }
    if (token.kind == XmlTokenScanner::kEndOfText)
        return;
    const int32_t nameEnd = token.nameStart + token.nameLength;
    // tagEnd moves by each growth so that the next search stays inside the grown tag.
    int32_t tagEnd = token.End();
    if (value)
        tagEnd += setNoteAttribute(notes, nameEnd, tagEnd, valueAttributeName(kind), *value);
    if (number != -1)
        tagEnd += setNoteAttribute(notes, nameEnd, tagEnd, numberAttributeName(kind), decimal(number));
    if (number2 != -1)
        setNoteAttribute(notes, nameEnd, tagEnd, u"offset2", decimal(number2));
}

bool CXmlDocument::Parse()
{
    m_parentPosition = m_currentPosition = m_childPosition = 0;
    m_nodeKind = kNodeNone;
    m_recordsUsed = 1;

    // Offsets in the index are 32-bit.
    if (m_text.size() > static_cast<std::size_t>(INT32_MAX) / 2) {
        m_index.Grow(8);
        m_index[0] = {};
        m_index[0].notWellFormed = true;
        AddNote(m_notes, u"document_too_large", std::nullopt, kNoteLength, INT32_MAX);
        return false;
    }
    const auto textLength = static_cast<int32_t>(m_text.size());
    // A first guess of one record per 64 units plus 8 (640 units gives 18); takeRecord grows the
    // index past this.
    m_index.Grow(textLength / 64 + 8);
    m_index[0] = {};

    int32_t root = 0;
    // An empty text leaves root at 0 and writes no note, so Parse returns false.
    if (!m_text.empty()) {
        buildElements();
        // Record 0 stands for the whole text.
        m_index[0].length = textLength;
        root = m_index[0].firstChild;
        if (root == 0)
            AddNote(m_notes, u"no_root_element", std::nullopt, 0);
        else if (m_index[root].nextSibling != 0)
            AddNote(m_notes, u"root_has_sibling", std::nullopt, 0);
    }

    m_parentPosition = m_currentPosition = m_childPosition = 0;
    return m_index.Allocated() > 0 && !m_index[0].notWellFormed && root != 0 && m_index[root].nextSibling == 0;
}

int32_t CXmlDocument::takeRecord()
{
    // Grows by half, or by at least one record when that is more: 18 allocated becomes 27.
    if (m_recordsUsed >= m_index.Allocated()) {
        const int32_t allocated = m_index.Allocated();
        m_index.Grow(std::max(allocated + allocated / 2, m_recordsUsed + 1));
    }
    const int32_t record = m_recordsUsed++;
    // The record is cleared so that data from an earlier parse does not survive in it.
    m_index[record] = {};
    return record;
}

void CXmlDocument::linkAsLastChild(int32_t record, int32_t parent)
{
    XmlElementRecord& element = m_index[record];
    element.parent = parent;
    const int32_t first = m_index[parent].firstChild;
    // A lone first child is its own previousSibling, since that link always names the last child.
    if (first == 0) {
        m_index[parent].firstChild = record;
        element.isFirstChild = true;
        element.previousSibling = record;
        return;
    }
    const int32_t last = m_index[first].previousSibling;
    m_index[last].nextSibling = record;
    m_index[first].previousSibling = record;
    element.previousSibling = last;
}

void CXmlDocument::buildElements()
{
    const std::u16string_view text = m_text;
    std::vector<OpenElement> open;
    open.reserve(7);
    // Record 0 stands in as the parent when no element is open.
    const auto innermost = [&open] { return open.empty() ? 0 : open.back().record; };
    const auto markProblem = [&] {
        m_index[0].notWellFormed = true;
        m_index[innermost()].hasProblem = true;
    };

    XmlTokenScanner scanner(text);
    for (;;) {
        const XmlToken token = scanner.Next();
        switch (token.kind) {
        case XmlTokenScanner::kStartTag: {
            const int32_t parent = innermost();
            const int32_t record = takeRecord();
            XmlElementRecord& element = m_index[record];
            element.start = token.start;
            element.startTagLength = token.length;
            // The nesting depth, with 0 for top-level elements.
            element.level = static_cast<int32_t>(open.size());
            linkAsLastChild(record, parent);
            // An empty element is complete at its tag and never goes on the stack.
            if (token.isEmptyElement)
                m_index[record].length = token.length;
            else
                open.push_back({record, token.nameStart, token.nameLength});
            break;
        }
        case XmlTokenScanner::kEndTag: {
            const std::u16string_view name = text.substr(token.nameStart, token.nameLength);
            // Searches from the innermost open element outward. With a, b, c open, </b> stops at
            // match 2, and c is closed as unended.
            std::size_t match = open.size();
            while (match > 0) {
                const OpenElement& candidate = open[match - 1];
                if (text.substr(candidate.nameStart, candidate.nameLength) == name)
                    break;
                --match;
            }
            // No open element has this name: a note with the name and offset is written, and the
            // tree is left unchanged.
            if (match == 0) {
                AddNote(m_notes, u"lone_end_tag", name, 0, token.start);
                markProblem();
                break;
            }
            const int32_t record = open[match - 1].record;
            m_index[record].length = token.End() - m_index[record].start;
            m_index[record].endTagLength = token.length;
            if (match < open.size()) {
                std::vector<int32_t> unended;
                for (std::size_t i = match; i < open.size(); ++i)
                    unended.push_back(open[i].record);
                // The end offset is that of the end tag's '/'.
                closeUnended(record, unended, token.start + 1);
            }
            // Pops the matched element and every element inside it.
            open.resize(match - 1);
            break;
        }
        case XmlTokenScanner::kProblem:
            markProblem();
            // The same limit as for every other note: a text made of broken
            // tags would otherwise grow the notes without bound.
            if (m_notes.size() <= kNotesLimit)
                m_notes += scanner.Notes();
            break;
        case XmlTokenScanner::kEndOfText:
            // Whatever is still open is closed as unended at the document level, ending at the end
            // of text.
            if (!open.empty()) {
                std::vector<int32_t> unended;
                for (const OpenElement& element : open)
                    unended.push_back(element.record);
                closeUnended(0, unended, static_cast<int32_t>(text.size()));
            }
            return;
        default:
            break; // text, white space, comments, declarations
        }
    }
}

// Closes the open elements in closed (outermost first, the first one being
// the last child of keep) as unended. Each loses its content: its children
// become its following siblings, so in the end every one of them and all
// their children are children of keep, in document order. Done in one pass
// instead of one element at a time, which would relink the same children
// again for every level.
void CXmlDocument::closeUnended(int32_t keep, const std::vector<int32_t>& closed, int32_t endOffset)
{
    m_index[0].notWellFormed = true;
    // Notes are written innermost first.
    for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
        const XmlElementRecord& element = m_index[*it];
        AddNote(m_notes, u"unended_start_tag", GetElementName(*it), 0, element.start, endOffset);
    }

    std::vector<int32_t> moved;
    // Gathers, in document order, every element after the first together with the children of
    // every closed element, except the next closed one, which is added in its own turn. With K
    // holding x and A, A holding y and B, and B holding z, closed [A, B] gives moved y, B, z, and
    // K ends with children x, A, y, B, z.
    for (std::size_t i = 0; i < closed.size(); ++i) {
        if (i > 0)
            moved.push_back(closed[i]);
        const int32_t nextOpen = i + 1 < closed.size() ? closed[i + 1] : 0;
        for (int32_t child = m_index[closed[i]].firstChild; child != 0; child = m_index[child].nextSibling) {
            if (child != nextOpen)
                moved.push_back(child);
        }
    }

    for (const int32_t record : closed) {
        XmlElementRecord& element = m_index[record];
        element.isUnended = true;
        element.endTagLength = 0;
        element.length = element.startTagLength;
        element.firstChild = 0;
        // A problem mark moves up to keep, because the element no longer holds any content.
        if (element.hasProblem) {
            element.hasProblem = false;
            m_index[keep].hasProblem = true;
        }
    }

    const int32_t level = keep == 0 ? 0 : m_index[keep].level + 1;
    // The first closed element stays in place as keep's last child and anchors the new chain.
    int32_t previous = closed.front();
    for (const int32_t record : moved) {
        // Each moved element is shifted by the difference between keep's child level and its own
        // level.
        shiftLevels(record, level - m_index[record].level);
        XmlElementRecord& element = m_index[record];
        element.parent = keep;
        element.isFirstChild = false;
        element.previousSibling = previous;
        m_index[previous].nextSibling = record;
        previous = record;
    }
    m_index[previous].nextSibling = 0;
    // Keep's first child must name the new last child, as every sibling list requires.
    m_index[m_index[keep].firstChild].previousSibling = previous;
}

std::u16string_view CXmlDocument::GetElementName(int position) const
{
    if (!isValidPosition(position))
        return {};
    // The name starts just after '<'.
    const int32_t nameStart = m_index[position].start + 1;
    return std::u16string_view(m_text).substr(nameStart, support::xml::TagNameLength(m_text, nameStart));
}

bool CXmlDocument::isValidPosition(int position) const
{
    // Record 0 is excluded here; callers that accept "none" test for 0 themselves.
    return position > 0 && position < m_recordsUsed && position < m_index.Allocated();
}

bool CXmlDocument::SetPositions(int parent, int current, int child)
{
    const auto inUse = [this](int position) { return position == 0 || isValidPosition(position); };
    if (!inUse(parent) || !inUse(current) || !inUse(child))
        return false;
    if (current != 0 && m_index[current].parent != parent)
        return false;
    // A child position needs a current element whose child it is.
    if (child != 0 && (current == 0 || m_index[child].parent != current))
        return false;
    m_parentPosition = parent;
    m_currentPosition = current;
    m_childPosition = child;
    m_nodeKind = current != 0 ? kNodeElement : kNodeNone;
    return true;
}
