#pragma once

// CXProgressCtrl: the owner-painted progress bar: a sunken flat frame, a
// flat background, the done part in one colour and the caption (the
// control's label, optionally followed by the percentage) drawn in one
// colour over the background and another over the bar; horizontal or
// vertical (caption reading upwards). Geometry and caption are
// LayOutProgressBar's; equal bounds or a position outside them never
// fault.

#include "support/controls/ProgressBarLayout.h"

#include <wx/control.h>

class CXProgressCtrl : public wxControl {
public:
    CXProgressCtrl(wxWindow* parent, wxWindowID id, bool vertical = false);

    void SetRange(int lower, int upper);
    void SetPos(int position);
    int GetPos() const { return m_input.position; }

    wxColour barColour{0x80, 0x80, 0xFF};        // COLORREF 0xFF8080
    wxColour backgroundColour{0xEB, 0xEB, 0xEB};
    wxColour textColour{0, 0, 0};
    wxColour textColourOverBar{0xFF, 0xFF, 0xFF};
    CaptionAlignment alignment = CaptionAlignment::Centre;
    bool showPercentage = true;

    // The caption as it is drawn now.
    std::u16string Caption() const;

protected:
    wxSize DoGetBestSize() const override { return wxSize(200, 22); }

private:
    void OnPaint(wxPaintEvent& event);

    ProgressBarInput m_input;
};
