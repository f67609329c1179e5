// The project file: the bytes of a new file, one-value reads and writes with
// escaping, damaged files with their prompt, and the repair from the
// automatic backup.

#include "projects/ProjectsTestUtil.h"

#include "projects/core/ProjectLayout.h"

#include <chrono>
#include <csignal>
#include <set>
#include <sys/resource.h>

using namespace projectstest;

namespace {

constexpr std::string_view kDeclaration = "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\r\n";

class ProjectFileTest : public ProjectFixture {
protected:
    void SetUp() override { project.SetProjectFile(Path("demo.lmvproj")); }

    std::string ProjectBytes() const { return Read("demo.lmvproj"); }
    void WriteProject(std::string_view bytes) { Write("demo.lmvproj", bytes); }
};

const std::string kSmallProject = std::string(kDeclaration) +
                                  "<Project>\r\n<ProjInfo>\r\n<EnterFile>demo.t</EnterFile>\r\n"
                                  "<Language>1</Language>\r\n</ProjInfo>\r\n</Project>\r\n";

} // namespace

TEST_F(ProjectFileTest, NewFileHoldsTheDeclarationAndFourEmptyKeys)
{
    ASSERT_TRUE(file.CreateProjectFile());
    EXPECT_EQ(ProjectBytes(), std::string(kDeclaration) +
                                  "<Project>\r\n<ProjInfo>\r\n<EnterFile/>\r\n<Language/>\r\n<Version/>\r\n"
                                  "<ExeIco/>\r\n</ProjInfo>\r\n</Project>\r\n");
}

TEST_F(ProjectFileTest, NewFileReplacesWhateverWasThere)
{
    WriteProject("\xEF\xBB\xBFnot a project at all");
    ASSERT_TRUE(file.CreateProjectFile());
    EXPECT_EQ(ProjectBytes().substr(0, kDeclaration.size()), kDeclaration);
    EXPECT_TRUE(prompts.questions.empty());
}

