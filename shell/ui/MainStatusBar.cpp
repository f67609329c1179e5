/*
 * Each element id's position in m_elements is its field index, so adding or removing an element
 * shifts the fields after it. Texts and tips are kept per id in maps, which lets RebuildFields
 * reset the field count and widths and then put each text back. The gauge and the link are child
 * windows, set over their fields' rectangles by PlaceChildren after every rebuild and resize.
 * Mouse motion shows the tip of the field under the pointer, and a click on the caret field is
 * passed to the parent as a menu command.
 */
#include "shell/ui/MainStatusBar.h"

#include "shell/core/ShellCommands.h"
#include "shell/ui/WxText.h"

#include "support/wx/DesktopBrowser.h"

#include <wx/gauge.h>
#include <wx/hyperlink.h>
#include <wx/generic/hyperlink.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

#include <algorithm>

using namespace CommandId;

namespace {

constexpr int kProgressWidth = 160;
constexpr int kProgressHeight = 22;

// A negative width makes the field variable, so the status text takes whatever room the fixed
// fields leave. The progress field is the gauge's width plus room for its label in front of it.
int widthOf(int id)
{
    switch (id) {
    case ID_STATUS_TEXT:
        return -1;
    case ID_STATUS_PROGRESS:
        return kProgressWidth + 60;
    case ID_STATUS_CARET:
        return 160;
    case ID_STATUS_FILESIZE:
        return 150;
    default:
        return 190;
    }
}

} // namespace

CMainStatusBar::CMainStatusBar(wxWindow* parent)
    // No size grip: the grip asks GTK for the top-level window while the
    // bar is still being made inside the frame's client area, which GTK
    // reports as a critical error. No automatic tips either: each field has
    // a tip of its own (OnMotion), and the toolkit asserts when a bar with
    // automatic tips is given one by hand.
    : wxStatusBar(parent, wxID_ANY, wxSTB_ELLIPSIZE_END | wxFULL_REPAINT_ON_RESIZE)
{
    // The progress element is left out here and only added by ShowProgressBar.
    m_elements = {ID_STATUS_TEXT, ID_STATUS_CARET, ID_STATUS_FILESIZE, ID_STATUS_LINK};
    m_link = new wxGenericHyperlinkCtrl(this, ID_STATUS_LINK, ToWx(u"Lumivaret开发工具官网"), wxEmptyString);
    m_link->SetToolTip(ToWx(u"Lumivaret官网"));
    m_link->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { OpenWebAddress(m_linkAddress); });
    m_labels[ID_STATUS_TEXT] = ToWx(u"状态");
    m_labels[ID_STATUS_CARET] = ToWx(u"位置");
    m_labels[ID_STATUS_FILESIZE] = ToWx(u"文件大小:");
    // The tips start out as the labels, and ResetElement goes back to them.
    m_tips = m_labels;
    RebuildFields();
    Bind(wxEVT_SIZE, &CMainStatusBar::OnSize, this);
    Bind(wxEVT_MOTION, &CMainStatusBar::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CMainStatusBar::OnLeftUp, this);
}

int CMainStatusBar::FieldOf(int id) const
{
    const auto found = std::find(m_elements.begin(), m_elements.end(), id);
    return found == m_elements.end() ? -1 : static_cast<int>(found - m_elements.begin());
}

bool CMainStatusBar::HasElement(int id) const
{
    return FieldOf(id) >= 0;
}

void CMainStatusBar::SetElementText(int id, const wxString& text, const wxString& tip)
{
    const int field = FieldOf(id);
    if (field < 0)
        return;
    // The text is stored before it is shown, so RebuildFields can restore it after the fields are
    // remade.
    m_texts[id] = text;
    m_tips[id] = tip;
    SetStatusText(text, field);
}

// The toolkit's own version repaints the field at once (Update()). The
// editor sets the caret position from its update notice, which it raises
// while it paints, and a repaint forced from inside a paint crashes in the
// drawing library: the field only waits for the next paint.
void CMainStatusBar::DoUpdateStatusText(int field)
{
    wxRect rect;
    if (GetFieldRect(field, rect))
        RefreshRect(rect);
}

void CMainStatusBar::ResetElement(int id)
{
    const auto label = m_labels.find(id);
    SetElementText(id, wxString(), label == m_labels.end() ? wxString() : label->second);
}

wxString CMainStatusBar::ElementText(int id) const
{
    const auto found = m_texts.find(id);
    return found == m_texts.end() ? wxString() : found->second;
}

