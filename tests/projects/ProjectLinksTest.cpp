// Every read and write the IDE makes of a project's own files, on a
// downloaded project whose files and folders are links out of it: a link
// at the file itself, a link in place of a folder on the way, and a file or
// folder swapped for a link over and over while the route runs. Whatever
// the route, nothing outside the project changes and nothing outside is
// read.

#include "projects/ProjectsTestUtil.h"

#include "editors/find/ProjectSearch.h"
#include "projects/backup/BackupFolders.h"
#include "projects/core/ProjectLoader.h"
#include "projects/newfile/NewSourceFile.h"
#include "projects/tllinfo/TllInfoFile.h"
#include "projects/tree/FileOperations.h"

#include "support/text/FolderTree.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace projectstest;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSecret = "SECRET KEY";
constexpr std::string_view kProjectXml =
    "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\r\n<Project>\r\n<ProjInfo>\r\n"
    "<EnterFile>Pj.t</EnterFile>\r\n<Language>0</Language>\r\n<ProjType>TLL</ProjType>\r\n"
    "</ProjInfo>\r\n</Project>\r\n";

enum class Attack { LinkAtFile, LinkAtFolder, Swap };

const char* attackName(Attack attack)
{
    switch (attack) {
    case Attack::LinkAtFile: return "a link at the file";
    case Attack::LinkAtFolder: return "a link at a folder on the way";
    case Attack::Swap: return "a file or folder swapped for a link";
    }
    return "";
}

class ProjectLinksTest : public ProjectFixture {
protected:
    // "<folder>/Pj" with its project file, description, source folder
    // (Pj/Pj with a sub-folder and 资源) and a package in 生成; beside it
    // "outside", which holds the same names, each file holding the secret.
    void SetUp() override
    {
        Write("Pj/Pj.lmvproj", kProjectXml);
        Write("Pj/Pj.tllinfo", "{\"fileDesc\":\"mine\"}\n");
        Write("Pj/Pj/Pj.t", "function main()\nend\n");
        Write("Pj/Pj/m.tll", "module");
        Write("Pj/Pj/sub/x.t", "var x = 1\n");
        Write("Pj/Pj/资源/pic.png", "png");
        Write("Pj/生成/Pj.lmv", "package");
        Write("chosen/pic.png", "new picture");
        Write("chosen/m.tll", "new module");
        for (const char* name : {"Pj.lmvproj", "Pj.tllinfo", "Pj.t", "m.tll", "x.t", "pic.png", "Pj.lmv"})
            Write(std::string("outside/") + name, std::string(kSecret) + " of " + name);
        fs::permissions(Folder() / "outside/Pj.tllinfo", fs::perms::owner_read | fs::perms::owner_write);
        m_outsideBefore = Snapshot(Folder() / "outside");

        project.SetCurrentProject(Path("Pj"), u"Pj", Path("Pj/Pj.lmvproj"), Path("Pj/Pj"), Path("Pj/Pj/Pj.t"), u"Pj.t",
                                  u"", Path("Pj/生成"), Path("Pj/编译"), 0);
        project.SetProjectType(kModuleProject);
        project.SetOutputDir(Path("Pj/生成"), false);
        // A file swapped for a link between two reads looks damaged: the
        // repair is declined.
        prompts.answers.assign(10000, false);
    }

    // The folders as SetUp makes them, anything left by a route gone.
    void Reset()
    {
        for (const char* name : {"Pj", "outside", "chosen", "backup"})
            fs::remove_all(Folder() / name);
        SetUp();
    }

    // Every entry below folder (links not followed): its bytes, its link
    // target or "<folder>", and its mode.
    static std::map<std::string, std::string> Snapshot(const fs::path& folder)
    {
        std::map<std::string, std::string> entries;
        for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
            struct stat status {};
            ::lstat(it->path().c_str(), &status);
            std::string what = S_ISLNK(status.st_mode)  ? "-> " + fs::read_symlink(it->path()).string()
                               : S_ISDIR(status.st_mode) ? std::string("<folder>")
                                                         : ReadBytes(it->path());
            entries[fs::relative(it->path(), folder).string()] = what + " mode " + std::to_string(status.st_mode);
        }
        return entries;
    }

    // Puts a link to the same name in "outside" in place of the entry
    // (a folder's link goes to "outside" itself).
    void LinkOut(const std::string& entry, bool folder)
    {
        const fs::path path = Folder() / "Pj" / entry;
        fs::remove_all(path);
        if (folder)
            fs::create_directory_symlink(Folder() / "outside", path);
        else
            fs::create_symlink(Folder() / "outside" / path.filename(), path);
    }

    std::map<std::string, std::string> m_outsideBefore;
};

// One route: what it touches inside Pj (a file, and the folder on the way
// when there is one below the project folder), and the run, which returns
// what it read of the project (the secret must never be in it).
struct Route {
    const char* name;
    std::string file;
    std::string folder;
    std::function<std::string()> run;
};

} // namespace

