#include "shell/api/NavigationHistory.h"

#include <algorithm>

void NavigationHistory::RemoveEntries(std::u16string_view path)
{
    for (std::vector<NavigationEntry>* stack : {&m_back, &m_forward})
        std::erase_if(*stack, [path](const NavigationEntry& entry) { return entry.path == path; });
}

void NavigationHistory::Clear()
{
    // Released, not only emptied: a closed project leaves nothing behind.
    std::vector<NavigationEntry>().swap(m_back);
    std::vector<NavigationEntry>().swap(m_forward);
}
