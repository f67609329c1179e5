/*
 * Creates self-deleting alert frames and keeps every live alert in a file-wide list in opening
 * order; the constructor appends to it and the destructor removes from it. Placement reads that
 * list: each alert sits above the alerts listed before it, and a size change places the resized
 * alert and every alert listed after it again. A click on the text is queued, decided by
 * DecideAlertLinkAction and always followed by a forced close, whose handler stops both timers
 * before Destroy.
 */
#include "services/ui/DesktopAlertWindow.h"

#include "services/news/AlertLink.h"
#include "services/ui/ServiceWxText.h"

#include "support/wx/DesktopBrowser.h"

#include <wx/artprov.h>
#include <wx/display.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

std::vector<CKXDesktopAlertWnd*> g_openAlerts;

// Floating on the parent needs an owner, so the constructor drops that flag when owner is null.
constexpr long kAlertStyle = wxCAPTION | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR
                             | wxFRAME_FLOAT_ON_PARENT;

} // namespace

const std::vector<CKXDesktopAlertWnd*>& CKXDesktopAlertWnd::OpenAlerts()
{
    return g_openAlerts;
}

CKXDesktopAlertWnd::CKXDesktopAlertWnd(wxWindow* owner, const DesktopAlertRecord& record,
                                       std::function<void()> showUpdateLog)
    : wxFrame(owner, wxID_ANY, "Message", wxDefaultPosition, wxDefaultSize, owner ? kAlertStyle : kAlertStyle & ~wxFRAME_FLOAT_ON_PARENT),
      m_link(record.link), m_showUpdateLog(std::move(showUpdateLog))
{
    if (owner) {
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(owner)))
            SetIcons(top->GetIcons());
    }
    auto* panel = new wxPanel(this);
    panel->SetBackgroundColour(wxColour(0xFF, 0xFF, 0xFF));
    // The content's place in dialog units, as the alert was laid out.
    const wxSize iconSize = panel->ConvertDialogToPixels(wxSize(21, 20));
    auto* icon = new wxStaticBitmap(panel, wxID_ANY,
                                    wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX, iconSize));
    m_title = new wxStaticText(panel, 1058, ServiceWx(record.title));
    wxFont bold = m_title->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    m_title->SetFont(bold);
    m_text = new wxStaticText(panel, 1004, ServiceWx(record.text));
    m_text->SetForegroundColour(wxColour(0, 0x66, 0xCC));
    m_text->SetCursor(wxCursor(wxCURSOR_HAND));
    m_text->Wrap(panel->ConvertDialogToPixels(wxSize(129, 0)).x);

    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(m_title, 0, wxBOTTOM, panel->ConvertDialogToPixels(wxSize(0, 5)).y);
    texts->Add(m_text, 1, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(icon, 0, wxALL, panel->ConvertDialogToPixels(wxSize(8, 0)).x);
    row->Add(texts, 1, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, panel->ConvertDialogToPixels(wxSize(7, 0)).x);
    panel->SetSizer(row);
    const wxSize content = panel->ConvertDialogToPixels(wxSize(170, 72));
    panel->SetMinSize(content);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(panel, 1, wxEXPAND);
    SetSizerAndFit(frameSizer);

    // The link underlines while the mouse is over it.
    m_text->Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
        wxFont font = m_text->GetFont();
        font.SetUnderlined(true);
        m_text->SetFont(font);
        event.Skip();
    });
    m_text->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        wxFont font = m_text->GetFont();
        font.SetUnderlined(false);
        m_text->SetFont(font);
        event.Skip();
    });
    // The click runs after the mouse event returns, so the alert is not closed from within its own
    // text's handler.
    m_text->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { CallAfter([this] { OnLinkClick(); }); });
    // Enter and Escape neither close nor change the alert.
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE)
            return;
        event.Skip();
    });
    // The handler never vetoes; stopping both timers keeps them from firing into a window being
    // destroyed, and m_closing makes a click that is still queued do nothing.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        m_closing = true;
        m_autoClose.Stop();
        m_fade.Stop();
        Destroy();
    });
    m_autoClose.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Close(true); });
    m_autoClose.StartOnce(kAlertAutoCloseMilliseconds);

    // Fade in over about a second in steps of 100 ms.
    if (CanSetTransparent() && SetTransparent(0)) {
        m_fade.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            // Alpha climbs by 26 per tick: 0, 26, and so on up to 234, then 260 clamps to 255 on
            // the tenth tick, about one second in, and the timer stops.
            m_alpha = std::min(255, m_alpha + 26);
            SetTransparent(static_cast<wxByte>(m_alpha));
            if (m_alpha == 255)
                m_fade.Stop();
        });
        m_fade.Start(100);
    }

    // Placed before it joins the list, so the loop in placeInCorner meets every open alert and
    // this one goes above all of them.
    placeInCorner();
    g_openAlerts.push_back(this);
    // A window manager frames the alert once it shows, and its title bar
    // and borders make the alert taller than it was placed with: the alert
    // and those stacked above it take their places again at their sizes now.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // Alerts listed before the resized one keep their places; only it and the later ones,
        // which stack on it, move.
        const auto self = std::find(g_openAlerts.begin(), g_openAlerts.end(), this);
        for (auto alert = self; alert != g_openAlerts.end(); ++alert)
            (*alert)->placeInCorner();
    });
}

CKXDesktopAlertWnd::~CKXDesktopAlertWnd()
{
    g_openAlerts.erase(std::remove(g_openAlerts.begin(), g_openAlerts.end(), this), g_openAlerts.end());
}

void CKXDesktopAlertWnd::placeInCorner()
{
    // Uses the parent's display, or display 0 when there is no parent or the parent's display is
    // not found.
    const int displayIndex = GetParent() ? wxDisplay::GetFromWindow(GetParent()) : 0;
    const wxDisplay display(static_cast<unsigned>(displayIndex == wxNOT_FOUND ? 0 : displayIndex));
    const wxRect area = display.GetClientArea();
    const wxSize size = GetSize();
    constexpr int kMargin = 8;
    int bottom = area.GetBottom() - kMargin;
    // Above the alerts opened before this one.
    for (const CKXDesktopAlertWnd* open : g_openAlerts) {
        if (open == this)
            break;
        // bottom ends as the highest of the earlier alerts' tops less the margin; a work-area
        // bottom of 1079 and one earlier alert at y 971 give 963.
        bottom = std::min(bottom, open->GetPosition().y - kMargin);
    }
    // When the stack would rise past the top of the work area, this alert starts again at the
    // bottom corner.
    if (bottom - size.y < area.GetTop())
        bottom = area.GetBottom() - kMargin;
    // wxRect's right and bottom are inclusive, hence the +1: with right 1919 and width 300, x is
    // 1612 and the last column is 1911, 8 pixels in; height 100 with bottom 963 gives y 864.
    SetPosition(wxPoint(area.GetRight() - kMargin - size.x + 1, bottom - size.y + 1));
}

void CKXDesktopAlertWnd::OnLinkClick()
{
    if (m_closing)
        return;
    switch (DecideAlertLinkAction(m_link)) {
    case AlertLinkAction::OpenBrowser:
        OpenWebAddress(ServiceWx(m_link));
        break;
    case AlertLinkAction::ShowUpdateLog:
        if (m_showUpdateLog)
            m_showUpdateLog();
        break;
    case AlertLinkAction::Nothing:
        break;
    }
    Close(true);
}
