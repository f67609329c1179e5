/*
 * Moves a cursor of three positions (parent, current and child) plus a node kind over the element
 * index, and reads element text. FindElement searches forward among the current element's
 * siblings. FindChildElement searches the current element's children, first finding a current
 * element if there is none. IntoElement and OutOfElement shift the three positions one level down
 * or up. Record 0 as a position means none.
 */
#include "support/xml/XmlDocument.h"

#include "support/xml/XmlNames.h"
#include "support/xml/XmlTokenScanner.h"

bool CXmlDocument::isEmptyElement(int32_t record) const
{
    // For "<x/>" the start tag is the whole element.
    return m_index[record].startTagLength == m_index[record].length;
}

// The first element from first onwards along the sibling links whose name
// matches; 0 when none does or the search name is malformed.
int32_t CXmlDocument::findSibling(int32_t first, std::u16string_view name) const
{
    std::u16string_view compared;
    // An empty name matches any element.
    if (!name.empty()) {
        const std::optional<std::u16string_view> checked = support::xml::SearchNameToCompare(name);
        if (!checked)
            return 0;
        compared = *checked;
    }
    for (int32_t record = first; record != 0; record = m_index[record].nextSibling) {
        // Only the first name of the search name is compared, exactly; conditions and later steps
        // do not affect the match here.
        if (compared.empty() || GetElementName(record) == compared)
            return record;
    }
    return 0;
}

bool CXmlDocument::FindElement(std::u16string_view name)
{
    if (m_index.Allocated() == 0)
        return false;
    // The search goes on after the current element, or starts at the parent's first child when no
    // element is current.
    const int32_t first = m_currentPosition != 0 ? m_index[m_currentPosition].nextSibling
                                                 : m_index[m_parentPosition].firstChild;
    const int32_t found = findSibling(first, name);
    if (found == 0)
        return false;
    m_currentPosition = found;
    m_parentPosition = m_index[found].parent;
    m_childPosition = 0;
    m_nodeKind = kNodeElement;
    return true;
}

bool CXmlDocument::FindChildElement(std::u16string_view name)
{
    // With no current element, the first element at this level becomes current before its children
    // are searched.
    if (m_currentPosition == 0 && !FindElement())
        return false;
    const int32_t first = m_childPosition != 0 ? m_index[m_childPosition].nextSibling
                                               : m_index[m_currentPosition].firstChild;
    const int32_t found = findSibling(first, name);
    if (found == 0)
        return false;
    m_childPosition = found;
    m_currentPosition = m_index[found].parent;
    m_parentPosition = m_index[m_currentPosition].parent;
    m_nodeKind = m_currentPosition != 0 ? kNodeElement : kNodeNone;
    return true;
}

bool CXmlDocument::IntoElement()
{
    if (m_currentPosition == 0 || m_nodeKind != kNodeElement)
        return false;
    m_parentPosition = m_currentPosition;
    // The selected child becomes current, and its own children are not yet selected. With no child
    // selected the node kind becomes none.
    m_currentPosition = m_childPosition;
    m_childPosition = 0;
    m_nodeKind = m_currentPosition != 0 ? kNodeElement : kNodeNone;
    return true;
}

bool CXmlDocument::OutOfElement()
{
    if (m_parentPosition == 0)
        return false;
    // The reverse of IntoElement: the element that was current becomes the selected child.
    m_childPosition = m_currentPosition;
    m_currentPosition = m_parentPosition;
    m_parentPosition = m_index[m_currentPosition].parent;
    m_nodeKind = kNodeElement;
    return true;
}

std::u16string CXmlDocument::GetElementData(int position) const
{
    if (!isValidPosition(position))
        return {};
    const XmlElementRecord& element = m_index[position];
    // Elements that have children, and elements written as "<x/>", have no data.
    if (isEmptyElement(position) || element.firstChild != 0)
        return {};
    const int32_t contentStart = element.start + element.startTagLength;
    const int32_t contentLength = element.length - element.startTagLength - element.endTagLength;
    if (contentLength <= 0)
        return {};
    const std::u16string_view content = std::u16string_view(m_text).substr(contentStart, contentLength);
    // Text without any '<' needs no token scan.
    if (content.find(u'<') == std::u16string_view::npos)
        return UnescapeText(content);

    std::u16string result;
    XmlTokenScanner scanner(content);
    // In mixed content, text tokens are decoded and CDATA is copied raw, while other tokens, such
    // as comments, are dropped.
    for (XmlToken token = scanner.Next(); token.kind != XmlTokenScanner::kEndOfText; token = scanner.Next()) {
        if (token.kind == XmlTokenScanner::kText) {
            // 9 and 12 are the lengths of "<![CDATA[" and of both delimiters together. Example:
            // "<![CDATA[a<b]]>" is 15 units and yields the 3 units "a<b".
            result += UnescapeText(content.substr(token.start, token.length));
        } else if (token.kind == XmlTokenScanner::kCData && token.length >= 12) {
            // Between "<![CDATA[" and "]]>", as written.
            result += content.substr(token.start + 9, token.length - 12);
        }
    }
    return result;
}

std::u16string CXmlDocument::GetData() const
{
    // Reads the text of the selected child, not of the current element.
    return GetElementData(m_childPosition);
}
