#pragma once

// The names of the debugger link's shared objects, formed from one id
// string, in one place for the engine, the IDE and the runner host. The
// IDE's id is "debuger" followed by its process id; the record in the
// "/FMap<id>" object is CMyDebugInfor (CMyDebugManager.h).

#include <string>
#include <string_view>

#include <sys/stat.h>
#include <sys/types.h>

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

// The link's objects live where every local user may create names, so
// another user could make them first and then pause the run and read its
// files and lines. An object is used only when it belongs to the user of
// the process and nobody else may write it; the IDE creates its objects
// exclusively with mode 0600.
inline bool IsPrivateLinkObject(const struct stat& status, uid_t user)
{
    return status.st_uid == user && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The file behind the POSIX named semaphore "/name" (the C library keeps
// it in /dev/shm as "sem.name"), where its owner and mode can be read.
inline std::string SemaphoreFilePath(std::string_view name)
{
    if (name.starts_with('/'))
        name.remove_prefix(1);
    return "/dev/shm/sem." + std::string(name);
}

// The id of the IDE whose process id is given.
inline std::string IdeDebugId(long processId)
{
    return std::string(kDebugIdPrefix) + std::to_string(processId);
}

} // namespace scriv
