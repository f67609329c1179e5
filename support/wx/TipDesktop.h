#pragma once

// What the tip windows take from the desktop through wxWidgets: an
// off-screen canvas that draws text, the monitors with their work areas,
// a copy of what the screen shows in a rectangle, a window shape from
// region runs, timers, and relayed input as the tips' messages.

#include "support/tooltip/TipRegion.h"
#include "support/tooltip/TipScreen.h"
#include "support/tooltip/TooltipHost.h"
#include "support/wx/WxDcSurface.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/event.h>
#include <wx/region.h>
#include <wx/timer.h>

#include <functional>
#include <map>
#include <memory>

namespace tipdesktop {

// Holds the bitmap and memory DC that a WxCanvasSurface draws on; a base so
// both exist before the surface is built over them.
struct CanvasStorage {
    CanvasStorage(int width, int height);
    wxBitmap bitmap;
    wxMemoryDC dc;
};

} // namespace tipdesktop

// A width x height off-screen canvas (white at first) with a wxDC surface.
class WxCanvasSurface : private tipdesktop::CanvasStorage, public WxDcSurface {
public:
    WxCanvasSurface(int width, int height);
};

// Every display's geometry and work area.
TipScreenLayout DesktopScreenLayout();
// The screen's pixels in the rectangle; empty when the screen cannot be read.
PixelImage CaptureScreenArea(const DrawRect& rect);
wxRegion RegionFromRuns(const std::vector<RegionRun>& runs);

// The tips' timers as wxTimers; each tick calls onTick with the timer's id.
class WxTipTimers : public ITipTimers {
public:
    explicit WxTipTimers(std::function<void(int)> onTick) : m_onTick(std::move(onTick)) {}
    ~WxTipTimers() override;
    void Start(int id, int milliseconds) override;
    void Stop(int id) override;
    void StopAll();

private:
    class Timer : public wxTimer {
    public:
        Timer(int id, const std::function<void(int)>& onTick) : m_id(id), m_onTick(onTick) {}
        void Notify() override { m_onTick(m_id); }

    private:
        int m_id;
        const std::function<void(int)>& m_onTick;
    };
    std::function<void(int)> m_onTick;
    std::map<int, std::unique_ptr<Timer>> m_timers;
};

// The Windows virtual-key code of a wx key code (F1 = 0x70, letters and
// digits as their upper-case ASCII code); 0 for keys without one here.
int VirtualKeyOf(int wxKeyCode);
// A relayed mouse event of window source (its position in source's client
// coordinates) as a tip message.
TipMessage TipMessageOf(const wxMouseEvent& event, const wxWindow* source);
TipMessage TipMessageOf(const wxKeyEvent& event);
