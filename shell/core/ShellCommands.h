#pragma once

// The layout of the main frame's ribbon: categories, panels and buttons
// with their ids and labels, and the two button menus.

#include "shell/api/CommandIds.h"

#include <span>
#include <string_view>


enum class RibbonButtonKind { Normal, Dropdown };

struct RibbonButtonSpec {
    int id;
    std::u16string_view label;
    RibbonButtonKind kind = RibbonButtonKind::Normal;
};

struct RibbonPanelSpec {
    std::u16string_view label;
    std::span<const RibbonButtonSpec> buttons;
};

struct RibbonCategorySpec {
    std::u16string_view label;
    std::span<const RibbonPanelSpec> panels;
};

struct MenuItemSpec {
    int id;
    std::u16string_view label;
};

// The ribbon's categories in order: "文件" (the application button's
// commands) and "基本".
std::span<const RibbonCategorySpec> RibbonLayout();
// Right of the ribbon's tabs: "皮肤" with the looks, and "关于".
std::span<const RibbonButtonSpec> TabRowButtons();
// Left of the ribbon's tabs, always at hand: new, open, save.
std::span<const RibbonButtonSpec> QuickAccessButtons();
// The category shown at start.
inline constexpr std::u16string_view kStartCategory = u"基本";
// The menu of "更多" (pane toggles) and of "皮肤" (looks).
std::span<const MenuItemSpec> ViewMoreMenu();
std::span<const MenuItemSpec> LookMenu();
// Commands that no ribbon button shows: the debug commands and find all
// references, reached through keys and the editors' menus.
std::span<const MenuItemSpec> KeyOnlyCommands();
// The frame's commands without a button: next and previous pane.
std::span<const MenuItemSpec> FrameOnlyCommands();
// The label of any ribbon button or menu item; empty when unknown.
std::u16string_view CommandLabel(int id);
