/*
 * Adapts the headless TooltipController to a wx popup window. Owner calls and relayed events go to
 * the controller, which in turn measures, places, shapes and paints the popup, finds the window
 * under the cursor and runs timers through the ITooltipHost methods here. Display notices are
 * processed at once by the notify window; key codes are queued to the parent. Create must succeed
 * before the tip can show, and Destroy tells the controller before the window goes.
 */
#include "support/wx/PPToolTip.h"

#include "support/wx/HtmlDesktopEnvironment.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>

wxDEFINE_EVENT(wxEVT_PPTOOLTIP_DISPLAY, PPToolTipDisplayEvent);
wxDEFINE_EVENT(wxEVT_PPTOOLTIP_VIRTUAL_KEY_CODE, wxCommandEvent);

namespace {

// An empty font function is replaced by a fixed Sans 10 request, so the environment always gets
// one that can be called.
std::function<FontRequest()> OrDefaultFont(std::function<FontRequest()> font)
{
    if (font)
        return font;
    return [] { return FontRequest{u"Sans", 10, false}; };
}

} // namespace

// The controller gets this object as its host and the timers by reference; the timer callback
// reaches the controller only when a timer fires.
CPPToolTip::CPPToolTip(std::function<FontRequest()> editorFont)
    : m_timers([this](int id) { m_controller->OnTimer(id); }),
      m_controller(std::make_unique<TooltipController>(
          static_cast<ITooltipHost&>(*this), m_timers, MakeDesktopHtmlEnvironment(OrDefaultFont(std::move(editorFont)))))
{
    // The border starts in the system tooltip text colour until SetBorder replaces it.
    const wxColour infoText = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT);
    m_controller->SetBorder(MakeColour(infoText.Red(), infoText.Green(), infoText.Blue()));
    m_controller->onDisplay = [this](TooltipDisplayNotify& notify) { SendDisplay(notify); };
    m_controller->onKey = [this](int keyParam, int id) { PostKey(keyParam, id); };
}

CPPToolTip::~CPPToolTip()
{
    // Timers stop first so none fires during teardown; the app binding is undone only if Create
    // made it and the app still exists.
    m_timers.StopAll();
    if (m_appBound && wxTheApp != nullptr)
        wxTheApp->Unbind(wxEVT_ACTIVATE_APP, &CPPToolTip::OnActivateApp, this);
}

bool CPPToolTip::Create(wxWindow* parent)
{
    if (parent == nullptr || !wxPopupWindow::Create(parent, wxBORDER_NONE | wxFRAME_SHAPED))
        return false;
    m_created = true;
    m_parentWindow = parent;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CPPToolTip::OnPaint, this);
    Bind(wxEVT_SET_CURSOR, &CPPToolTip::OnSetCursor, this);
    // The tip's own mouse input goes through the same rules.
    Bind(wxEVT_MOTION, &CPPToolTip::OnOwnMouse, this);
    Bind(wxEVT_LEFT_DOWN, &CPPToolTip::OnOwnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &CPPToolTip::OnOwnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &CPPToolTip::OnOwnMouse, this);
    Bind(wxEVT_MIDDLE_DOWN, &CPPToolTip::OnOwnMouse, this);
    Bind(wxEVT_MOUSEWHEEL, &CPPToolTip::OnOwnMouse, this);
    // Deactivation of the whole application reaches the controller through OnActivateApp.
    if (wxTheApp != nullptr) {
        wxTheApp->Bind(wxEVT_ACTIVATE_APP, &CPPToolTip::OnActivateApp, this);
        m_appBound = true;
    }
    // The controller is told only once the popup exists and its handlers are bound.
    m_controller->OnWindowCreated();
    return true;
}

bool CPPToolTip::Destroy()
{
    m_controller->OnWindowDestroying();
    m_timers.StopAll();
    m_created = false;
    return wxPopupWindow::Destroy();
}

