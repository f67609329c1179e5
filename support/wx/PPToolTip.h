#pragma once

// CPPToolTip: the rich tooltip window, a popup that is never activated.
// Its logic (tool map, state machine, layout, composition) is the headless
// TooltipController; this class is the window around it: it shapes and
// places the popup, paints the composed frames, runs the timers, relays its
// own mouse input, and reports the display notification and the key
// message as wx events.
//
// Use (an owner window W, e.g. an editor):
//   auto* tip = new CXSuperTooltip(editorFont);   // or CPPToolTip
//   if (tip->Create(W)) tip->InitStyle();
//   W's mouse and key handlers:  if (!tip->RelayEvent(event)) event.Skip();
//   on each mouse move:          tip->RemoveAllTools(); tip->AddSuperTool(info);
//   when W goes:                 tip->Destroy();
// The tooltip never takes the mouse: a click reaches W, which places its
// caret itself. Everything runs on the UI thread.
//
// Events: wxEVT_PPTOOLTIP_DISPLAY (PPToolTipDisplayEvent) is processed
// synchronously by the notify window just before a tool is laid out; its
// handler may move the point or change the tool. wxEVT_PPTOOLTIP_VIRTUAL_KEY_CODE
// (a wxCommandEvent: GetInt() = the tool's keyParam, GetExtraLong() = its
// id) is queued to the parent when the tool's key is pressed over a shown
// tip. Handling either is optional.

#include "support/html/HtmlEnvironment.h"
#include "support/tooltip/TooltipController.h"
#include "support/wx/TipDesktop.h"

#include <wx/event.h>
#include <wx/popupwin.h>

#include <memory>
#include <optional>

class PPToolTipDisplayEvent : public wxCommandEvent {
public:
    PPToolTipDisplayEvent(wxEventType type, int id, TooltipDisplayNotify notify)
        : wxCommandEvent(type, id), m_notify(notify)
    {
    }
    wxEvent* Clone() const override { return new PPToolTipDisplayEvent(*this); }
    wxWindow* ToolWindow() const { return static_cast<wxWindow*>(const_cast<void*>(m_notify.window)); }
    // Screen point the tip is laid out at; may be changed.
    DrawPoint& Point() { return *m_notify.point; }
    // The tool about to show; may be changed, its text included.
    PPToolInfo& Tool() { return *m_notify.tool; }

private:
    TooltipDisplayNotify m_notify;
};

wxDECLARE_EVENT(wxEVT_PPTOOLTIP_DISPLAY, PPToolTipDisplayEvent);
wxDECLARE_EVENT(wxEVT_PPTOOLTIP_VIRTUAL_KEY_CODE, wxCommandEvent);

class CPPToolTip : public wxPopupWindow, private ITooltipHost {
public:
    using ToolInfo = PPToolInfo;

    // editorFont: the font all tip text is drawn in (the editor font of
    // the settings), asked at every font selection.
    explicit CPPToolTip(std::function<FontRequest()> editorFont = {});
    ~CPPToolTip() override;

    // Creates the popup over parent; false when it cannot be created.
    bool Create(wxWindow* parent);
    bool Destroy() override;

    // Files a tool for window (a whole window when tool.rect is empty and it
    // is the window's only tool); a tool with an equal rectangle is replaced.
    void AddTool(wxWindow* window, const ToolInfo& tool);
    void RemoveAllTools();
    // True when the event is consumed: the owner then does not Skip it.
    bool RelayEvent(const wxMouseEvent& event);
    bool RelayEvent(const wxKeyEvent& event);
    bool RelayHelpKey();
    bool RelayEvent(const TipMessage& message);
    void HideTooltip();
    // The cursor left the tools without a relayed move (see
    // TooltipController::CursorLeftTools).
    void CursorLeftTools();
    // A solid one-pixel frame in colour (0x00BBGGRR).
    void SetBorder(Colour colour);
    // The receiver of wxEVT_PPTOOLTIP_DISPLAY; null = none.
    void SetNotifyWindow(wxWindow* window) { m_notifyWindow = window; }
    wxWindow* ParentWindow() const { return m_parentWindow; }

    TooltipController& Controller() { return *m_controller; }
    TooltipSettings& Settings() { return m_controller->Settings(); }

private:
    // ITooltipHost
    bool WindowExists() const override;
    bool ParentExists() const override { return m_parentWindow != nullptr; }
    bool IsWindowVisible() const override { return IsShown(); }
    DrawPoint CursorPosition() const override;
    TipScreenLayout Screens() const override { return DesktopScreenLayout(); }
    std::optional<ToolWindowHit> ToolWindowAt(DrawPoint screen) const override;
    std::optional<DrawRect> OwnerWindowRectAt(DrawPoint screen) const override;
    DrawSurface& MeasureSurface() override;
    std::unique_ptr<DrawSurface> MakeCanvas(int width, int height) override;
    PixelImage CaptureScreen(const DrawRect& screenRect) override { return CaptureScreenArea(screenRect); }
    void ShowWindow(const DrawRect& screenRect, const TipRegion& shape) override;
    void HideWindow() override;
    void Repaint(int level) override;

    wxWindow* WindowUnder(const wxPoint& screen) const;
    void OnPaint(wxPaintEvent& event);
    void OnOwnMouse(wxMouseEvent& event);
    void OnSetCursor(wxSetCursorEvent& event);
    void OnActivateApp(wxActivateEvent& event);
    void SendDisplay(TooltipDisplayNotify& notify);
    void PostKey(int keyParam, int id);

    WxTipTimers m_timers;
    std::unique_ptr<TooltipController> m_controller;
    std::unique_ptr<WxCanvasSurface> m_measure;
    wxWindow* m_parentWindow = nullptr;
    wxWindow* m_notifyWindow = nullptr;
    std::optional<int> m_repaintLevel;
    bool m_created = false;
    bool m_appBound = false;
};
