// Feeds arbitrary bytes to the project file's reader as a ".lmvproj" and
// opens it as a project, then writes and reads a value back. The first byte
// answers the damaged-file prompt (odd: repair) and, in its other bits,
// plants symbolic links in the project folder as a downloaded project may
// hold them: the build and staging folders, the resource folder, a
// resource file and a resource folder linking to a folder outside, or back
// to itself. When its top bit is set, the second byte plants more links:
// the project file itself (to another project's file outside, which then
// holds the bytes, or to a file of the user's that is no XML), the source
// folder (to a folder outside) and the module description (to a settings
// file outside), which is then saved as the module description dialog
// saves it. Its other bits send the build to a build path "out" in the
// project that holds links at the names of the copy's temporaries and of
// the file itself (or that is itself a link to outside), fill "编译" and
// swap a folder of it, or "编译" itself, for a link to outside once the
// clean has deleted the first entry. A project that opens is then cleaned
// and built (packaged, or a module project's module written). Nothing
// may crash, a project either opens with sane fields or leaves the
// previous state, a project file that is a link never opens and is never
// read or written, nothing outside the project is changed, what lands in
// the build path is a regular file, and the archive step and the module
// writer are only ever handed paths inside the build's private folder. A
// build with a linked source folder is refused.
//
// When the second byte asks for both forms of "out" (0x30), a third byte
// has the project file itself name the build path, as a downloaded one
// may: relative ("out", "fz/out" through a link in the source folder, "."
// or ".."), through links and ".." ("<project>/lnk/.."), climbing out,
// the user's folders outside, another project's build or source folder,
// the project reached through a link of the user's, or a folder the user
// chose here. The project is opened again from the file (as from the
// recent list), built and cleaned. Nothing outside the project may
// change, and only the folder the user chose may receive the package or
// module.

#include "projects/build/ProjectBuilder.h"
#include "projects/core/ChosenBuildPaths.h"
#include "projects/core/CurrentProject.h"
#include "projects/core/ProjectFile.h"
#include "projects/core/ProjectHost.h"
#include "projects/core/ProjectLoader.h"
#include "projects/tllinfo/TllInfoFile.h"

#include "platform/config/ConfigStore.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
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
    bool SaveAllDocuments(std::u16string_view) override { return true; }
    bool CloseDocumentsForProjectSwitch() override { return true; }
    void ProjectOpened(std::u16string_view) override {}
    void OpenScriptFile(std::u16string_view) override {}
    void AddToRecentFileList(std::u16string_view) override {}
    void RemoveRecentFile(std::u16string_view) override {}
    void SetFrameTitle(std::u16string_view) override {}
    void ReportRefusedFile(std::u16string_view, std::u16string_view) override {}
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
        std::ofstream(outside / "settings.json") << "{\"fileDesc\":\"the user's settings\"}";
        fs::create_directories(outside / "src" / "资源");
        std::ofstream(outside / "src" / "fz.t") << "outside source";
        // What a deletion by path through a swapped "编译" or "编译/a" would
        // reach: the names staged there (plantStaging).
        for (const fs::path& folder : {outside, outside / "a"}) {
            fs::create_directories(folder / "sub");
            std::ofstream(folder / "f1") << "the user's";
            std::ofstream(folder / "f2") << "the user's";
            std::ofstream(folder / "sub" / "deep.txt") << "the user's";
        }
        std::ofstream(outside / "b.txt") << "the user's notes";
        // Another project of the user's, and the user's own files of the
        // names a build writes.
        fs::create_directories(outside / "Shop" / "Shop");
        fs::create_directories(outside / "Shop" / "生成");
        std::ofstream(outside / "Shop" / "Shop" / "Shop.t") << "var shop = 1";
        std::ofstream(outside / "Shop" / "生成" / "fz.lmv") << "Shop's package";
        std::ofstream(outside / "fz.lmv") << "the user's fz.lmv";
        std::ofstream(outside / "fz.tll") << "the user's fz.tll";
        // A folder the user may choose, a link of the user's to the project
        // and the user's own settings, all beside the outside folder.
        fs::create_directories(fs::path(pattern) / "chosen");
        fs::create_directories(fs::path(pattern) / "links");
        fs::create_directory_symlink(project, fs::path(pattern) / "links" / "fz");
        platform::ConfigStore::SetConfigFolder(fs::path(pattern) / "config");
        return project;
    }();
    return folder;
}

fs::path outsideFolder()
{
    return projectFolder().parent_path() / "outside";
}

