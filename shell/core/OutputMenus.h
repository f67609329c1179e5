#pragma once

// The output pane's context menus: which menu belongs to the active tab,
// its items, and when each item is enabled.

#include "shell/api/CommandIds.h"

#include <span>
#include <string_view>

struct OutputMenuItem {
    int id; // 0: a separator
    std::u16string_view label;
};

// The tabs, in order, with their labels.
inline constexpr std::u16string_view kOutputTabLabel = u"输出信息";
inline constexpr std::u16string_view kVariablesTabLabel = u"变量查看";
inline constexpr std::u16string_view kFindTabLabel = u"查找";

// The menu of the tab with that label; empty for any other label.
std::span<const OutputMenuItem> OutputMenuFor(std::u16string_view tabLabel);

// What the rules look at: the output list's and the find list's rows.
struct OutputListsState {
    bool outputHasHotRow = false;
    bool outputHasRows = false;
    bool findHasSelectedRow = false;
    bool findHasRows = false;
    bool variablesHasSelectedRow = false;
    // Some row of the variable list is an integer row.
    bool variablesHasIntegerRow = false;
};

bool IsOutputMenuItemEnabled(int id, const OutputListsState& state);
