// The example projects and templates shipped beside the program: each
// example opens (from a copy) and compiles; each template makes a project
// that compiles.

#include "projects/ProjectsTestUtil.h"

#include "projects/core/ProjectLoader.h"
#include "projects/wizard/NewProjectWizard.h"

#include "editors/catalog/ApiCatalog.h"

#include <scrivcore/GlobalRunTime.h>

#include <set>

using namespace projectstest;

namespace {

// Both tests copy from here into the fixture's temporary folder and never write into it.
const std::filesystem::path kData = LUMIVARET_DATA_DIR;

class ShippedProjectsTest : public ProjectFixture {
protected:
    // Runs before each test. A failed catalog load stops the test before its body.
    void SetUp() override
    {
        GlobalRunTime::initialize();
        ASSERT_TRUE(g_ApiCatalog.Load(U16(kData / "api.json")));
    }
    // A module project goes through compilerTll, with an empty text and no module; any other
    // project goes through compiler. The zero-filled buffer leaves error empty when the engine
    // writes nothing.
    static bool Compiles(const ProjectState& state, std::u16string& error)
    {
        char16_t buffer[GlobalRunTime::kErrorBufferSize] = {};
        const bool compiled = state.ProjectType == kModuleProject
                                  ? GlobalRunTime::compilerTll(state.SourceDir.c_str(), u"", nullptr, buffer)
                                  : GlobalRunTime::compiler(state.SourceDir.c_str(), buffer);
        error = buffer;
        return compiled;
    }
};

} // namespace

// The examples sit in the start page's six category folders, one project
// folder each, named as its project file.
TEST_F(ShippedProjectsTest, EveryExampleOpensAndCompiles)
{
    // Loading works on a copy, so the shipped examples are never changed by the load.
    std::filesystem::copy(kData / "Examples", Folder() / "Examples", std::filesystem::copy_options::recursive);
    ProjectLoader loader(project, file, prompts, host);
    std::set<std::pair<int32_t, int32_t>> kinds;
    std::set<std::string> categories;
    int examples = 0;
    for (const auto& category : std::filesystem::directory_iterator(Folder() / "Examples")) {
        ASSERT_TRUE(category.is_directory()) << category.path();
        for (const auto& entry : std::filesystem::directory_iterator(category.path())) {
            // Each project folder holds a file of its own name, such as
            // "Examples/基本语法/问候/问候.lmvproj".
            const std::filesystem::path projectFile = entry.path() / (entry.path().filename().string() + ".lmvproj");
            SCOPED_TRACE(projectFile.string());
            ++examples;
            categories.insert(category.path().filename().string());
            ASSERT_TRUE(loader.LoadProject(U16(projectFile))) << Utf8(prompts.messages.back());
            const ProjectState state = project.Snapshot();
            ASSERT_TRUE(std::filesystem::is_regular_file(ToFileSystemPath(state.EntryFilePath)));
            std::u16string error;
            EXPECT_TRUE(Compiles(state, error)) << Utf8(error);
            // Collects distinct (type, keyword language) pairs. Two types in two languages give
            // the four expected below.
            kinds.insert({state.ProjectType, state.KeywordLanguage});
        }
    }
    EXPECT_GE(examples, 6);
    EXPECT_EQ(categories, (std::set<std::string>{"基本语法", "交互设计", "注册码系统", "防破解技巧", "高级应用", "未分类"}));
    EXPECT_EQ(kinds.size(), 4u) << "an example for each type in each keyword language";
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ShippedProjectsTest, EveryTemplateMakesAProjectThatCompiles)
{
    std::filesystem::create_directories(Folder() / "program");
    std::filesystem::copy(kData / "Template", Folder() / "program/Template", std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(Folder() / "projects");
    int made = 0;
    for (int32_t type : {kApplicationProject, kModuleProject}) {
        // Used only to count the templates offered for this type. Each template then gets a fresh
        // wizard.
        NewProjectWizard probe(project, file, prompts, host, {Path("program"), Path("program/s.ini"), u"1.12"});
        probe.OnInitDialog();
        probe.OnTypeChanged(type);
        const std::size_t count = probe.TemplateNames().size();
        EXPECT_GE(count, 2u) << "no template for type " << type;
        // Index 0 is never run, so a count of at least 2 means at least one template is built and
        // compiled.
        for (std::size_t index = 1; index < count; ++index) {
            NewProjectWizard wizard(project, file, prompts, host, {Path("program"), Path("program/s.ini"), u"1.12"});
            wizard.OnInitDialog();
            wizard.OnTypeChanged(type);
            wizard.templateIndex = static_cast<int>(index);
            // A running counter across both types gives each project a distinct name: "t0", "t1"
            // and so on.
            wizard.name = u"t" + std::u16string(1, static_cast<char16_t>(u'0' + made++));
            wizard.location = Path("projects");
            ASSERT_TRUE(wizard.OnOK());
            std::u16string error;
            EXPECT_TRUE(Compiles(project.Snapshot(), error)) << Utf8(error);
            // The template's entry became the project's entry file.
            EXPECT_NE(Read("projects/" + Utf8(wizard.name) + "/" + Utf8(wizard.name) + "/" + Utf8(wizard.name) + ".t")
                          .find("//"),
                      std::string::npos);
        }
    }
    // No message was shown across every wizard run.
    EXPECT_TRUE(prompts.messages.empty());
}