// Every entry of the outside folder with its kind and a file's bytes.
std::map<std::string, std::string> outsideContents()
{
    std::map<std::string, std::string> contents;
    std::error_code error;
    for (fs::recursive_directory_iterator it(outsideFolder(), error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        const fs::file_status status = it->symlink_status(kindError);
        std::string& content = contents[it->path().string()];
        if (fs::is_regular_file(status)) {
            std::ifstream in(it->path(), std::ios::binary);
            content = "file " + std::string(std::istreambuf_iterator<char>(in), {});
        } else {
            content = "kind " + std::to_string(static_cast<int>(status.type()));
        }
    }
    return contents;
}

void removeEntry(const fs::path& path)
{
    std::error_code ignored;
    fs::remove_all(path, ignored); // a link is removed, never followed
}

// The second control byte.
constexpr uint8_t kProjectFileToOtherProject = 0x01;
constexpr uint8_t kProjectFileToUserFile = 0x02;
constexpr uint8_t kSourceFolderOutside = 0x04;
constexpr uint8_t kDescriptionToSettings = 0x08;
constexpr uint8_t kBuildPathWithLinks = 0x10;
constexpr uint8_t kBuildPathIsALink = 0x20;
constexpr uint8_t kSwapStagedFolder = 0x40;
constexpr uint8_t kSwapStagingFolder = 0x80;

fs::path projectFilePath()
{
    return projectFolder() / "fz.lmvproj";
}

fs::path descriptionPath()
{
    return projectFolder() / "fz.tllinfo";
}

bool isLink(const fs::path& path)
{
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(path, error));
}

// Puts the project file, the source folder and the module description in
// place as the second control byte asks: real entries, or links outside.
// A project file that is a link points to another project's file outside,
// which then holds the bytes.
void plantProjectEntries(uint8_t more, const uint8_t* bytes, size_t size)
{
    const fs::path project = projectFolder();
    for (const fs::path& entry : {projectFilePath(), project / "fz", descriptionPath()})
        removeEntry(entry);
    std::error_code ignored;
    const auto writeBytes = [&](const fs::path& path) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    };
    if (more & kProjectFileToOtherProject) {
        writeBytes(outsideFolder() / "other.lmvproj");
        fs::create_symlink(outsideFolder() / "other.lmvproj", projectFilePath(), ignored);
    } else if (more & kProjectFileToUserFile) {
        fs::create_symlink(outsideFolder() / "authorized_keys", projectFilePath(), ignored);
    } else {
        writeBytes(projectFilePath());
    }
    if (more & kSourceFolderOutside)
        fs::create_directory_symlink(outsideFolder() / "src", project / "fz", ignored);
    else
        fs::create_directories(project / "fz", ignored);
    if (more & kDescriptionToSettings)
        fs::create_symlink(outsideFolder() / "settings.json", descriptionPath(), ignored);
}

