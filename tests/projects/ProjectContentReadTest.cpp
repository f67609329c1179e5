// Every route that reads a project's content, over a downloaded project
// that holds what no project of the user's would: a named pipe under a
// source's or a module's name, a source that is a link to a file outside,
// a source folder that is a link, a link to a folder inside the project,
// and a deep chain of folders. A route reads the regular files, never
// waits on a pipe (a watchdog opens the pipe's other end when a route is
// still running after its deadline, and the case fails), never reads
// through a link and ends on the deep chain.

#include "projects/BuildTestUtil.h"
#include "projects/TreeTestDoubles.h"

#include "editors/find/ProjectSearch.h"
#include "editors/navigation/ReferenceSearch.h"
#include "editors/script/ScriptSearch.h"
#include "projects/tree/ProjectTree.h"

#include "support/text/FolderTree.h"

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace buildtest;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSecret = "SECRET";
constexpr std::string_view kMine = "needle";

enum class Kind {
    Regular,
    PipeSource,
    PipeModule,
    LinkToOutside,
    SourceFolderLink,
    LinkToFolderInside,
    DeepFolder,
    HugeSource,
    HugeModule,
    DeviceSource,
};

struct KindCase {
    Kind kind;
    const char* name;
    bool readsMine; // the project's own x.t holds "needle" and is read
};

constexpr KindCase kKinds[] = {
    {Kind::Regular, "a regular source x.t", true},
    {Kind::PipeSource, "a named pipe x.t", false},
    {Kind::PipeModule, "a named pipe m.tll", true},
    {Kind::LinkToOutside, "x.t a link to a file outside", false},
    {Kind::SourceFolderLink, "the source folder a link", false},
    {Kind::LinkToFolderInside, "a link to a folder inside", true},
    {Kind::DeepFolder, "a chain of 300 folders", true},
};

struct Route {
    const char* name;
    bool showsContent; // what it returns holds the text it read
    std::function<std::string(const ProjectState&)> run;
    bool stopsAtPipe = false; // a pipe ends the whole route (with its row)
};

std::string Joined(const std::vector<std::u16string>& rows)
{
    std::string text;
    for (const std::u16string& row : rows)
        text += Utf8(row) + "\n";
    return text;
}

