// The new-project wizard: the files it creates for each type and language
// (byte for byte, and compiled by the engine), its checks and messages,
// the stored location and the templates.

#include "projects/ProjectsTestUtil.h"
#include "support/PermissionChecks.h"

#include "projects/wizard/EntryTexts.h"
#include "projects/wizard/NewProjectWizard.h"

#include "platform/profile/ProfileStore.h"

#include "editors/catalog/ApiCatalog.h"

#include <scrivcore/GlobalRunTime.h>

using namespace projectstest;

namespace {

// Every expected project file starts with these exact bytes, CRLF included, because the tests
// compare whole files byte for byte; the template project files below are given the same start.
constexpr std::string_view kDeclaration = "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\r\n";

// Builds on ProjectFixture, whose project, prompts and host members are inspected after each OnOK
// to see what the wizard opened, asked and told.
class NewProjectWizardTest : public ProjectFixture {
protected:
    // Creates the program and projects folders first, so the wizard has an existing install folder
    // and a valid place to create projects in.
    NewProjectWizard MakeWizard()
    {
        std::filesystem::create_directories(Folder() / "program");
        std::filesystem::create_directories(Folder() / "projects");
        // The version passed here, 1.12, is the one ProjectFileBytes expects in <Version>. The
        // settings path is the file LocationComesFromAndGoesToTheSettings reads back with
        // ProfileStore.
        return NewProjectWizard(project, file, prompts, host,
                                {Path("program"), Path("program/MainSettings.ini"), u"1.12"});
    }
    // A wizard ready to create "<projects>/<name>".
    NewProjectWizard Ready(std::u16string_view name, int32_t type, int32_t language)
    {
        NewProjectWizard wizard = MakeWizard();
        // OnInitDialog runs first because it fills location from the settings (empty when none is
        // stored), so the fields set below must follow it or they would be replaced.
        wizard.OnInitDialog();
        // Goes through OnTypeChanged rather than setting projectType directly, so state that
        // depends on the type, such as the template list, follows it.
        wizard.OnTypeChanged(type);
        wizard.language = language;
        wizard.name.assign(name);
        wizard.location = Path("projects");
        return wizard;
    }
    // Builds the exact expected .lmvproj. It holds the entry file name plus ".t", the language and
    // type codes as text, the 1.12 version from MakeWizard, and a BuildPath of the project folder
    // plus an escaped output folder name, all joined with CRLF.
    std::string ProjectFileBytes(std::string_view name, std::string_view type, std::string_view language)
    {
        // Forward slashes and the UTF-8 form of the absolute projects path. For name "app" this
        // gives "<projects>/app", which BuildPath then extends.
        const std::string dir = Utf8(Path("projects")) + "/" + std::string(name);
        return std::string(kDeclaration) + "<Project>\r\n<ProjInfo>\r\n<EnterFile>" + std::string(name) +
               ".t</EnterFile>\r\n<Language>" + std::string(language) +
               "</Language>\r\n<Version>1.12</Version>\r\n<ExeIco/>\r\n<ProjType>" + std::string(type) +
               "</ProjType>\r\n<BuildPath>" + dir + "/\xE7\x94\x9F\xE6\x88\x90</BuildPath>\r\n</ProjInfo>\r\n"
               "</Project>\r\n";
    }
};

// The entry texts, typed out as UTF-8 bytes.
const std::string kAppChinese =
    "// \xE7\xA8\x8B\xE5\xBA\x8F\xE5\x85\xA5\xE5\x8F\xA3\xE5\x8A\x9F\xE8\x83\xBD\n"           // // 程序入口功能
    "\xE5\x8A\x9F\xE8\x83\xBD _initial()\n"                                                   // 功能 _initial()
    "    \xE5\x8F\x91\xE9\x80\x81\xE6\x96\x87\xE6\x9C\xAC\xE6\xB6\x88\xE6\x81\xAF(\""           // 发送文本消息("
    "\xE5\x88\x9D\xE5\xA7\x8B\xE5\x8C\x96\xE6\x8E\xA5\xE5\x8F\xA3\")\n"                      // 初始化接口")
    "\xE7\xBB\x93\xE6\x9D\x9F\n"                                                              // 结束
    "// \xE6\x8C\x89\xE4\xB8\x8B\xE4\xB8\xBB\xE6\x8C\x89\xE9\x92\xAE\xE8\xA7\xA6\xE5\x8F\x91"
    "\xE7\x9A\x84\xE5\x8A\x9F\xE8\x83\xBD\xE6\x96\xB9\xE6\xB3\x95\n"                          // // 按下主按钮触发的功能方法
    "\xE5\x8A\x9F\xE8\x83\xBD _mainbutton()\n"
    "    \xE5\x8F\x91\xE9\x80\x81\xE6\x96\x87\xE6\x9C\xAC\xE6\xB6\x88\xE6\x81\xAF(\"\xE4\xBD\xA0\xE5\xA5\xBDmainbutton\")\n"
    "\xE7\xBB\x93\xE6\x9D\x9F";
// Same shape as kAppChinese but with the English keywords function and end. Like every entry text
// here it has no final newline, so the compared bytes stop at the last "end".
const std::string kAppEnglish =
    "// \xE7\xA8\x8B\xE5\xBA\x8F\xE5\x85\xA5\xE5\x8F\xA3\xE5\x87\xBD\xE6\x95\xB0\n"           // // 程序入口函数
    "function _initial()\n"
    "    sendtextmsg(\"\xE5\x88\x9D\xE5\xA7\x8B\xE5\x8C\x96\xE6\x8E\xA5\xE5\x8F\xA3\")\n"
    "end\n"
    "// \xE6\x8C\x89\xE4\xB8\x8B\xE4\xB8\xBB\xE6\x8C\x89\xE9\x92\xAE\xE8\xA7\xA6\xE5\x8F\x91"
    "\xE5\x87\xBD\xE6\x95\xB0\xE6\x96\xB9\xE6\xB3\x95\n"                                      // // 按下主按钮触发函数方法
    "function _mainbutton()\n"
    "    sendtextmsg(\"\xE4\xBD\xA0\xE5\xA5\xBDmainbutton\")\n"
    "end";
// A module's entry holds a single exported function that returns a string, where an application's
// entry has the two handler functions.
const std::string kModuleChinese =
    "// \xE7\xA8\x8B\xE5\xBA\x8F\xE5\xAF\xBC\xE5\x87\xBA\xE7\x9A\x84\xE6\x8E\xA5\xE5\x8F\xA3\n" // // 程序导出的接口
    "\xE5\xAF\xBC\xE5\x87\xBA\xE5\x8A\x9F\xE8\x83\xBD mod()\n"                                // 导出功能 mod()
    "    \xE8\xBF\x94\xE5\x9B\x9E \"\xE4\xBD\xA0\xE5\xA5\xBD,Lumivaret!\"\n"                   // 返回 "你好,Lumivaret!"
    "\xE7\xBB\x93\xE6\x9D\x9F";
// The English module entry uses tllexport where the Chinese one uses its own keyword; both end
// with "end" and no newline.
const std::string kModuleEnglish =
    "// \xE7\xA8\x8B\xE5\xBA\x8F\xE5\xAF\xBC\xE5\x87\xBA\xE7\x9A\x84\xE6\x8E\xA5\xE5\x8F\xA3\n"
    "tllexport mod()\n"
    "    return \"\xE4\xBD\xA0\xE5\xA5\xBD,Lumivaret!\"\n"
    "end";

} // namespace

