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
    const int topX = saved.x + saved.width / 2;
    const int topY = saved.y + 10;
    const auto holdsTop = [topX, topY](const ScreenArea& area) {
        return topX >= area.x && topX < area.x + area.width && topY >= area.y && topY < area.y + area.height;
    };
    if (monitors.empty() || std::any_of(monitors.begin(), monitors.end(), holdsTop))
        return saved;
    const ScreenArea& primary = monitors.front();
    FramePlacement placed = saved;
    placed.x = primary.x + std::max(0, (primary.width - saved.width) / 2);
    placed.y = primary.y + std::max(0, (primary.height - saved.height) / 2);
    return placed;
}

FramePlaceKeeper::FramePlaceKeeper(const FramePlacement& place) : m_place(place) {}

bool FramePlaceKeeper::Mapped(const FramePlacement& now, bool buttonHeld, Clock::time_point when)
{
    const bool first = !m_mappedAt;
    if (first)
        m_mappedAt = when;
    return Answer(now, buttonHeld, when, first);
}

bool FramePlaceKeeper::Reported(const FramePlacement& now, bool buttonHeld, Clock::time_point when)
{
    return Answer(now, buttonHeld, when, false);
}

bool FramePlaceKeeper::PlacementOver(Clock::time_point when) const
{
    return m_mappedAt && m_lastReportAt && !m_answerOnItsWay && when - *m_lastReportAt >= kPlacedAfterQuiet;
}

bool FramePlaceKeeper::Settled(Clock::time_point when) const
{
    return m_done || PlacementOver(when);
}

bool FramePlaceKeeper::Answer(const FramePlacement& now, bool buttonHeld, Clock::time_point when, bool map)
{
    if (m_done)
        return false;
    // The map itself is the window manager's; what comes a quiet moment
    // after the report before it is not.
    const bool placementOver = !map && PlacementOver(when);
    m_lastReportAt = when;
    m_answerOnItsWay = false;
    if (m_mappedAt)
        ++m_reportsAfterMap;
    // A maximised frame has the place the user or the window manager chose,
    // and a held button means the user is moving or sizing the frame.
    const bool settled = m_mappedAt && (m_reportsAfterMap > kReportsAfterMap || when - *m_mappedAt > kAfterMap);
    if (now.maximised || buttonHeld || settled || placementOver) {
        m_done = true;
        return false;
    }
    const auto samePlace = [](const FramePlacement& one, const FramePlacement& other) {
        return one.x == other.x && one.y == other.y && one.width == other.width && one.height == other.height;
    };
    const bool again = m_answered && samePlace(now, *m_answered);
    m_answered.reset();
    if (samePlace(now, m_place))
        return false;
    // The same place reported once more: the asked place is on its way.
    if (again) {
        m_answered = now;
        return false;
    }
    if (m_restores >= kMaxRestores) {
        m_done = true;
        return false;
    }
    ++m_restores;
    m_answered = now;
    m_answerOnItsWay = true;
    return true;
}

std::optional<FramePlacement> DecodePlacement(std::u16string_view text)
{
    const std::string narrow = support::ToUtf8(text);
    int values[5] = {};
    const char* at = narrow.data();
    const char* end = narrow.data() + narrow.size();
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
    if (at != end || values[2] < kMinimumWidth || values[3] < kMinimumHeight || (values[4] != 0 && values[4] != 1))
        return std::nullopt;
    return FramePlacement{values[0], values[1], values[2], values[3], values[4] == 1};
}

bool PerspectiveNamesPanes(std::u16string_view perspective, const std::vector<std::u16string>& paneNames)
{
    // The perspective is "layout2|name=...;caption=...;...|name=...|dock_size(...)".
    std::set<std::u16string> named;
    for (std::size_t at = perspective.find(u"name="); at != std::u16string_view::npos;
         at = perspective.find(u"name=", at + 5)) {
        if (at > 0 && perspective[at - 1] != u'|')
            continue;
        const std::size_t start = at + 5;
        const std::size_t stop = perspective.find_first_of(u";|", start);
        named.insert(std::u16string(perspective.substr(start, stop == std::u16string_view::npos ? stop : stop - start)));
    }
    return named == std::set<std::u16string>(paneNames.begin(), paneNames.end());
}

void SaveFrameLayout(const FrameLayout& layout)
{
    using platform::ConfigStore;
    ConfigStore::WriteInt(RegistryKey::kWorkspace, kVersionName, kFrameLayoutVersion);
    ConfigStore::WriteValue(RegistryKey::kWorkspace, kPlacementName, EncodePlacement(layout.placement));
    ConfigStore::WriteValue(RegistryKey::kWorkspace, kDockingName, layout.docking);
    ConfigStore::WriteValue(RegistryKey::kWorkspace, kGroupsName, layout.groups);
}

std::optional<FrameLayout> LoadFrameLayout()
{
    using platform::ConfigStore;
    if (ConfigStore::ReadInt(RegistryKey::kWorkspace, kVersionName) != kFrameLayoutVersion)
        return std::nullopt;
    const auto placement = DecodePlacement(ConfigStore::ReadValue(RegistryKey::kWorkspace, kPlacementName).value_or(u""));
    const auto docking = ConfigStore::ReadValue(RegistryKey::kWorkspace, kDockingName);
    const auto groups = ConfigStore::ReadValue(RegistryKey::kWorkspace, kGroupsName);
    if (!placement || !docking || !groups)
        return std::nullopt;
    return FrameLayout{*placement, *docking, *groups};
}
