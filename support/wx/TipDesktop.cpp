/*
 * Adapts wxWidgets to what the tip windows need: memory-DC canvases, each display's rectangles
 * with exclusive right and bottom edges, screen captures, window shapes built from one-pixel rows,
 * one reusable timer per id, and relayed mouse and key events turned into tip messages with screen
 * positions and virtual key codes.
 */
#include "support/wx/TipDesktop.h"

#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/window.h>

namespace tipdesktop {

// A zero or negative size still gives a valid 1 x 1 bitmap; it is 24-bit and cleared to white so
// the canvas starts white.
CanvasStorage::CanvasStorage(int width, int height)
    : bitmap(std::max(width, 1), std::max(height, 1), 24), dc(bitmap)
{
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
}

} // namespace tipdesktop

WxCanvasSurface::WxCanvasSurface(int width, int height)
    : tipdesktop::CanvasStorage(width, height), WxDcSurface(tipdesktop::CanvasStorage::dc)
{
}

TipScreenLayout DesktopScreenLayout()
{
    TipScreenLayout layout;
    // wx rectangles report the last pixel inside, so 1 is added: a display at x 0 and 1920 wide
    // has GetRight 1919 and is stored with right edge 1920.
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxDisplay display(i);
        const wxRect full = display.GetGeometry();
        const wxRect work = display.GetClientArea();
        layout.monitors.push_back({{full.x, full.y, full.GetRight() + 1, full.GetBottom() + 1},
                                   {work.x, work.y, work.GetRight() + 1, work.GetBottom() + 1}});
    }
    return layout;
}

PixelImage CaptureScreenArea(const DrawRect& rect)
{
    // An empty or inverted rectangle returns an empty image without opening a screen DC.
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return {};
    wxScreenDC screen;
    WxDcSurface surface(screen);
    return surface.ReadPixels(rect.left, rect.top, rect.Width(), rect.Height());
}

wxRegion RegionFromRuns(const std::vector<RegionRun>& runs)
{
    wxRegion region;
    // Each run adds a one-pixel-high rectangle up to its exclusive right: left 3, right 10, y 5
    // adds width 7 at (3, 5).
    for (const RegionRun& run : runs)
        region.Union(run.left, run.y, run.right - run.left, 1);
    return region;
}

WxTipTimers::~WxTipTimers()
{
    StopAll();
}

void WxTipTimers::Start(int id, int milliseconds)
{
    // The first start of an id makes its timer, which is then reused, so starting a running id
    // restarts it; the interval is at least 1 ms.
    std::unique_ptr<Timer>& timer = m_timers[id];
    if (!timer)
        timer = std::make_unique<Timer>(id, m_onTick);
    timer->Start(std::max(milliseconds, 1));
}

void WxTipTimers::Stop(int id)
{
    // An id never started is ignored; stopped timers stay in the map for a later Start.
    if (const auto found = m_timers.find(id); found != m_timers.end())
        found->second->Stop();
}

void WxTipTimers::StopAll()
{
    for (auto& [id, timer] : m_timers)
        timer->Stop();
}

int VirtualKeyOf(int code)
{
    // F keys count up from F1: F3 gives 0x70 + 2 = 0x72. Lower-case letters become upper case, 'q'
    // giving 'Q'.
    if (code >= WXK_F1 && code <= WXK_F24)
        return 0x70 + (code - WXK_F1);
    if (code >= 'a' && code <= 'z')
        return code - 'a' + 'A';
    switch (code) {
    case WXK_LEFT:
        return 0x25;
    case WXK_UP:
        return 0x26;
    case WXK_RIGHT:
        return 0x27;
    case WXK_DOWN:
        return 0x28;
    case WXK_DELETE:
        return 0x2E;
    case WXK_HOME:
        return 0x24;
    case WXK_END:
        return 0x23;
    default:
        break;
    }
    // Backspace, tab, return, escape, space, digits and letters share their
    // ASCII codes with the virtual keys.
    return code > 0 && code < 0x80 ? code : 0;
}

TipMessage TipMessageOf(const wxMouseEvent& event, const wxWindow* source)
{
    using Kind = TipMessage::Kind;
    TipMessage message;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MOTION)
        message.kind = Kind::MouseMove;
    else if (type == wxEVT_LEFT_DOWN)
        message.kind = Kind::LeftDown;
    else if (type == wxEVT_LEFT_UP)
        message.kind = Kind::LeftUp;
    else if (type == wxEVT_LEFT_DCLICK)
        message.kind = Kind::LeftDouble;
    else if (type == wxEVT_RIGHT_DOWN)
        message.kind = Kind::RightDown;
    else if (type == wxEVT_RIGHT_UP)
        message.kind = Kind::RightUp;
    else if (type == wxEVT_RIGHT_DCLICK)
        message.kind = Kind::RightDouble;
    else if (type == wxEVT_MIDDLE_DOWN)
        message.kind = Kind::MiddleDown;
    else if (type == wxEVT_MIDDLE_UP)
        message.kind = Kind::MiddleUp;
    else if (type == wxEVT_MIDDLE_DCLICK)
        message.kind = Kind::MiddleDouble;
    else if (type == wxEVT_MOUSEWHEEL)
        message.kind = Kind::Wheel;
    // With no source the position is taken as already on screen; event types not listed above keep
    // the message's default kind.
    const wxPoint screen = source != nullptr ? source->ClientToScreen(event.GetPosition()) : event.GetPosition();
    message.screen = {screen.x, screen.y};
    return message;
}

TipMessage TipMessageOf(const wxKeyEvent& event)
{
    using Kind = TipMessage::Kind;
    TipMessage message;
    const wxEventType type = event.GetEventType();
    // A key down with Alt held is reported as SysKeyDown.
    if (type == wxEVT_KEY_DOWN)
        message.kind = event.AltDown() ? Kind::SysKeyDown : Kind::KeyDown;
    else if (type == wxEVT_KEY_UP)
        message.kind = Kind::KeyUp;
    message.keyCode = VirtualKeyOf(event.GetKeyCode());
    // The message's screen point is where the mouse is now.
    const wxPoint screen = wxGetMousePosition();
    message.screen = {screen.x, screen.y};
    return message;
}
