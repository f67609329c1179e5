/*
 * Runs the life of the tip window. Tools are filed per window, and mouse and key messages come in
 * through RelayEvent. A timer-driven state machine moves from Hidden to Appearing to Shown to
 * Disappearing and back to Hidden. A move onto a filed tool calls SetNewTool, which reaches
 * ShowStep at once or after the initial delay. ShowTool lays out the markup, places the window
 * with PlaceTooltip and KeepInside, builds the region and body bitmap, captures the screen behind
 * and shows the window. m_level is the transparency in percent; fades step it by 20 per tick.
 * OnPaint turns m_pending into m_displayed, which the mouse handling compares against.
 */
#include "support/tooltip/TooltipController.h"

#include "support/draw/PixelHelpers.h"
#include "support/draw/RecordingSurface.h"

#include <algorithm>
#include <cmath>

namespace {

// Chains a repaint after any existing hover callback, so a change of the hovered link redraws the
// tip.
HtmlEnvironment WithRepaintOnHover(HtmlEnvironment environment, std::function<void()> repaint)
{
    auto previous = std::move(environment.hoverChanged);
    environment.hoverChanged = [previous = std::move(previous), repaint = std::move(repaint)](int link) {
        if (previous)
            previous(link);
        repaint();
    };
    return environment;
}

// The pixel mix of one blend step: opacity of the tip over what is below.
void BlendRuns(PixelImage& output, const PixelImage& tip, const std::vector<RegionRun>& runs, int opacityPercent)
{
    // weight is the tip's opacity from 0 to 1; at full opacity the tip pixel is copied with its
    // top byte cleared.
    const double weight = std::clamp(opacityPercent, 0, 100) / 100.0;
    for (const RegionRun& run : runs)
        for (int x = run.left; x < run.right; ++x)
            output.Set(x, run.y,
                       weight >= 1.0 ? tip.At(x, run.y) & 0xFFFFFF
                                     : MixPixels(output.At(x, run.y), tip.At(x, run.y), weight, 1.0 - weight));
}

} // namespace

// The hover hook repaints through the host with level 0, the fully opaque level.
TooltipController::TooltipController(ITooltipHost& host, ITipTimers& timers, HtmlEnvironment environment)
    : m_host(host), m_timers(timers),
      m_drawer(WithRepaintOnHover(std::move(environment), [this] { m_host.Repaint(0); }))
{
}

// Resets shape and margins to their defaults, so styling applied before the window is created
// loses those values; the animation timer runs while the window exists.
void TooltipController::OnWindowCreated()
{
    m_settings.shape = TipShapeSettings{};
    m_settings.marginX = 12;
    m_settings.marginY = 12;
    m_timers.Start(kAnimationTimer, kAnimationPeriod);
}

void TooltipController::OnWindowDestroying()
{
    HideTooltip();
    m_timers.Stop(kAnimationTimer);
}

void TooltipController::SetBorder(Colour colour)
{
    m_settings.hasBorder = true;
    m_settings.borderColour = colour;
    m_settings.borderWidth = 1;
    m_settings.borderHeight = 1;
}

// Tools are keyed by window; a tool with the same rect in that window is replaced, so a window
// holds at most one tool per rectangle.
void TooltipController::AddTool(ToolWindowKey window, const PPToolInfo& tool)
{
    std::vector<PPToolInfo>& list = m_tools[window];
    const auto same = std::find_if(list.begin(), list.end(), [&](const PPToolInfo& t) { return t.rect == tool.rect; });
    if (same != list.end())
        *same = tool;
    else
        list.push_back(tool);
}

