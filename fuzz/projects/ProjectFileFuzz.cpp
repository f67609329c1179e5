// Feeds arbitrary bytes to the project file's reader as a ".lmvproj" and
// opens it as a project, then writes and reads a value back. The first byte
// answers the damaged-file prompt (odd: repair) and, in its other bits,
// plants symbolic links in the project folder as a downloaded project may
// hold them: the build and staging folders, the resource folder, a
// resource file and a resource folder linking to a folder outside, or back
// to itself. A project that opens is then cleaned and packaged. Nothing
// may crash, a project either opens with sane fields or leaves the
// previous state, nothing outside the project is changed, and the archive
// step is only ever handed real files and folders inside the project.

#include "projects/build/ProjectBuilder.h"
#include "projects/core/CurrentProject.h"
#include "projects/core/ProjectFile.h"
#include "projects/core/ProjectHost.h"
#include "projects/core/ProjectLoader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class Prompts final : public IProjectPrompts {
public:
    void ShowMessage(std::u16string_view) override {}
    bool AskYesNo(std::u16string_view) override { return repair; }
    std::optional<std::u16string> ChooseFileToOpen(const OpenFileRequest&) override { return std::nullopt; }
    std::optional<std::u16string> ChooseFolder(std::u16string_view, std::u16string_view) override { return std::nullopt; }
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

namespace fs = std::filesystem;

class Output final : public IBuildOutput {
public:
    void ClearOutput() override {}
    void AddRow(std::u16string_view, bool) override {}
    void Progress(int32_t) override {}
    void ShowMessage(std::u16string_view) override {}
};

const fs::path& projectFolder()
{
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "lumivaret-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        const fs::path project = fs::path(pattern) / "fz";
        fs::create_directories(project / "fz");
        // What a link may point to: a folder outside the project.
        const fs::path outside = fs::path(pattern) / "outside";
        fs::create_directories(outside);
        std::ofstream(outside / "authorized_keys") << "the user's key";
        std::ofstream(outside / "id_rsa") << "private";
        return project;
    }();
    return folder;
}

fs::path outsideFolder()
{
    return projectFolder().parent_path() / "outside";
}

// Every entry of the outside folder with its bytes.
std::map<std::string, std::string> outsideContents()
{
    std::map<std::string, std::string> contents;
    std::error_code error;
    for (fs::recursive_directory_iterator it(outsideFolder(), error), end; !error && it != end; it.increment(error)) {
        std::ifstream in(it->path(), std::ios::binary);
        contents[it->path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return contents;
}

void removeEntry(const fs::path& path)
{
    std::error_code ignored;
    fs::remove_all(path, ignored); // a link is removed, never followed
}

// Replaces the build, staging and resource folders as the bits ask.
void plantLinks(uint8_t bits)
{
    const fs::path project = projectFolder();
    const fs::path resources = project / "fz" / "资源";
    for (const fs::path& entry : {project / "生成", project / "编译", resources})
        removeEntry(entry);
    std::error_code ignored;
    if (bits & 0x02)
        fs::create_directory_symlink(outsideFolder(), project / "生成", ignored);
    if (bits & 0x04)
        fs::create_directory_symlink(outsideFolder(), project / "编译", ignored);
    if (bits & 0x08) {
        fs::create_directory_symlink(outsideFolder(), resources, ignored);
        return;
    }
    fs::create_directories(resources / "web", ignored);
    std::ofstream(resources / "icon.png") << "png";
    if (bits & 0x10)
        fs::create_symlink(outsideFolder() / "id_rsa", resources / "key", ignored);
    if (bits & 0x20)
        fs::create_directory_symlink(".", resources / "web" / "loop", ignored);
    if (bits & 0x40)
        fs::create_directory_symlink(outsideFolder(), resources / "ssh", ignored);
}

// The archive step may only be handed real files and folders inside the
// project; it writes a small file in place of an archive.
BuildTools checkingTools()
{
    BuildTools tools;
    tools.updateArchive = [](std::u16string_view archive, const std::vector<std::u16string>& items) {
        const fs::path root = fs::canonical(projectFolder());
        for (const std::u16string& item : items) {
            const fs::path path(item);
            struct stat status {};
            if (::lstat(path.c_str(), &status) != 0 || S_ISLNK(status.st_mode))
                std::abort();
            const fs::path real = fs::canonical(path);
            if (std::mismatch(root.begin(), root.end(), real.begin(), real.end()).first != root.end())
                std::abort();
        }
        std::ofstream(fs::path(archive), std::ios::binary) << "archive of " << items.size();
        return true;
    };
    return tools;
}

void buildAndClean(CurrentProject& project)
{
    // The build path a project file names may be any folder; the build
    // stays in the project's own build folder here.
    project.SetOutputDir(project.Snapshot().BuildDir);
    Output output;
    ProjectBuilder builder(project.Snapshot(), output, checkingTools());
    builder.CleanOutputs();
    builder.PackageApp();
    builder.CleanOutputs();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const fs::path file = projectFolder() / "fz.lmvproj";
    plantLinks(data[0]);
    const auto outsideBefore = outsideContents();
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
        buildAndClean(project);
    } else if (project.Snapshot().IsOpen || !project.ProjectFile().empty()) {
        std::abort();
    }
    if (outsideContents() != outsideBefore)
        std::abort();
    return 0;
}
