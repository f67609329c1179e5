#pragma once

// The main frame's size, position, maximised state and pane layout, kept
// in the per-user store between runs. A layout is tied to the version of
// the pane arrangement that wrote it: one saved by an older arrangement, or
// one that does not name exactly the frame's panes, is ignored and the
// frame starts with its built-in layout.

#include <chrono>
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

// Keeps a frame at the place the program gave it while the window manager
// places it. A window manager puts a new window where its own rules say (one
// reaching past the screen's edge is pushed onto it; on a busy machine one
// mapped at a tiny size first is placed by that size), and it may do so well
// after the program set the place, before or after it maps the window: it
// works through what was asked of it in its own time. Every other place the
// frame reports before the map, and in the first few reports and seconds
// after it, is answered with the asked place again (not the same place
// reported twice in a row: the asked place is on its way); at most a few
// times in all, so a window manager that insists is not fought forever. The
// window manager's placement after the map comes in one burst of reports:
// once the display has said nothing for a moment after the map (no answer
// of the keeper's own on its way), the placement is over, and a change
// reported after that is one the user or another client asked for (a
// keyboard resize, a tiling window manager's or a script's request): it is
// not answered, nor anything after it. Nor is a report made while the user
// holds a mouse button (the user's move or resize), nor one of a maximised
// frame, and both end the keeping too.
class FramePlaceKeeper {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kMaxRestores = 8;
    static constexpr int kReportsAfterMap = 6;
    static constexpr std::chrono::seconds kAfterMap{10};
    // How long the display is quiet after the window manager's placement.
    static constexpr std::chrono::seconds kPlacedAfterQuiet{1};

    // `place` is the frame's normal place (its `maximised` is not looked at).
    explicit FramePlaceKeeper(const FramePlacement& place);

    // The frame reports where it is now (maximised: the frame is maximised),
    // whether a mouse button is held, at this time; or that the window
    // manager has mapped it there. True when the asked place is to be set
    // again.
    bool Reported(const FramePlacement& now, bool buttonHeld, Clock::time_point when);
    bool Mapped(const FramePlacement& now, bool buttonHeld, Clock::time_point when);

    const FramePlacement& Place() const { return m_place; }
    bool IsMapped() const { return m_mappedAt.has_value(); }
    // No report is answered any more.
    bool Done() const { return m_done; }
    // No report would be answered at this time: done, or the window
    // manager's placement is over.
    bool Settled(Clock::time_point when) const;

private:
    bool Answer(const FramePlacement& now, bool buttonHeld, Clock::time_point when, bool map);
    bool PlacementOver(Clock::time_point when) const;

    FramePlacement m_place;
    std::optional<Clock::time_point> m_mappedAt;
    // When the last report came, and whether it was answered (the asked
    // place is then on its way).
    std::optional<Clock::time_point> m_lastReportAt;
    bool m_answerOnItsWay = false;
    // The place last answered, while no other place has been reported.
    std::optional<FramePlacement> m_answered;
    int m_restores = 0;
    int m_reportsAfterMap = 0;
    bool m_done = false;
};

// True when the perspective names exactly these panes (in any order).
bool PerspectiveNamesPanes(std::u16string_view perspective, const std::vector<std::u16string>& paneNames);

// Reads and writes the layout in the store ("Workspace" key).
void SaveFrameLayout(const FrameLayout& layout);
// Nothing when no layout was saved, it was saved by another version or a
// part of it is malformed.
std::optional<FrameLayout> LoadFrameLayout();
