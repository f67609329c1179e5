#pragma once

// Helpers of the packaging tool's tests: 7-Zip's own listing of an archive
// (the independent check of what the runner wrote) and small file helpers.

#include "support/SupportTestUtil.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace packertest {

struct ArchiveListing {
    std::string type;
    std::set<std::string> paths;
};

// Runs "7zz l -slt" on the archive and collects its type and entry paths.
inline ArchiveListing ListArchive(const std::filesystem::path& archive)
{
    ArchiveListing listing;
    const std::string command = "LC_ALL=C.UTF-8 7zz l -slt -- '" + archive.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return listing;
    char line[4096];
    bool inEntries = false;
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        if (text == "----------")
            inEntries = true;
        else if (!inEntries && text.starts_with("Type = "))
            listing.type = text.substr(7);
        else if (inEntries && text.starts_with("Path = "))
            listing.paths.insert(text.substr(7));
    }
    ::pclose(pipe);
    return listing;
}

inline std::set<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace packertest