bool TooltipController::RelayEvent(const TipMessage& message)
{
    using Kind = TipMessage::Kind;
    // The pending tool's key while it shows belongs to the tip.
    if (m_state == State::Shown && m_pending.keyCode != 0) {
        // The key's down and up are swallowed with true; only the down reaches onKey, and only
        // while the parent exists.
        if ((message.kind == Kind::KeyDown || message.kind == Kind::KeyUp) && message.keyCode == m_pending.keyCode) {
            if (message.kind == Kind::KeyDown && m_host.ParentExists() && onKey)
                onKey(m_pending.keyParam, m_pending.id);
            return true;
        }
        // With F1 as the tool's key, the help request is swallowed too.
        if (message.kind == Kind::HelpKey && m_pending.keyCode == kVirtualKeyF1)
            return true;
    }
    // Without a tip window nothing else is handled and the message goes on to the owner.
    if (!m_host.WindowExists())
        return false;
    // Other keys, buttons, the wheel and double clicks hide the tip at once without a fade; the
    // message is still passed on with false.
    switch (message.kind) {
    case Kind::KeyDown:
    case Kind::SysKeyDown:
    case Kind::NonClientButton:
    case Kind::LeftDouble:
    case Kind::RightDown:
    case Kind::RightUp:
    case Kind::RightDouble:
    case Kind::MiddleDown:
    case Kind::MiddleDouble:
    case Kind::Wheel:
        HideTooltip();
        break;
    case Kind::LeftDown:
        OnLeftDown(message);
        break;
    case Kind::MouseMove:
        OnMouseMove(message);
        break;
    default:
        break;
    }
    return false;
}

// The click is not taken from the owner: an editor under the tip places
// its caret where the user clicked by itself.
void TooltipController::OnLeftDown(const TipMessage& message)
{
    // A link under the click runs before the tip hides; ExecuteLink gets tip-client coordinates.
    if (CursorOverTip(message.screen))
        m_drawer.ExecuteLink(ToClient(message.screen), 0);
    HideTooltip();
}

void TooltipController::OnMouseMove(const TipMessage& message)
{
    // Repeated reports of one position do nothing, so they do not restart timers.
    if (message.screen == m_lastPosition)
        return;
    m_lastPosition = message.screen;
    if (CursorOverTip(message.screen)) {
        // Tips that stay over the tip restart the auto-pop while shown and let the drawer set the
        // link cursor; other tips start fading when the cursor reaches them.
        if (m_displayed.behaviour & kBehaviourStayOverTip) {
            if (m_state == State::Shown)
                StartAutoPop();
            m_drawer.OnSetCursor(ToClient(message.screen));
        } else {
            Pop();
        }
        return;
    }
    const auto found = FindToolWindow(message.screen);
    // Away from every tool, the displayed tool is forgotten so it can show again, any pending show
    // is cancelled and the tip fades.
    if (!found) {
        ForgetDisplayed();
        m_timers.Stop(kShowTimer);
        Pop();
        return;
    }
    // Still on the displayed tool: hide-on-move hides at once and drops every tool, and without
    // forget-on-hide the tip only fades. With forget-on-hide the move goes on to SetNewTool like a
    // move onto another tool.
    if (found->first == m_displayedWindow && found->second.rect == m_displayed.rect) {
        if (m_displayed.behaviour & kBehaviourHideOnMove) {
            HideTooltip();
            RemoveAllTools();
            return;
        }
        if (!(m_displayed.behaviour & kBehaviourForgetOnHide)) {
            Pop();
            return;
        }
    }
    SetNewTool(found->second, found->first);
}

bool TooltipController::CursorOverTip(DrawPoint screen) const
{
    if (!m_hasLayout || !m_host.IsWindowVisible())
        return false;
    const DrawPoint client = ToClient(screen);
    // The bounds are checked first, then the window region, which includes the shadow copy, so the
    // shadow counts as part of the tip.
    return client.x >= 0 && client.y >= 0 && client.x < m_windowSize.cx && client.y < m_windowSize.cy &&
           m_windowRegion.Contains(client.x, client.y);
}

DrawPoint TooltipController::ToClient(DrawPoint screen) const
{
    return {screen.x - m_windowPosition.x, screen.y - m_windowPosition.y};
}

std::optional<std::pair<ToolWindowKey, PPToolInfo>> TooltipController::FindToolWindow(DrawPoint screen) const
{
    const std::optional<ToolWindowHit> hit = m_host.ToolWindowAt(screen);
    if (!hit)
        return std::nullopt;
    const PPToolInfo* tool = FindTool(hit->window, hit->client);
    if (tool == nullptr)
        return std::nullopt;
    // The tool is copied out, since the pointer from FindTool points into m_tools.
    return std::make_pair(hit->window, *tool);
}

