#include "shell/api/NavigationHistory.h"

#include <algorithm>

void NavigationHistory::RemoveEntries(std::u16string_view path)
{
    for (std::vector<NavigationEntry>* stack : {&m_back, &m_forward})
        std::erase_if(*stack, [path](const NavigationEntry& entry) { return entry.path == path; });
}

void NavigationHistory::Clear()
{
    m_back.clear();
    m_forward.clear();
}
