/*
 * Paints a progress bar from a stored range and position: the setters store into m_input and
 * Refresh, and OnPaint copies it, adds the client size and the public style fields, measures the
 * caption in the parent's font and lets LayOutProgressBar place bar and text. The caption is drawn
 * twice, the second time clipped to the bar, so text crossing the bar's edge changes colour there.
 */
#include "support/wx/XProgressCtrl.h"

#include "support/text/TextConversion.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace {

wxString ToWxText(const std::u16string& text)
{
    std::string utf8;
    // Both helpers convert through UTF-8 between std::u16string and wxString.
    WideToUtf8(text, utf8);
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

std::u16string FromWxText(const wxString& text)
{
    std::u16string out;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    Utf8ToWide(out, std::string_view(utf8.data(), utf8.length()));
    return out;
}

wxRect ToRect(const BarRect& rect)
{
    // Width and height are right minus left and bottom minus top, e.g. 10 to 60 gives 50.
    return wxRect(wxPoint(rect.left, rect.top), wxSize(rect.right - rect.left, rect.bottom - rect.top));
}

} // namespace

CXProgressCtrl::CXProgressCtrl(wxWindow* parent, wxWindowID id, bool vertical)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE)
{
    m_input.vertical = vertical;
    // Paired with the buffered DC in OnPaint, skipping the erase avoids flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT); // no erasing: the paint covers everything
    Bind(wxEVT_PAINT, &CXProgressCtrl::OnPaint, this);
}

void CXProgressCtrl::SetRange(int lower, int upper)
{
    m_input.lower = lower;
    m_input.upper = upper;
    Refresh();
}

void CXProgressCtrl::SetPos(int position)
{
    m_input.position = position;
    Refresh();
}

std::u16string CXProgressCtrl::Caption() const
{
    return ProgressCaption(FromWxText(GetLabel()), ProgressFraction(m_input.lower, m_input.upper, m_input.position),
                           showPercentage);
}

void CXProgressCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    // A copy, so the paint-time fields never change the stored state.
    ProgressBarInput input = m_input;
    input.width = size.x;
    input.height = size.y;
    input.alignment = alignment;
    input.showPercentage = showPercentage;

    wxFont font = GetParent() ? GetParent()->GetFont() : GetFont();
    dc.SetFont(font);
    const wxString caption = ToWxText(Caption());
    const wxSize text = dc.GetTextExtent(caption);
    const ProgressBarLayout layout = LayOutProgressBar(input, text.x, text.y);

    // Sunken flat frame, then the background and the bar.
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // A transparent brush draws only the 1-pixel shadow frame; the background is then inset 1
    // pixel on each side to keep it.
    dc.DrawRectangle(wxRect(size));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(backgroundColour));
    dc.DrawRectangle(wxRect(1, 1, size.x - 2, size.y - 2));
    const wxRect bar = ToRect(layout.bar);
    dc.SetBrush(wxBrush(barColour));
    dc.DrawRectangle(bar);

    // wxWidgets turns text counter-clockwise, so 90 degrees reads upwards.
    const double angle = input.vertical ? 90.0 : 0.0;
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(textColour);
    dc.DrawRotatedText(caption, layout.textX, layout.textY, angle);
    // An empty bar needs no second pass in the over-bar colour.
    if (!bar.IsEmpty()) {
        wxDCClipper clip(dc, bar);
        dc.SetTextForeground(textColourOverBar);
        dc.DrawRotatedText(caption, layout.textX, layout.textY, angle);
    }
}
