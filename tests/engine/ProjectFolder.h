#pragma once

// A temporary project folder for build tests: files are written as UTF-8
// bytes, paths are handed to the engine as UTF-16. Removed at the end.

#include "TestText.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

class ProjectFolder {
public:
    ProjectFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "scrivcore-build-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ProjectFolder(const ProjectFolder&) = delete;
    ProjectFolder& operator=(const ProjectFolder&) = delete;
    ~ProjectFolder()
    {
        std::error_code error;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     error);
        std::filesystem::remove_all(path_, error);
    }

    const std::filesystem::path& path() const { return path_; }
    // The folder as the engine takes it.
    std::u16string text() const { return testtext::fromUtf8(path_.string()); }
    // A file of the folder as the engine names it: folder + "/" + name.
    std::u16string pathOf(std::string_view name) const { return text() + u"/" + testtext::fromUtf8(name); }

    // Writes the bytes to name, which may lie in a subfolder; returns the
    // engine's path of it.
    std::u16string write(std::string_view name, std::string_view bytes) const
    {
        const std::filesystem::path file = path_ / std::string(name);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return pathOf(name);
    }

    std::filesystem::path makeFolder(std::string_view name) const
    {
        const std::filesystem::path folder = path_ / std::string(name);
        std::filesystem::create_directories(folder);
        return folder;
    }

private:
    std::filesystem::path path_;
};

inline std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