TEST_F(NewProjectWizardTest, CreatesEachTypeAndLanguage)
{
    // typeText and languageText are how type and language are written into the project file: "LMV"
    // or "TLL", and "0" or "1".
    struct Case {
        int32_t type;
        int32_t language;
        std::string typeText;
        std::string languageText;
        std::string entry;
    };
    const Case cases[] = {
        {kApplicationProject, kChineseKeywords, "LMV", "0", kAppChinese},
        {kApplicationProject, kEnglishKeywords, "LMV", "1", kAppEnglish},
        {kModuleProject, kChineseKeywords, "TLL", "0", kModuleChinese},
        {kModuleProject, kEnglishKeywords, "TLL", "1", kModuleEnglish},
    };
    // n numbers the cases to pick folder names: 0 gives "app", 1 gives "app_en", and 2 and 3 both
    // give "mod".
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = n == 0 ? "app" : n == 1 ? "app_en" : "mod";
        SCOPED_TRACE(name + " " + c.languageText);
        // Before the fourth case, the third case's "mod" folder is removed. Otherwise the wizard
        // would refuse the name as already taken, as
        // SecondAttemptWithTheSameNameMeetsTheExistingFolder shows.
        if (n == 3)
            std::filesystem::remove_all(Folder() / "projects/mod");
        ++n;
        NewProjectWizard wizard = Ready(supporttest::U16(name), c.type, c.language);
        host.calls.clear();
        // On failure, the last message the wizard gave is printed to show why OnOK refused.
        ASSERT_TRUE(wizard.OnOK()) << (prompts.messages.empty() ? "" : Utf8(prompts.messages.back()));

        const std::string dir = "projects/" + name;
        EXPECT_EQ(Read(dir + "/" + name + "/" + name + ".t"), c.entry);
        EXPECT_EQ(Read(dir + "/" + name + ".lmvproj"), ProjectFileBytes(name, c.typeText, c.languageText));
        // Only application projects get the resource folder inside their source folder; modules
        // get none.
        EXPECT_EQ(std::filesystem::is_directory(Folder() / dir / name / "资源"), c.type == kApplicationProject);
        EXPECT_TRUE(std::filesystem::is_directory(Folder() / dir / "生成"));
        EXPECT_TRUE(std::filesystem::is_directory(Folder() / dir / "编译"));

        const ProjectState state = project.Snapshot();
        const std::u16string projectDir = Path(dir);
        EXPECT_EQ(state.ProjectDir, projectDir);
        EXPECT_EQ(state.ProjectFile, projectDir + u"/" + supporttest::U16(name) + u".lmvproj");
        EXPECT_EQ(state.EntryFileName, supporttest::U16(name) + u".t");
        EXPECT_EQ(state.KeywordLanguage, c.language);
        EXPECT_EQ(state.OutputDir, projectDir + u"/生成");
        // The required order: the open editors are saved, then closed, and only then is the new
        // project file added to the recent list.
        EXPECT_EQ(host.calls, (std::vector<std::u16string>{u"save", u"close", u"recent+:" + state.ProjectFile}));
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(NewProjectWizardTest, EntryFilesCompileWithTheEngine)
{
    // The runtime is initialised before any compile call.
    GlobalRunTime::initialize();
    // The entry texts call a platform function of the shipped catalogue.
    ASSERT_TRUE(g_ApiCatalog.Load(U16(LUMIVARET_SAMPLE_API_JSON)));
    for (int32_t language : {kChineseKeywords, kEnglishKeywords}) {
        for (int32_t type : {kApplicationProject, kModuleProject}) {
            // Folder name "p" plus one digit from language*2+type. This gives each language and
            // type pair its own folder, as long as type stays below 2.
            const std::u16string name = u"p" + std::u16string(1, u'0' + static_cast<char16_t>(language * 2 + type));
            NewProjectWizard wizard = Ready(name, type, language);
            ASSERT_TRUE(wizard.OnOK());
            // SourceDir is the folder holding the created entry file, and it is what both
            // compilers take.
            const std::u16string sourceDir = project.Snapshot().SourceDir;
            char16_t error[GlobalRunTime::kErrorBufferSize] = {};
            // Modules go through compilerTll with an empty second argument and no third one;
            // applications go through compiler. The zeroed error buffer reads as empty text if
            // nothing is written to it.
            const bool compiled = type == kModuleProject
                                      ? GlobalRunTime::compilerTll(sourceDir.c_str(), u"", nullptr, error)
                                      : GlobalRunTime::compiler(sourceDir.c_str(), error);
            EXPECT_TRUE(compiled) << Utf8(name) << ": " << Utf8(error);
        }
    }
}

TEST_F(NewProjectWizardTest, ChecksAndTheirMessages)
{
    // An existing "taken" folder is what the duplicate-name case runs into.
    std::filesystem::create_directories(Folder() / "projects/taken");
    struct Case {
        std::u16string name;
        std::u16string location; // "<projects>" stands for the projects folder
        int32_t type;
        std::u16string message;
    };
    // One message covers every invalid name: a leading digit, a keyword in either language,
    // punctuation, a separator, "..", or 64 characters.
    const std::u16string bad = u"请输入正确的项目名称,以中文或者字母或者下划线开头,名称中只能出现中文,字母,下划线,数字!";
    // Each case is wrong in one way only and expects exactly one message. Whitespace-only names
    // and the placeholder texts count as empty.
    const Case cases[] = {
        {u"demo", u"", kApplicationProject, u"请选择项目路径!"},
        {u"demo", u"<选择项目路径>", kApplicationProject, u"请选择项目路径!"},
        {u"", u"<projects>", kApplicationProject, u"请输入项目名称!"},
        {u"   ", u"<projects>", kApplicationProject, u"请输入项目名称!"},
        {u"<输入名称>", u"<projects>", kApplicationProject, u"请输入项目名称!"},
        {u"1demo", u"<projects>", kApplicationProject, bad},
        {u"function", u"<projects>", kApplicationProject, bad},
        {u"功能", u"<projects>", kApplicationProject, bad},
        {u"a-b", u"<projects>", kApplicationProject, bad},
        {u"a/b", u"<projects>", kApplicationProject, bad},
        {u"..", u"<projects>", kApplicationProject, bad},
        {std::u16string(64, u'a'), u"<projects>", kApplicationProject, bad},
        {u"taken", u"<projects>", kApplicationProject, u"此路径下已经存在一个同名项目,无法创建,请重试!"},
        {u"demo", u"<projects>/missing", kApplicationProject, u"不合法的项目路径,请先选择正确的项目路径!"},
        {u"demo", u"<projects>", 2, u"错误的项目类型，请选择一种项目类型再操作!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.name) + " in " + Utf8(c.location));
        NewProjectWizard wizard = MakeWizard();
        wizard.OnInitDialog();
        wizard.name = c.name;
        wizard.location = c.location;
        // 10 is the length of "<projects>", so only that marker is replaced by the real folder.
        if (wizard.location.starts_with(u"<projects>"))
            wizard.location.replace(0, 10, Path("projects"));
        // projectType is set directly here, not through OnTypeChanged, so the invalid type 2 can
        // reach OnOK's check.
        wizard.projectType = c.type;
        // Cleared for each case so that the next line sees only this case's message.
        prompts.messages.clear();
        EXPECT_FALSE(wizard.OnOK());
        EXPECT_EQ(prompts.messages, std::vector<std::u16string>{c.message});
        // A refused OnOK must leave no project open.
        EXPECT_FALSE(project.Snapshot().IsOpen);
    }
    // No case got as far as creating its folder.
    EXPECT_FALSE(std::filesystem::exists(Folder() / "projects/demo"));
}

TEST_F(NewProjectWizardTest, NameIsTrimmedAndLocationLosesItsLastSeparator)
{
    NewProjectWizard wizard = Ready(u"  spaced  ", kApplicationProject, kChineseKeywords);
    // A trailing separator on the location must not produce a double slash in ProjectDir.
    wizard.location += u"/";
    ASSERT_TRUE(wizard.OnOK());
    EXPECT_EQ(wizard.name, u"spaced");
    EXPECT_EQ(project.Snapshot().ProjectDir, Path("projects") + u"/spaced");
    EXPECT_TRUE(std::filesystem::exists(Folder() / "projects/spaced/spaced/spaced.t"));
}

TEST_F(NewProjectWizardTest, NameOf31CharactersIsAccepted)
{
    // 1 + 30 characters is accepted, while the 64-character name in ChecksAndTheirMessages is
    // refused.
    const std::u16string name = u"a" + std::u16string(30, u'b');
    NewProjectWizard wizard = Ready(name, kApplicationProject, kChineseKeywords);
    EXPECT_TRUE(wizard.OnOK());
}

TEST_F(NewProjectWizardTest, SecondAttemptWithTheSameNameMeetsTheExistingFolder)
{
    NewProjectWizard first = Ready(u"twice", kApplicationProject, kChineseKeywords);
    ASSERT_TRUE(first.OnOK());
    NewProjectWizard second = Ready(u"twice", kApplicationProject, kChineseKeywords);
    // The first OnOK created "projects/twice", so the second wizard finds it there and refuses.
    EXPECT_FALSE(second.OnOK());
    EXPECT_EQ(prompts.messages, std::vector<std::u16string>{u"此路径下已经存在一个同名项目,无法创建,请重试!"});
}

TEST_F(NewProjectWizardTest, LocationComesFromAndGoesToTheSettings)
{
    {
        NewProjectWizard wizard = MakeWizard();
        wizard.OnInitDialog();
        EXPECT_EQ(wizard.location, u"");
        wizard.name = u"demo";
        // With no stored location, the first wizard shows an empty location and OnOK refuses for
        // want of one.
        EXPECT_FALSE(wizard.OnOK());
        EXPECT_EQ(prompts.messages, std::vector<std::u16string>{u"请选择项目路径!"});
    }
    // folderAnswer is what the stubbed folder chooser returns when OnBrowse opens it.
    prompts.folderAnswer = Path("projects");
    NewProjectWizard wizard = MakeWizard();
    wizard.OnInitDialog();
    // The chosen folder becomes the location and is also written to the settings file under the
    // key checked below.
    wizard.OnBrowse();
    EXPECT_EQ(prompts.folderTitles, std::vector<std::u16string>{u"请选择项目保存目录："});
    EXPECT_EQ(wizard.location, Path("projects"));
    EXPECT_EQ(platform::ProfileStore::Read(Folder() / "program/MainSettings.ini", u"配置", u"项目新建位置"),
              Path("projects"));

    // A new wizard reads the stored location back in OnInitDialog.
    NewProjectWizard next = MakeWizard();
    next.OnInitDialog();
    EXPECT_EQ(next.location, Path("projects"));
    // The chooser opens in the location shown (the first one, with none
    // yet, in the home folder).
    next.OnBrowse();
    // folderStarts records the start folder of each chooser opened: "" for the first, with no
    // location yet, then the shown location.
    EXPECT_EQ(prompts.folderStarts, (std::vector<std::u16string>{u"", Path("projects")}));

    // A cancelled chooser changes nothing.
    prompts.folderAnswer.reset();
    next.OnBrowse();
    EXPECT_EQ(next.location, Path("projects"));
}

TEST_F(NewProjectWizardTest, TypeListKeepsTheTypeOnAnEmptyClick)
{
    NewProjectWizard wizard = MakeWizard();
    wizard.OnInitDialog();
    EXPECT_EQ(wizard.projectType, kApplicationProject);
    // Index 1 selects the module type and index 0 the application type, while -1 (a click on no
    // item) keeps the current type.
    wizard.OnTypeChanged(1);
    wizard.OnTypeChanged(-1);
    EXPECT_EQ(wizard.projectType, kModuleProject);
    wizard.OnTypeChanged(0);
    EXPECT_EQ(wizard.projectType, kApplicationProject);
}

TEST_F(NewProjectWizardTest, RefusedWhileAJobRuns)
{
    NewProjectWizard wizard = Ready(u"busy", kApplicationProject, kChineseKeywords);
    // With a job running, OnOK refuses with the busy message before touching the editors or the
    // disk.
    host.busy = true;
    EXPECT_FALSE(wizard.OnOK());
    EXPECT_EQ(prompts.messages, std::vector<std::u16string>{std::u16string(kProjectSwitchBusyMessage)});
    EXPECT_FALSE(std::filesystem::exists(Folder() / "projects/busy"));
    // Not even the save of the editors is asked for.
    EXPECT_TRUE(host.calls.empty());
}

// 确定 with an editor whose text the user would not give up (取消 to its
// question, or a save that failed): no project is made and the editors
// stay open.
TEST_F(NewProjectWizardTest, AStoppedCloseOfTheEditorsMakesNoProject)
{
    // With saveStops true, the save is cancelled and close is never called. With false, the save
    // goes through but the close is cancelled.
    for (const bool saveStops : {true, false}) {
        SCOPED_TRACE(saveStops ? "the save" : "the close");
        NewProjectWizard wizard = Ready(u"kept", kApplicationProject, kChineseKeywords);
        host.calls.clear();
        host.saveCancelled = saveStops;
        host.closeCancelled = !saveStops;
        EXPECT_FALSE(wizard.OnOK());
        const std::vector<std::u16string> calls =
            saveStops ? std::vector<std::u16string>{u"save"} : std::vector<std::u16string>{u"save", u"close"};
        EXPECT_EQ(host.calls, calls);
        // notDoneNamed records the name the host is given for the action that did not happen; it
        // is cleared for the next pass.
        EXPECT_EQ(host.notDoneNamed, std::vector<std::u16string>{u"未创建项目"});
        host.notDoneNamed.clear();
        EXPECT_FALSE(std::filesystem::exists(Folder() / "projects/kept"));
        EXPECT_TRUE(prompts.messages.empty());
    }
}

// Project files are found one folder below the scanned folder: top-level files, other extensions,
// hidden folders and a folder named like a project file are all skipped.
TEST_F(NewProjectWizardTest, ScanFindsProjectFilesOneFolderDown)
{
    Write("tpl/Hello/Hello.lmvproj", "x");
    Write("tpl/Hello/notes.txt", "x");
    Write("tpl/Twin/a.lmvproj", "x");
    Write("tpl/Twin/B.LMVPROJ ", "x");
    Write("tpl/.hidden/h.lmvproj", "x");
    Write("tpl/top.lmvproj", "x");
    std::filesystem::create_directories(Folder() / "tpl/Dir/inner.lmvproj");
    // The list already holds the empty-template entry, and the scan appends "folder|file" pairs
    // after it.
    std::vector<std::u16string> list{u"空模版|"};
    ScanTemplateFolder(Path("tpl"), list);
    // The extension matches in any case, even with a trailing space. The entries come in byte
    // order, so "B.LMVPROJ " comes before "a.lmvproj".
    EXPECT_EQ(list, (std::vector<std::u16string>{u"空模版|", u"Hello|Hello.lmvproj", u"Twin|B.LMVPROJ ",
                                                 u"Twin|a.lmvproj"}));
}

TEST_F(NewProjectWizardTest, ChosenTemplateIsCopiedAndItsEntryRenamed)
{
    // Application templates live under Template/LMV and module templates under Template/TLL.
    Write("program/Template/LMV/Greeter/Greeter.lmvproj", std::string(kDeclaration) + "<Project/>");
    Write("program/Template/LMV/Greeter/Greeter/Greeter.t", "// greeter\n");
    Write("program/Template/LMV/Greeter/Greeter/lib/util.t", "// util\n");
    Write("program/Template/TLL/Tool/Tool.lmvproj", std::string(kDeclaration) + "<Project/>");

    NewProjectWizard wizard = Ready(u"fromtpl", kApplicationProject, kChineseKeywords);
    // Index 0 is always the empty template, so index 1 picks Greeter.
    EXPECT_EQ(wizard.TemplateNames(), (std::vector<std::u16string>{u"空模版", u"Greeter"}));
    wizard.templateIndex = 1;
    ASSERT_TRUE(wizard.OnOK());
    // The template's entry file is renamed after the project, and its lib subfolder is copied as
    // is.
    EXPECT_EQ(Read("projects/fromtpl/fromtpl/fromtpl.t"), "// greeter\n");
    EXPECT_EQ(Read("projects/fromtpl/fromtpl/lib/util.t"), "// util\n");
    EXPECT_FALSE(std::filesystem::exists(Folder() / "projects/fromtpl/fromtpl/Greeter.t"));

    // Module projects offer the module templates.
    wizard.OnTypeChanged(kModuleProject);
    EXPECT_EQ(wizard.TemplateNames(), (std::vector<std::u16string>{u"空模版", u"Tool"}));
}

// An install the user cannot write (the template's files read-only, its
// folders closed): the new project's files are the user's all the same,
// so its entry file can be saved, and its folders take new files.
TEST_F(NewProjectWizardTest, FilesFromAReadOnlyTemplateAreTheUsersToWrite)
{
    Write("program/Template/LMV/Greeter/Greeter.lmvproj", std::string(kDeclaration) + "<Project/>");
    Write("program/Template/LMV/Greeter/Greeter/Greeter.t", "// greeter\n");
    Write("program/Template/LMV/Greeter/Greeter/lib/util.t", "// util\n");
    Write("program/Template/TLL/Tool/Tool.lmvproj", std::string(kDeclaration) + "<Project/>");
    Write("program/Template/TLL/Tool/Tool/Tool.t", "// tool\n");
    namespace fs = std::filesystem;
    // readOnly lets everyone read but no one write. closed adds search rights to that, so folders
    // can still be walked but not written.
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto closed = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // The folders are only collected during the walk and closed after it, once every file has been
    // made read-only.
    std::vector<fs::path> folders;
    for (const auto& entry : fs::recursive_directory_iterator(Folder() / "program/Template")) {
        if (entry.is_directory())
            folders.push_back(entry.path());
        else
            fs::permissions(entry.path(), readOnly);
    }
    for (const fs::path& folder : folders)
        fs::permissions(folder, closed);

    struct Case {
        const char* name;
        int32_t type;
        std::vector<std::string> files;
    };
    const std::vector<Case> cases = {
        {"app", kApplicationProject, {"app/app.t", "app/lib/util.t"}},
        {"tool", kModuleProject, {"tool/tool.t"}},
    };
    {
        // The checks object stays alive for the whole block of cases, and the test stops if it
        // cannot make the modes apply.
        const supporttest::PermissionChecksForRoot checks;
        ASSERT_TRUE(checks.active()) << "could not make the files' modes hold";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            NewProjectWizard wizard = Ready(U16(c.name), c.type, kChineseKeywords);
            wizard.templateIndex = 1;
            ASSERT_TRUE(wizard.OnOK());
            const fs::path projectDir = Folder() / "projects" / c.name;
            for (const std::string& file : c.files) {
                const fs::path path = projectDir / file;
                ASSERT_TRUE(fs::is_regular_file(path)) << file;
                // access tests the effective right to write, and the owner_write bit is checked as
                // well, so the copied files do not keep the template's read-only mode.
                EXPECT_EQ(::access(path.c_str(), W_OK), 0) << file;
                EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none) << file;
            }
            // Every folder of the new project must take new files, even though the template's
            // folders were closed.
            for (const auto& entry : fs::recursive_directory_iterator(projectDir)) {
                if (entry.is_directory()) {
                    EXPECT_EQ(::access(entry.path().c_str(), W_OK), 0) << entry.path();
                }
            }
        }
    }
    // Gives the template folders their owner rights back, since a folder without write permission
    // cannot have its entries deleted.
    for (const fs::path& folder : folders)
        fs::permissions(folder, fs::perms::owner_all);
}

TEST(EntryTexts, UnknownLanguageWritesNoEntry)
{
    // Language 2 has no entry text, while language 1 has one, shown here for a module.
    EXPECT_FALSE(EntryText(kApplicationProject, 2, u"x").has_value());
    EXPECT_TRUE(EntryText(kModuleProject, 1, u"x").has_value());
}
