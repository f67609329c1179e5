// A small window that shows Marginpaint on a multi-line text control.

#include "linenum/Marginpaint.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

class MarginpaintDemoApp : public wxApp {
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8("Marginpaint 行号演示"), wxDefaultPosition,
                                  wxSize(640, 420));
        auto* text = new wxTextCtrl(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                    wxTE_MULTILINE | wxTE_DONTWRAP);
        wxString sample;
        for (int line = 1; line <= 40; ++line)
            sample << wxString::FromUTF8("第 ") << line << wxString::FromUTF8(" 行：输出 \"hello\"\n");
        text->ChangeValue(sample);
        auto* layout = new wxBoxSizer(wxVERTICAL);
        layout->Add(text, 1, wxEXPAND);
        frame->SetSizer(layout);
        frame->Show();
        // Dark grey numbers on a light grey gutter of 48 pixels.
        DrawMarginpaint(text->GetHandle(), 0x404040, 0xEEEEEE, 48);
        return true;
    }
};

wxIMPLEMENT_APP(MarginpaintDemoApp);
