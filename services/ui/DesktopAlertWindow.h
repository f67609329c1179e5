#pragma once

// CKXDesktopAlertWnd: a news, version or catalogue alert near the
// taskbar: a small tool window that stays on top in the bottom right
// corner of the work area (later alerts stack above earlier ones), with
// an icon, the title in bold and the text drawn as a link. A click on the
// text does what DecideAlertLinkAction says (browser, update log or
// nothing) and closes the alert; the close button closes it; it closes
// itself after an hour. It fades in where the desktop can draw
// see-through windows, and ends fully opaque. Enter and Escape leave it as
// it is. The window deletes itself when it closes.

#include "shell/api/WindowMessages.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <functional>

class wxStaticText;

inline constexpr int kAlertAutoCloseMilliseconds = 3600000;

class CKXDesktopAlertWnd : public wxFrame {
public:
    // showUpdateLog: shows the catalogue's update log modally.
    CKXDesktopAlertWnd(wxWindow* owner, const DesktopAlertRecord& record, std::function<void()> showUpdateLog);
    ~CKXDesktopAlertWnd() override;

    // The alerts open now, oldest first.
    static const std::vector<CKXDesktopAlertWnd*>& OpenAlerts();

    const std::u16string& Link() const { return m_link; }
    wxStaticText* TextControl() const { return m_text; }
    // The click on the text.
    void OnLinkClick();

private:
    void placeInCorner();

    std::u16string m_link;
    std::function<void()> m_showUpdateLog;
    // Fades in (where the desktop can draw see-through windows).
    wxTimer m_fade;
    int m_alpha = 0;
    wxStaticText* m_title = nullptr;
    wxStaticText* m_text = nullptr;
    wxTimer m_autoClose;
    bool m_closing = false;
};
