#pragma once

// The open project: the values opening a project and the new-project wizard
// fill, and that the editors, the project tree, the build, the backups and
// the upload read. The UI thread replaces them; a worker (compile, build,
// backup) takes a Snapshot() at its start and works on that copy, so a
// project switched meanwhile never mixes into a running job. At start every
// text is empty and every number 0.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

inline constexpr int32_t kApplicationProject = 0; // "LMV"
inline constexpr int32_t kModuleProject = 1;      // "TLL"
inline constexpr int32_t kChineseKeywords = 0;
inline constexpr int32_t kEnglishKeywords = 1;

struct ProjectState {
    std::u16string ProjectDir;       // the project folder
    std::u16string ProjectName;
    std::u16string ProjectFile;      // full path of the ".lmvproj" file
    std::u16string SourceDir;        // <ProjectDir>/<ProjectName>
    std::u16string EntryFilePath;    // <SourceDir>/<EntryFileName>
    std::u16string EntryFileName;    // the project file's EnterFile
    std::u16string PackageExtraItem; // always empty
    std::u16string BuildDir;         // <ProjectDir>/生成
    std::u16string CompileDir;       // <ProjectDir>/编译
    int32_t KeywordLanguage = 0;     // kChineseKeywords or kEnglishKeywords
    bool IsOpen = false;
    int32_t ProjectType = kApplicationProject;
    std::u16string OutputDir;          // where the package or module goes
    // The user chose OutputDir on this machine (the properties pane, the
    // options dialog), as the user's own settings remember it: only such a
    // folder may lie outside the project (ProjectFolderGuard.h).
    bool OutputDirChosen = false;
    std::u16string TllDescriptionText; // the module description file's text
    // Why the module description file was not read when the project
    // opened ("文件太大", "是链接，未读取", ...); empty when it was read or
    // there is none. A module is not built without its description.
    std::u16string TllDescriptionRefusal;
};

class CurrentProject {
public:
    // A copy of every value, taken under the lock.
    ProjectState Snapshot() const;
    // Replaces every value (a failed load puts the previous state back).
    void Restore(const ProjectState& state);

    // Stores the first ten values and marks the project open.
    void SetCurrentProject(std::u16string_view projectDir, std::u16string_view projectName,
                           std::u16string_view projectFile, std::u16string_view sourceDir,
                           std::u16string_view entryFilePath, std::u16string_view entryFileName,
                           std::u16string_view packageExtraItem, std::u16string_view buildDir,
                           std::u16string_view compileDir, int32_t keywordLanguage);

    std::u16string ProjectFile() const;
    void SetProjectFile(std::u16string_view path);
    void SetProjectType(int32_t type);
    // chosenHere: the user chose the folder on this machine.
    void SetOutputDir(std::u16string_view folder, bool chosenHere);
    // The text read or written whole: any earlier refusal is over.
    void SetTllDescriptionText(std::u16string_view text);
    // The description file was not read, for that reason: the text is empty.
    void RefuseTllDescription(std::u16string_view reason);

private:
    mutable std::mutex m_mutex;
    ProjectState m_state;
};
