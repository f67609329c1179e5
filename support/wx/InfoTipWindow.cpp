/*
 * Hosts the InfoTipController in a wx popup. Calls from the tips and relayed events go to the
 * controller, and the controller measures, places, shapes and paints the popup through the
 * IInfoTipHost methods here. A derived class must call SetController before anything else, since
 * the methods and the timer callback use the controller without a check. ShowTip and RelayEvent
 * are ignored until Create succeeds and again after Destroy.
 */
#include "support/wx/InfoTipWindow.h"

#include "support/text/TextConversion.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/utils.h>

// Each expired timer id goes to the controller, which the derived constructor sets later.
InfoTipWindow::InfoTipWindow() : m_timers([this](int id) { m_controller->OnTimer(id); }) {}

InfoTipWindow::~InfoTipWindow()
{
    // Stopped here so no timer fires into an object being torn down.
    m_timers.StopAll();
}

void InfoTipWindow::SetController(std::unique_ptr<InfoTipController> controller)
{
    m_controller = std::move(controller);
    // The frame colour is taken once, from the scrollbar system colour, when the controller is
    // set.
    const wxColour frame = wxSystemSettings::GetColour(wxSYS_COLOUR_SCROLLBAR);
    m_controller->SetFrameColour(MakeColour(frame.Red(), frame.Green(), frame.Blue()));
}

bool InfoTipWindow::Create(wxWindow* parent)
{
    // A null parent fails before any window is made; the shaped, borderless popup lets ShowWindow
    // cut it to the tip's outline.
    if (parent == nullptr || !wxPopupWindow::Create(parent, wxBORDER_NONE | wxFRAME_SHAPED))
        return false;
    m_created = true;
    // OnPaint covers the whole window, so wx does not erase the background first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &InfoTipWindow::OnPaint, this);
    // The watch follows the parent's top-level window, so minimising that window hides the tip.
    m_minimiseWatch = std::make_unique<MinimiseWatch>(wxGetTopLevelParent(parent), [this] { m_controller->Hide(); });
    return true;
}

bool InfoTipWindow::Destroy()
{
    // The watch goes first so a minimise during teardown cannot call into the controller being
    // told the window is going.
    m_minimiseWatch.reset();
    m_controller->OnWindowDestroying();
    m_timers.StopAll();
    m_created = false;
    return wxPopupWindow::Destroy();
}

void InfoTipWindow::AddTool(wxWindow* window, std::u16string text)
{
    m_controller->AddTool(window, std::move(text));
}

bool InfoTipWindow::RemoveKey(wxWindow* window)
{
    return m_controller->RemoveKey(window);
}

void InfoTipWindow::ShowTip(std::u16string text, const wxPoint& point)
{
    if (m_created)
        m_controller->ShowTip(std::move(text), {point.x, point.y});
}

void InfoTipWindow::RelayEvent(const wxMouseEvent& event)
{
    RelayEvent(TipMessageOf(event, dynamic_cast<const wxWindow*>(event.GetEventObject())));
}

void InfoTipWindow::RelayEvent(const wxKeyEvent& event)
{
    RelayEvent(TipMessageOf(event));
}

void InfoTipWindow::RelayEvent(const TipMessage& message)
{
    if (m_created)
        m_controller->RelayEvent(message);
}

DrawSurface& InfoTipWindow::MeasureSurface()
{
    if (!m_measure)
        m_measure = std::make_unique<WxCanvasSurface>(1, 1);
    return *m_measure;
}

DrawPoint InfoTipWindow::CursorPosition() const
{
    const wxPoint at = wxGetMousePosition();
    return {at.x, at.y};
}

std::optional<ToolWindowKey> InfoTipWindow::WindowAt(DrawPoint screen) const
{
    wxWindow* window = wxFindWindowAtPoint(wxPoint(screen.x, screen.y));
    if (window == nullptr)
        return std::nullopt;
    return window;
}

void InfoTipWindow::ShowWindow(const DrawRect& rect, const TipRegion* shape)
{
    SetSize(rect.left, rect.top, rect.Width(), rect.Height());
    // Without a shape an empty region is set, which drops any earlier shape and leaves the popup
    // rectangular.
    SetShape(shape != nullptr ? RegionFromRuns(shape->Runs(rect.Width(), rect.Height())) : wxRegion());
    Show();
    Raise();
    // Repainted without erasing, so the shaped popup does not flash the background.
    Refresh(false);
}

void InfoTipWindow::HideWindow()
{
    Hide();
}

void InfoTipWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    WxDcSurface surface(dc);
    m_controller->Paint(surface);
}

FontRequest DesktopDialogFont()
{
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    std::u16string face;
    // Only the face and point size come from the desktop font; the third field is always false.
    Utf8ToWide(face, font.GetFaceName().utf8_string());
    return FontRequest{face, font.GetPointSize(), false};
}