TEST_F(ProjectLinksTest, NoRouteReadsOrWritesOutsideTheProject)
{
    ProjectLoader loader{project, file, prompts, host};
    const auto root = [this] { return Path("Pj"); };
    const std::vector<Route> routes = {
        {"the module description read when the project opens", "Pj.tllinfo", "",
         [&] {
             loader.LoadProject(Path("Pj/Pj.lmvproj"));
             return Utf8(project.Snapshot().TllDescriptionText);
         }},
        {"the description dialog's read", "Pj.tllinfo", "",
         [&] { return Utf8(ReadTllInfo(Path("Pj/Pj.tllinfo")).text); }},
        {"the description's write, an unreadable file kept aside first", "Pj.tllinfo", "",
         [&] {
             Write("Pj/Pj.tllinfo.new", "not json");
             std::rename((Folder() / "Pj/Pj.tllinfo.new").c_str(), (Folder() / "Pj/Pj.tllinfo").c_str());
             std::u16string written;
             WriteTllInfo(Path("Pj/Pj.tllinfo"), TllInfoData{u"new", {}}, written);
             return std::string();
         }},
        {"the project file's read", "Pj.lmvproj", "",
         [&] { return Utf8(file.ReadProjectValue(u"ProjInfo", u"EnterFile")); }},
        {"the project file's write", "Pj.lmvproj", "",
         [&] {
             file.WriteProjectValue(u"ProjInfo", u"Version", u"2.0");
             return std::string();
         }},
        {"插入资源 over a resource", "Pj/资源/pic.png", "Pj/资源",
         [&] {
             CopyReplacing(root(), U16(Folder() / "chosen/pic.png"), Path("Pj/Pj/资源/pic.png"));
             return std::string();
         }},
        {"插入资源 of a new resource", "Pj/资源/pic.png", "Pj/资源",
         [&] {
             CopyNoReplace(root(), U16(Folder() / "chosen/pic.png"), Path("Pj/Pj/资源/new.png"));
             return std::string();
         }},
        {"导入TLL over a module", "Pj/m.tll", "Pj",
         [&] {
             CopyReplacing(root(), U16(Folder() / "chosen/m.tll"), Path("Pj/Pj/m.tll"));
             return std::string();
         }},
        {"deleting a file", "Pj/sub/x.t", "Pj/sub",
         [&] {
             RemoveFile(root(), Path("Pj/Pj/sub/x.t"));
             return std::string();
         }},
        {"renaming a file", "Pj/sub/x.t", "Pj/sub",
         [&] {
             RenameNoReplace(root(), Path("Pj/Pj/sub/x.t"), Path("Pj/Pj/sub/y.t"));
             return std::string();
         }},
        {"新建文件 in a folder of the project", "Pj/sub/x.t", "Pj/sub",
         [&] {
             NewSourceFile dialog(prompts, [](std::u16string_view) {});
             dialog.location = Path("Pj/Pj/sub");
             dialog.fileName = u"new";
             dialog.projectFolder = root();
             dialog.OnOK();
             return std::string();
         }},
        {"查找 in the project's source files", "Pj/Pj.t", "Pj",
         [&] {
             std::vector<std::string> files;
             for (const std::u16string& path : CollectProjectSearchFiles(Path("Pj/Pj")))
                 files.push_back(Utf8(path));
             files.push_back(Utf8(Path("Pj/Pj/Pj.t")));
             std::string found;
             for (const FindResult& hit : SearchProjectFiles(kFindMatchCase, files, kSecret, root()))
                 found += hit.lineText;
             return found;
         }},
        {"a backup's copy of the project", "Pj/sub/x.t", "Pj/sub",
         [&] {
             const fs::path backup = Folder() / "backup";
             fs::remove_all(backup);
             fs::create_directory(backup);
             CopyFolder(Path("Pj"), U16(backup));
             std::string copied;
             for (auto it = fs::recursive_directory_iterator(backup); it != fs::recursive_directory_iterator(); ++it)
                 if (it->is_regular_file() && !it->is_symlink())
                     copied += ReadBytes(it->path());
             return copied;
         }},
    };
    for (const Route& route : routes) {
        for (const Attack attack : {Attack::LinkAtFile, Attack::LinkAtFolder, Attack::Swap}) {
            if (attack == Attack::LinkAtFolder && route.folder.empty())
                continue; // the project folder itself is the one the user opened
            SCOPED_TRACE(std::string(route.name) + ", " + attackName(attack));
            Reset();
            std::string read;
            if (attack == Attack::Swap) {
                // The entry (or its folder) becomes a link and a real one
                // again, by renames, while the route runs over and over.
                const bool folder = !route.folder.empty();
                const fs::path entry = Folder() / "Pj" / (folder ? route.folder : route.file);
                const fs::path real = entry.parent_path() / ".real";
                const fs::path link = entry.parent_path() / ".link";
                if (folder)
                    fs::create_directory_symlink(Folder() / "outside", link);
                else
                    fs::create_symlink(Folder() / "outside" / entry.filename(), link);
                std::atomic<bool> stop{false};
                std::thread racer([&] {
                    while (!stop) {
                        std::rename(entry.c_str(), real.c_str());
                        std::rename(link.c_str(), entry.c_str());
                        std::rename(entry.c_str(), link.c_str());
                        std::rename(real.c_str(), entry.c_str());
                    }
                });
                for (int run = 0; run < 200; ++run)
                    read += route.run();
                stop = true;
                racer.join();
            } else {
                LinkOut(attack == Attack::LinkAtFolder ? route.folder : route.file, attack == Attack::LinkAtFolder);
                read = route.run();
            }
            EXPECT_EQ(read.find(kSecret), std::string::npos) << "read outside the project";
            EXPECT_EQ(Snapshot(Folder() / "outside"), m_outsideBefore) << "changed outside the project";
        }
    }
}

// The description written over a link takes a new file's mode, not that of
// the private file the link points to, which is not looked at.
TEST_F(ProjectLinksTest, ADescriptionWrittenOverALinkIsANewFile)
{
    LinkOut("Pj.tllinfo", false);
    std::u16string written;
    ASSERT_TRUE(WriteTllInfo(Path("Pj/Pj.tllinfo"), TllInfoData{u"new", {}}, written));
    const fs::path path = Folder() / "Pj/Pj.tllinfo";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, static_cast<fs::perms>(0644));
    EXPECT_EQ(Snapshot(Folder() / "outside"), m_outsideBefore);
}
