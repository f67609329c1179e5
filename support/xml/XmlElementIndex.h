#pragma once

// The element index of a CXmlDocument: one record per element, kept in
// pages of 65536 records so that no single allocation grows with the
// document. Records are numbered in the order elements were found or added;
// record 0 stands for the document itself.

#include <cstdint>
#include <vector>

struct XmlElementRecord {
    int32_t start = 0;          // offset of the '<' that opens the element
    int32_t length = 0;         // units up to the end of the end tag
    int32_t startTagLength = 0; // equals length for <x/>; 0 only on record 0
    int32_t endTagLength = 0;   // 0 when there is no end tag
    int32_t level = 0;          // depth: a top-level element is 0
    bool isFirstChild = false;
    bool isUnended = false;     // a start tag that no end tag closed
    bool hasProblem = false;    // a problem was found inside the element
    bool notWellFormed = false; // record 0 only
    int32_t parent = 0;
    int32_t firstChild = 0;
    int32_t nextSibling = 0;
    // The first child's link names the last child of the same parent.
    int32_t previousSibling = 0;
};

class XmlElementIndex {
public:
    static constexpr int32_t kPageSize = 65536;

    XmlElementRecord& operator[](int32_t record) { return m_pages[record / kPageSize][record % kPageSize]; }
    const XmlElementRecord& operator[](int32_t record) const { return m_pages[record / kPageSize][record % kPageSize]; }

    // Records allocated over all pages.
    int32_t Allocated() const { return m_allocated; }
    int32_t PageCount() const { return static_cast<int32_t>(m_pages.size()); }

    // One growth step towards at least wanted records. A step adds at most
    // one page: a request beyond the end of the next page stops there, and
    // a later step continues. Never shrinks.
    void Grow(int32_t wanted);

    // Frees every page.
    void Clear();

private:
    std::vector<std::vector<XmlElementRecord>> m_pages;
    int32_t m_allocated = 0;
};
