/*
 * Fakes the timers and host that the tooltip controller calls, so tests can drive it by hand.
 * FakeTimers only records Start and Stop calls in maps and never fires; a test checks Running or
 * Period and then calls the controller's OnTimer itself. FakeTooltipHost answers hit tests from
 * its FakeWindow list and reports the cursor and monitors that the test sets. Once its controller
 * field is set, each ShowWindow has the controller paint a fresh RecordingSurface, and Repaint
 * redraws that same surface; both log levels in paintedLevels.
 */
#pragma once

// Stand-ins for the tooltips' window and timers: timers that tests fire by
// hand, and a host whose windows, cursor and monitors are set by the test.
// Shown windows are "painted" at once on a recording surface, as the
// window system would after showing them.

#include "support/draw/RecordingSurface.h"
#include "support/tooltip/TooltipController.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

class FakeTimers : public ITipTimers {
public:
    void Start(int id, int milliseconds) override
    {
        running[id] = milliseconds;
        // Every Start is counted, including the restart of an id that is already running, which
        // the running map alone cannot show.
        ++starts[id];
    }
    void Stop(int id) override { running.erase(id); }
    bool Running(int id) const { return running.count(id) != 0; }
    // -1 stands for a stopped timer, so a test that compares periods fails instead of at()
    // throwing.
    int Period(int id) const { return running.count(id) ? running.at(id) : -1; }

    std::map<int, int> running;
    std::map<int, int> starts;
};

struct FakeWindow {
    ToolWindowKey key;
    DrawRect screen;
};

inline TipScreenLayout OneMonitor(int width = 1280, int height = 900, int panel = 0)
{
    // The work area loses panel pixels at the bottom: OneMonitor(1280, 900, 40) gives a full
    // rectangle 900 high and a work area 860 high.
    return TipScreenLayout{{TipMonitor{{0, 0, width, height}, {0, 0, width, height - panel}}}};
}

class FakeTooltipHost : public ITooltipHost {
public:
    bool WindowExists() const override { return exists; }
    bool ParentExists() const override { return true; }
    bool IsWindowVisible() const override { return visible; }
    DrawPoint CursorPosition() const override { return cursor; }
    TipScreenLayout Screens() const override { return screens; }
    std::optional<ToolWindowHit> ToolWindowAt(DrawPoint screen) const override
    {
        for (const FakeWindow& window : windows)
            if (RectContains(window.screen, screen))
                return ToolWindowHit{window.key, {screen.x - window.screen.left, screen.y - window.screen.top}};
        return std::nullopt;
    }
    std::optional<DrawRect> OwnerWindowRectAt(DrawPoint screen) const override
    {
        for (const FakeWindow& window : windows)
            if (RectContains(window.screen, screen))
                return window.screen;
        return std::nullopt;
    }
    DrawSurface& MeasureSurface() override { return measure; }
    std::unique_ptr<DrawSurface> MakeCanvas(int width, int height) override
    {
        return std::make_unique<RecordingSurface>(width, height);
    }
    PixelImage CaptureScreen(const DrawRect& rect) override
    {
        // Every captured pixel has the same colour, so tests can tell where a composed frame still
        // shows only the desktop.
        return PixelImage(rect.Width(), rect.Height(), kDesktopPixel);
    }
    void ShowWindow(const DrawRect& rect, const TipRegion& shape) override
    {
        shownRect = rect;
        this->shape = shape;
        visible = true;
        ++shows;
        screen = std::make_unique<RecordingSurface>(rect.Width(), rect.Height());
        if (controller) {
            controller->OnPaint(*screen);
            paintedLevels.push_back(controller->Level());
        }
    }
    void HideWindow() override
    {
        visible = false;
        ++hides;
    }
    void Repaint(int level) override
    {
        // The level is logged even with no controller or surface linked, so fade steps can be
        // counted without painting.
        paintedLevels.push_back(level);
        if (controller && screen)
            controller->DrawTooltip(*screen, level);
    }

    static constexpr uint32_t kDesktopPixel = 0x00406080;

    TooltipController* controller = nullptr;
    bool exists = true;
    bool visible = false;
    DrawPoint cursor;
    TipScreenLayout screens = OneMonitor();
    std::vector<FakeWindow> windows;
    RecordingSurface measure{1, 1};
    DrawRect shownRect;
    TipRegion shape;
    int shows = 0;
    int hides = 0;
    std::vector<int> paintedLevels;
    std::unique_ptr<RecordingSurface> screen;
};
