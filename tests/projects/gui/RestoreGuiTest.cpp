// A backup restored over the open project in the running IDE on an Xvfb
// display: an unmodified editor of a restored file shows the restored text
// at once (so the next save cannot undo the restore), a modified one asks
// first, "重新加载" or "保留我的修改", and the project folder keeps its
// permission bits.

#include "editors/gui/EditorIdeFixture.h"
#include "projects/BackupTestUtil.h"
#include "shell/gui/TitleWidth.h"

#include "editors/feature/EditorsFeature.h"
#include "projects/backup/BackupManager.h"
#include "projects/feature/BackupFeature.h"
#include "projects/feature/ProjectsFeature.h"
#include "projects/ui/WxProjectWindows.h"

#include "shell/api/CommandIds.h"

#include <sys/stat.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The program's features, as lumivaret/main.cpp wires them, with the
// backups' windows scripted.
class RestoreGuiApp final : public CLumivaretApp {
public:
    RestoreGuiApp()
    {
        AddFeature(std::make_unique<EditorsFeature>());
        auto projects = std::make_unique<ProjectsFeature>(
            std::make_unique<WxProjectWindows>([] { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }));
        auto windows = std::make_unique<backuptest::ScriptedBackupWindows>(prompts);
        backupWindows = windows.get();
        auto backups = std::make_unique<BackupFeature>(*projects, std::move(windows));
        AddFeature(std::move(projects));
        AddFeature(std::move(backups));
    }
    backuptest::ScriptedBackupPrompts prompts;
    backuptest::ScriptedBackupWindows* backupWindows = nullptr;
};

wxDECLARE_APP(RestoreGuiApp);
wxIMPLEMENT_APP_NO_MAIN(RestoreGuiApp);

namespace {

using supporttest::ReadBytes;
using supporttest::U16;

class RestoreGuiTest : public editortest::EditorIdeFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        fs::copy(fs::path(LUMIVARET_DATA_DIR) / "Examples/基本语法/问候", project(), fs::copy_options::recursive);
        fs::permissions(project(), static_cast<fs::perms>(0755));
        StartIde();
        ASSERT_TRUE(Shell().Project().LoadProject(U16(project() / "问候.lmvproj")));
        entry = Shell().Project().EntryFilePath();
        ASSERT_FALSE(entry.empty());
        original = ReadBytes(fs::path(supporttest::Utf8(entry)));
        // The editor the opening of the project shows, or a new one.
        ASSERT_TRUE(Shell().ActivateScriptView(entry));
        view = ActiveScriptView();
        ASSERT_NE(view, nullptr);
        // A backup of the project as it is now.
        Prompts().noteAnswer = u"";
        ASSERT_TRUE(Shell().Commands().Run(CommandId::ID_KX_REAL_BAK));
        ASSERT_EQ(backuptest::Names(fs::path(supporttest::Utf8(Shell().Globals().ManualBackupRoot))).size(), 2u);
    }
    void TearDown() override
    {
        StopIde();
        ShellFixture::TearDown();
    }

    static IShell& Shell() { return wxGetApp().Shell(); }
    static backuptest::ScriptedBackupWindows& Windows() { return *wxGetApp().backupWindows; }
    static backuptest::ScriptedBackupPrompts& Prompts() { return wxGetApp().prompts; }
    fs::path project() const { return m_projects.path() / "问候"; }
    fs::path EntryPath() const { return fs::path(supporttest::Utf8(entry)); }
    CScintillaWnd& Editor() const { return *view->Editor(); }
    bool Modified() const { return view->GetDocument()->IsModified(); }

    void AddLine()
    {
        Editor().DocumentEnd();
        Editor().AddText(wxString::FromUTF8("\n// 后来加的一行\n"));
        ASSERT_TRUE(guitest::RunEventsUntil([this] { return Modified(); }));
    }
    // "备份管理", the backup restored over the open project.
    void RestoreOverTheProject()
    {
        Windows().onManager = [this](BackupManager& manager) {
            manager.Manual().Select(0);
            Prompts().answers = {true}; // "存在同名工程 问候 ,是否覆盖？"
            manager.Manual().RestoreTo(U16(project().parent_path()));
        };
        ASSERT_TRUE(Shell().Commands().Run(CommandId::ID_KX_BAKMANAGER));
        ASSERT_EQ(Prompts().messages.back(), u"还原项目 问候 成功！");
    }

    supporttest::TemporaryFolder m_projects;
    std::u16string entry;
    std::string original;
    CLumivaretView* view = nullptr;
};

} // namespace

TEST_F(RestoreGuiTest, AnUnmodifiedEditorShowsTheRestoredFileAndTheNextSaveKeepsIt)
{
    AddLine();
    Shell().SaveAllDocuments({});
    ASSERT_NE(ReadBytes(EntryPath()), original);
    ASSERT_FALSE(Modified());

    editortest::QuestionAnswerer answerer(wxID_NO);
    RestoreOverTheProject();
    EXPECT_TRUE(answerer.asked.empty());
    EXPECT_EQ(ReadBytes(EntryPath()), original);
    EXPECT_EQ(Editor().GetBytes(), original);
    EXPECT_FALSE(Modified());
    Shell().SaveAllDocuments({});
    EXPECT_EQ(ReadBytes(EntryPath()), original);

    struct stat status {};
    ASSERT_EQ(stat(project().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0755u);
}

TEST_F(RestoreGuiTest, AModifiedEditorAsksToReloadOrKeepTheEditedText)
{
    AddLine();
    const std::string edited = Editor().GetBytes();
    {
        editortest::QuestionAnswerer keepMine(wxID_NO);
        RestoreOverTheProject();
        ASSERT_EQ(keepMine.asked.size(), 1u);
        EXPECT_EQ(keepMine.asked[0].yes, "重新加载");
        EXPECT_EQ(keepMine.asked[0].no, "保留我的修改");
        EXPECT_EQ(keepMine.asked[0].text.rfind(supporttest::Utf8(entry), 0), 0u);
    }
    EXPECT_EQ(ReadBytes(EntryPath()), original); // nothing written before the answer
    EXPECT_EQ(Editor().GetBytes(), edited);
    EXPECT_TRUE(Modified());

    // Asked on the screen: the program's own box, wide enough for its title.
    guitest::BoxMeasurer reload(wxID_YES);
    RestoreOverTheProject();
    ASSERT_EQ(reload.boxes.size(), 1u);
    EXPECT_EQ(reload.boxes[0].title, "Lumivaret");
    EXPECT_EQ(reload.boxes[0].yes, "重新加载");
    EXPECT_EQ(reload.boxes[0].no, "保留我的修改");
    EXPECT_TRUE(reload.boxes[0].wholeTitle);
    EXPECT_EQ(Editor().GetBytes(), original);
    EXPECT_FALSE(Modified());
    Shell().SaveAllDocuments({});
    EXPECT_EQ(ReadBytes(EntryPath()), original);
}

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
