#pragma once

// The names of the debugger link's shared objects, formed from one id
// string, in one place for the engine, the IDE and the runner host. The
// IDE's id is "debuger" followed by its process id; the record in the
// "/FMap<id>" object is CMyDebugInfor (CMyDebugManager.h).

#include <string>
#include <string_view>

namespace scriv {

inline constexpr std::string_view kDebugIdPrefix = "debuger";

struct DebugLinkNames {
    std::string resume; // "/LibE<id>": POSIX named semaphore, created by the IDE
    std::string paused; // "/WinE<id>": POSIX named semaphore, created by the IDE
    std::string record; // "/FMap<id>": shared memory, created by the runner host
    std::string text;   // "/FMap<id>Text": shared memory, created by the engine
};

// The names for an id given as UTF-8.
inline DebugLinkNames DebugLinkNamesFor(std::string_view id)
{
    const std::string key(id);
    return {"/LibE" + key, "/WinE" + key, "/FMap" + key, "/FMap" + key + "Text"};
}

// The id of the IDE whose process id is given.
inline std::string IdeDebugId(long processId)
{
    return std::string(kDebugIdPrefix) + std::to_string(processId);
}

} // namespace scriv