wxString CMainStatusBar::ElementTip(int id) const
{
    const auto found = m_tips.find(id);
    return found == m_tips.end() ? wxString() : found->second;
}

void CMainStatusBar::ShowProgressBar(bool show)
{
    if (show == HasProgressBar())
        return;
    if (show) {
        // The progress bar goes right after the status text. For example, text, caret, file size
        // and link become text, progress, caret, file size and link, and the caret moves from
        // field 1 to field 2.
        m_elements.insert(m_elements.begin() + 1, ID_STATUS_PROGRESS);
        m_progressLabel = new wxStaticText(this, wxID_ANY, ToWx(u"进度: "));
        m_progress = new wxGauge(this, ID_STATUS_PROGRESS, 100, wxDefaultPosition,
                                 wxSize(kProgressWidth, kProgressHeight));
        m_progress->SetValue(0);
    } else {
        std::erase(m_elements, ID_STATUS_PROGRESS);
        m_progress->Destroy();
        m_progressLabel->Destroy();
        m_progress = nullptr;
        m_progressLabel = nullptr;
    }
    RebuildFields();
    Refresh();
}

void CMainStatusBar::SetProgressPos(int position)
{
    if (!m_progress)
        return;
    // Out-of-range positions are pinned to the gauge's range, so 150 shows as 100 and -5 as 0.
    m_progress->SetValue(std::clamp(position, 0, 100));
}

int CMainStatusBar::ProgressPos() const
{
    return m_progress ? m_progress->GetValue() : 0;
}

void CMainStatusBar::RebuildFields()
{
    std::vector<int> widths;
    for (const int id : m_elements)
        widths.push_back(widthOf(id));
    // The texts are set again, and then the children are placed, because the new field count
    // changes every field's rectangle.
    SetFieldsCount(static_cast<int>(widths.size()), widths.data());
    for (std::size_t i = 0; i < m_elements.size(); ++i)
        SetStatusText(ElementText(m_elements[i]), static_cast<int>(i));
    PlaceChildren();
}

void CMainStatusBar::PlaceChildren()
{
    wxRect rect;
    if (m_progress && GetFieldRect(FieldOf(ID_STATUS_PROGRESS), rect)) {
        const wxSize label = m_progressLabel->GetBestSize();
        m_progressLabel->SetSize(rect.x + 2, rect.y + (rect.height - label.y) / 2, label.x, label.y);
        // The gauge follows its label and is capped so that label, gauge and margins fit the
        // field. With a 220-pixel field and a 40-pixel label, the width is min(160, 174) = 160.
        const int height = std::min(rect.height, kProgressHeight);
        m_progress->SetSize(rect.x + 4 + label.x, rect.y + (rect.height - height) / 2,
                            std::min(kProgressWidth, rect.width - label.x - 6), height);
    }
    if (GetFieldRect(FieldOf(ID_STATUS_LINK), rect)) {
        const wxSize best = m_link->GetBestSize();
        m_link->SetSize(rect.x + 2, rect.y + (rect.height - best.y) / 2, std::min(best.x, rect.width - 4), best.y);
    }
}

void CMainStatusBar::OnSize(wxSizeEvent& event)
{
    // The children do not move with the fields by themselves, so every resize places them again.
    PlaceChildren();
    event.Skip();
}

void CMainStatusBar::OnMotion(wxMouseEvent& event)
{
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        wxRect rect;
        if (GetFieldRect(static_cast<int>(i), rect) && rect.Contains(event.GetPosition())) {
            const wxString tip = ElementTip(m_elements[i]);
            // The tip is only replaced when it changes, so moving within one field does not set
            // the same tip over and over.
            if (!GetToolTip() || GetToolTip()->GetTip() != tip)
                SetToolTip(tip);
            break;
        }
    }
    event.Skip();
}

void CMainStatusBar::OnLeftUp(wxMouseEvent& event)
{
    wxRect rect;
    if (GetFieldRect(FieldOf(ID_STATUS_CARET), rect) && rect.Contains(event.GetPosition())) {
        wxCommandEvent command(wxEVT_MENU, ID_STATUS_CARET);
        command.SetEventObject(this);
        // The click goes to the parent's handler as a menu event with the caret element's id, so
        // it is handled there like any other command.
        GetParent()->GetEventHandler()->ProcessEvent(command);
    }
    event.Skip();
}
