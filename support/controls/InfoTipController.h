#pragma once

// The logic of the two plain-text tip popups, without a display.
//
// InfoTipController is the shared design: a table of tip texts per window,
// a show timer (100) that each trigger restarts so the tip shows once the
// triggers stop for the show delay, the layout of the text (measured line
// by line in the tip's font, with margins) and the painting. Its two kinds:
//
// - CompletionTipController (CXInfoTip): the description of the selected
//   completion entry, shown right of the script editor's completion list,
//   level with the list's top; withdrawn with its table entry as soon as
//   the list is closed.
// - ValueTipController (CXInfoTipDebug): the text registered for the
//   window under the mouse, shown below the resting mouse, wrapped to fit
//   the monitor, and hidden once the mouse moves on (watch timer 101).
//
// Text is drawn literally: "&" is a character, not a mnemonic prefix.
// Tips keep to the work area of the monitor nearest their position.

#include "support/draw/DrawSurface.h"
#include "support/tooltip/TipRegion.h"
#include "support/tooltip/TipScreen.h"
#include "support/tooltip/TooltipHost.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class IInfoTipHost {
public:
    virtual ~IInfoTipHost() = default;
    virtual DrawSurface& MeasureSurface() = 0;
    virtual DrawPoint CursorPosition() const = 0;
    virtual TipScreenLayout Screens() const = 0;
    // The window under a screen point, if any.
    virtual std::optional<ToolWindowKey> WindowAt(DrawPoint screen) const = 0;
    // Moves the window to the screen rectangle, on top and without
    // activating it, shaped by the region when there is one, and shows it.
    virtual void ShowWindow(const DrawRect& screenRect, const TipRegion* shape) = 0;
    virtual void HideWindow() = 0;
};

struct InfoTipLayout {
    std::vector<std::u16string> lines;
    int width = 0;  // text width + 24
    int height = 0; // text height + 20
};

class InfoTipController {
public:
    static constexpr int kShowTimer = 100;
    static constexpr int kWatchTimer = 101;
    static constexpr int kWatchPeriod = 500;
    static constexpr Colour kDefaultFrameColour = 0xC8C8C8; // the desktop's scroll-bar colour

    InfoTipController(IInfoTipHost& host, ITipTimers& timers, FontRequest font);
    virtual ~InfoTipController() = default;

    // Sets the window's text, replacing an earlier one.
    void AddTool(ToolWindowKey window, std::u16string text);
    // True when an entry was removed.
    bool RemoveKey(ToolWindowKey window);
    const std::u16string* TextOf(ToolWindowKey window) const;
    // Shows text at point after the show delay; each call postpones it.
    void ShowTip(std::u16string text, DrawPoint point);
    virtual void OnTimer(int id);
    virtual void RelayEvent(const TipMessage& message) = 0;
    // Paints the shown tip on the window's surface.
    virtual void Paint(DrawSurface& target) = 0;
    // The window goes away: the timers stop and the table empties.
    void OnWindowDestroying();
    // Hides the tip; a show that was still waiting is dropped as well.
    void Hide();

    void SetShowDelay(int milliseconds) { m_showDelay = milliseconds; }
    void SetFrameColour(Colour colour) { m_frameColour = colour; }
    const FontRequest& Font() const { return m_font; }
    DrawPoint Position() const { return m_position; }
    const std::u16string& Text() const { return m_text; }
    const InfoTipLayout& Layout() const { return m_layout; }

protected:
    InfoTipLayout LayOut(const std::u16string& text);
    void DrawLines(DrawSurface& target);
    virtual void Place() = 0;

    IInfoTipHost& m_host;
    ITipTimers& m_timers;
    FontRequest m_font;
    Colour m_frameColour = kDefaultFrameColour;
    int m_showDelay = 500;
    DrawPoint m_position;
    std::u16string m_text;
    InfoTipLayout m_layout;
    std::unordered_map<ToolWindowKey, std::u16string> m_table;
};

// The script view's completion list as the completion tip sees it.
class ICompletionListView {
public:
    virtual ~ICompletionListView() = default;
    virtual bool IsAutoCompleteActive() = 0;
    // Screen rectangle of the list, its top at the selected entry.
    virtual DrawRect GetAutoCompleteRect() = 0;
};

struct CompletionViewRef {
    ToolWindowKey window = nullptr; // the view's key in the tip table
    ICompletionListView* view = nullptr;
};

class CompletionTipController : public InfoTipController {
public:
    static constexpr Colour kBackground = 0xD2FFFF;

    CompletionTipController(IInfoTipHost& host, ITipTimers& timers, FontRequest font);

    // The active script view of the main window, if any.
    std::function<std::optional<CompletionViewRef>()> activeView;

    void RelayEvent(const TipMessage& message) override;
    void CancelTip(ToolWindowKey view);
    void Paint(DrawSurface& target) override;

private:
    void Place() override;
};

class ValueTipController : public InfoTipController {
public:
    static constexpr Colour kBackground = 0xBBEDFB;

    ValueTipController(IInfoTipHost& host, ITipTimers& timers, FontRequest font);

    void RelayEvent(const TipMessage& message) override;
    void OnTimer(int id) override;
    void Paint(DrawSurface& target) override;
    const TipRegion& Region() const { return m_region; }
    // The text as it is measured and drawn: wrapped for the cursor's place.
    std::u16string WrappedText(DrawSurface& surface, const std::u16string& text) const;

private:
    void Place() override;

    TipRegion m_region;
    std::u16string m_wrapped;
};

// Breaks text into lines of at most limit columns: a character of code 160
// or above takes two columns, others one; carriage return and line feed
// start a new line. A limit below 1 counts as 1.
std::u16string WrapColumns(std::u16string_view text, int limit);
