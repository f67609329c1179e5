/*
 * Runs the two text tip popups against an abstract host and abstract timers. A trigger calls
 * ShowTip, which stores the text and position and restarts the show timer. When that timer fires,
 * the subclass's Place lays the text out with LayOut, keeps the tip inside the nearest monitor's
 * work area and asks the host to show the window. The subclass's Paint then fills the background
 * and frame and calls DrawLines. Completion tips follow the completion list on key and mouse
 * events. Value tips follow the window under the cursor, and once shown they are polled by the
 * watch timer until the cursor moves.
 */
#include "support/controls/InfoTipController.h"

#include <algorithm>

namespace {

// Fewer columns than this right of the cursor and the value tip wraps at
// the monitor's width instead (and is moved left to fit).
constexpr int kMinimumColumns = 16;

std::vector<std::u16string> SplitLines(const std::u16string& text)
{
    // Starting with one empty line means an empty text still yields one line. A trailing break
    // adds an empty last line, and CR LF counts as a single break.
    std::vector<std::u16string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

} // namespace

std::u16string WrapColumns(std::u16string_view text, int limit)
{
    limit = std::max(limit, 1);
    std::u16string out;
    int column = 0;
    for (const char16_t c : text) {
        // The break is inserted before a character once the count has reached the limit, so a wide
        // character can overshoot: with limit 3, "ab" followed by a wide character reaches column
        // 4 before the next break.
        if (column >= limit) {
            out += u"\r\n";
            column = 0;
        }
        // A line break in the text restarts the count, and the break itself is copied through
        // unchanged.
        if (c == u'\r' || c == u'\n')
            column = 0;
        else
            column += c >= 160 ? 2 : 1;
        out += c;
    }
    return out;
}

// ---- InfoTipController ----

InfoTipController::InfoTipController(IInfoTipHost& host, ITipTimers& timers, FontRequest font)
    : m_host(host), m_timers(timers), m_font(std::move(font))
{
}

void InfoTipController::AddTool(ToolWindowKey window, std::u16string text)
{
    // Assigning replaces any earlier text for the same window.
    m_table[window] = std::move(text);
}

bool InfoTipController::RemoveKey(ToolWindowKey window)
{
    return m_table.erase(window) != 0;
}

const std::u16string* InfoTipController::TextOf(ToolWindowKey window) const
{
    const auto found = m_table.find(window);
    return found == m_table.end() ? nullptr : &found->second;
}

void InfoTipController::ShowTip(std::u16string text, DrawPoint point)
{
    m_position = point;
    m_text = std::move(text);
    // Restarting the single show timer postpones any show still waiting, so only the last text and
    // point of a burst of triggers are shown.
    m_timers.Start(kShowTimer, m_showDelay);
}

void InfoTipController::OnTimer(int id)
{
    if (id != kShowTimer)
        return;
    // The timer is stopped before placing so the tip is placed once per show rather than on every
    // tick.
    m_timers.Stop(kShowTimer);
    Place();
}

void InfoTipController::OnWindowDestroying()
{
    m_timers.Stop(kShowTimer);
    m_timers.Stop(kWatchTimer);
    // Unlike Hide, this does not ask the host to hide the window.
    m_table.clear();
}

void InfoTipController::Hide()
{
    m_timers.Stop(kShowTimer);
    m_timers.Stop(kWatchTimer);
    m_host.HideWindow();
}

InfoTipLayout InfoTipController::LayOut(const std::u16string& text)
{
    DrawSurface& surface = m_host.MeasureSurface();
    surface.SelectFont(m_font);
    InfoTipLayout layout;
    layout.lines = SplitLines(text);
    int textWidth = 0;
    for (const std::u16string& line : layout.lines)
        textWidth = std::max(textWidth, surface.GetTextExtent(line).cx);
    const int textHeight = static_cast<int>(layout.lines.size()) * surface.GetTextMetrics().height;
    layout.width = textWidth + 24;
    layout.height = textHeight + 20;
    return layout;
}

void InfoTipController::DrawLines(DrawSurface& target)
{
    target.SelectFont(m_font);
    const int lineHeight = target.GetTextMetrics().height;
    // Lines start 6 pixels in and 5 down, one line height apart.
    int y = 5;
    for (const std::u16string& line : m_layout.lines) {
        target.DrawText({6, y}, line, kBlack, nullptr);
        y += lineHeight;
    }
}

// ---- CompletionTipController ----

CompletionTipController::CompletionTipController(IInfoTipHost& host, ITipTimers& timers, FontRequest font)
    : InfoTipController(host, timers, std::move(font))
{
}

void CompletionTipController::RelayEvent(const TipMessage& message)
{
    using Kind = TipMessage::Kind;
    // Right and middle presses hide the tip; only key events and mouse moves can update it, and
    // every other message is ignored.
    switch (message.kind) {
    case Kind::RightDown:
    case Kind::MiddleDown:
        Hide();
        return;
    case Kind::KeyDown:
    case Kind::KeyUp:
    case Kind::MouseMove:
        break;
    default:
        return;
    }
    // Without an active view, or without a registered text for it, nothing changes. A closed
    // completion list withdraws both its table entry and the tip.
    const std::optional<CompletionViewRef> active = activeView ? activeView() : std::nullopt;
    if (!active || active->view == nullptr)
        return;
    const std::u16string* text = TextOf(active->window);
    if (text == nullptr)
        return;
    if (!active->view->IsAutoCompleteActive()) {
        CancelTip(active->window);
        return;
    }
    const DrawRect list = active->view->GetAutoCompleteRect();
    // The tip is anchored at the list's right edge, 10 above its top; Place adds those 10 back, so
    // the tip ends up level with the list's top entry.
    ShowTip(*text, {list.right, list.top - 10});
}

void CompletionTipController::CancelTip(ToolWindowKey view)
{
    RemoveKey(view);
    Hide();
}

void CompletionTipController::Place()
{
    m_layout = LayOut(m_text);
    // The window is 12 narrower and 10 shorter than the layout, which leaves margins of 12 across
    // and 10 down.
    const int width = m_layout.width - 12;
    const int height = m_layout.height - 10;
    DrawPoint at{m_position.x, m_position.y + 10};
    at = KeepInside(at, width, height, m_host.Screens().NearestTo(at).work);
    m_host.ShowWindow({at.x, at.y, at.x + width, at.y + height}, nullptr);
}

void CompletionTipController::Paint(DrawSurface& target)
{
    // The client area has the same size as in Place; it is filled first and then framed with
    // one-pixel lines on all four sides.
    const DrawRect client{0, 0, m_layout.width - 12, m_layout.height - 10};
    target.FillRect(client, kBackground);
    target.FillRect({client.left, client.top, client.right, client.top + 1}, m_frameColour);
    target.FillRect({client.left, client.bottom - 1, client.right, client.bottom}, m_frameColour);
    target.FillRect({client.left, client.top, client.left + 1, client.bottom}, m_frameColour);
    target.FillRect({client.right - 1, client.top, client.right, client.bottom}, m_frameColour);
    DrawLines(target);
}

// ---- ValueTipController ----

ValueTipController::ValueTipController(IInfoTipHost& host, ITipTimers& timers, FontRequest font)
    : InfoTipController(host, timers, std::move(font))
{
}

void ValueTipController::RelayEvent(const TipMessage& message)
{
    using Kind = TipMessage::Kind;
    // Any button press hides the tip; only a mouse move can lead to a new one.
    switch (message.kind) {
    case Kind::LeftDown:
    case Kind::RightDown:
    case Kind::MiddleDown:
        Hide();
        return;
    case Kind::MouseMove:
        break;
    default:
        return;
    }
    const DrawPoint cursor = m_host.CursorPosition();
    // If the cursor has not moved, the current tip and any waiting show are kept. Any movement
    // hides the tip, stops both timers, and starts over for the window now under the cursor.
    if (cursor == m_position)
        return;
    Hide();
    const std::optional<ToolWindowKey> window = m_host.WindowAt(cursor);
    if (!window)
        return;
    if (const std::u16string* text = TextOf(*window))
        ShowTip(*text, cursor);
}

void ValueTipController::OnTimer(int id)
{
    // While a tip is shown, the watch timer polls every 500 ms, so a moved cursor hides the tip
    // even when no mouse message reaches the controller.
    if (id == kWatchTimer) {
        if (m_host.CursorPosition() != m_position)
            Hide();
        return;
    }
    InfoTipController::OnTimer(id);
}

// Wrapped to the space between the cursor and the right edge of the
// monitor under it, measured in the text's average character width.
std::u16string ValueTipController::WrappedText(DrawSurface& surface, const std::u16string& text) const
{
    if (text.empty())
        return text;
    surface.SelectFont(m_font);
    // The average is the text's extent divided by its UTF-16 length. A zero or negative average
    // leaves the text unwrapped, which also keeps the divisions below from dividing by zero.
    const int average = surface.GetTextExtent(text).cx / static_cast<int>(text.size());
    if (average <= 0)
        return text;
    const DrawPoint cursor = m_host.CursorPosition();
    const DrawRect work = m_host.Screens().NearestTo(cursor).work;
    // For example, work right 1920, cursor x 1700 and average 8 give 27 columns. At cursor x 1850
    // only 8 columns fit, which is fewer than 16, so the work area's full width counts instead:
    // 1920 / 8 = 240 when its width is 1920.
    int limit = (work.right - cursor.x) / average;
    if (limit < kMinimumColumns)
        limit = std::max(work.Width() / average, kMinimumColumns);
    return WrapColumns(text, limit);
}

void ValueTipController::Place()
{
    m_wrapped = WrappedText(m_host.MeasureSurface(), m_text);
    m_layout = LayOut(m_wrapped);
    const int w = m_layout.width;
    const int h = m_layout.height;
    m_region = TipRegion();
    // The shape is a rounded rectangle 8 smaller than the layout in each direction. The window is
    // 25 taller than the layout and is shown 10 below the point that was kept inside the work
    // area.
    m_region.AddRoundRect({0, 0, w - 8, h - 8}, 12, 10);
    const DrawPoint at = KeepInside(m_position, w, h + 25, m_host.Screens().NearestTo(m_position).work);
    m_host.ShowWindow({at.x, at.y + 10, at.x + w, at.y + 10 + h + 25}, &m_region);
    // The watch starts only once the tip is actually shown.
    m_timers.Start(kWatchTimer, kWatchPeriod);
}

void ValueTipController::Paint(DrawSurface& target)
{
    const int w = m_layout.width;
    const int h = m_layout.height;
    // Both passes cover only the region's runs over the full window size: the background first,
    // then a one-pixel frame. Pixels outside the rounded shape are never painted.
    for (const RegionRun& run : m_region.Runs(w, h + 25))
        target.FillRect({run.left, run.y, run.right, run.y + 1}, kBackground);
    for (const RegionRun& run : m_region.FrameRuns(w, h + 25, 1, 1))
        target.FillRect({run.left, run.y, run.right, run.y + 1}, m_frameColour);
    DrawLines(target);
}
