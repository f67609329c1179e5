/*
 * Grows and frees the paged record storage. Each Grow call adds at most one page and first fills a
 * short last page. That keeps every page except the last at kPageSize records, which the
 * record-to-page split in operator[] relies on.
 */
#include "support/xml/XmlElementIndex.h"

void XmlElementIndex::Grow(int32_t wanted)
{
    if (wanted <= m_allocated)
        return;
    const int32_t currentLastPage = PageCount() - 1;
    int32_t lastPage = (wanted - 1) / kPageSize;
    // Example: with one page of 100 records, Grow(200000) gives lastPage 3. That is capped to 1,
    // so page 0 fills to 65536 and a new page of 65536 follows, leaving 131072 allocated.
    if (lastPage > currentLastPage + 1) {
        lastPage = currentLastPage + 1;
        wanted = (lastPage + 1) * kPageSize;
    }
    if (static_cast<std::size_t>(lastPage) >= m_pages.capacity())
        m_pages.reserve(2 * static_cast<std::size_t>(lastPage) + 4);

    if (lastPage > currentLastPage) {
        // A short last page is filled up before a new one follows it.
        if (currentLastPage >= 0)
            m_pages[currentLastPage].resize(kPageSize);
        m_pages.emplace_back(static_cast<std::size_t>(wanted - lastPage * kPageSize));
    } else {
        m_pages[lastPage].resize(static_cast<std::size_t>(wanted - lastPage * kPageSize));
    }
    m_allocated = wanted;
}

void XmlElementIndex::Clear()
{
    m_pages.clear();
    m_pages.shrink_to_fit();
    m_allocated = 0;
}
