#pragma once

// The main frame's size, position, maximised state and pane layout, kept
// in the per-user store between runs. A layout is tied to the version of
// the pane arrangement that wrote it: one saved by an older arrangement, or
// one that does not name exactly the frame's panes, is ignored and the
// frame starts with its built-in layout.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct FramePlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximised = false;

    bool operator==(const FramePlacement&) const = default;
};

struct FrameLayout {
    FramePlacement placement;
    // The dock manager's perspective text.
    std::u16string docking;
    // The tab order of the pane groups: group names and pane names.
    std::u16string groups;
};

// Raised whenever the panes or their grouping change.
inline constexpr int kFrameLayoutVersion = 2;

// "x,y,width,height,maximised".
std::u16string EncodePlacement(const FramePlacement& placement);
// Nothing for a text that is not five integers, or a size below 200x150.
std::optional<FramePlacement> DecodePlacement(std::u16string_view text);

// A monitor's work area in desktop coordinates.
struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Where a saved placement opens on these monitors (the primary one first):
// where it was, while the middle of its top edge is on one of them;
// otherwise with its size centred on the primary monitor (kept inside it
// when larger). No monitor: as saved.
FramePlacement PlaceOnMonitors(const FramePlacement& saved, const std::vector<ScreenArea>& monitors);

// The frame's size at the first start, when no place was saved.
inline constexpr int kDefaultFrameWidth = 1280;
inline constexpr int kDefaultFrameHeight = 860;

// Where the frame opens at a start: where it was saved (as PlaceOnMonitors
// puts it), or, at the first start (nothing saved), at its default size as
// far as the primary monitor holds it, centred on that monitor. No
// monitor: at the default size in the desktop's corner.
FramePlacement StartPlacement(const std::optional<FramePlacement>& saved, const std::vector<ScreenArea>& monitors);

// True when the perspective names exactly these panes (in any order).
bool PerspectiveNamesPanes(std::u16string_view perspective, const std::vector<std::u16string>& paneNames);

// Reads and writes the layout in the store ("Workspace" key).
void SaveFrameLayout(const FrameLayout& layout);
// Nothing when no layout was saved, it was saved by another version or a
// part of it is malformed.
std::optional<FrameLayout> LoadFrameLayout();
