#pragma once

// InfoTipWindow: the popup shared by the two plain-text tips (CXInfoTip,
// CXInfoTipDebug). It hosts their headless controller: measures in the
// tip's font, places, shapes and paints the popup, and runs the timers.
// Never activated; UI thread only.

#include "support/controls/InfoTipController.h"
#include "support/wx/MinimiseWatch.h"
#include "support/wx/TipDesktop.h"

#include <wx/popupwin.h>

#include <memory>

class InfoTipWindow : public wxPopupWindow, protected IInfoTipHost {
public:
    ~InfoTipWindow() override;

    // Creates the popup over parent (the main frame); false on failure,
    // and the tip then stays inactive.
    bool Create(wxWindow* parent);
    bool Destroy() override;

    // Sets window's text, replacing an earlier one.
    void AddTool(wxWindow* window, std::u16string text);
    // Removes window's entry; true when there was one.
    bool RemoveKey(wxWindow* window);
    // Shows text at the screen point once no further call came for the
    // show delay.
    void ShowTip(std::u16string text, const wxPoint& point);
    void RelayEvent(const wxMouseEvent& event);
    void RelayEvent(const wxKeyEvent& event);
    void RelayEvent(const TipMessage& message);

    InfoTipController& Controller() { return *m_controller; }

protected:
    InfoTipWindow();
    // Called once by the derived constructor.
    void SetController(std::unique_ptr<InfoTipController> controller);
    IInfoTipHost& Host() { return *this; }

    // IInfoTipHost
    DrawSurface& MeasureSurface() override;
    DrawPoint CursorPosition() const override;
    TipScreenLayout Screens() const override { return DesktopScreenLayout(); }
    std::optional<ToolWindowKey> WindowAt(DrawPoint screen) const override;
    void ShowWindow(const DrawRect& screenRect, const TipRegion* shape) override;
    void HideWindow() override;

    WxTipTimers m_timers;

private:
    void OnPaint(wxPaintEvent& event);

    std::unique_ptr<InfoTipController> m_controller;
    std::unique_ptr<WxCanvasSurface> m_measure;
    // The popup is no window the window manager minimises with the main
    // window: shown then, it would stay drawn over the desktop.
    std::unique_ptr<MinimiseWatch> m_minimiseWatch;
    bool m_created = false;
};

// The font of the tips: the desktop's dialog font, or the given face.
FontRequest DesktopDialogFont();