const PPToolInfo* TooltipController::FindTool(ToolWindowKey window, DrawPoint client) const
{
    const auto entry = m_tools.find(window);
    if (entry == m_tools.end() || entry->second.empty())
        return nullptr;
    const std::vector<PPToolInfo>& list = entry->second;
    // A window's only tool with an empty rect covers the whole window; otherwise the first tool
    // whose rect holds the point wins.
    if (list.size() == 1 && RectIsEmpty(list.front().rect))
        return &list.front();
    const auto inside =
        std::find_if(list.begin(), list.end(), [&](const PPToolInfo& tool) { return RectContains(tool.rect, client); });
    return inside == list.end() ? nullptr : &*inside;
}

void TooltipController::SetNewTool(const PPToolInfo& tool, ToolWindowKey window)
{
    m_reshowPending = false;
    if (m_state == State::Appearing) {
        m_timers.Stop(kFadeInTimer);
        HideStep();
    } else if (m_state == State::Shown) {
        HideStep();
    }
    m_pendingWindow = window;
    m_pending = tool;
    // When fadeOutTime is 0, HideStep has already reached Hidden here with m_reshowPending false,
    // so the new tool takes the normal delay path below.
    if (m_state != State::Hidden) {
        // A fade-out is running: the new tool follows when it ends.
        m_reshowPending = true;
        // While a fade-out runs, the new tool waits in m_pending, and FadeOutStep shows it when
        // the fade ends, after the initial delay if one is set.
        m_reshowAfterDelay = m_settings.initialDelay != 0;
    } else if (m_settings.initialDelay != 0) {
        m_timers.Start(kShowTimer, m_settings.initialDelay);
    } else {
        ShowStep();
    }
}

void TooltipController::OnTimer(int id)
{
    switch (id) {
    case kShowTimer:
        ShowStep();
        break;
    case kHideTimer:
        HideStep();
        break;
    case kFadeInTimer:
        FadeInStep();
        break;
    case kFadeOutTimer:
        FadeOutStep();
        break;
    case kAnimationTimer:
        AnimationStep();
        break;
    default:
        break;
    }
}

void TooltipController::ShowStep()
{
    // Stopping the show timer makes each show a single shot; a cursor that moved since the last
    // relayed move drops the show.
    m_timers.Stop(kShowTimer);
    if (m_host.CursorPosition() != m_lastPosition) {
        Pop();
        return;
    }
    if (m_state != State::Hidden)
        return;
    m_state = State::Appearing;
    ShowTool(m_lastPosition);
    // With a fade-in the window starts at level 100, set in ShowTool, and FadeInStep lowers it;
    // without one the tip is shown at once and the auto-pop starts.
    if (m_settings.fadeInTime != 0) {
        m_timers.Start(kFadeInTimer, m_settings.fadeInTime);
        return;
    }
    m_state = State::Shown;
    StartAutoPop();
}

void TooltipController::StartAutoPop()
{
    // An auto-pop time of 0 leaves the tip up until something else hides it.
    if (m_settings.autoPopTime != 0)
        m_timers.Start(kHideTimer, m_settings.autoPopTime);
}

void TooltipController::HideStep()
{
    // Show, fade-in and auto-pop timers are stopped so none fires during the fade; a second call
    // while disappearing does nothing.
    m_timers.Stop(kShowTimer);
    m_timers.Stop(kFadeInTimer);
    m_timers.Stop(kHideTimer);
    if (m_state == State::Disappearing)
        return;
    m_state = State::Disappearing;
    if (m_settings.fadeOutTime != 0) {
        m_timers.Start(kFadeOutTimer, m_settings.fadeOutTime);
        return;
    }
    // Without a fade-out the level jumps to 100 and FadeOutStep finishes the hide within this
    // call.
    m_level = 100;
    FadeOutStep();
}

void TooltipController::FadeInStep()
{
    // Example: transparency 0 from level 100 takes five ticks, 80, 60, 40, 20 and 0; the last
    // reaches the tool's transparency and marks the tip shown.
    m_level = m_level > 20 ? m_level - 20 : 0;
    if (m_level <= m_displayed.transparency) {
        m_level = m_displayed.transparency;
        m_timers.Stop(kFadeInTimer);
        m_state = State::Shown;
        StartAutoPop();
    }
    m_host.Repaint(m_level);
}

