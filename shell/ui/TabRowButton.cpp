/*
 * Draws a flat tab-row button and turns a left-button release inside it into either a menu command
 * or a call to the drop-down handler. The constructor binds idle, paint, release and hover
 * handlers. On idle the owner's rule decides whether the button is enabled, and Enable repaints
 * only when that state changes. Paint reads the hover flag and the enabled state to pick the
 * highlight, the greyed icon and the text colour. The best size follows the same layout as paint,
 * so the label and the arrow fit.
 */
#include "shell/ui/TabRowButton.h"

#include "shell/ui/IconLibrary.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/utils.h>

namespace {

constexpr int kIconSize = 16;
constexpr int kPadding = 3;
constexpr int kArrowWidth = 8;

} // namespace

TabRowButton::TabRowButton(wxWindow* parent, int commandId, const wxBitmapBundle& icon, const wxString& label,
                           const wxString& tip, bool dropdown, std::function<bool(int)> enabledRule)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      m_commandId(commandId), m_enabledRule(std::move(enabledRule)), m_icon(icon), m_label(label),
      m_isDropdown(dropdown)
{
    // Each idle event asks the rule again with the command id, so the button follows its command's
    // state without being told; Skip lets other idle handlers still run.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        if (m_enabledRule)
            Enable(m_enabledRule(m_commandId));
    });
    // The paint handler fills the whole background itself, which the buffered paint DC below
    // needs.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetToolTip(tip);
    SetSize(GetBestSize());
    Bind(wxEVT_PAINT, &TabRowButton::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &TabRowButton::OnClick, this);
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent&) { m_hover = true; Refresh(); });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) { m_hover = false; Refresh(); });
}

bool TabRowButton::Enable(bool enable)
{
    // wxWindow::Enable returns false when the state is already as asked, so the repeated idle
    // calls repaint only on a real change.
    const bool changed = wxWindow::Enable(enable);
    if (changed)
        Refresh();
    return changed;
}

wxSize TabRowButton::DoGetBestClientSize() const
{
    // For example, a 16 px icon with 3 px padding on each side gives 22; a 40 px label adds 43
    // (65), and a drop-down arrow adds 8 (73); the height is 22.
    int width = kPadding * 2 + kIconSize;
    if (!m_label.empty())
        width += kPadding + GetTextExtent(m_label).x;
    if (m_isDropdown)
        width += kArrowWidth;
    return wxSize(width, kIconSize + kPadding * 2);
}

void TabRowButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    // The painter draws over the parent's colour, so the button blends into the tab row behind it.
    if (m_background)
        m_background(dc, *this);
    if (m_hover && IsEnabled()) {
        dc.SetBrush(wxBrush(wxColour(255, 226, 140)));
        dc.SetPen(wxPen(wxColour(220, 170, 60)));
        dc.DrawRoundedRectangle(0, 0, size.x, size.y, 3);
    }
    wxBitmap icon = m_icon.GetBitmap(wxSize(kIconSize, kIconSize));
    if (!IsEnabled() && icon.IsOk())
        icon = GreyedBitmap(icon);
    int x = kPadding;
    if (icon.IsOk())
        dc.DrawBitmap(icon, x, (size.y - kIconSize) / 2, true);
    x += kIconSize + kPadding;
    const wxColour text = IsEnabled() ? GetParent()->GetForegroundColour()
                                      : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    if (!m_label.empty()) {
        dc.SetTextForeground(text);
        dc.SetFont(GetFont());
        const wxSize extent = dc.GetTextExtent(m_label);
        dc.DrawText(m_label, x, (size.y - extent.y) / 2);
        x += extent.x;
    }
    if (m_isDropdown) {
        dc.SetBrush(wxBrush(text));
        dc.SetPen(*wxTRANSPARENT_PEN);
        // The arrow is a downward triangle 6 px wide and 4 px tall; with a height of 22 it spans y
        // 9 to 13.
        const wxPoint arrow[] = {{x + 1, size.y / 2 - 2}, {x + 7, size.y / 2 - 2}, {x + 4, size.y / 2 + 2}};
        dc.DrawPolygon(3, arrow);
    }
}

void TabRowButton::OnClick(wxMouseEvent& event)
{
    event.Skip();
    // A release outside the client rect, after the press was dragged off the button, sends
    // nothing.
    if (!IsEnabled() || !GetClientRect().Contains(event.GetPosition()))
        return;
    // A drop-down with no handler set falls through and sends its command like a plain button.
    if (m_isDropdown && m_dropdown) {
        m_dropdown(*this);
        return;
    }
    wxCommandEvent command(wxEVT_MENU, m_commandId);
    command.SetEventObject(this);
    // The menu command propagates up the parent chain to the frame's handlers.
    ProcessWindowEvent(command);
    // The pointer may have left while a dialog of the command was up.
    m_hover = GetScreenRect().Contains(wxGetMousePosition());
    Refresh();
}
