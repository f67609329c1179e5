#pragma once

// TooltipController: the logic of the rich tooltip window CPPToolTip,
// without a display. It keeps the tool map, decides from the relayed
// messages which tool is under the mouse, runs the show / fade-in / shown /
// fade-out state machine on the timers 256 to 260, lays the tip out near
// the cursor through the HTML drawer, shapes it, and composes each frame
// (body, text, border, shadow, transparency) on the window's surface.
//
// Timers: 256 show delay, 257 hide (auto-pop), 258 fade-in steps, 259
// fade-out steps, 260 animation every 100 ms while the window exists. The
// host forwards their ticks to OnTimer. Nothing is reported as an error: a
// tool with an empty text runs the state machine on a hidden window, and
// messages relayed while the window does not exist are ignored (except the
// key of a shown tip).

#include "support/draw/DrawManager.h"
#include "support/html/HtmlDrawer.h"
#include "support/tooltip/TipPlacement.h"
#include "support/tooltip/TooltipHost.h"

#include <functional>
#include <map>
#include <vector>

struct TooltipSettings {
    int initialDelay = 400;
    int autoPopTime = 5000;
    int fadeInTime = 0;
    int fadeOutTime = 0;
    int marginX = 12;
    int marginY = 12;
    TipShapeSettings shape;
    int shadowOffsetX = 6;
    int shadowOffsetY = 6;
    int shadowBlurX = 7;
    int shadowBlurY = 7;
    int shadowDarkness = 50; // percent
    bool softShadow = true;
    bool hasBorder = true;
    Colour borderColour = 0x000000; // the desktop's tooltip text colour
    int borderWidth = 1;
    int borderHeight = 1;
    int defaultDirection = kAnchorSideBottom;
    int defaultEffect = 0;
    int defaultGranularity = 0;
    uint32_t defaultBehaviour = 0;
    int defaultTransparency = 0;
    bool notify = false; // send the display notification
};

// The display notification: sent just before a tool is laid out; the
// receiver may move the point and change the record.
struct TooltipDisplayNotify {
    ToolWindowKey window = nullptr;
    DrawPoint* point = nullptr;
    PPToolInfo* tool = nullptr;
};

class TooltipController {
public:
    enum class State { Hidden = 0, Appearing = 1, Shown = 2, Disappearing = 3 };
    static constexpr int kShowTimer = 256;
    static constexpr int kHideTimer = 257;
    static constexpr int kFadeInTimer = 258;
    static constexpr int kFadeOutTimer = 259;
    static constexpr int kAnimationTimer = 260;
    static constexpr int kAnimationPeriod = 100;

    TooltipController(ITooltipHost& host, ITipTimers& timers, HtmlEnvironment environment = {});

    // The window was created: resets corners, margins and anchor to their
    // defaults and starts the animation timer.
    void OnWindowCreated();
    // The window goes away: hides at once and stops the animation timer.
    void OnWindowDestroying();

    void AddTool(ToolWindowKey window, const PPToolInfo& tool);
    void RemoveAllTools() { m_tools.clear(); }
    // True when the message is consumed (the owner then drops it).
    bool RelayEvent(const TipMessage& message);
    void HideTooltip();
    // The owner found out by itself that the cursor left its tools, with no
    // relayed move to tell (a jump, a window put over it): hides at once and
    // forgets the displayed tool and the last relayed position, so the next
    // rest on a tool shows its tip again, even at the very point it left.
    void CursorLeftTools();
    void OnTimer(int id);

    // A system paint: the pending tool becomes the displayed one and the
    // frame is drawn at the current level.
    void OnPaint(DrawSurface& target);
    // What a system paint does besides drawing.
    void MakePendingDisplayed();
    // Composes the frame at a transparency level (percent, capped at 100)
    // onto target, the window's surface at window coordinates.
    void DrawTooltip(DrawSurface& target, int level);
    // The pointer at a client point of the tip: true when it is on a link.
    bool OnSetCursor(DrawPoint client);
    // The application lost the focus: hides at once.
    void OnDeactivateApp() { HideTooltip(); }

    TooltipSettings& Settings() { return m_settings; }
    const TooltipSettings& Settings() const { return m_settings; }
    CPPHtmlDrawer& Drawer() { return m_drawer; }
    void SetBorder(Colour colour);

    std::function<void(TooltipDisplayNotify&)> onDisplay;
    // Posted on key down of the pending tool's key: (keyParam, id).
    std::function<void(int, int)> onKey;

    // What tests and the window read.
    State GetState() const { return m_state; }
    int Level() const { return m_level; }
    const std::map<ToolWindowKey, std::vector<PPToolInfo>>& Tools() const { return m_tools; }
    const PPToolInfo& PendingTool() const { return m_pending; }
    const PPToolInfo& DisplayedTool() const { return m_displayed; }
    ToolWindowKey DisplayedWindow() const { return m_displayedWindow; }
    int FinalDirection() const { return m_placement.direction; }
    const TipPlacement& Placement() const { return m_placement; }
    DrawRect WindowRect() const; // screen rectangle of the shown window, shadow included
    const TipRegion& Region() const { return m_region; }

private:
    void OnMouseMove(const TipMessage& message);
    void OnLeftDown(const TipMessage& message);
    bool CursorOverTip(DrawPoint screen) const;
    std::optional<std::pair<ToolWindowKey, PPToolInfo>> FindToolWindow(DrawPoint screen) const;
    const PPToolInfo* FindTool(ToolWindowKey window, DrawPoint client) const;
    void SetNewTool(const PPToolInfo& tool, ToolWindowKey window);
    void ShowStep();
    void HideStep();
    void FadeInStep();
    void FadeOutStep();
    void AnimationStep();
    void Pop();
    void ShowTool(DrawPoint point);
    void ApplyDefaults(PPToolInfo& tool) const;
    void RenderBody();
    void ForgetDisplayed();
    void StartAutoPop();
    DrawPoint ToClient(DrawPoint screen) const;

    ITooltipHost& m_host;
    ITipTimers& m_timers;
    TooltipSettings m_settings;
    CPPHtmlDrawer m_drawer;
    CPPDrawManager m_drawManager;

    std::map<ToolWindowKey, std::vector<PPToolInfo>> m_tools;
    State m_state = State::Hidden;
    int m_level = 0;
    static constexpr DrawPoint kNoPosition{-1000000, -1000000};
    DrawPoint m_lastPosition = kNoPosition;
    ToolWindowKey m_displayedWindow = nullptr;
    PPToolInfo m_displayed;
    ToolWindowKey m_pendingWindow = nullptr;
    PPToolInfo m_pending;
    bool m_reshowPending = false;
    bool m_reshowAfterDelay = false;

    // The last layout.
    TipPlacement m_placement;
    TipRegion m_region;       // the tip's shape (window coordinates)
    TipRegion m_windowRegion; // with the shadow
    DrawPoint m_windowPosition;
    DrawSize m_windowSize;    // shadow included
    DrawSize m_bodySize;      // without the shadow
    bool m_hasLayout = false;
    PixelImage m_bodyBitmap;
    PixelImage m_screenBackground;
};