void TooltipController::FadeOutStep()
{
    // Example: from 0 the level goes 20, 40, 60, 80, and the next tick reaches 100, which ends the
    // fade, hides the window and shows any waiting tool.
    m_level = m_level < 80 ? m_level + 20 : 100;
    if (m_level < 100) {
        m_host.Repaint(m_level);
        return;
    }
    m_timers.Stop(kFadeOutTimer);
    if (m_displayed.behaviour & kBehaviourForgetOnHide)
        ForgetDisplayed();
    m_host.HideWindow();
    m_state = State::Hidden;
    if (m_reshowPending) {
        m_reshowPending = false;
        if (m_reshowAfterDelay)
            m_timers.Start(kShowTimer, m_settings.initialDelay);
        else
            ShowStep();
    }
}

void TooltipController::AnimationStep()
{
    // Animated content repaints only while the tip is fully shown and the drawer reports a change.
    if (m_host.IsWindowVisible() && m_state == State::Shown && m_drawer.AdvanceAnimations())
        m_host.Repaint(m_level);
}

void TooltipController::Pop()
{
    // Starts fading only an appearing or shown tip; a hidden or already disappearing tip is left
    // as it is.
    if (m_state == State::Appearing) {
        m_timers.Stop(kFadeInTimer);
        HideStep();
    } else if (m_state == State::Shown) {
        HideStep();
    }
}

void TooltipController::HideTooltip()
{
    // Hides at once: the state becomes Hidden and each timer id from kShowTimer to kFadeOutTimer
    // is stopped.
    m_state = State::Hidden;
    for (int id = kShowTimer; id <= kFadeOutTimer; ++id)
        m_timers.Stop(id);
    if (m_host.IsWindowVisible()) {
        if (m_displayed.behaviour & kBehaviourForgetOnHide)
            ForgetDisplayed();
        m_host.HideWindow();
    }
}

void TooltipController::CursorLeftTools()
{
    HideTooltip();
    ForgetDisplayed();
    // Resetting m_lastPosition makes the next move count even if it reports the same point.
    m_lastPosition = kNoPosition;
}

void TooltipController::ForgetDisplayed()
{
    // Clearing the displayed window and rect makes the next move onto that tool count as a new
    // tool.
    m_displayedWindow = nullptr;
    m_displayed.rect = DrawRect{};
}

void TooltipController::ApplyDefaults(PPToolInfo& tool) const
{
    // A clear mask bit replaces the field with the controller default; effect and granularity
    // share one bit, and the default transparency is clamped to 0..100.
    if (!(tool.mask & kToolMaskEffect)) {
        tool.effect = m_settings.defaultEffect;
        tool.granularity = static_cast<uint8_t>(m_settings.defaultGranularity);
    }
    if (!(tool.mask & kToolMaskDirection))
        tool.direction = m_settings.defaultDirection;
    if (!(tool.mask & kToolMaskBehaviour))
        tool.behaviour = m_settings.defaultBehaviour;
    if (!(tool.mask & kToolMaskTransparency))
        tool.transparency = static_cast<uint8_t>(std::clamp(m_settings.defaultTransparency, 0, 100));
}