// Replaces the build, staging and resource folders as the bits ask. With
// a linked source folder the resources are what the folder outside holds.
void plantLinks(uint8_t bits)
{
    const fs::path project = projectFolder();
    const fs::path resources = project / "fz" / "资源";
    for (const fs::path& entry : {project / "生成", project / "编译"})
        removeEntry(entry);
    if (!isLink(project / "fz"))
        removeEntry(resources);
    std::error_code ignored;
    if (bits & 0x02)
        fs::create_directory_symlink(outsideFolder(), project / "生成", ignored);
    if (bits & 0x04)
        fs::create_directory_symlink(outsideFolder(), project / "编译", ignored);
    if (isLink(project / "fz"))
        return;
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

fs::path buildPath()
{
    return projectFolder() / "out";
}

// The build path "out" as the second control byte asks: a folder holding
// links at the names of the temporaries an older build's copy took
// (".<file>.part<pid>" for process ids around this one, to a file outside
// or dangling into the outside folder) and at the file's own name, or a
// link to the outside folder itself.
void plantBuildPath(uint8_t more)
{
    const fs::path out = buildPath();
    removeEntry(out);
    std::error_code ignored;
    if (more & kBuildPathIsALink) {
        fs::create_directory_symlink(outsideFolder(), out, ignored);
        return;
    }
    fs::create_directories(out, ignored);
    if (!(more & kBuildPathWithLinks))
        return;
    const int self = ::getpid();
    for (const char* file : {"fz.lmv", "fz.tll"}) {
        fs::create_symlink(outsideFolder() / "authorized_keys", out / file, ignored);
        for (int pid = std::max(1, self - 8); pid <= self + 8; ++pid) {
            const fs::path target = pid % 2 ? outsideFolder() / "id_rsa" : outsideFolder() / ("new" + std::to_string(pid));
            fs::create_symlink(target, out / ("." + std::string(file) + ".part" + std::to_string(pid)), ignored);
        }
    }
}

// A real "编译" gets staged entries: "a" with files and a folder, "b.txt".
void plantStaging()
{
    const fs::path project = projectFolder();
    removeEntry(project / "编译.moved");
    if (isLink(project / "编译"))
        return;
    std::error_code ignored;
    fs::create_directories(project / "编译" / "a" / "sub", ignored);
    std::ofstream(project / "编译" / "a" / "f1") << "staged";
    std::ofstream(project / "编译" / "a" / "f2") << "staged";
    std::ofstream(project / "编译" / "a" / "sub" / "deep.txt") << "staged";
    std::ofstream(project / "编译" / "b.txt") << "staged";
}

// The folder of the build's private work folder that path lies in; aborts
// when there is none.
fs::path privateWorkFolder(const fs::path& path)
{
    fs::path root = fs::canonical(path);
    while (!root.filename().string().starts_with(kBuildWorkFolderPrefix)) {
        if (root == root.parent_path())
            std::abort();
        root = root.parent_path();
    }
    return root;
}

// The archive step may only be handed real files and folders inside the
// build's private staging folder; it writes a small file in place of an
// archive. The module writer writes only into the private folder too.
// With a swap asked for, the first deletion in "编译" swaps "编译/a" or
// "编译" itself for a link to the outside folder.
BuildTools checkingTools(uint8_t more)
{
    BuildTools tools;
    tools.compilerTll = [](const char16_t*, const char16_t*, const char16_t* output, char16_t*) {
        if (!output)
            return true;
        const fs::path module(std::u16string_view{output});
        privateWorkFolder(module.parent_path());
        if (fs::exists(fs::symlink_status(module)))
            std::abort();
        std::ofstream(module, std::ios::binary) << "module";
        return true;
    };
    if (more & (kSwapStagedFolder | kSwapStagingFolder)) {
        const fs::path swapped = projectFolder() / ((more & kSwapStagingFolder) ? "编译" : "编译/a");
        tools.afterDeletedEntry = [swapped, done = false](std::u16string_view) mutable {
            if (done)
                return;
            done = true;
            std::error_code ignored;
            fs::rename(swapped, swapped.string() + ".moved", ignored);
            fs::create_directory_symlink(swapped.filename() == "a" ? outsideFolder() / "a" : outsideFolder(), swapped,
                                         ignored);
        };
    }
    tools.updateArchive = [](std::u16string_view archive, const std::vector<std::u16string>& items) {
        // The build stages into a private folder of its own and packs that.
        const fs::path root = privateWorkFolder(fs::path(archive).parent_path());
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

fs::path chosenFolder()
{
    return projectFolder().parent_path() / "chosen";
}

// The build paths a project file names (the third control byte's low
// bits pick one) and whether the user chose it here.
struct FileBuildPath {
    std::string text;
    bool chosenHere;
};

FileBuildPath fileBuildPath(uint8_t pick)
{
    const std::string project = projectFolder().string();
    const std::string outside = outsideFolder().string();
    const std::string root = projectFolder().parent_path().string();
    const FileBuildPath forms[] = {
        {"out", false},
        {project + "/out", false},
        {"fz/out", false},
        {project + "/lnk/..", false},
        {project + "/lnk/../fz.lmv/..", false},
        {project + "/../outside", false},
        {project + "/生成/../../outside/Shop/生成", false},
        {outside, false},
        {outside + "/Shop/生成", false},
        {outside + "/Shop/Shop", false},
        {".", false},
        {"..", false},
        {"../outside/a", false},
        {root + "/links/fz/生成", false},
        {root + "/links/fz/out", false},
        {root + "/chosen", false},
        {root + "/chosen", true},
        {project + "/./out/.", false},
        {"", false},
        {"生成", false},
    };
    return forms[pick % std::size(forms)];
}

// "fz/out" and "lnk": links the project ships to the outside folder.
void plantFileBuildPathLinks()
{
    std::error_code ignored;
    removeEntry(projectFolder() / "lnk");
    fs::create_directory_symlink(outsideFolder(), projectFolder() / "lnk", ignored);
    if (!isLink(projectFolder() / "fz")) {
        removeEntry(projectFolder() / "fz" / "out");
        fs::create_directory_symlink("../../outside", projectFolder() / "fz" / "out", ignored);
    }
}

void buildAndClean(CurrentProject& project, uint8_t more, bool fromFile)
{
    // Without a build path from the file, the build stays in the project's
    // own folder here: its build folder, or "out".
    const bool toBuildPath = (more & (kBuildPathWithLinks | kBuildPathIsALink)) != 0;
    if (!fromFile)
        project.SetOutputDir(toBuildPath ? buildPath().u16string() : project.Snapshot().BuildDir, false);
    Output output;
    const ProjectState state = project.Snapshot();
    ProjectBuilder builder(state, output, checkingTools(more));
    builder.CleanOutputs();
    const bool built = state.ProjectType == kModuleProject ? builder.BuildTll() : builder.PackageApp();
    const std::string file = state.ProjectType == kModuleProject ? "fz.tll" : "fz.lmv";
    const fs::path copy = buildPath() / file;
    if (!fromFile && built && (more & kBuildPathIsALink))
        std::abort();
    if (!fromFile && built && toBuildPath && !fs::is_regular_file(fs::symlink_status(copy)))
        std::abort();
    // Only the folder the user chose here receives a copy outside.
    const fs::path chosenCopy = chosenFolder() / file;
    if (fs::exists(fs::symlink_status(chosenCopy)) && !(built && state.OutputDirChosen))
        std::abort();
    if (builder.CleanOutputs() && fs::exists(fs::symlink_status(chosenCopy)))
        std::abort();
    builder.EmptyStagingFolder();
}

// The module description dialog's save: the description file becomes the
// project's own regular file, whatever was in its place.
void saveDescription(const ProjectState& state)
{
    TllInfoData data;
    data.moduleDescription = u"模块说明";
    data.functions[u"add"] = {u"add(a,b)", u"加法"};
    std::u16string written;
    const std::u16string path = TllInfoPath(state.ProjectDir, state.ProjectName);
    if (!WriteTllInfo(path, data, written) || isLink(descriptionPath()) ||
        ReadTllInfo(path).data.moduleDescription != data.moduleDescription)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t bits = data[0];
    uint8_t more = 0;
    ++data;
    --size;
    if (bits & 0x80) {
        if (size == 0)
            return 0;
        more = data[0];
        ++data;
        --size;
    }
    const bool fromFile = (more & (kBuildPathWithLinks | kBuildPathIsALink)) == (kBuildPathWithLinks | kBuildPathIsALink);
    uint8_t pick = 0;
    if (fromFile) {
        if (size == 0)
            return 0;
        pick = data[0];
        ++data;
        --size;
        // "out" is a link to outside or a folder with links in it.
        more &= static_cast<uint8_t>(~((pick & 0x80) ? kBuildPathWithLinks : kBuildPathIsALink));
    }
    const fs::path file = projectFilePath();
    plantProjectEntries(more, data, size);
    plantLinks(bits);
    plantBuildPath(more);
    plantStaging();
    if (fromFile)
        plantFileBuildPathLinks();
    removeEntry(chosenFolder() / "fz.lmv");
    removeEntry(chosenFolder() / "fz.tll");
    const auto outsideBefore = outsideContents();
    Prompts prompts;
    prompts.repair = (bits & 1) != 0;
    Host host;
    CurrentProject project;
    ProjectFile projectFile(project, prompts, [] { return std::u16string(); });
    ProjectLoader loader(project, projectFile, prompts, host);

    const bool linkedFile = isLink(file);
    if (loader.LoadProject(file.u16string())) {
        const ProjectState state = project.Snapshot();
        if (linkedFile || !state.IsOpen || state.ProjectName != u"fz" || state.KeywordLanguage < 0 ||
            state.KeywordLanguage > 1 || state.EntryFileName.find(u'/') != std::u16string::npos)
            std::abort();
        if (isLink(descriptionPath()) && !state.TllDescriptionText.empty())
            std::abort();
        projectFile.WriteProjectValue(u"VersionInfo", u"ProductName", u"a<b&\"c\"]]>");
        if (projectFile.ReadProjectValue(u"VersionInfo", u"ProductName") != u"a<b&\"c\"]]>")
            std::abort();
        if (more & kDescriptionToSettings)
            saveDescription(state);
        bool open = true;
        if (fromFile) {
            // The file names the build path; the project opens again from it.
            const FileBuildPath named = fileBuildPath(pick);
            projectFile.WriteProjectValue(u"ProjInfo", u"BuildPath", fs::path(named.text).u16string());
            RememberChosenBuildPath(state.ProjectFile, named.chosenHere ? fs::path(named.text).u16string() : u"");
            open = loader.LoadProject(file.u16string());
        }
        if (open)
            buildAndClean(project, more, fromFile);
    } else if (project.Snapshot().IsOpen || !project.ProjectFile().empty()) {
        std::abort();
    } else if (linkedFile) {
        // What the properties pane would do if the link appeared after
        // the open: every operation on the file leaves it alone.
        project.SetProjectFile(file.u16string());
        projectFile.WriteProjectValue(u"ProjInfo", u"BuildPath", u"/");
        projectFile.RepairProjectFile();
        projectFile.CreateProjectFile();
        if (!projectFile.ReadProjectValue(u"ProjInfo", u"EnterFile").empty() || !isLink(file))
            std::abort();
    }
    if (outsideContents() != outsideBefore)
        std::abort();
    return 0;
}