void CPPToolTip::AddTool(wxWindow* window, const ToolInfo& tool)
{
    m_controller->AddTool(window, tool);
}

void CPPToolTip::RemoveAllTools()
{
    m_controller->RemoveAllTools();
}

bool CPPToolTip::RelayEvent(const wxMouseEvent& event)
{
    return RelayEvent(TipMessageOf(event, dynamic_cast<const wxWindow*>(event.GetEventObject())));
}

bool CPPToolTip::RelayEvent(const wxKeyEvent& event)
{
    return RelayEvent(TipMessageOf(event));
}

bool CPPToolTip::RelayHelpKey()
{
    // The help key carries no position and no key code.
    return RelayEvent(TipMessage{TipMessage::Kind::HelpKey, {}, 0});
}

bool CPPToolTip::RelayEvent(const TipMessage& message)
{
    return m_controller->RelayEvent(message);
}

void CPPToolTip::HideTooltip()
{
    m_controller->HideTooltip();
}

void CPPToolTip::CursorLeftTools()
{
    m_controller->CursorLeftTools();
}

void CPPToolTip::SetBorder(Colour colour)
{
    m_controller->SetBorder(colour);
}

bool CPPToolTip::WindowExists() const
{
    // A window already queued for deletion counts as gone.
    return m_created && !IsBeingDeleted();
}

DrawPoint CPPToolTip::CursorPosition() const
{
    const wxPoint at = wxGetMousePosition();
    return {at.x, at.y};
}

// The deepest shown child of the parent (or the parent itself) under the
// point; null outside the parent.
wxWindow* CPPToolTip::WindowUnder(const wxPoint& screen) const
{
    if (m_parentWindow == nullptr || !m_parentWindow->GetScreenRect().Contains(screen))
        return nullptr;
    // Descends one level at a time: at each level the first shown, non-top-level child other than
    // the tip whose screen rectangle holds the point is entered, and the walk stops at a level
    // with none. A frame holding a panel holding a list, with the point on the list, yields the
    // list.
    wxWindow* found = m_parentWindow;
    bool descended = true;
    while (descended) {
        descended = false;
        for (wxWindow* child : found->GetChildren()) {
            if (child->IsTopLevel() || !child->IsShown() || child == this)
                continue;
            if (child->GetScreenRect().Contains(screen)) {
                found = child;
                descended = true;
                break;
            }
        }
    }
    return found;
}

std::optional<ToolWindowHit> CPPToolTip::ToolWindowAt(DrawPoint screen) const
{
    wxWindow* window = WindowUnder({screen.x, screen.y});
    if (window == nullptr)
        return std::nullopt;
    wxPoint client = window->ScreenToClient(wxPoint(screen.x, screen.y));
    // Tools of a scrolled window are filed in its unscrolled coordinates.
    if (const auto* scrolled = dynamic_cast<const wxScrollHelperBase*>(window))
        client = scrolled->CalcUnscrolledPosition(client);
    return ToolWindowHit{window, {client.x, client.y}};
}

std::optional<DrawRect> CPPToolTip::OwnerWindowRectAt(DrawPoint screen) const
{
    const wxWindow* window = WindowUnder({screen.x, screen.y});
    if (window == nullptr)
        return std::nullopt;
    // Right and bottom are exclusive edges: x plus width, y plus height.
    const wxRect r = window->GetScreenRect();
    return DrawRect{r.x, r.y, r.x + r.width, r.y + r.height};
}

DrawSurface& CPPToolTip::MeasureSurface()
{
    // A one-pixel canvas, made on first use, serves only for measuring.
    if (!m_measure)
        m_measure = std::make_unique<WxCanvasSurface>(1, 1);
    return *m_measure;
}

std::unique_ptr<DrawSurface> CPPToolTip::MakeCanvas(int width, int height)
{
    return std::make_unique<WxCanvasSurface>(width, height);
}

