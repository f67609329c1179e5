#pragma once

// One build of a project's source folder into a program: pass 1 outlines
// every source and registers the exports of every module, so that names
// defined in other files are known; pass 2 compiles every source into the
// program. The caller holds the compile lock and has emptied the
// TLL-function map.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class TRunManager;

// A file of the folder: its name as engine text, which the naming rules
// and the messages use, and its path as the file system spells it, by
// which it is read (a name that is no UTF-8 does not survive the text).
struct FolderFile {
    std::u16string name;
    std::filesystem::path path;
};

// The files of a folder (no subfolders, no pipes or devices) in UTF-16
// code-unit order of their names: both passes see the same files in the
// same order whatever the file system yields. An entry whose kind cannot
// be told, such as a link to nothing, is listed: reading it fails the
// build instead of leaving it out unseen. A folder that cannot be listed
// gives no files.
std::vector<FolderFile> sortedFolderFiles(const std::u16string& folder);

// A source: at least 3 units and ending in ".t", case-sensitively.
bool isSourceFileName(const std::u16string& name);
// A module: at least 5 units and ending in ".tll", case-sensitively.
bool isModuleFileName(const std::u16string& name);

class FolderBuild {
public:
    // A null folder counts as empty; a null error buffer receives nothing.
    FolderBuild(const char16_t* folder, TRunManager& program, char16_t* errorBuffer);

    // Appends every compiled source, each followed by LF, to sources: the
    // sources part of a module.
    void collectSources(std::u16string* sources) { sources_ = sources; }

    // Both passes. False with the error in the caller's buffer.
    bool run();

private:
    std::u16string pathOf(const std::u16string& name) const;
    // Pass 1: outlines of the sources, exports of the modules.
    bool outlineAndRegister(const std::vector<FolderFile>& files);
    // Pass 2.
    bool compileSources(const std::vector<FolderFile>& files);
    // The file's text; nothing, with the failure reported, when it cannot
    // be read.
    std::optional<std::u16string> readFile(const FolderFile& file);
    void report(const char16_t* text);

    std::u16string folder_;
    TRunManager& program_;
    char16_t* errorBuffer_;
    std::u16string* sources_ = nullptr;
};