TEST_F(ProjectFileTest, ValuesRoundTripEscaped)
{
    struct Case {
        std::u16string value;
        std::string stored; // how the element holds it
    };
    const Case cases[] = {
        {u"plain", "<Name>plain</Name>"},
        {u"a<b>c", "<Name>a&lt;b&gt;c</Name>"},
        {u"x & y", "<Name>x &amp; y</Name>"},
        {u"say \"hi\" it's", "<Name>say \"hi\" it's</Name>"},
        {u"]]><!--", "<Name>]]&gt;&lt;!--</Name>"},
        {u"/home/用户/项目/生成", "<Name>/home/\xE7\x94\xA8\xE6\x88\xB7/\xE9\xA1\xB9\xE7\x9B\xAE/\xE7\x94\x9F\xE6\x88\x90</Name>"},
        {u"&lt;", "<Name>&amp;lt;</Name>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.value));
        WriteProject(kSmallProject);
        ASSERT_TRUE(file.WriteProjectValue(u"ProjInfo", u"Name", c.value));
        EXPECT_NE(ProjectBytes().find(c.stored), std::string::npos) << ProjectBytes();
        EXPECT_EQ(file.ReadProjectValue(u"ProjInfo", u"Name"), c.value);
    }
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ProjectFileTest, WritingAnExistingKeyReplacesOnlyItsText)
{
    WriteProject(kSmallProject);
    ASSERT_TRUE(file.WriteProjectValue(u"ProjInfo", u"EnterFile", u"main.t"));
    EXPECT_EQ(ProjectBytes(), std::string(kDeclaration) +
                                  "<Project>\r\n<ProjInfo>\r\n<EnterFile>main.t</EnterFile>\r\n"
                                  "<Language>1</Language>\r\n</ProjInfo>\r\n</Project>\r\n");
}

TEST_F(ProjectFileTest, MissingKeyAndSectionAreAppendedLast)
{
    WriteProject(kSmallProject);
    ASSERT_TRUE(file.WriteProjectValue(u"ProjInfo", u"BuildPath", u"/out"));
    ASSERT_TRUE(file.WriteProjectValue(u"VersionInfo", u"ProductName", u"Demo"));
    EXPECT_EQ(ProjectBytes(), std::string(kDeclaration) +
                                  "<Project>\r\n<ProjInfo>\r\n<EnterFile>demo.t</EnterFile>\r\n"
                                  "<Language>1</Language>\r\n<BuildPath>/out</BuildPath>\r\n</ProjInfo>\r\n"
                                  "<VersionInfo>\r\n<ProductName>Demo</ProductName>\r\n</VersionInfo>\r\n"
                                  "</Project>\r\n");
}

TEST_F(ProjectFileTest, AbsentKeyOrSectionReadsEmptyWithoutMessage)
{
    WriteProject(kSmallProject);
    EXPECT_EQ(file.ReadProjectValue(u"ProjInfo", u"ProjType"), u"");
    EXPECT_EQ(file.ReadProjectValue(u"VersionInfo", u"ProductName"), u"");
    EXPECT_EQ(file.ReadProjectValue(u"ProjInfo", u"Language"), u"1");
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ProjectFileTest, AnotherRootNameIsReadAndWrittenThrough)
{
    WriteProject(std::string(kDeclaration) + "<Other><ProjInfo><EnterFile>x.t</EnterFile></ProjInfo></Other>");
    EXPECT_EQ(file.ReadProjectValue(u"ProjInfo", u"EnterFile"), u"x.t");
    ASSERT_TRUE(file.WriteProjectValue(u"ProjInfo", u"EnterFile", u"y.t"));
    EXPECT_EQ(file.ReadProjectValue(u"ProjInfo", u"EnterFile"), u"y.t");
    EXPECT_EQ(ProjectBytes().find("<Project"), std::string::npos);
}

TEST_F(ProjectFileTest, WrittenBackFileBecomesUtf8AndReadsTheSame)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string head; // the file's start after a write
        std::u16string enterFile = u"中.t";
    };
    const std::string info = "<Project><ProjInfo><EnterFile>\xE4\xB8\xAD.t</EnterFile></ProjInfo></Project>";
    const std::string utf16le = [&] {
        std::string bytes = "\xFF\xFE";
        for (char16_t c : u"<?xml version='1.0' encoding='UTF-16'?><Project><ProjInfo><EnterFile>中.t</EnterFile>"
                          u"</ProjInfo></Project>") {
            if (c == 0)
                break;
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>(c >> 8));
        }
        return bytes;
    }();
    const Case cases[] = {
        {"UTF-8 mark, UTF-16 declared", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + info,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
        {"UTF-7 declared",
         "<?xml version='1.0' encoding='UTF-7' standalone='yes' ?><Project><ProjInfo><EnterFile>x.t</EnterFile>"
         "</ProjInfo></Project>",
         "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>", u"x.t"},
        {"UTF-16 with its mark", utf16le, "<?xml version='1.0' encoding='UTF-8'?>"},
        {"no declaration", info, "<Project>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteProject(c.bytes);
        ASSERT_TRUE(file.WriteProjectValue(u"ProjInfo", u"Version", u"a<b&\"c\"]]>"));
        EXPECT_EQ(ProjectBytes().substr(0, c.head.size()), c.head);
        EXPECT_EQ(file.ReadProjectValue(u"ProjInfo", u"EnterFile"), c.enterFile);
        EXPECT_EQ(file.ReadProjectValue(u"ProjInfo", u"Version"), u"a<b&\"c\"]]>");
    }
    EXPECT_TRUE(prompts.questions.empty());
}

TEST_F(ProjectFileTest, DamagedFileDeclinedLeavesItUntouched)
{
    const std::string damaged[] = {
        "",
        "plain text, no XML",
        std::string(kDeclaration) + "<Project/><Project/>",
        std::string(kDeclaration) + "<Project><ProjInfo>",
        "\xFF\xFE\x00",
    };
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes);
        WriteProject(bytes);
        prompts.questions.clear();
        prompts.answers = {false, false};
        EXPECT_EQ(file.ReadProjectValue(u"ProjInfo", u"EnterFile"), u"");
        EXPECT_FALSE(file.WriteProjectValue(u"ProjInfo", u"EnterFile", u"a.t"));
        EXPECT_EQ(ProjectBytes(), bytes);
        ASSERT_EQ(prompts.questions.size(), 2u);
        EXPECT_EQ(prompts.questions[0], u"项目管理文件(.lmvproj)损坏，自动修复点击是，否则点击否！");
        EXPECT_TRUE(prompts.messages.empty());
    }
}

