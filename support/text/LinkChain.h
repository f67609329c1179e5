#pragma once

// Where a chain of symbolic links ends. Files the program rewrites through
// a temporary file and a rename must rewrite the file a link points to, so
// that the link stays a link: the temporary goes beside that file and the
// rename lands on it. Header-only, so the engine's module writer and the
// DES file writer share it without another library.

#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The path a chain of symbolic links ends at (the path itself when it is
// no link, or when it does not exist); a link's relative target counts
// from the link's folder. Empty when the chain is too long to be anything
// but a loop, or a link cannot be read.
inline std::string FollowLinkChain(std::string path)
{
    constexpr int kMostLinks = 40;
    for (int followed = 0; followed < kMostLinks; ++followed) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        std::string target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 4096) + 1, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size())
            return {};
        target.resize(static_cast<std::size_t>(length));
        if (target.empty() || target[0] == '/') {
            path = target;
            continue;
        }
        const std::size_t slash = path.rfind('/');
        path = slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
    }
    return {};
}
