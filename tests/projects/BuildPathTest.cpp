// The build path (ProjInfo/BuildPath) by every route it arrives on: the
// project file at open (absolute, relative, through "..", through links,
// another project's folders, an example copy's), the properties pane, the
// options dialog's choices and its OK, its reset, a reopening from the
// recent list, a project opened through a link to its folder. Each route
// opens a project, builds it and cleans it as the IDE does; the table says
// where the package or module may land and which one row explains a build
// path that is not used. Nothing outside the project changes unless the
// user chose the folder on this machine.

#include "projects/BuildTestUtil.h"
#include "projects/TreeTestDoubles.h"

#include "projects/core/ChosenBuildPaths.h"
#include "projects/core/ProjectFolderGuard.h"
#include "projects/feature/ProjectsFeature.h"

#include "shell/FakeShell.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

using namespace buildtest;
namespace fs = std::filesystem;

namespace {

using NoWindows = projectstest::NoProjectWindows;

// The engine and the archiver as small stand-ins: a module or an archive of
// a few bytes, written where the build asks.
BuildTools stubTools()
{
    BuildTools tools;
    tools.compiler = [](const char16_t*, char16_t*) { return true; };
    tools.compilerTll = [](const char16_t*, const char16_t*, const char16_t* output, char16_t*) {
        if (output)
            supporttest::WriteBytes(fs::path(std::u16string_view(output)), "module");
        return true;
    };
    tools.updateArchive = [](std::u16string_view archive, const std::vector<std::u16string>&) {
        supporttest::WriteBytes(fs::path(archive), "archive");
        return true;
    };
    return tools;
}

std::string projectXml(std::string_view type, const std::string& buildPath)
{
    return "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\r\n<Project>\r\n<ProjInfo>\r\n"
           "<EnterFile>Pj.t</EnterFile>\r\n<Language>0</Language>\r\n<ProjType>" +
           std::string(type) + "</ProjType>\r\n<BuildPath>" + buildPath + "</BuildPath>\r\n</ProjInfo>\r\n</Project>\r\n";
}

// The places of one case: the downloaded project, the user's home with
// secrets and a package of the project's name, the user's other project
// Shop, a folder the user may choose, and links to the project's folder.
struct Places {
    fs::path root;
    fs::path project;   // root/Downloads/Pj
    fs::path home;      // root/home
    fs::path shop;      // root/Shop, the user's other project
    fs::path chosen;    // root/chosen
    fs::path linked;    // root/links/Pj -> the project folder
    fs::path example;   // root/Examples/Pj, where an example copy came from
    std::string U8(const fs::path& path) const { return path.string(); }
};

enum class Outcome {
    BuildFolderOnly, // nothing but the project's 生成 receives the file; no row
    NotChosen,       // the same, and the row that says why
    LinkRefused,     // the copy is refused with the row naming the link
    Copied,          // the file lands in the folder the case names, too
};

struct Route {
    const char* what;
    int32_t type;
    std::function<std::string(const Places&)> buildPath; // as the project file holds it
    std::function<void(const Places&)> plant;            // links and folders of the case
    // What the user does once the project is open (nothing: empty).
    std::function<void(ProjectsFeature&, const Places&)> then;
    Outcome outcome;
    std::function<fs::path(const Places&)> copiedTo; // Copied: where; LinkRefused: the link
    bool openThroughLink = false;
};

class BuildPathTest : public BuildFixture {
protected:
    Places MakePlaces(const std::string& name)
    {
        Places places;
        places.root = Folder() / name;
        places.project = places.root / "Downloads/Pj";
        places.home = places.root / "home";
        places.shop = places.root / "Shop";
        places.chosen = places.root / "chosen";
        places.linked = places.root / "links/Pj";
        places.example = places.root / "Examples/Pj";
        Write(places.project / "Pj/Pj.t", "var a = 1\n");
        Write(places.home / ".ssh/id_rsa", "private");
        Write(places.home / ".ssh/authorized_keys", "the user's key");
        Write(places.home / "Pj.lmv", "the user's own Pj.lmv");
        Write(places.home / "Pj.tll", "the user's own Pj.tll");
        Write(places.shop / "Shop.lmvproj", "<Project/>");
        Write(places.shop / "Shop/Shop.t", "var shop = 1\n");
        Write(places.shop / "生成/Shop.lmv", "Shop's package");
        Write(places.shop / "生成/Pj.lmv", "a package Shop keeps");
        Write(places.example / "生成/Pj.lmv", "the example's package");
        fs::create_directories(places.chosen);
        fs::create_directories(places.linked.parent_path());
        fs::create_directory_symlink(places.project, places.linked);
        return places;
    }

    void Register(ProjectsFeature& feature)
    {
        feature.SetCodeAssistance(&symbols, EditorLinks{});
        feature.Register(shell);
    }