TEST_F(ProjectFileTest, MissingFileAsksToRepairToo)
{
    prompts.answers = {false};
    EXPECT_EQ(file.ReadProjectValue(u"ProjInfo", u"EnterFile"), u"");
    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(Folder() / "demo.lmvproj"));
}

TEST_F(ProjectFileTest, RepairWithoutBackupWritesTheFourKeys)
{
    WriteProject("garbage");
    prompts.answers = {true};
    EXPECT_EQ(file.ReadProjectValue(u"ProjInfo", u"EnterFile"), u"demo.t");
    EXPECT_EQ(ProjectBytes(), std::string(kDeclaration) +
                                  "<Project>\r\n<ProjInfo>\r\n<EnterFile>demo.t</EnterFile>\r\n"
                                  "<Language>0</Language>\r\n<Version>1.0</Version>\r\n<ExeIco/>\r\n"
                                  "</ProjInfo>\r\n</Project>\r\n");
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ProjectFileTest, RepairCopiesTheNewestMatchingAutomaticBackup)
{
    project.SetProjectFile(Path("my_app.lmvproj"));
    Write("my_app.lmvproj", "<broken");
    const auto backup = [this](std::string_view folder, std::string_view enterFile) {
        Write("autobak/" + std::string(folder) + "/my_app.lmvproj",
              std::string(kDeclaration) + "<Project><ProjInfo><EnterFile>" + std::string(enterFile) +
                  "</EnterFile></ProjInfo></Project>");
    };
    backup("my_app_autobak_20240101120000", "older.t");
    backup("my_app_autobak_20240301120000", "newest.t");
    backup("my_app_autobak_2024030112000", "short-stamp.t");
    backup("my_app_autobak_2099030112000x", "letter-in-stamp.t");
    backup("my_app2_autobak_20991231235959", "other-project.t");
    backup("xmy_app_autobak_20991231235959", "not-a-prefix.t");
    backup("my_app_autobak20991231235959", "no-underscore.t");
    std::filesystem::create_directories(Folder() / "autobak/my_app_autobak_20991231235959"); // holds no file

    prompts.answers = {true};
    EXPECT_EQ(file.ReadProjectValue(u"ProjInfo", u"EnterFile"), u"newest.t");
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ProjectFileTest, RepairThatCannotHelpSaysSoAndChangesNothing)
{
    project.SetProjectFile(Path("my_app.lmvproj"));
    Write("my_app.lmvproj", "<broken");
    Write("autobak/my_app_autobak_20240101120000/my_app.lmvproj", "<also broken");
    prompts.answers = {true};
    EXPECT_FALSE(file.WriteProjectValue(u"ProjInfo", u"EnterFile", u"a.t"));
    EXPECT_EQ(prompts.messages, std::vector<std::u16string>{u"自动修复失败，请手动处理！"});
    EXPECT_EQ(Read("my_app.lmvproj"), "<also broken");
}

TEST_F(ProjectFileTest, FailedSaveLosesNothing)
{
    WriteProject(kSmallProject);
    // Files may grow to 200 bytes: the save of a long value fails half-way.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previousAction {};
    sigaction(SIGXFSZ, &ignore, &previousAction);
    rlimit previousLimit{};
    getrlimit(RLIMIT_FSIZE, &previousLimit);
    rlimit small = previousLimit;
    small.rlim_cur = 200;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = file.WriteProjectValue(u"ProjInfo", u"BuildPath", std::u16string(400, u'x'));
    setrlimit(RLIMIT_FSIZE, &previousLimit);
    sigaction(SIGXFSZ, &previousAction, nullptr);

    EXPECT_FALSE(saved);
    EXPECT_EQ(ProjectBytes(), kSmallProject);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Folder()))
        ++entries;
    EXPECT_EQ(entries, 1u) << "a temporary file was left behind";
}

