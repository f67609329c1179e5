// Feeds arbitrary bytes to the project file's reader as a ".lmvproj" and
// opens it as a project, then writes and reads a value back. The first byte
// answers the damaged-file prompt (odd: repair). Nothing may crash, and a
// project either opens with sane fields or leaves the previous state.

#include "projects/core/CurrentProject.h"
#include "projects/core/ProjectFile.h"
#include "projects/core/ProjectHost.h"
#include "projects/core/ProjectLoader.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class Prompts final : public IProjectPrompts {
public:
    void ShowMessage(std::u16string_view) override {}
    bool AskYesNo(std::u16string_view) override { return repair; }
    std::optional<std::u16string> ChooseFileToOpen(const OpenFileRequest&) override { return std::nullopt; }
    std::optional<std::u16string> ChooseFolder(std::u16string_view) override { return std::nullopt; }
    bool repair = false;
};

class Host final : public IProjectHost {
public:
    bool IsBusy() const override { return false; }
    void SaveAllDocuments() override {}
    void CloseDocumentsForProjectSwitch() override {}
    void ProjectOpened(std::u16string_view) override {}
    void OpenScriptFile(std::u16string_view) override {}
    void AddToRecentFileList(std::u16string_view) override {}
    void RemoveRecentFile(std::u16string_view) override {}
    void SetFrameTitle(std::u16string_view) override {}
};

const std::filesystem::path& projectFolder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumivaret-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        const std::filesystem::path project = std::filesystem::path(pattern) / "fz";
        std::filesystem::create_directories(project / "fz");
        return project;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::filesystem::path file = projectFolder() / "fz.lmvproj";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    Prompts prompts;
    prompts.repair = (data[0] & 1) != 0;
    Host host;
    CurrentProject project;
    ProjectFile projectFile(project, prompts, [] { return std::u16string(); });
    ProjectLoader loader(project, projectFile, prompts, host);

    if (loader.LoadProject(file.u16string())) {
        const ProjectState state = project.Snapshot();
        if (!state.IsOpen || state.ProjectName != u"fz" || state.KeywordLanguage < 0 || state.KeywordLanguage > 1 ||
            state.EntryFileName.find(u'/') != std::u16string::npos)
            std::abort();
        projectFile.WriteProjectValue(u"VersionInfo", u"ProductName", u"a<b&\"c\"]]>");
        if (projectFile.ReadProjectValue(u"VersionInfo", u"ProductName") != u"a<b&\"c\"]]>")
            std::abort();
    } else if (project.Snapshot().IsOpen || !project.ProjectFile().empty()) {
        std::abort();
    }
    return 0;
}