void TooltipController::ShowTool(DrawPoint point)
{
    // Defaults are written into m_pending itself, so the copy taken in OnPaint carries them.
    ApplyDefaults(m_pending);
    const DrawPoint cursor = point;
    std::optional<int> underCursorTop;
    // Offset tips move 10, 10 from the cursor when an owner window lies under it, keeping that
    // window's top to lift the tip later, and 24, 22 otherwise.
    if (m_pending.offsetFromCursor) {
        if (const std::optional<DrawRect> under = m_host.OwnerWindowRectAt(point)) {
            underCursorTop = under->top;
            point = {point.x + 10, point.y + 10};
        } else {
            point = {point.x + 24, point.y + 22};
        }
    }
    if (m_host.WindowExists() && m_settings.notify && onDisplay) {
        // The handler gets the addresses of point and m_pending, and whatever they hold afterwards
        // is what gets laid out.
        TooltipDisplayNotify notify{m_pendingWindow, &point, &m_pending};
        onDisplay(notify);
    }
    m_hasLayout = false;
    // Empty text leaves m_hasLayout false, so nothing is painted and the tip cannot be hovered.
    if (m_pending.text.empty())
        return;

    DrawSize size;
    m_drawer.PrepareOutput(m_host.MeasureSurface(), &m_pending.text, size);
    const int mx = m_settings.marginX;
    const int my = m_settings.marginY;
    DrawRect textRect{mx, my, mx + size.cx, my + size.cy};
    DrawRect bodyRect{0, 0, size.cx + 2 * mx, size.cy + 2 * my};
    // Offset tips get an extra margin: the text's top moves down by my and the body grows by my at
    // the bottom.
    if (m_pending.offsetFromCursor) {
        textRect.top += my;
        bodyRect.bottom += my;
    }
    const TipScreenLayout screens = m_host.Screens();
    m_placement =
        PlaceTooltip(point, m_pending.direction, bodyRect, textRect, m_settings.shape, screens.VirtualScreen());
    // Offset tips are placed by their top-left corner instead of the anchor apex.
    if (m_pending.offsetFromCursor)
        m_placement.anchor = {0, 0};
    const int width = m_placement.window.Width();
    const int height = m_placement.window.Height();
    // Kept on the work area of the monitor the cursor is on, so a tip
    // near the edge between two monitors stays with the cursor.
    point = KeepInside(point, width + 1, height + 1, screens.NearestTo(cursor).work);

    m_region = BuildTipRegion(width, height, m_placement.direction, m_placement.anchor, m_settings.shape);
    // The region reaches one pixel past the window rectangle on the right
    // and at the bottom; the tip is drawn that much larger so its frame
    // is whole on every side.
    m_bodySize = {width + 1, height + 1};
    RenderBody();

    // The window is placed so the apex lands on the point: apex (20, 0) at point (500, 300) puts
    // the window at (480, 300).
    m_windowPosition = {point.x - m_placement.anchor.x, point.y - m_placement.anchor.y};
    // A fading tip starts fully transparent; otherwise it starts at the tool's own transparency.
    m_level = m_settings.fadeInTime != 0 ? 100 : m_pending.transparency;

    m_windowRegion = m_region;
    m_windowSize = m_bodySize;
    // The shadow is the region moved by the shadow offset, and the window grows to hold it: a 201
    // x 101 body with offset 5, 5 gives a 206 x 106 window.
    if (m_settings.shadowOffsetX != 0 || m_settings.shadowOffsetY != 0) {
        m_windowRegion.UniteMoved(m_region, m_settings.shadowOffsetX, m_settings.shadowOffsetY);
        m_windowSize.cx += m_settings.shadowOffsetX;
        m_windowSize.cy += m_settings.shadowOffsetY;
    }
    const DrawRect monitor = screens.NearestTo(m_windowPosition).full;
    // A tip that would run past its monitor's bottom, with an owner window under the cursor, is
    // lifted so its last row is that window's top row.
    if (m_windowPosition.y + m_bodySize.cy > monitor.bottom && underCursorTop)
        m_windowPosition.y = *underCursorTop - m_bodySize.cy + 1;

    // The screen behind is captured before the window shows, so DrawTooltip can blend the shadow
    // and tip over it.
    m_screenBackground = m_host.CaptureScreen(WindowRect());
    m_hasLayout = true;
    m_host.ShowWindow(WindowRect(), m_windowRegion);
}

DrawRect TooltipController::WindowRect() const
{
    return {m_windowPosition.x, m_windowPosition.y, m_windowPosition.x + m_windowSize.cx,
            m_windowPosition.y + m_windowSize.cy};
}

// The background effect over the body, and the strip between the body and
// the window edge on the anchor's side tiled with the body's first inner
// row or column, so the anchor triangle carries the body's colours.
void TooltipController::RenderBody()
{
    const int width = m_bodySize.cx;
    const int height = m_bodySize.cy;
    std::unique_ptr<DrawSurface> canvas = m_host.MakeCanvas(width, height);
    const DrawRect& body = m_placement.bodyRect;
    // Fills the body with the tool's effect and colours, then copies the body row or column next
    // to the strip across the anchor strip.
    m_drawManager.FillBackground(*canvas, body, m_pending.effect, m_pending.colour1, m_pending.colour2,
                                 m_pending.colour3, m_pending.granularity, 5);
    const PixelImage filled = canvas->ReadPixels(0, 0, width, height);
    switch (AnchorSide(m_placement.direction)) {
    case kAnchorSideTop:
        // Top anchor: the strip is rows 0..body.top, tiled with row body.top + 1 of the filled
        // body.
        m_drawManager.TileBlock(*canvas, body.left, 0, body.Width(), body.top, filled, body.left, body.top + 1,
                                body.Width(), 1);
        break;
    case kAnchorSideBottom:
        m_drawManager.TileBlock(*canvas, body.left, body.bottom, body.Width(), height - body.bottom, filled,
                                body.left, body.bottom - 1, body.Width(), 1);
        break;
    case kAnchorSideLeft:
        m_drawManager.TileBlock(*canvas, 0, body.top, body.left, body.Height(), filled, body.left + 1, body.top, 1,
                                body.Height());
        break;
    default:
        m_drawManager.TileBlock(*canvas, body.right, body.top, width - body.right, body.Height(), filled,
                                body.right - 1, body.top, 1, body.Height());
        break;
    }
    // This bitmap is reused by every DrawTooltip call until the next ShowTool.
    m_bodyBitmap = canvas->ReadPixels(0, 0, width, height);
}