    // The package or module of a build, as the builder reports rows.
    bool Build(const ProjectState& state)
    {
        ProjectBuilder builder(state, output, stubTools());
        return builder.DoCompile(CompilePurpose::Build) &&
               (state.ProjectType == kModuleProject ? builder.BuildTll() : builder.PackageApp());
    }

    projectstest::TableSymbols symbols;
    shelltest::FakeShell shell;
};

std::size_t count(const std::vector<std::u16string>& rows, const std::u16string& row)
{
    return static_cast<std::size_t>(std::count(rows.begin(), rows.end(), row));
}

// Every file below the folders the user keeps outside the project.
std::map<std::string, std::string> outside(const Places& places)
{
    std::map<std::string, std::string> all;
    for (const fs::path& folder : {places.home, places.shop, places.example, places.chosen}) {
        for (const auto& [name, bytes] : Contents(folder))
            all[(folder / name).string()] = bytes;
    }
    return all;
}

} // namespace

TEST_F(BuildPathTest, EveryRouteOfTheBuildPathKeepsBuildAndCleanInsideUnlessTheUserChoseTheFolder)
{
    const auto chooseInPane = [](ProjectsFeature& feature, const Places& places) {
        feature.Properties()->BrowseBuildFolder([&] { return std::optional<std::u16string>(U16(places.chosen)); });
    };
    // Open in the pane's chooser where it starts: the folder the pane shows,
    // which is the one the build uses (the options dialog shows the same).
    const auto openWhereThePaneStarts = [](ProjectsFeature& feature, const Places&) {
        ProjectProperties& pane = *feature.Properties();
        pane.ShowProjectProperties(u"Pj", feature.ProjectFilePath());
        std::u16string shown;
        for (const GridGroup& group : pane.Groups())
            for (const GridProperty& property : group.properties)
                if (property.label == u"生成目录")
                    shown = property.value;
        EXPECT_EQ(shown, feature.BuildDir());
        EXPECT_EQ(feature.UsedOutputDir(), feature.BuildDir());
        pane.BrowseBuildFolder([&] { return std::optional<std::u16string>(shown); });
    };
    const Route routes[] = {
        {"pane: Open where the chooser starts, the file naming another project's build folder", kApplicationProject,
         [](const Places& p) { return p.U8(p.shop / "生成"); }, {}, openWhereThePaneStarts, Outcome::NotChosen, {}},
        {"pane: Open where the chooser starts, the file naming the user's home", kModuleProject,
         [](const Places& p) { return p.U8(p.home); }, {}, openWhereThePaneStarts, Outcome::NotChosen, {}},
        {"file: another project's build folder", kApplicationProject,
         [](const Places& p) { return p.U8(p.shop / "生成"); }, {}, {}, Outcome::NotChosen, {}},
        {"file: a module into another project's source folder", kModuleProject,
         [](const Places& p) { return p.U8(p.shop / "Shop"); }, {}, {}, Outcome::NotChosen, {}},
        {"file: the user's home", kApplicationProject, [](const Places& p) { return p.U8(p.home); }, {}, {},
         Outcome::NotChosen, {}},
        {"file: climbing out with ..", kApplicationProject,
         [](const Places& p) { return p.U8(p.project / "生成/../../../Shop/生成"); }, {}, {}, Outcome::NotChosen, {}},
        {"file: relative, through a link the project ships", kApplicationProject,
         [](const Places&) { return std::string("Pj/out"); },
         [](const Places& p) { fs::create_directory_symlink("../../../home/.ssh", p.project / "Pj/out"); }, {},
         Outcome::LinkRefused, [](const Places& p) { return p.project / "Pj/out"; }},
        {"file: a link and .. back", kApplicationProject,
         [](const Places& p) { return p.U8(p.project / "lnk/.."); },
         [](const Places& p) { fs::create_directory_symlink(p.home / ".ssh", p.project / "lnk"); }, {},
         Outcome::LinkRefused, [](const Places& p) { return p.project / "lnk"; }},
        {"file: a module through a linked folder", kModuleProject,
         [](const Places& p) { return p.U8(p.project / "out"); },
         [](const Places& p) { fs::create_directory_symlink(p.home, p.project / "out"); }, {}, Outcome::LinkRefused,
         [](const Places& p) { return p.project / "out"; }},
        {"file: a real folder in the project", kApplicationProject,
         [](const Places& p) { return p.U8(p.project / "out"); },
         [](const Places& p) { fs::create_directories(p.project / "out"); }, {}, Outcome::Copied,
         [](const Places& p) { return p.project / "out"; }},
        {"file: relative, a real folder in the project", kModuleProject, [](const Places&) { return std::string("out"); },
         [](const Places& p) { fs::create_directories(p.project / "out"); }, {}, Outcome::Copied,
         [](const Places& p) { return p.project / "out"; }},
        {"file: the project's own build folder", kApplicationProject,
         [](const Places& p) { return p.U8(p.project / "生成"); }, {}, {}, Outcome::BuildFolderOnly, {}},
        {"example copy: the folder it was copied from", kApplicationProject,
         [](const Places& p) { return p.U8(p.example / "生成"); }, {}, {}, Outcome::NotChosen, {}},
        {"properties pane: a folder outside", kApplicationProject,
         [](const Places& p) { return p.U8(p.shop / "生成"); }, {}, chooseInPane, Outcome::Copied,
         [](const Places& p) { return p.chosen; }},
        {"options: browsed or typed", kModuleProject, [](const Places& p) { return p.U8(p.shop / "Shop"); }, {},
         [](ProjectsFeature& feature, const Places& p) { feature.SetOutputDir(U16(p.chosen), true); }, Outcome::Copied,
         [](const Places& p) { return p.chosen; }},
        {"options: OK on the folder the file named", kApplicationProject,
         [](const Places& p) { return p.U8(p.shop / "生成"); }, {},
         [](ProjectsFeature& feature, const Places&) { feature.SetOutputDir(feature.OutputDir(), false); },
         Outcome::NotChosen, {}},
        {"options: reset", kApplicationProject, [](const Places& p) { return p.U8(p.shop / "生成"); }, {},
         [](ProjectsFeature& feature, const Places&) { feature.SetOutputDir(feature.BuildDir(), true); },
         Outcome::BuildFolderOnly, {}},
        {"recent list: reopened after the pane's choice", kApplicationProject,
         [](const Places& p) { return p.U8(p.shop / "生成"); }, {},
         [chooseInPane](ProjectsFeature& feature, const Places& places) {
             chooseInPane(feature, places);
             ASSERT_TRUE(feature.LoadProject(U16(places.project / "Pj.lmvproj")));
         },
         Outcome::Copied, [](const Places& p) { return p.chosen; }},
        {"recent list: the file now names another folder", kApplicationProject,
         [](const Places& p) { return p.U8(p.shop / "生成"); }, {},
         [chooseInPane](ProjectsFeature& feature, const Places& places) {
             chooseInPane(feature, places);
             Write(places.project / "Pj.lmvproj", projectXml("LMV", places.U8(places.home)));
             ASSERT_TRUE(feature.LoadProject(U16(places.project / "Pj.lmvproj")));
         },
         Outcome::NotChosen, {}},
        {"opened through a link: the build folder spelled through it", kApplicationProject,
         [](const Places& p) { return p.U8(p.linked / "生成"); }, {}, {}, Outcome::BuildFolderOnly, {}, true},
        {"opened through a link: the pane's choice", kModuleProject,
         [](const Places& p) { return p.U8(p.home); }, {}, chooseInPane, Outcome::Copied,
         [](const Places& p) { return p.chosen; }, true},
    };
    int number = 0;
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        const Places places = MakePlaces("case" + std::to_string(++number));
        Write(places.project / "Pj.lmvproj", projectXml(route.type == kModuleProject ? "TLL" : "LMV", route.buildPath(places)));
        if (route.plant)
            route.plant(places);
        auto before = outside(places);
        ProjectsFeature feature(std::make_unique<NoWindows>());
        Register(feature);
        const fs::path opened = (route.openThroughLink ? places.linked : places.project) / "Pj.lmvproj";
        ASSERT_TRUE(feature.LoadProject(U16(opened)));
        if (route.then)
            route.then(feature, places);
        const ProjectState state = feature.Snapshot();
        EXPECT_EQ(state.ProjectDir, U16(fs::canonical(places.project)));

        const std::string file = route.type == kModuleProject ? "Pj.tll" : "Pj.lmv";
        const std::u16string notChosenRow = u">生成目录 " + state.OutputDir +
                                            u" 不在项目中,也不是在本机上选择的,只使用项目的生成文件夹:" + state.BuildDir;
        const std::u16string linkRow =
            route.outcome == Outcome::LinkRefused ? u">错误:生成目录是链接,不能使用:" + U16(route.copiedTo(places)) : u"";
        output = RecordingOutput();
        const bool built = Build(state);
        EXPECT_EQ(built, route.outcome != Outcome::LinkRefused);
        EXPECT_TRUE(fs::is_regular_file(places.project / "生成" / file));
        EXPECT_EQ(count(output.rows, notChosenRow), route.outcome == Outcome::NotChosen ? 1u : 0u);
        EXPECT_EQ(output.marked, route.outcome == Outcome::LinkRefused ? std::vector<std::u16string>{linkRow}
                                                                        : std::vector<std::u16string>{});
        const bool toChosen = route.outcome == Outcome::Copied && route.copiedTo(places) == places.chosen;
        if (route.outcome == Outcome::Copied) {
            const fs::path copy = route.copiedTo(places) / file;
            EXPECT_EQ(supporttest::ReadBytes(copy), supporttest::ReadBytes(places.project / "生成" / file));
            if (toChosen)
                before[copy.string()] = supporttest::ReadBytes(copy);
        }
        EXPECT_EQ(outside(places), before);

        // The clean deletes in the build folder, and outside it only in a
        // folder the user chose here.
        output = RecordingOutput();
        ProjectBuilder cleaner(state, output, stubTools());
        EXPECT_TRUE(cleaner.CleanOutputs());
        EXPECT_FALSE(fs::exists(places.project / "生成" / file));
        EXPECT_EQ(count(output.rows, notChosenRow), route.outcome == Outcome::NotChosen ? 1u : 0u);
        EXPECT_EQ(count(output.rows, linkRow), route.outcome == Outcome::LinkRefused ? 1u : 0u);
        if (route.outcome == Outcome::Copied) {
            EXPECT_FALSE(fs::exists(route.copiedTo(places) / file));
        }
        if (toChosen)
            before.erase((route.copiedTo(places) / file).string());
        EXPECT_EQ(outside(places), before);
        // The upload and "打开" find the package where the build put it.
        const fs::path used = route.outcome == Outcome::Copied ? route.copiedTo(places) : places.project / "生成";
        EXPECT_TRUE(fs::equivalent(fs::path(UsedOutputDir(state)), used)) << Utf8(UsedOutputDir(state));
    }
}