void CPPToolTip::ShowWindow(const DrawRect& rect, const TipRegion& shape)
{
    SetSize(rect.left, rect.top, rect.Width(), rect.Height());
    SetShape(RegionFromRuns(shape.Runs(rect.Width(), rect.Height())));
    // Resets any fade left by an earlier paint where the window system supports translucency.
    if (CanSetTransparent())
        SetTransparent(wxByte(255));
    Show();
    Raise();
    Refresh(false);
}

void CPPToolTip::HideWindow()
{
    Hide();
}

void CPPToolTip::Repaint(int level)
{
    if (!IsShown())
        return;
    // The level is kept for the next paint only, and Update paints at once instead of at the event
    // loop's next turn.
    m_repaintLevel = level;
    Refresh(false);
    Update();
}

// Where the window system can make a window translucent the frame is
// drawn opaque and the window faded; elsewhere the frame blends itself with
// the screen copied before the tip showed.
void CPPToolTip::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    WxDcSurface surface(dc);
    // A level stored by Repaint wins over the controller's level, and is cleared so the following
    // paints use the controller's again.
    int level = m_repaintLevel.value_or(m_controller->Level());
    const bool explicitRepaint = m_repaintLevel.has_value();
    m_repaintLevel.reset();
    if (CanSetTransparent()) {
        // Only a paint the toolkit asked for, not one that Repaint forced, turns the pending
        // display into the shown one.
        if (!explicitRepaint)
            m_controller->MakePendingDisplayed();
        m_controller->DrawTooltip(surface, 0);
        // The level is a fade percentage held to 0..100: level 0 gives alpha 255 (opaque), 25
        // gives 191, 100 gives 0.
        SetTransparent(static_cast<wxByte>(255 * (100 - std::clamp(level, 0, 100)) / 100));
        return;
    }
    // A forced repaint draws at its stored level; otherwise the controller paints its own way.
    if (explicitRepaint)
        m_controller->DrawTooltip(surface, level);
    else
        m_controller->OnPaint(surface);
}

void CPPToolTip::OnOwnMouse(wxMouseEvent& event)
{
    RelayEvent(TipMessageOf(event, this));
    // Skipped so the popup's default handling still runs after the relay.
    event.Skip();
}

void CPPToolTip::OnSetCursor(wxSetCursorEvent& event)
{
    const bool onLink = m_controller->OnSetCursor({event.GetX(), event.GetY()});
    // The hand cursor over a link, the arrow elsewhere.
    event.SetCursor(wxCursor(onLink ? wxCURSOR_HAND : wxCURSOR_ARROW));
}

void CPPToolTip::OnActivateApp(wxActivateEvent& event)
{
    // Skipped so other handlers of the application's activation still see it.
    event.Skip();
    if (!event.GetActive())
        m_controller->OnDeactivateApp();
}

void CPPToolTip::SendDisplay(TooltipDisplayNotify& notify)
{
    if (m_notifyWindow == nullptr)
        return;
    // Processed at once by the notify window's handler; without a notify window the notice is
    // dropped.
    PPToolTipDisplayEvent event(wxEVT_PPTOOLTIP_DISPLAY, GetId(), notify);
    event.SetEventObject(this);
    m_notifyWindow->GetEventHandler()->ProcessEvent(event);
}

void CPPToolTip::PostKey(int keyParam, int id)
{
    if (m_parentWindow == nullptr)
        return;
    // Queued rather than processed, so the parent handles the key after the current event;
    // QueueEvent takes ownership of the heap event.
    auto* event = new wxCommandEvent(wxEVT_PPTOOLTIP_VIRTUAL_KEY_CODE, GetId());
    event->SetInt(keyParam);
    // The key parameter travels in the int field and the tool id in the extra long.
    event->SetExtraLong(id);
    event->SetEventObject(this);
    m_parentWindow->GetEventHandler()->QueueEvent(event);
}