// A save killed midway (an earlier run of the program) leaves its temporary
// beside the project file; the next save removes it, in the form this
// version writes and in the one earlier versions wrote.
TEST_F(ProjectFileTest, TheNextSaveRemovesWhatAKilledSaveLeft)
{
    WriteProject(kSmallProject);
    for (const char* name : {".demo.lmvproj.aB3dE9", ".demo.lmvproj.tmp4242-7", ".other.lmvproj.tmp4242-7"}) {
        Write(name, "half a project file");
        std::filesystem::last_write_time(Folder() / name,
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    ASSERT_TRUE(file.WriteProjectValue(u"ProjInfo", u"EnterFile", u"main.t"));
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"demo.lmvproj", ".other.lmvproj.tmp4242-7"}));
}

// A project file that is a link is never read, repaired or written, even
// when every question would be answered with yes: the file it points to
// (another project's file, a file of the user's that is no XML, a name
// where nothing is yet) keeps its bytes, and the link stays as it is.
TEST_F(ProjectFileTest, ALinkedProjectFileIsNeverReadRepairedOrWritten)
{
    namespace fs = std::filesystem;
    const std::string otherProject = kSmallProject;
    Write("outside/other.lmvproj", otherProject);
    Write("outside/authorized_keys", "ssh-ed25519 AAAA the user's key\n");
    for (const char* target : {"outside/other.lmvproj", "outside/authorized_keys", "outside/not-yet"}) {
        SCOPED_TRACE(target);
        fs::remove(Folder() / "demo.lmvproj");
        fs::create_symlink(Folder() / target, Folder() / "demo.lmvproj");
        prompts.answers = {true, true, true, true};
        prompts.questions.clear();

        EXPECT_EQ(file.ReadProjectValue(u"ProjInfo", u"EnterFile"), u"");
        EXPECT_FALSE(file.WriteProjectValue(u"ProjInfo", u"BuildPath", u"/tmp"));
        file.RepairProjectFile();
        EXPECT_FALSE(file.CreateProjectFile());

        EXPECT_TRUE(prompts.questions.empty());
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_TRUE(fs::is_symlink(Folder() / "demo.lmvproj"));
    }
    EXPECT_EQ(Read("outside/other.lmvproj"), otherProject);
    EXPECT_EQ(Read("outside/authorized_keys"), "ssh-ed25519 AAAA the user's key\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(Folder() / "outside/not-yet")));
}

// An automatic backup holds links as links: a backup's project file that is
// a link is passed over by the repair, never copied from where it points.
TEST_F(ProjectFileTest, RepairPassesOverALinkInTheBackup)
{
    WriteProject("<broken");
    Write("outside/secret.lmvproj", std::string(kDeclaration) +
                                        "<Project><ProjInfo><EnterFile>secret.t</EnterFile></ProjInfo></Project>");
    std::filesystem::create_directories(Folder() / "autobak/demo_autobak_20240101120000");
    std::filesystem::create_symlink(Folder() / "outside/secret.lmvproj",
                                    Folder() / "autobak/demo_autobak_20240101120000/demo.lmvproj");
    prompts.answers = {true};
    EXPECT_EQ(file.ReadProjectValue(u"ProjInfo", u"EnterFile"), u"demo.t");
}

TEST_F(ProjectFileTest, SetProjectValueTrimsThePathOrRefusesAnEmptyOne)
{
    WriteProject(kSmallProject);
    project.SetProjectFile(u"  " + Path("demo.lmvproj") + u" \t");
    EXPECT_TRUE(file.SetProjectValue(u"ProjInfo", u"ProjType", u"TLL"));
    EXPECT_EQ(project.ProjectFile(), Path("demo.lmvproj"));
    EXPECT_EQ(file.ReadProjectValue(u"ProjInfo", u"ProjType"), u"TLL");

    project.SetProjectFile(u"   ");
    EXPECT_FALSE(file.SetProjectValue(u"ProjInfo", u"ProjType", u"LMV"));
    EXPECT_EQ(project.ProjectFile(), u"");
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(prompts.questions.empty());
}