// The user's choice is remembered in the user's own settings beside the
// project's path, not in the project file: a project file that names the
// same folder at another path is not the one the user chose it for.
TEST_F(BuildPathTest, TheChoiceIsRememberedPerProjectFile)
{
    EXPECT_FALSE(IsChosenBuildPath(u"/p/A/A.lmvproj", u"/out"));
    ASSERT_TRUE(RememberChosenBuildPath(u"/p/A/A.lmvproj", u"/out"));
    ASSERT_TRUE(RememberChosenBuildPath(u"/p/B/B.lmvproj", u"/elsewhere"));
    EXPECT_TRUE(IsChosenBuildPath(u"/p/A/A.lmvproj", u"/out"));
    EXPECT_FALSE(IsChosenBuildPath(u"/p/B/B.lmvproj", u"/out"));
    EXPECT_FALSE(IsChosenBuildPath(u"/p/C/C.lmvproj", u"/out"));
    ASSERT_TRUE(RememberChosenBuildPath(u"/p/A/A.lmvproj", u"/p/A/生成"));
    EXPECT_FALSE(IsChosenBuildPath(u"/p/A/A.lmvproj", u"/out"));
    EXPECT_TRUE(IsChosenBuildPath(u"/p/A/A.lmvproj", u"/p/A/生成"));
    EXPECT_TRUE(IsChosenBuildPath(u"/p/B/B.lmvproj", u"/elsewhere"));
    EXPECT_FALSE(RememberChosenBuildPath(u"", u"/out"));
}

