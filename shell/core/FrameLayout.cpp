/*
 * Turns the frame placement into "x,y,width,height,maximised" text and back, fits a saved
 * placement onto the current monitors, checks which pane names a dock perspective holds, and
 * stores or loads the whole layout under the workspace key. LoadFrameLayout returns a layout only
 * when the stored version equals kFrameLayoutVersion and all three stored values read back, the
 * placement passing DecodePlacement's checks. StartPlacement leads to PlaceOnMonitors when a
 * placement was saved and to a centred default size otherwise.
 */
#include "shell/core/FrameLayout.h"

#include "shell/core/SavedAccount.h"

#include "platform/config/ConfigStore.h"
#include "support/text/Utf8Codec.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace {

constexpr std::u16string_view kVersionName = u"FrameLayoutVersion";
constexpr std::u16string_view kPlacementName = u"FramePlacement";
constexpr std::u16string_view kDockingName = u"DockLayout";
constexpr std::u16string_view kGroupsName = u"DockGroups";

constexpr int kMinimumWidth = 200;
constexpr int kMinimumHeight = 150;

} // namespace

std::u16string EncodePlacement(const FramePlacement& placement)
{
    const std::string text = std::to_string(placement.x) + "," + std::to_string(placement.y) + ","
                             + std::to_string(placement.width) + "," + std::to_string(placement.height) + ","
                             + (placement.maximised ? "1" : "0");
    return support::FromUtf8(text);
}

FramePlacement PlaceOnMonitors(const FramePlacement& saved, const std::vector<ScreenArea>& monitors)
{
    // The test point is the middle of the top edge, 10 pixels down: x=100, width=800, y=50 gives
    // (500,60). The bounds are half-open, so a point at area.x + area.width lies outside that
    // area.
    const int topX = saved.x + saved.width / 2;
    const int topY = saved.y + 10;
    const auto holdsTop = [topX, topY](const ScreenArea& area) {
        return topX >= area.x && topX < area.x + area.width && topY >= area.y && topY < area.y + area.height;
    };
    if (monitors.empty() || std::any_of(monitors.begin(), monitors.end(), holdsTop))
        return saved;
    const ScreenArea& primary = monitors.front();
    FramePlacement placed = saved;
    // The size is kept; when the window is larger than the primary monitor, max clamps the offset
    // to 0, so a saved width of 1920 on a 1280-wide primary gives x = primary.x.
    placed.x = primary.x + std::max(0, (primary.width - saved.width) / 2);
    placed.y = primary.y + std::max(0, (primary.height - saved.height) / 2);
    return placed;
}

FramePlacement StartPlacement(const std::optional<FramePlacement>& saved, const std::vector<ScreenArea>& monitors)
{
    if (saved)
        return PlaceOnMonitors(*saved, monitors);
    if (monitors.empty())
        return FramePlacement{0, 0, kDefaultFrameWidth, kDefaultFrameHeight, false};
    const ScreenArea& primary = monitors.front();
    // The default size is clamped to the primary monitor: on 1920x1080 it is 1280x860 at offset
    // (320,110); on 1024x768 it fills the monitor at its origin.
    const int width = std::min(kDefaultFrameWidth, primary.width);
    const int height = std::min(kDefaultFrameHeight, primary.height);
    return FramePlacement{primary.x + (primary.width - width) / 2, primary.y + (primary.height - height) / 2, width,
                          height, false};
}

std::optional<FramePlacement> DecodePlacement(std::u16string_view text)
{
    const std::string narrow = support::ToUtf8(text);
    int values[5] = {};
    const char* at = narrow.data();
    const char* end = narrow.data() + narrow.size();
    // from_chars takes an optional '-' but no '+' or blanks, and each of the first four numbers
    // must be followed by a comma, as in "10,20,800,600,1".
    for (int i = 0; i < 5; ++i) {
        const auto [next, error] = std::from_chars(at, end, values[i]);
        if (error != std::errc())
            return std::nullopt;
        at = next;
        if (i < 4) {
            if (at == end || *at != ',')
                return std::nullopt;
            ++at;
        }
    }
    // Trailing text, a size below 200x150 or a maximised flag other than 0 or 1 rejects the text;
    // negative x and y are accepted, since monitors left of or above the primary have negative
    // coordinates.
    if (at != end || values[2] < kMinimumWidth || values[3] < kMinimumHeight || (values[4] != 0 && values[4] != 1))
        return std::nullopt;
    return FramePlacement{values[0], values[1], values[2], values[3], values[4] == 1};
}

bool PerspectiveNamesPanes(std::u16string_view perspective, const std::vector<std::u16string>& paneNames)
{
    // The perspective is "layout2|name=...;caption=...;...|name=...|dock_size(...)".
    std::set<std::u16string> named;
    // Only a "name=" at the start or right after '|' counts, so one that follows ';' or is the end
    // of a longer key is skipped; each name runs to the next ';' or '|', or to the end.
    for (std::size_t at = perspective.find(u"name="); at != std::u16string_view::npos;
         at = perspective.find(u"name=", at + 5)) {
        if (at > 0 && perspective[at - 1] != u'|')
            continue;
        const std::size_t start = at + 5;
        const std::size_t stop = perspective.find_first_of(u";|", start);
        // When no ';' or '|' follows, stop is npos and substr takes the rest of the text.
        named.insert(std::u16string(perspective.substr(start, stop == std::u16string_view::npos ? stop : stop - start)));
    }
    // The comparison is of sets: order is ignored and duplicate names collapse, so a perspective
    // naming one pane twice still matches a list that holds it once.
    return named == std::set<std::u16string>(paneNames.begin(), paneNames.end());
}

void SaveFrameLayout(const FrameLayout& layout)
{
    using platform::ConfigStore;
    // All four values are written each time, and no write result is checked or returned.
    ConfigStore::WriteInt(RegistryKey::kWorkspace, kVersionName, kFrameLayoutVersion);
    ConfigStore::WriteValue(RegistryKey::kWorkspace, kPlacementName, EncodePlacement(layout.placement));
    ConfigStore::WriteValue(RegistryKey::kWorkspace, kDockingName, layout.docking);
    ConfigStore::WriteValue(RegistryKey::kWorkspace, kGroupsName, layout.groups);
}

std::optional<FrameLayout> LoadFrameLayout()
{
    using platform::ConfigStore;
    // A version that differs in either direction, older or newer, discards the whole stored
    // layout.
    if (ConfigStore::ReadInt(RegistryKey::kWorkspace, kVersionName) != kFrameLayoutVersion)
        return std::nullopt;
    // A missing placement reads as empty text, which DecodePlacement rejects, so the layout is
    // then not loaded.
    const auto placement = DecodePlacement(ConfigStore::ReadValue(RegistryKey::kWorkspace, kPlacementName).value_or(u""));
    const auto docking = ConfigStore::ReadValue(RegistryKey::kWorkspace, kDockingName);
    const auto groups = ConfigStore::ReadValue(RegistryKey::kWorkspace, kGroupsName);
    if (!placement || !docking || !groups)
        return std::nullopt;
    return FrameLayout{*placement, *docking, *groups};
}