class ProjectContentReadTest : public BuildFixture {
protected:
    // The example "Greeting" with its own x.t; then the kind's attack.
    ProjectState Make(Kind kind)
    {
        ProjectState state = CopyExample("Greeting", kApplicationProject);
        const fs::path source = Folder() / "Greeting/Greeting";
        Write(source / "x.t", "var needle = 1\n");
        Write(Folder() / "outside/x.t", "var SECRET = 1\n");
        Write(Folder() / "outside/Greeting.t", "var SECRET = 2\n");
        switch (kind) {
        case Kind::Regular:
            break;
        case Kind::PipeSource:
            fs::remove(source / "x.t");
            EXPECT_EQ(::mkfifo((source / "x.t").c_str(), 0600), 0);
            m_pipes.push_back(source / "x.t");
            break;
        case Kind::PipeModule:
            EXPECT_EQ(::mkfifo((source / "m.tll").c_str(), 0600), 0);
            m_pipes.push_back(source / "m.tll");
            break;
        case Kind::LinkToOutside:
            fs::remove(source / "x.t");
            fs::create_symlink(Folder() / "outside/x.t", source / "x.t");
            break;
        case Kind::SourceFolderLink:
            fs::rename(source, Folder() / "Greeting/real");
            fs::create_directory_symlink(Folder() / "outside", source);
            break;
        case Kind::LinkToFolderInside:
            Write(source / "sub/y.t", "var inner = 1\n");
            fs::create_directory_symlink(source / "sub", source / "looped");
            fs::create_directory_symlink(source, source / "sub/back");
            break;
        // Sparse: 4 GB that take no room, as a tar archive restores them.
        case Kind::HugeSource:
            fs::resize_file(source / "x.t", 4ULL << 30);
            break;
        case Kind::HugeModule:
            Write(source / "m.tll", "");
            fs::resize_file(source / "m.tll", 4ULL << 30);
            break;
        // A device with the numbers of /dev/null (a root's tar restores it).
        case Kind::DeviceSource:
            fs::remove(source / "x.t");
            EXPECT_EQ(::mknod((source / "x.t").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
            break;
        case Kind::DeepFolder: {
            fs::path deep = source;
            for (int level = 0; level < 300; ++level)
                deep /= "d";
            Write(deep / "deep.t", "var deepest = 1\n");
            break;
        }
        }
        return state;
    }

    // Runs the route with a deadline; a route still running then is
    // waiting on a pipe: the pipe's other end is opened so that it ends.
    std::string RunWatched(const Route& route, const ProjectState& state, bool& blocked)
    {
        auto running = std::async(std::launch::async, [&] { return route.run(state); });
        blocked = running.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
        while (running.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            for (const fs::path& pipe : m_pipes) {
                const int end = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (end >= 0)
                    ::close(end);
            }
        }
        return running.get();
    }

    std::vector<fs::path> m_pipes;
};

std::string TreeText(const ProjectState& state)
{
    projectstest::TableSymbols symbols;
    projectstest::RecordingTreeHost host;
    ProjectTree tree{[state] { return state; }, symbols, host};
    tree.FillProjectTree();
    std::string text;
    for (const TreeNodeId node : tree.Model().InTreeOrder())
        text += Utf8(tree.Model().Node(node).text) + "\n";
    return text + Joined(host.refused);
}

// The files a search route takes, with x.t named even when the listing
// left it out: a pipe made after the listing is reached by its name.
std::vector<std::u16string> SearchFiles(const ProjectState& state, std::vector<std::u16string> listed)
{
    listed.push_back(JoinPath(state.SourceDir, u"x.t"));
    listed.push_back(JoinPath(state.SourceDir, u"m.tll"));
    return listed;
}

std::vector<std::string> Narrow(const std::vector<std::u16string>& paths)
{
    std::vector<std::string> narrow;
    for (const std::u16string& path : paths)
        narrow.push_back(Utf8(path));
    return narrow;
}

} // namespace

TEST_F(ProjectContentReadTest, EveryRouteReadsOnlyTheProjectsRegularFilesAndNeverWaits)
{
    const std::vector<Route> routes = {
        {"project open: the tree's checksums, outlines and module exports", true, TreeText},
        {"F4 find all references", true,
         [](const ProjectState& state) {
             std::vector<std::u16string> files;
             std::vector<std::u16string> refused;
             CollectReferenceFiles(state.SourceDir + u"/", files, &refused);
             files = SearchFiles(state, files);
             std::string text = Joined(refused);
             for (const std::u16string word : {u"needle", u"SECRET"})
                 for (const ReferenceHit& hit : SearchFilesForReferences(files, word, state.ProjectDir))
                     text += Utf8(hit.path) + ": " + hit.lineText + "\n";
             return text;
         }},
        {"查找全部 in the project", true,
         [](const ProjectState& state) {
             const std::vector<std::string> files = Narrow(SearchFiles(state, CollectProjectSearchFiles(state.SourceDir)));
             std::string text;
             for (const char* word : {"needle", "SECRET"})
                 for (const FindResult& hit : SearchProjectFiles(kFindMatchCase, files, word, state.ProjectDir))
                     text += hit.path + ": " + hit.lineText + "\n";
             return text;
         }},
        {"查找下一个 and 全部替换 in the project", true,
         [](const ProjectState& state) {
             const std::vector<std::string> files = Narrow(SearchFiles(state, CollectProjectSearchFiles(state.SourceDir)));
             std::string text;
             for (const char* word : {"needle", "SECRET"})
                 for (const FindResult& hit : FindInFiles(files, word, Utf8(state.ProjectDir)))
                     text += hit.path + ": " + word + "\n";
             return text;
         }},
        {"编译", false,
         [this](const ProjectState& state) {
             output = RecordingOutput();
             ProjectBuilder builder(state, output, RealTools());
             builder.DoCompile(CompilePurpose::Check);
             return Joined(output.rows);
         }},
        {"生成 of the package", false,
         [this](const ProjectState& state) {
             output = RecordingOutput();
             ProjectBuilder builder(state, output, RealTools());
             if (builder.DoCompile(CompilePurpose::Build))
                 builder.PackageApp();
             return Joined(output.rows);
         }},
        {"the backup's copy", true,
         [this](const ProjectState& state) {
             const fs::path copy = Folder() / "backup";
             fs::remove_all(copy);
             fs::create_directory(copy);
             CopyFolder(state.ProjectDir, U16(copy));
             std::string text;
             for (auto it = fs::recursive_directory_iterator(copy); it != fs::recursive_directory_iterator(); ++it)
                 if (fs::is_regular_file(fs::symlink_status(it->path())))
                     text += supporttest::ReadBytes(it->path());
             return text;
         },
         true},
    };
    for (const KindCase& kind : kKinds) {
        for (const Route& route : routes) {
            SCOPED_TRACE(std::string(route.name) + ", " + kind.name);
            fs::remove_all(Folder() / "Greeting");
            fs::remove_all(Folder() / "outside");
            m_pipes.clear();
            const ProjectState state = Make(kind.kind);
            bool blocked = false;
            const std::string read = RunWatched(route, state, blocked);
            EXPECT_FALSE(blocked) << "waited on a pipe";
            EXPECT_EQ(read.find(kSecret), std::string::npos) << "read outside the project:\n" << read;
            const bool pipe = kind.kind == Kind::PipeSource || kind.kind == Kind::PipeModule;
            if (route.showsContent && kind.readsMine && !(pipe && route.stopsAtPipe)) {
                EXPECT_NE(read.find(kMine), std::string::npos) << "the project's own file was not read:\n" << read;
            }
        }
    }
}

// The tree, F4 and the project scope of the find dialog name each file
// they did not read, and why, in a row: a sparse file of 4 GB by its size
// (at once, with no memory taken), a device by its kind.
TEST_F(ProjectContentReadTest, TheTreeAndTheSearchesNameWhatTheyRefused)
{
    struct Case {
        Kind kind;
        const char* file;
        std::u16string reason;
        bool searched; // a name that F4 searches
    };
    const Case cases[] = {
        {Kind::PipeSource, "x.t", u"不是普通文件（管道或设备），未读取", true},
        {Kind::PipeModule, "m.tll", u"不是普通文件（管道或设备），未读取", false},
        {Kind::LinkToOutside, "x.t", u"是链接，未读取", true},
        {Kind::HugeSource, "x.t", u"文件太大", true},
        {Kind::HugeModule, "m.tll", u"文件太大", false},
        {Kind::DeviceSource, "x.t", u"不是普通文件（管道或设备），未读取", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.file);
        fs::remove_all(Folder() / "Greeting");
        fs::remove_all(Folder() / "outside");
        const ProjectState state = Make(test.kind);
        projectstest::TableSymbols symbols;
        projectstest::RecordingTreeHost host;
        ProjectTree tree{[state] { return state; }, symbols, host};
        tree.FillProjectTree();
        const std::u16string path = JoinPath(state.SourceDir, U16(fs::path(test.file)));
        EXPECT_EQ(host.refused, std::vector<std::u16string>{path + u"|" + test.reason});
        std::vector<std::u16string> files;
        std::vector<std::u16string> refused;
        CollectReferenceFiles(state.SourceDir + u"/", files, &refused);
        EXPECT_EQ(refused, test.searched ? std::vector<std::u16string>{path + u"：" + test.reason}
                                         : std::vector<std::u16string>{});
        refused.clear();
        CollectProjectSearchFiles(state.SourceDir, &refused);
        EXPECT_EQ(refused, test.searched ? std::vector<std::u16string>{path + u"：" + test.reason}
                                         : std::vector<std::u16string>{});
    }
}