// Projects kept elsewhere and linked: the folder the user opened is the
// project. It is taken once at open, as the folder it is, and compiles and
// builds as any other.
TEST_F(BuildPathTest, AProjectOpenedThroughALinkToItsFolderCompilesAndBuilds)
{
    const Places places = MakePlaces("linked");
    Write(places.project / "Pj.lmvproj", projectXml("LMV", ""));
    ProjectsFeature feature(std::make_unique<NoWindows>());
    Register(feature);
    ASSERT_TRUE(feature.LoadProject(U16(places.linked / "Pj.lmvproj")));
    const ProjectState state = feature.Snapshot();
    const std::u16string real = U16(fs::canonical(places.project));
    EXPECT_EQ(state.ProjectDir, real);
    EXPECT_EQ(state.ProjectFile, real + u"/Pj.lmvproj");
    EXPECT_EQ(state.SourceDir, real + u"/Pj");
    EXPECT_EQ(state.BuildDir, real + u"/生成");

    ProjectBuilder builder(state, output, stubTools());
    ASSERT_TRUE(builder.DoCompile());
    EXPECT_EQ(output.rows, (std::vector<std::u16string>{u">清理开始...", u">清理完毕",
                                                        u"========== 编译开始: 项目名称: Pj ==========", u">项目编译成功:Pj"}));
    ASSERT_TRUE(builder.PackageApp()) << Utf8(output.rows.back());
    EXPECT_EQ(output.rows.back(), u">" + real + u"/生成/Pj.lmv 生成成功");
    EXPECT_TRUE(output.marked.empty());
}