void TooltipController::OnPaint(DrawSurface& target)
{
    // Painting is where the pending tool becomes the displayed one, so behaviour checks use the
    // tool last painted.
    MakePendingDisplayed();
    DrawTooltip(target, m_level);
}

void TooltipController::MakePendingDisplayed()
{
    m_displayedWindow = m_pendingWindow;
    m_displayed = m_pending;
}

void TooltipController::DrawTooltip(DrawSurface& target, int level)
{
    level = std::clamp(level, 0, 100);
    if (!m_hasLayout)
        return;
    const int width = m_bodySize.cx;
    const int height = m_bodySize.cy;
    const std::vector<RegionRun> runs = m_region.Runs(width, height);

    std::unique_ptr<DrawSurface> working = m_host.MakeCanvas(width, height);
    working->WritePixels(0, 0, m_bodyBitmap);
    // After drawing, the drawer gets the measure surface back so it keeps no pointer to the canvas
    // that is freed when this call returns.
    if (!m_drawer.PreparedText().empty()) {
        m_drawer.SetSurface(working.get());
        m_drawer.SetMode(CPPHtmlDrawer::kModeDrawing);
        DrawSize drawn;
        m_drawer.DrawHtml(drawn, m_placement.textRect);
        m_drawer.SetSurface(&m_host.MeasureSurface());
    }
    // The border covers the pixels FrameRuns reports, so it follows the rounded corners and the
    // anchor.
    if (m_settings.hasBorder && m_settings.borderWidth > 0 && m_settings.borderHeight > 0)
        for (const RegionRun& run : m_region.FrameRuns(width, height, m_settings.borderWidth, m_settings.borderHeight))
            working->FillRect({run.left, run.y, run.right, run.y + 1}, m_settings.borderColour);
    const PixelImage tip = working->ReadPixels(0, 0, width, height);

    // The composition runs on a plain pixel canvas.
    RecordingSurface output(m_windowSize.cx, m_windowSize.cy);
    if (!m_screenBackground.Empty())
        output.Canvas().Paste(m_screenBackground, 0, 0);
    if (m_settings.shadowOffsetX != 0 || m_settings.shadowOffsetY != 0) {
        // darkest is the shadow grey at level 0: darkness 20 gives 204. At level 50 the grey is
        // 204 + 51 * 50 / 100 = 229, so the shadow fades with the tip, while mask pixels outside
        // the region stay white.
        const int darkest = static_cast<int>(std::lround(255.0 * (100 - m_settings.shadowDarkness) / 100.0));
        const int grey = darkest + (255 - darkest) * level / 100;
        PixelImage mask(width, height, 0x00FFFFFF);
        for (const RegionRun& run : runs)
            for (int x = run.left; x < run.right; ++x)
                mask.Set(x, run.y, MakePixel(grey, grey, grey));
        m_drawManager.PaintShadow(output, m_settings.shadowOffsetX, m_settings.shadowOffsetY, width, height, mask,
                                  m_settings.softShadow, m_settings.shadowBlurX, m_settings.shadowBlurY);
    }
    // The opacity is 100 - level: level 0 copies the tip and level 100 leaves only the background.
    BlendRuns(output.Canvas(), tip, runs, 100 - level);
    // The whole window is written, including the margin that holds the shadow.
    target.WritePixels(0, 0, output.Canvas());
}

bool TooltipController::OnSetCursor(DrawPoint client)
{
    return m_drawer.OnSetCursor(client);
}
