// The script editor in the running IDE on an Xvfb display: a ".t" file
// opens in it, is typed in, undone, folded, commented, saved and checked on
// disk; the go-to-line dialog, the highlighting of a known line and the
// status bar's caret and file-size fields; files the editor refuses or
// cannot save.

#include "editors/gui/EditorIdeFixture.h"

#include "editors/feature/EditorsFeature.h"
#include "editors/lexer/ScriptLexer.h"
#include "editors/script/EditorLineLimit.h"
#include "editors/scriptview/JumperLineDlg.h"
#include "editors/scriptview/LumivaretDoc.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptCommands.h"
#include "editors/scriptview/ScriptMemberList.h"
#include "editors/scriptview/ScriptMessages.h"
#include "editors/scriptview/ScriptTypingAids.h"
#include "editors/web/WebView.h"

#include "shell/api/CommandIds.h"
#include "shell/api/FilesNotWritten.h"
#include "shell/core/BackgroundThreads.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainStatusBar.h"
#include "shell/ui/OutputPane.h"
#include "shell/ui/WxText.h"
#include "support/text/Utf8Codec.h"
#include "support/wx/XInfoTipDebug.h"
#include "support/wx/XSuperTooltip.h"

#include <wx/aui/tabmdi.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <filesystem>
#include <functional>

using namespace std::chrono_literals;
using namespace CommandId;
using supporttest::ReadBytes;
using supporttest::TemporaryFolder;
using supporttest::U16;
using supporttest::WriteBytes;

namespace {

class EditorTestApp final : public CLumivaretApp {
public:
    EditorTestApp()
    {
        auto editors = std::make_unique<EditorsFeature>();
        m_editors = editors.get();
        AddFeature(std::move(editors));
    }
    EditorsFeature& Editors() { return *m_editors; }

private:
    EditorsFeature* m_editors = nullptr;
};

} // namespace

wxDECLARE_APP(EditorTestApp);
wxIMPLEMENT_APP_NO_MAIN(EditorTestApp);

namespace {

using guitest::RunEventsUntil;
using guitest::RunEventsUntilIdle;

class ScriptEditorGuiTest : public editortest::EditorIdeFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        StartIde();
    }

    void TearDown() override
    {
        StopIde();
        ShellFixture::TearDown();
    }

    CLumivaretView* Open(const std::filesystem::path& path) { return OpenScript(path); }

    bool Run(int id) { return wxGetApp().Shell().Commands().Run(id); }

    static std::string TabTitle(CLumivaretView& view)
    {
        auto* frame = dynamic_cast<wxAuiMDIChildFrame*>(view.GetFrame());
        return frame ? frame->GetTitle().utf8_string() : std::string();
    }

    std::string StatusText(int id) const { return m_frame->MainStatusBar()->ElementText(id).utf8_string(); }

};

TEST_F(ScriptEditorGuiTest, TypingUndoAndSaveKeepTheFileUtf8WithoutItsMark)
{
    const auto path = m_files / "演示.t";
    WriteBytes(path, "\xEF\xBB\xBF功能 入口()\n    x = 1\n结束\n");
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    EXPECT_EQ(editor.GetBytes(), "功能 入口()\n    x = 1\n结束\n");
    EXPECT_EQ(TabTitle(*view), "演示.t");
    EXPECT_FALSE(view->GetDocument()->IsModified());
    EXPECT_FALSE(m_frame->IsCommandEnabled(ID_EDIT_UNDO));

    editor.GotoPos(editor.GetLineEndPosition(1));
    editor.AddText(wxString::FromUTF8(" + 变量"));
    EXPECT_TRUE(RunEventsUntil([&] { return TabTitle(*view) == "演示.t*"; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_TRUE(view->GetDocument()->IsModified());
    EXPECT_EQ(TabTitle(*view), "演示.t*");
    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_EDIT_UNDO));

    EXPECT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_TRUE(RunEventsUntil([&] { return TabTitle(*view) == "演示.t"; }));
    EXPECT_EQ(editor.GetBytes(), "功能 入口()\n    x = 1\n结束\n");
    EXPECT_FALSE(view->GetDocument()->IsModified());
    EXPECT_EQ(TabTitle(*view), "演示.t");
    EXPECT_TRUE(Run(ID_EDIT_REDO));
    EXPECT_TRUE(view->GetDocument()->IsModified());

    EXPECT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_TRUE(RunEventsUntil([&] { return TabTitle(*view) == "演示.t"; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(ReadBytes(path), "功能 入口()\n    x = 1 + 变量\n结束\n");
    EXPECT_FALSE(view->GetDocument()->IsModified());
    EXPECT_EQ(TabTitle(*view), "演示.t");
    EXPECT_EQ(StatusText(ID_STATUS_FILESIZE).find("文件大小"), 0u);
    EXPECT_NE(StatusText(ID_STATUS_FILESIZE).find(std::to_string(editor.GetLength())), std::string::npos);
    EXPECT_TRUE(m_messages.empty());
}

// The shell's services that act on script views reach the editor: saving
// every view, going back to a navigation entry, and the caret jump of an
// error row.
TEST_F(ScriptEditorGuiTest, TheShellsScriptViewServicesReachTheEditor)
{
    const auto first = m_files / "一.t";
    const auto second = m_files / "二.t";
    WriteBytes(first, "功能 入口()\n结束\n");
    WriteBytes(second, "var a = 1\nvar b = 2\nvar c = 3\n");
    CLumivaretView* one = Open(first);
    ASSERT_NE(one, nullptr);
    one->Editor()->AddText(wxString::FromUTF8("// 一 "));
    CLumivaretView* two = Open(second);
    ASSERT_NE(two, nullptr);
    two->Editor()->DocumentEnd();
    two->Editor()->AddText(wxString::FromUTF8("var d = 4\n"));

    IShell& shell = wxGetApp().Shell();
    EXPECT_TRUE(shell.SaveAllDocuments({}));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(ReadBytes(first), "// 一 功能 入口()\n结束\n");
    EXPECT_EQ(ReadBytes(second), "var a = 1\nvar b = 2\nvar c = 3\nvar d = 4\n");
    EXPECT_FALSE(one->GetDocument()->IsModified());
    EXPECT_FALSE(two->GetDocument()->IsModified());

    // Line 1 ("var b = 2", 9 long), caret 4 from its start: it comes back
    // to the same distance from the line's end.
    ASSERT_TRUE(shell.ActivateScriptView(U16(second)));
    EXPECT_TRUE(RunEventsUntil([two] { return ActiveScriptView() == two; }));
    CScintillaWnd& editor = *two->Editor();
    editor.GotoPos(0);
    shell.NavigateTo(NavigationEntry{1, 9, 4, U16(second)});
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(editor.LineFromPosition(editor.GetCurrentPos()), 1);
    EXPECT_EQ(editor.GetCurrentPos() - editor.PositionFromLine(1), 5);
    EXPECT_TRUE(m_messages.empty());
}

// Another program appended to a file open in the editor: Ctrl+S asks
// before writing over it, and each answer does what it says. 是 writes the
// editor's text, 否 reads the file again, 取消 leaves both as they are.
TEST_F(ScriptEditorGuiTest, SavingOverAFileAnotherProgramChangedAsksFirst)
{
    const std::string mine = "var a = 1\nvar 我的 = 2\n";
    const std::string theirs = "var a = 1\nvar 他们的 = 3\n";
    struct Case {
        const char* name;
        int answer;
        const std::string& onDisk;
        const std::string& inEditor;
        bool modified;
    } cases[] = {
        {"yes.t", wxID_YES, mine, mine, false},
        {"no.t", wxID_NO, theirs, theirs, false},
        {"cancel.t", wxID_CANCEL, theirs, mine, true},
    };
    std::vector<CLumivaretView*> views;
    for (const Case& c : cases) {
        const auto path = m_files / c.name;
        WriteBytes(path, "var a = 1\n");
        CLumivaretView* view = Open(path);
        ASSERT_NE(view, nullptr) << c.name;
        views.push_back(view);
        view->Editor()->DocumentEnd();
        view->Editor()->AddText(wxString::FromUTF8("var 我的 = 2\n"));
        ASSERT_TRUE(RunEventsUntil([view] { return view->GetDocument()->IsModified(); })) << c.name;
        editortest::AppendAsAnotherProgram(path, "var 他们的 = 3\n");
        {
            editortest::QuestionAnswerer answerer(c.answer);
            EXPECT_TRUE(Run(ID_FILE_SAVE));
            EXPECT_TRUE(RunEventsUntilIdle());
            ASSERT_EQ(answerer.asked.size(), 1u) << c.name;
            EXPECT_EQ(answerer.asked[0].text, path.string() + " 已被其他程序修改，是否覆盖？");
            EXPECT_EQ(answerer.asked[0].yes, "是");
            EXPECT_EQ(answerer.asked[0].no, "否");
            EXPECT_EQ(answerer.asked[0].cancel, "取消");
        }
        EXPECT_EQ(ReadBytes(path), c.onDisk) << c.name;
        EXPECT_EQ(view->Editor()->GetBytes(), c.inEditor) << c.name;
        EXPECT_EQ(view->GetDocument()->IsModified(), c.modified) << c.name;
        EXPECT_EQ(TabTitle(*view), std::string(c.name) + (c.modified ? "*" : "")) << c.name;
    }
    EXPECT_TRUE(m_messages.empty());

    // After 是 and 否 the editor knows the file again: the next save writes
    // without a question. The file still left as it was is asked about again.
    for (std::size_t i = 0; i < 2; ++i) {
        views[i]->Editor()->DocumentEnd();
        views[i]->Editor()->AddText("var c = 4\n");
    }
    EXPECT_TRUE(RunEventsUntil([&] { return views[0]->GetDocument()->IsModified() && views[1]->GetDocument()->IsModified(); }));
    editortest::QuestionAnswerer answerer(wxID_CANCEL);
    EXPECT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_TRUE(RunEventsUntilIdle());
    ASSERT_EQ(answerer.asked.size(), 1u);
    EXPECT_EQ(answerer.asked[0].text, (m_files / "cancel.t").string() + " 已被其他程序修改，是否覆盖？");
    EXPECT_EQ(ReadBytes(m_files / "yes.t"), mine + "var c = 4\n");
    EXPECT_EQ(ReadBytes(m_files / "no.t"), theirs + "var c = 4\n");
}

// 否 takes the other program's text, but the editor refuses it (a line
// longer than it holds): the reading's box names the file and why, and it
// is the only box; no save was asked, so none is said to have failed. The
// editor keeps its text and its changes, the file stays as the other
// program left it, and work that saved first (a build) does not go on. 是
// at the next save writes the editor's text.
TEST_F(ScriptEditorGuiTest, AChangedFileTheEditorRefusesToReadIsSaidOnceAndLosesNothing)
{
    const auto path = m_files / "wide.t";
    WriteBytes(path, "var a = 1\n");
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    editor.DocumentEnd();
    editor.AddText(wxString::FromUTF8("var 我的 = 2\n"));
    ASSERT_TRUE(RunEventsUntil([view] { return view->GetDocument()->IsModified(); }));
    const std::string mine = "var a = 1\nvar 我的 = 2\n";
    const std::string theirs = "var a = 1\n" + editortest::OneLineOfStatements(kMaxEditorLineBytes + 16);
    editortest::AppendAsAnotherProgram(path, theirs.substr(10));
    const std::string refused =
        "不能打开文件 " + path.string() + "\n第 2 行太长，编辑器最多能打开每行 64 KB 的文件。";
    const std::string question = path.string() + " 已被其他程序修改，是否覆盖？";

    IShell& shell = wxGetApp().Shell();
    const std::function<void()> saves[] = {
        [this] { EXPECT_TRUE(Run(ID_FILE_SAVE)); },
        [&shell] { EXPECT_FALSE(shell.SaveAllDocuments(kNotBuilt)) << "the build does not go on"; },
    };
    for (const auto& save : saves) {
        m_messages.clear();
        editortest::QuestionAnswerer answerer(wxID_NO);
        save();
        EXPECT_TRUE(RunEventsUntilIdle());
        for (std::size_t box = 1; box < answerer.asked.size(); ++box)
            ADD_FAILURE() << "a box after the question: " << answerer.asked[box].text;
        ASSERT_FALSE(answerer.asked.empty());
        EXPECT_EQ(answerer.asked[0].text, question);
        EXPECT_EQ(m_messages, std::vector<std::string>{refused});
        EXPECT_EQ(editor.GetBytes(), mine);
        EXPECT_TRUE(view->GetDocument()->IsModified());
        EXPECT_EQ(TabTitle(*view), "wide.t*");
        EXPECT_EQ(ReadBytes(path), theirs);
    }

    editortest::QuestionAnswerer answerer(wxID_YES);
    EXPECT_TRUE(shell.SaveAllDocuments({}));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(answerer.asked.size(), 1u);
    EXPECT_EQ(ReadBytes(path), mine);
    EXPECT_FALSE(view->GetDocument()->IsModified());
}

// The save every build and compile starts with: a 取消 stops it there, the
// files after it keep their changes unwritten, and the shell tells the
// caller not to go on. 是 then writes them all.
TEST_F(ScriptEditorGuiTest, ACancelledSaveStopsSavingEveryFile)
{
    const auto first = m_files / "一.t";
    const auto second = m_files / "二.t";
    WriteBytes(first, "var a = 1\n");
    WriteBytes(second, "var b = 1\n");
    CLumivaretView* one = Open(first);
    ASSERT_NE(one, nullptr);
    CLumivaretView* two = Open(second);
    ASSERT_NE(two, nullptr);
    for (CLumivaretView* view : {one, two}) {
        view->Editor()->DocumentEnd();
        view->Editor()->AddText("// mine\n");
    }
    ASSERT_TRUE(RunEventsUntil([&] { return one->GetDocument()->IsModified() && two->GetDocument()->IsModified(); }));
    editortest::AppendAsAnotherProgram(first, "// theirs\n");

    IShell& shell = wxGetApp().Shell();
    {
        editortest::QuestionAnswerer answerer(wxID_CANCEL);
        EXPECT_FALSE(shell.SaveAllDocuments({}));
        EXPECT_TRUE(RunEventsUntilIdle());
        EXPECT_EQ(answerer.asked.size(), 1u);
    }
    EXPECT_EQ(ReadBytes(first), "var a = 1\n// theirs\n");
    EXPECT_EQ(ReadBytes(second), "var b = 1\n");
    EXPECT_TRUE(one->GetDocument()->IsModified());
    EXPECT_TRUE(two->GetDocument()->IsModified());

    {
        editortest::QuestionAnswerer answerer(wxID_YES);
        EXPECT_TRUE(shell.SaveAllDocuments({}));
        EXPECT_TRUE(RunEventsUntilIdle());
        EXPECT_EQ(answerer.asked.size(), 1u);
    }
    EXPECT_EQ(ReadBytes(first), "var a = 1\n// mine\n");
    EXPECT_EQ(ReadBytes(second), "var b = 1\n// mine\n");
    EXPECT_FALSE(one->GetDocument()->IsModified());
    EXPECT_FALSE(two->GetDocument()->IsModified());
    EXPECT_TRUE(m_messages.empty());
}

// The project tree renames a file on disk and tells the shell: the open
// editor then saves under the new name, never into the old one.
TEST_F(ScriptEditorGuiTest, ARenamedFileIsSavedUnderItsNewName)
{
    const auto before = m_files / "旧.t";
    const auto after = m_files / "新.t";
    WriteBytes(before, "var a = 1\n");
    CLumivaretView* view = Open(before);
    ASSERT_NE(view, nullptr);
    std::filesystem::rename(before, after);
    wxGetApp().Shell().RenameOpenDocument(U16(before), U16(after));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(view->Editor()->GetFilePath(), after.string());
    view->Editor()->DocumentEnd();
    view->Editor()->AddText("var b = 2\n");
    m_messages.clear();
    EXPECT_TRUE(view->GetDocument()->Save());
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(ReadBytes(after), "var a = 1\nvar b = 2\n");
    EXPECT_FALSE(std::filesystem::exists(before));
}

TEST_F(ScriptEditorGuiTest, AKnownLineIsHighlightedAndBlocksFold)
{
    const auto path = m_files / "a.t";
    WriteBytes(path, "function f()\n    变量 s = 消息框(\"x // y\") // 注释\n    if (s > 12)\n    end\nend\n");
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    editor.Colourise(0, -1);
    const std::string line = editor.GetLineBytes(1);
    const int start = editor.PositionFromLine(1);
    const auto styleOf = [&](const std::string& piece) {
        return editor.GetStyleAt(start + static_cast<int>(line.find(piece)));
    };
    EXPECT_EQ(styleOf("变量"), ScriptStyle::Keyword);
    EXPECT_EQ(styleOf("s ="), ScriptStyle::Identifier);
    EXPECT_EQ(styleOf("="), ScriptStyle::Operator);
    EXPECT_EQ(styleOf("消息框"), ScriptStyle::CatalogueName); // from the sample catalogue
    EXPECT_EQ(styleOf("\"x"), ScriptStyle::String);
    EXPECT_EQ(styleOf("// y"), ScriptStyle::String);
    EXPECT_EQ(styleOf("// 注释"), ScriptStyle::Comment);
    EXPECT_EQ(editor.GetStyleAt(editor.PositionFromLine(2) + 12), ScriptStyle::Number);

    EXPECT_TRUE(editor.GetFoldLevel(0) & kFoldLevelHeaderFlag);
    EXPECT_TRUE(editor.GetFoldLevel(2) & kFoldLevelHeaderFlag);
    EXPECT_TRUE(Run(ID_EDIT_TOGGLEFOLDALL));
    EXPECT_FALSE(editor.GetLineVisible(1));
    EXPECT_FALSE(editor.GetFoldExpanded(0));
    EXPECT_TRUE(Run(ID_EDIT_TOGGLEFOLDALL));
    EXPECT_TRUE(editor.GetLineVisible(1));

    // The highlighted word (keyword set 2) restyles the text.
    view->SetHighlightWords("s");
    editor.Colourise(0, -1);
    EXPECT_EQ(styleOf("s ="), ScriptStyle::HighlightedWord);
    view->SetHighlightWords("");
    editor.Colourise(0, -1);
    EXPECT_EQ(styleOf("s ="), ScriptStyle::Identifier);

    // Typing "end" styles the edited line anew and changes the fold below it.
    editor.GotoPos(editor.PositionFromLine(2));
    editor.AddText("end\n");
    editor.Colourise(0, -1);
    EXPECT_EQ(editor.GetStyleAt(editor.PositionFromLine(2)), ScriptStyle::Keyword);
    EXPECT_FALSE(editor.GetFoldLevel(4) & kFoldLevelHeaderFlag);
    EXPECT_TRUE(editor.GetFoldLevel(3) & kFoldLevelHeaderFlag);
}

TEST_F(ScriptEditorGuiTest, StylingAfterAKeyCoversOnlyTheEditedLineOnwards)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "变量 x" + std::to_string(i) + " = " + std::to_string(i) + " // 行\n";
    const auto path = m_files / "long.t";
    WriteBytes(path, text);
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    // Styling happens as the editor draws what it shows.
    EXPECT_TRUE(RunEventsUntil([view] { return view->StyledBytes() > 0; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    const long long afterOpen = view->StyledBytes();
    EXPECT_GT(afterOpen, 0);
    EXPECT_LT(afterOpen, static_cast<long long>(text.size()) / 10); // only what is shown

    editor.GotoPos(editor.PositionFromLine(10));
    editor.AddText("y");
    editor.Update();
    EXPECT_TRUE(RunEventsUntil([view, afterOpen] { return view->StyledBytes() > afterOpen; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    const long long perKey = view->StyledBytes() - afterOpen;
    EXPECT_GT(perKey, 0);
    EXPECT_LT(perKey, static_cast<long long>(text.size()) / 10);
}

// The word at the caret is highlighted wherever it stands: at the end of a
// long file a new word restyles what is shown, not every line above it,
// and the lines above show it once they come into view.
TEST_F(ScriptEditorGuiTest, ANewHighlightedWordRestylesWhatIsShownAndTheRestAsItComesIntoView)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "\xE5\x8F\x98\xE9\x87\x8F x" + std::to_string(i) + " = x" + std::to_string(i % 10) + "\n";
    const auto path = m_files / "words.t";
    WriteBytes(path, text);
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    editor.GotoPos(editor.GetLength());
    editor.Update();
    EXPECT_TRUE(RunEventsUntilIdle());
    ASSERT_GT(editor.GetFirstVisibleLine(), 4000);
    const long long beforeWord = view->StyledBytes();

    view->SetHighlightWords("x7");
    editor.Update();
    EXPECT_TRUE(RunEventsUntil([view, beforeWord] { return view->StyledBytes() > beforeWord; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_LT(view->StyledBytes() - beforeWord, static_cast<long long>(text.size()) / 10);
    const int shownX7 = editor.PositionFromLine(4997) + static_cast<int>(std::string("\xE5\x8F\x98\xE9\x87\x8F x4997 = ").size());
    EXPECT_EQ(editor.GetStyleAt(shownX7), ScriptStyle::HighlightedWord);

    // Line 7 ("变量 x7 = x7") was styled before the word was chosen.
    editor.GotoPos(0);
    editor.Update();
    const int topX7 = editor.PositionFromLine(7) + static_cast<int>(std::string("\xE5\x8F\x98\xE9\x87\x8F ").size());
    EXPECT_TRUE(RunEventsUntil([&] { return editor.GetStyleAt(topX7) == ScriptStyle::HighlightedWord; }));
    EXPECT_NE(editor.GetStyleAt(editor.PositionFromLine(8) + 7), ScriptStyle::HighlightedWord); // "x8"
}

TEST_F(ScriptEditorGuiTest, CommentAndUncommentTheSelectedLinesAsOneUndoStep)
{
    const auto path = m_files / "c.t";
    WriteBytes(path, "a = 1\n\n    b = 2\nc\n");
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    editor.SetSelection(0, editor.PositionFromLine(3));
    EXPECT_TRUE(Run(ID_EDIT_ADDCOMMENT));
    EXPECT_EQ(editor.GetBytes(), "//a = 1\n\n//    b = 2\nc\n");
    EXPECT_EQ(editor.GetSelectedText().utf8_string(), "//a = 1\n\n//    b = 2\n");
    EXPECT_TRUE(Run(ID_EDIT_REMOVECOMMENT));
    EXPECT_EQ(editor.GetBytes(), "a = 1\n\n    b = 2\nc\n");
    EXPECT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_EQ(editor.GetBytes(), "//a = 1\n\n//    b = 2\nc\n");
}

TEST_F(ScriptEditorGuiTest, GoToLineDialogMovesTheCaretOrExplainsTheRange)
{
    std::string text;
    for (int i = 1; i < 120; ++i)
        text += "x" + std::to_string(i) + "\n";
    const auto path = m_files / "g.t";
    WriteBytes(path, text); // 119 lines and the empty 120th
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    editor.GotoLine(6);
    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_STATUS_CARET));

    CKXJumperLineDlg dialog(m_frame, view);
    EXPECT_EQ(dialog.Label()->GetLabel().utf8_string(), "行号:(1 - 120)");
    EXPECT_EQ(dialog.LineBox()->GetValue().utf8_string(), "7");
    dialog.LineBox()->SetValue("121");
    EXPECT_FALSE(dialog.OnOK());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "跳转失败,原因:\n指定行数(121)已超出最大行数(120)!");
    dialog.LineBox()->SetValue("120");
    EXPECT_TRUE(dialog.OnOK());
    EXPECT_EQ(editor.GetCurrentPos(), editor.PositionFromLine(119));
    // The caret's field follows when the editor updates its UI.
    EXPECT_TRUE(RunEventsUntil([this] { return StatusText(ID_STATUS_CARET) == "行: 120   列: 1"; }));
    EXPECT_EQ(StatusText(ID_STATUS_CARET), "行: 120   列: 1");

    view->GoToLineAndSelect(3, "3");
    EXPECT_EQ(editor.GetSelectedText().utf8_string(), "3");
    EXPECT_EQ(editor.GetSelectionStart(), editor.PositionFromLine(2) + 1);

    // Every jump leaves the caret on the line asked for (the nearest one
    // the editor has), the word found there or not.
    const struct {
        int line;
        const char* word;
        int caretLine;
        const char* selected;
    } jumps[] = {
        {5, "absent", 4, ""}, {7, "", 6, ""}, {1, "x1", 0, "x1"}, {500, "x", 119, ""}, {0, "x", 0, "x"}, {-3, "", 0, ""},
    };
    for (const auto& jump : jumps) {
        view->GoToLineAndSelect(jump.line, jump.word);
        EXPECT_EQ(editor.GetCurrentLine(), jump.caretLine) << jump.line << " " << jump.word;
        EXPECT_EQ(editor.GetSelectedText().utf8_string(), jump.selected) << jump.line << " " << jump.word;
        view->GoToLine(jump.line);
        EXPECT_EQ(editor.GetCurrentPos(), editor.PositionFromLine(jump.caretLine)) << jump.line;
    }
}

TEST_F(ScriptEditorGuiTest, TheStatusFieldsFollowTheActiveView)
{
    const auto first = m_files / "one.t";
    const auto second = m_files / "two.t";
    WriteBytes(first, "a\nb\nc\n");
    WriteBytes(second, "0123456789\n");
    CLumivaretView* one = Open(first);
    ASSERT_NE(one, nullptr);
    one->Editor()->GotoPos(4);
    EXPECT_TRUE(RunEventsUntil([this] { return StatusText(ID_STATUS_CARET) == "行: 3   列: 1"; }));
    EXPECT_EQ(StatusText(ID_STATUS_CARET), "行: 3   列: 1");
    CLumivaretView* two = Open(second);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(two, one);
    two->Editor()->GotoPos(5);
    EXPECT_TRUE(RunEventsUntil([this] { return StatusText(ID_STATUS_CARET) == "行: 1   列: 6"; }));
    EXPECT_EQ(StatusText(ID_STATUS_CARET), "行: 1   列: 6");
    EXPECT_NE(StatusText(ID_STATUS_FILESIZE).find("11"), std::string::npos);
    // Its tab comes to the front, as a click on it brings it.
    dynamic_cast<wxAuiMDIChildFrame&>(*one->GetFrame()).Activate();
    EXPECT_TRUE(RunEventsUntil([this] { return StatusText(ID_STATUS_CARET) == "行: 3   列: 1"; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(StatusText(ID_STATUS_CARET), "行: 3   列: 1");
    EXPECT_NE(StatusText(ID_STATUS_FILESIZE).find("6"), std::string::npos);
    EXPECT_EQ(ActiveScriptView(), one);

    // Closing the tabs: the fields follow the editor left in front, and are
    // empty once none is left.
    one->GetFrame()->Close(true);
    EXPECT_TRUE(RunEventsUntil([this] { return StatusText(ID_STATUS_CARET) == "行: 1   列: 6"; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(StatusText(ID_STATUS_CARET), "行: 1   列: 6");
    EXPECT_NE(StatusText(ID_STATUS_FILESIZE).find("11"), std::string::npos);
    two->GetFrame()->Close(true);
    EXPECT_TRUE(RunEventsUntil([this] { return ActiveScriptView() == nullptr && StatusText(ID_STATUS_CARET).empty(); }));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(StatusText(ID_STATUS_CARET), "");
    EXPECT_EQ(StatusText(ID_STATUS_FILESIZE), "");
}

// The editor raises its update notice while it paints, and the notice puts
// the caret's position into the status bar. Handling the notice only sets
// the bar's text: the bar paints it afterwards, with the toolkit's next
// paint, never then and there (a repaint forced from inside the editor's
// paint crashes in the drawing library).
TEST_F(ScriptEditorGuiTest, TheCaretPositionFromTheEditorsNoticeIsPaintedAfterwards)
{
    const auto path = m_files / "p.t";
    WriteBytes(path, "a = 1\nb = 2\nc = 3\n");
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    int noticesWhilePainting = 0;
    const auto onNotice = [&](wxStyledTextEvent& event) {
        if (editor.GTKPaintContext())
            ++noticesWhilePainting;
        event.Skip();
    };
    editor.Bind(wxEVT_STC_UPDATEUI, onNotice);
    editor.GotoPos(editor.PositionFromLine(2) + 2);
    editor.Refresh();
    editor.Update(); // the editor paints now, and raises the notice in its paint
    editor.Unbind(wxEVT_STC_UPDATEUI, onNotice);
    EXPECT_GT(noticesWhilePainting, 0);
    EXPECT_EQ(StatusText(ID_STATUS_CARET), "行: 3   列: 3");
    ASSERT_TRUE(RunEventsUntilIdle());

    CMainStatusBar* bar = m_frame->MainStatusBar();
    bool handlingNotice = false;
    int barPaints = 0;
    int barPaintsWhileHandling = 0;
    const auto onBarPaint = [&](wxPaintEvent& event) {
        ++barPaints;
        if (handlingNotice)
            ++barPaintsWhileHandling;
        event.Skip();
    };
    bar->Bind(wxEVT_PAINT, onBarPaint);
    editor.GotoPos(editor.PositionFromLine(1) + 1);
    wxStyledTextEvent notice(wxEVT_STC_UPDATEUI, editor.GetId());
    notice.SetEventObject(&editor);
    notice.SetUpdated(wxSTC_UPDATE_SELECTION);
    handlingNotice = true;
    editor.GetEventHandler()->ProcessEvent(notice);
    handlingNotice = false;
    EXPECT_EQ(StatusText(ID_STATUS_CARET), "行: 2   列: 2");
    EXPECT_EQ(barPaintsWhileHandling, 0);
    EXPECT_TRUE(RunEventsUntil([&barPaints] { return barPaints > 0; }));
    bar->Unbind(wxEVT_PAINT, onBarPaint);
}

// F6 moves the keyboard focus from the document area through every shown
// pane in turn, and after the last pane back to the documents.
TEST_F(ScriptEditorGuiTest, F6GoesThroughThePanesAndBackToTheDocuments)
{
    const auto path = m_files / "f6.t";
    WriteBytes(path, "a = 1\n");
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    m_frame->Raise();
    view->FocusEditor();
    ASSERT_TRUE(RunEventsUntil([view] { return wxWindow::FindFocus() == view->Editor(); }));
    wxWindow* documents = m_frame->GetClientWindow();
    const auto focusInDocuments = [documents] {
        for (wxWindow* window = wxWindow::FindFocus(); window; window = window->GetParent()) {
            if (window == documents)
                return true;
        }
        return false;
    };
    int shownPanes = 0;
    for (const int id : {ID_VIEW_PROJFILE, ID_VIEW_CLASSVIEW, ID_VIEW_OUTPUTWND, ID_VIEW_DECFUNWNDS,
                         ID_VIEW_PROPERTIESWND})
        shownPanes += m_frame->IsPaneShown(id) ? 1 : 0;
    ASSERT_EQ(shownPanes, 5);

    for (int press = 1; press <= shownPanes; ++press) {
        ASSERT_TRUE(Run(ID_NEXT_PANE));
        EXPECT_TRUE(RunEventsUntil([&] { return !focusInDocuments(); })) << "press " << press;
        EXPECT_TRUE(RunEventsUntilIdle());
    }
    ASSERT_TRUE(Run(ID_NEXT_PANE)); // the sixth
    EXPECT_TRUE(RunEventsUntil(focusInDocuments));
}

// A restore over the open project reloads the editors: the status bar's
// file size follows the file the active editor now shows, and a reloaded
// editor behind it leaves the field to the active one.
TEST_F(ScriptEditorGuiTest, AReloadShowsTheActiveFilesNewSize)
{
    const auto first = m_files / "one.t";
    const auto second = m_files / "two.t";
    WriteBytes(first, "a\n");
    WriteBytes(second, "0123456789\n");
    CLumivaretView* one = Open(first);
    ASSERT_NE(one, nullptr);
    CLumivaretView* two = Open(second);
    ASSERT_NE(two, nullptr);
    // Its tab comes to the front, as a click on it brings it.
    dynamic_cast<wxAuiMDIChildFrame&>(*one->GetFrame()).Activate();
    ASSERT_TRUE(RunEventsUntil([this] { return StatusText(ID_STATUS_FILESIZE) == "文件大小: 2"; }));

    WriteBytes(first, "restored\nlines\n");
    WriteBytes(second, "0123456789abcdefghij\n");
    wxGetApp().Shell().ReloadDocumentsInFolder(U16(m_files.path()));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(one->Editor()->GetBytes(), "restored\nlines\n");
    EXPECT_EQ(two->Editor()->GetBytes(), "0123456789abcdefghij\n");
    EXPECT_EQ(ActiveScriptView(), one);
    EXPECT_EQ(StatusText(ID_STATUS_FILESIZE), "文件大小: 15");
}

TEST_F(ScriptEditorGuiTest, FilesTheEditorRefusesOrCannotSaveLoseNothing)
{
    // UTF-16: refused, no document stays open.
    const auto utf16 = m_files / "old.t";
    WriteBytes(utf16, std::string("\xFF\xFEv\0a\0", 6));
    EXPECT_EQ(Open(utf16), nullptr);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "当前KX不支持低版本的KX项目，\n请使用5.0之前的KX打开此源码！");
    for (wxDocument* document : wxGetApp().DocManager()->GetDocumentsVector())
        EXPECT_NE(document->GetFilename().utf8_string(), utf16.string());

    // A sparse file of 1.5 GB: refused by its size with a box naming the
    // file and the limit, never opened as an empty tab.
    const auto large = m_files / "large.t";
    WriteBytes(large, "");
    std::filesystem::resize_file(large, 3ULL << 29);
    m_messages.clear();
    EXPECT_EQ(Open(large), nullptr);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "不能打开文件 " + large.string() + "\n文件太大，编辑器最多能打开 16 MB 的文件。");
    for (wxDocument* document : wxGetApp().DocManager()->GetDocumentsVector())
        EXPECT_NE(document->GetFilename().utf8_string(), large.string());
    m_messages.clear();

    // A zero byte: the whole file is loaded and written back.
    const auto zero = m_files / "zero.t";
    const std::string bytes("a\0b\nc", 5);
    WriteBytes(zero, bytes);
    CLumivaretView* view = Open(zero);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Editor()->GetBytes(), bytes);
    view->Editor()->AppendText("d");
    EXPECT_TRUE(view->GetDocument()->Save());
    EXPECT_EQ(ReadBytes(zero), bytes + "d");

    // A read-only file can be viewed.
    const auto readOnly = m_files / "ro.t";
    WriteBytes(readOnly, "x = 1\n");
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
    ASSERT_NE(Open(readOnly), nullptr);

    // A save to a file another program deleted meanwhile asks first: 取消
    // writes nothing and the document stays modified; 是 writes it again.
    view = Open(zero);
    ASSERT_NE(view, nullptr);
    view->Editor()->AppendText("e");
    std::filesystem::remove(zero);
    m_messages.clear();
    {
        editortest::QuestionAnswerer answerer(wxID_CANCEL);
        EXPECT_FALSE(view->GetDocument()->Save());
        ASSERT_EQ(answerer.asked.size(), 1u);
        EXPECT_EQ(answerer.asked[0].text, zero.string() + " 已被其他程序删除或改名，是否在原位置重新保存？(否：放弃修改)");
    }
    EXPECT_TRUE(view->GetDocument()->IsModified());
    EXPECT_TRUE(m_messages.empty());
    EXPECT_FALSE(std::filesystem::exists(zero));
    {
        editortest::QuestionAnswerer answerer(wxID_YES);
        EXPECT_TRUE(view->GetDocument()->Save());
    }
    EXPECT_FALSE(view->GetDocument()->IsModified());
    EXPECT_EQ(ReadBytes(zero), bytes + "de");
}

// A source file of the installed program opened by itself (an example's,
// as a file manager or "打开" hands it over) opens read-only, and a save of
// it is refused with a message saying it is the installed program's file:
// the installed file stays as it was, root running the IDE too. A file of
// the user's opens for editing as before.
// A file of one line of 15 MB is refused at once with the box naming the
// line and the limit, and the window goes on answering; a file whose line
// is as long as the editor holds shows its text and takes commands and
// keys at its end. Reading a file again takes the same rule: a line too
// long leaves the editor's text as it was; a file that fits comes in
// without being reported as an edit.
TEST_F(ScriptEditorGuiTest, ALineLongerThanTheEditorHoldsIsRefusedAndOneAtTheLimitIsEdited)
{
    const std::string huge = editortest::OneLineOfStatements(15u << 20);
    const auto hugePath = m_files / "huge.t";
    WriteBytes(hugePath, huge);
    EXPECT_EQ(Open(hugePath), nullptr);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "不能打开文件 " + hugePath.string() + "\n第 1 行太长，编辑器最多能打开每行 64 KB 的文件。");
    for (wxDocument* document : wxGetApp().DocManager()->GetDocumentsVector())
        EXPECT_NE(document->GetFilename().utf8_string(), hugePath.string());
    EXPECT_TRUE(RunEventsUntilIdle());
    m_messages.clear();

    const std::string line = editortest::OneLineOfStatements(kMaxEditorLineBytes);
    const auto path = m_files / "wide.t";
    WriteBytes(path, line);
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    EXPECT_EQ(editor.GetBytes(), line);
    EXPECT_TRUE(m_messages.empty());

    int reportedEdits = 0;
    editor.Bind(wxEVT_STC_MODIFIED, [&reportedEdits](wxStyledTextEvent& event) {
        if (event.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT))
            ++reportedEdits;
        event.Skip();
    });
    WriteBytes(path, "x = 1\n" + line);
    wxGetApp().Shell().ReloadDocumentsInFolder(U16(m_files.path()));
    EXPECT_TRUE(RunEventsUntil([&] { return editor.GetBytes() == "x = 1\n" + line; }));
    EXPECT_EQ(reportedEdits, 0);
    WriteBytes(path, "x = 1\n" + line + "y");
    wxGetApp().Shell().ReloadDocumentsInFolder(U16(m_files.path()));
    EXPECT_TRUE(RunEventsUntil([this] { return !m_messages.empty(); }));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "不能打开文件 " + path.string() + "\n第 2 行太长，编辑器最多能打开每行 64 KB 的文件。");
    EXPECT_EQ(editor.GetBytes(), "x = 1\n" + line);

    // The window answers: a command runs, and a key typed at the end of the
    // long line lands there.
    EXPECT_TRUE(Run(ID_EDIT_SELECT_ALL));
    EXPECT_EQ(editor.GetSelectionEnd() - editor.GetSelectionStart(), editor.GetLength());
    m_frame->Raise();
    view->FocusEditor();
    ASSERT_TRUE(RunEventsUntil([&editor] { return wxWindow::FindFocus() == &editor && editor.IsShownOnScreen(); }));
    editor.DocumentEnd();
    wxUIActionSimulator().Char('q');
    EXPECT_TRUE(RunEventsUntil([&] { return editor.GetBytes() == "x = 1\n" + line + "q"; }));
    EXPECT_TRUE(view->GetDocument()->IsModified());
}

TEST_F(ScriptEditorGuiTest, AFileOfTheInstalledProgramOpensReadOnlyAndIsNeverWritten)
{
    AppGlobals& globals = wxGetApp().Shell().Globals();
    struct Restore {
        AppGlobals& globals;
        std::u16string appDir;
        std::u16string dataDir;
        ~Restore()
        {
            globals.strAppDir = appDir;
            globals.strDataDir = dataDir;
        }
    } restore{globals, globals.strAppDir, globals.strDataDir};
    const auto program = m_files / "opt/lumivaret";
    const auto installed = program / "Examples/未分类/问候/问候/问候.t";
    std::filesystem::create_directories(installed.parent_path());
    std::filesystem::create_directories(m_files / "data");
    WriteBytes(installed, "var a = 1\n");
    globals.strAppDir = supporttest::U16(program);
    globals.strDataDir = supporttest::U16(m_files / "data");

    CLumivaretView* view = Open(installed);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->Editor()->GetReadOnly());
    view->Editor()->AppendText("var b = 2\n");
    EXPECT_FALSE(view->GetDocument()->IsModified());
    m_messages.clear();
    EXPECT_FALSE(view->Editor()->SaveFile(installed.string()));
    EXPECT_EQ(m_messages, (std::vector<std::string>{"保存失败，" + installed.string() +
                                                    " 是已安装程序的文件，不能改动!请把它复制到别处再改。"}));
    EXPECT_EQ(ReadBytes(installed), "var a = 1\n");

    const auto mine = m_files / "mine.t";
    WriteBytes(mine, "var a = 1\n");
    view = Open(mine);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->Editor()->GetReadOnly());
    view->Editor()->AppendText("var b = 2\n");
    EXPECT_TRUE(view->GetDocument()->Save());
    EXPECT_EQ(ReadBytes(mine), "var a = 1\nvar b = 2\n");
}

TEST_F(ScriptEditorGuiTest, BreakpointMarkersAndTheCompletionListsPlace)
{
    const auto path = m_files / "b.t";
    WriteBytes(path, "a\nb\n");
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    // The frame keeps the breakpoint commands disabled; the view's own
    // actions are what the debugger will call.
    EXPECT_FALSE(m_frame->IsCommandEnabled(ID_DEBUG_TOGGLE_BREAKPOINT));
    editor.GotoPos(2);
    view->OnToggleBreakpoint();
    EXPECT_EQ(editor.MarkerGet(1), 1 << kBreakpointMarker);
    editor.MarkerAdd(0, kPausedLineMarker);
    view->OnToggleBreakpoint();
    EXPECT_EQ(editor.MarkerGet(1), 0);
    view->OnToggleBreakpoint();
    view->OnDeleteAllBreakpoints();
    EXPECT_EQ(editor.MarkerGet(0), 0); // the paused line's arrow goes too
    EXPECT_EQ(editor.MarkerGet(1), 0);

    EXPECT_FALSE(view->IsAutoCompleteActive());
    editor.SetFocus();
    editor.GotoPos(editor.GetLength());
    view->ShowAutoComplete(0, "alpha beta gamma");
    ASSERT_TRUE(view->IsAutoCompleteActive());
    const wxRect list = view->GetAutoCompleteRect();
    const wxPoint caret = editor.ClientToScreen(editor.PointFromPosition(editor.GetCurrentPos()));
    EXPECT_GE(list.GetTop(), caret.y);
    EXPECT_LE(list.GetLeft(), caret.x);
    EXPECT_GE(list.GetHeight(), 3 * editor.TextHeight(0));
    editor.AutoCompCancel();
}

TEST_F(ScriptEditorGuiTest, SearchAndReplaceServices)
{
    const auto path = m_files / "s.t";
    WriteBytes(path, "abc ABC\nxabcd\n");
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();

    std::vector<FindResult> hits;
    EXPECT_TRUE(view->FindText("abc", kFindMatchCase, hits));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].line, 0); // zero-based in the editor
    EXPECT_EQ(hits[0].lineText, "abc ABC"); // the line around the hit, without its end
    EXPECT_EQ(hits[1].line, 1);
    EXPECT_EQ(hits[1].start, 9);
    EXPECT_EQ(hits[1].end, 12);
    EXPECT_EQ(hits[1].path, path.string());
    hits.clear();
    EXPECT_TRUE(view->FindText("abc", 0, hits));
    EXPECT_EQ(hits.size(), 3u);

    // With match case a longer selection that begins with the text counts;
    // the search goes on from the caret, and with nothing further the caret
    // goes to the start and the message shows.
    editor.SetSelection(9, 13); // "abcd"
    EXPECT_FALSE(view->FindNextForReplace("abc", "Z", kFindMatchCase));
    EXPECT_EQ(editor.GetBytes(), "abc ABC\nxZ\n");
    EXPECT_EQ(editor.GetCurrentPos(), 0);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "未找到需要替换的内容！");
    // Without it, "abc" counts for "ABC" and the next hit is selected.
    editor.SetSelection(0, 3);
    EXPECT_TRUE(view->FindNextForReplace("ABC", "q", 0));
    EXPECT_EQ(editor.GetBytes(), "q ABC\nxZ\n");
    EXPECT_EQ(editor.GetSelectionStart(), 2);
    EXPECT_EQ(editor.GetSelectionEnd(), 5);
    // A longer selection does not count then.
    editor.SetText("abcd abc");
    editor.SetSelection(0, 4);
    EXPECT_TRUE(view->FindNextForReplace("abc", "q", 0));
    EXPECT_EQ(editor.GetBytes(), "abcd abc");
    EXPECT_EQ(editor.GetSelectionStart(), 5);
    EXPECT_EQ(m_messages.size(), 1u);

    // Replace all of "a" by "aa" makes one pass; of a text by itself nothing.
    editor.SetText("a-a-a");
    editor.GotoPos(0);
    EXPECT_EQ(view->ReplaceAll("a", "aa", 0), 3);
    EXPECT_EQ(editor.GetBytes(), "aa-aa-aa");
    EXPECT_EQ(view->ReplaceAll("aa", "aa", 0), 0);
    EXPECT_EQ(view->ReplaceAll("", "x", 0), 0);

    view->ReplaceRange(0, 2, "变量");
    EXPECT_EQ(editor.GetBytes(), "变量-aa-aa");
}

// Replacing every match of a big file answers at once and keeps each
// replacement an undo step of its own, the last one undone first; the
// breakpoints stay on their lines and a closed fold stays closed.
TEST_F(ScriptEditorGuiTest, ReplacingEveryMatchOfABigFileKeepsAnUndoStepPerMatch)
{
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += "function f" + std::to_string(i) + "()\n    total = total + totals\nend\n";
    const auto path = m_files / "big.t";
    WriteBytes(path, text);
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    editor.Colourise(0, -1);
    editor.MarkerAdd(4, kBreakpointMarker);
    editor.MarkerAdd(29998, kBreakpointMarker);
    editor.FoldLine(3, wxSTC_FOLDACTION_CONTRACT);
    ASSERT_FALSE(editor.GetLineVisible(4));

    EXPECT_EQ(view->ReplaceAll("total", "合计", kFindMatchCase | kFindWholeWord), 20000);
    std::string expected;
    for (int i = 0; i < 10000; ++i)
        expected += "function f" + std::to_string(i) + "()\n    合计 = 合计 + totals\nend\n";
    EXPECT_EQ(editor.GetBytes(), expected);
    EXPECT_EQ(editor.GetCurrentPos(), static_cast<int>(expected.rfind("合计") + std::string("合计").size()));
    const int breakpoint = 1 << kBreakpointMarker;
    EXPECT_EQ(editor.MarkerGet(0), 0);
    EXPECT_EQ(editor.MarkerGet(4), breakpoint);
    EXPECT_EQ(editor.MarkerGet(29998), breakpoint);
    EXPECT_FALSE(editor.GetFoldExpanded(3));
    EXPECT_FALSE(editor.GetLineVisible(4));
    EXPECT_TRUE(editor.GetLineVisible(7));

    // Ctrl+Z takes back the last replacement first, one at a time.
    editor.Undo();
    EXPECT_EQ(editor.GetBytes(), expected.substr(0, expected.rfind("合计")) + "total" + " + totals\nend\n");
    int steps = 1;
    while (editor.CanUndo() && steps <= 20000) {
        editor.Undo();
        ++steps;
    }
    EXPECT_EQ(steps, 20000);
    EXPECT_EQ(editor.GetBytes(), text);
}

// A key press as the desktop hands it to the focused window first.
void PressCtrl(wxWindow& window, int keyCode)
{
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = keyCode;
    event.m_controlDown = true;
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
}

TEST_F(ScriptEditorGuiTest, CtrlKeysRunTheEditorsCommands)
{
    const auto path = m_files / "k.t";
    WriteBytes(path, "a\nb\n");
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    editor.SetSelection(0, 1);
    PressCtrl(editor, 'K');
    EXPECT_EQ(editor.GetBytes(), "//a\nb\n");
    PressCtrl(editor, 'L');
    EXPECT_EQ(editor.GetBytes(), "a\nb\n");
    PressCtrl(editor, 'Z');
    EXPECT_EQ(editor.GetBytes(), "//a\nb\n");
    PressCtrl(editor, 'R');
    EXPECT_EQ(editor.GetBytes(), "a\nb\n");
    PressCtrl(editor, 'Z');
    PressCtrl(editor, 'Y');
    EXPECT_EQ(editor.GetBytes(), "a\nb\n");
    // With an empty history Ctrl+Left does nothing, not even a word left
    // (the edits above were recorded: they are forgotten first).
    wxGetApp().Shell().Navigation().Clear();
    editor.GotoPos(3);
    PressCtrl(editor, WXK_LEFT);
    EXPECT_EQ(editor.GetCurrentPos(), 3);
    PressCtrl(editor, 'A');
    EXPECT_EQ(editor.GetSelectionEnd() - editor.GetSelectionStart(), editor.GetLength());
    editor.SetText("if a\n  b\nend\n");
    editor.Colourise(0, -1);
    PressCtrl(editor, 'M');
    EXPECT_FALSE(editor.GetLineVisible(1));
    PressCtrl(editor, 'M');
    EXPECT_TRUE(editor.GetLineVisible(1));
}

// Real key presses through the X server: the editor's keys win over the
// frame's accelerators (Ctrl+Y is also the frame's find-references key).
TEST_F(ScriptEditorGuiTest, TypedCtrlYRedoesInTheEditor)
{
    const auto path = m_files / "y.t";
    WriteBytes(path, "a\n");
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    int findReferences = 0;
    wxGetApp().Shell().Commands().Install(ID_FIND_ALL_REFERENCES, [&](int) { ++findReferences; },
                                          [](int) { return true; });
    m_frame->Raise();
    editor.SetFocus();
    EXPECT_TRUE(RunEventsUntil([&editor] { return wxWindow::FindFocus() == &editor; }));
    editor.GotoPos(1);
    editor.AddText("b");
    editor.Undo();
    ASSERT_EQ(editor.GetBytes(), "a\n");
    // Changes of the text, to see a key's change come even where the text
    // ends as it was.
    int changes = 0;
    editor.Bind(wxEVT_STC_MODIFIED, [&changes](wxStyledTextEvent& event) {
        if (event.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT))
            ++changes;
        event.Skip();
    });
    wxUIActionSimulator keys;
    keys.Char('y', wxMOD_CONTROL);
    EXPECT_TRUE(RunEventsUntil([&editor] { return editor.GetBytes() == "ab\n"; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(editor.GetBytes(), "ab\n");
    EXPECT_EQ(findReferences, 0);
    const int changesBefore = changes;
    keys.Char('z', wxMOD_CONTROL);
    keys.Char('r', wxMOD_CONTROL);
    EXPECT_TRUE(RunEventsUntil([&] { return changes >= changesBefore + 2; })); // undone and done again
    EXPECT_EQ(editor.GetBytes(), "ab\n");
    keys.Char('w', wxMOD_CONTROL);
    EXPECT_TRUE(RunEventsUntil([&findReferences] { return findReferences == 1; }));
    EXPECT_EQ(findReferences, 1);
    // Plain keys still type.
    keys.Char('c');
    EXPECT_TRUE(RunEventsUntil([&editor] { return editor.GetBytes() == "abc\n"; }));
    EXPECT_EQ(editor.GetBytes(), "abc\n");
    EXPECT_TRUE(view->GetDocument()->IsModified());
}

// The text of the rich tooltip filed for the editor (its markup); empty
// when no tip is filed.
std::string hoverTipText(CScintillaWnd& editor)
{
    for (wxWindow* child : editor.GetChildren()) {
        auto* tip = dynamic_cast<CXSuperTooltip*>(child);
        if (tip == nullptr)
            continue;
        const auto& tools = tip->Controller().Tools();
        const auto found = tools.find(&editor);
        return found == tools.end() || found->second.empty() ? std::string()
                                                             : support::ToUtf8(found->second.front().text);
    }
    ADD_FAILURE() << "the editor has no rich tooltip";
    return "<no tooltip>";
}

TEST_F(ScriptEditorGuiTest, HoveringACatalogueFunctionShowsItsDescription)
{
    const auto path = m_files / "h.t";
    WriteBytes(path, "x = 消息框(\"a\")\n" + std::string(1100, 'y') + " 消息框\n");
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    const auto hover = [&](int position) {
        wxMouseEvent move(wxEVT_MOTION);
        const wxPoint point = editor.PointFromPosition(position);
        move.m_x = point.x + 2;
        move.m_y = point.y + 2;
        move.SetEventObject(&editor);
        editor.GetEventHandler()->ProcessEvent(move);
        return hoverTipText(editor);
    };
    const std::string description = hover(5);
    EXPECT_NE(description.find("函数原型:"), std::string::npos) << description;
    EXPECT_NE(description.find("消息框(文本)"), std::string::npos) << description;
    EXPECT_EQ(hover(0), ""); // "x" is no catalogue function
    // A line of 1024 bytes or more shows nothing, not even for a name the
    // catalogue knows.
    const int longName = editor.PositionFromLine(1) + 1101;
    editor.GotoPos(longName);
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(hover(longName), "");
    EXPECT_EQ(hover(5), description);
}

// The rich tooltip over the editor.
CXSuperTooltip* hoverTip(CScintillaWnd& editor)
{
    for (wxWindow* child : editor.GetChildren())
        if (auto* tip = dynamic_cast<CXSuperTooltip*>(child))
            return tip;
    return nullptr;
}

// The value tip that holds a text for the editor.
CXInfoTipDebug* valueTip(CScintillaWnd& editor)
{
    for (wxWindow* child : wxGetTopLevelParent(&editor)->GetChildren())
        if (auto* tip = dynamic_cast<CXInfoTipDebug*>(child); tip && tip->Controller().TextOf(&editor))
            return tip;
    return nullptr;
}

// The mouse on the screen, moved to the middle of the character at
// `position` (plus `dx` pixels) of the editor.
void moveMouseTo(CScintillaWnd& editor, int position, int dx = 0)
{
    const wxPoint client = editor.PointFromPosition(position) + wxPoint(3 + dx, editor.TextHeight(0) / 2);
    wxUIActionSimulator mouse;
    mouse.MouseMove(editor.ClientToScreen(client));
}

TEST_F(ScriptEditorGuiTest, TheHoverTipShowsAgainAfterASmallMoveInsideTheWord)
{
    const auto path = m_files / "m.t";
    WriteBytes(path, "x = 消息框(\"a\")\n");
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    m_frame->Raise();
    ASSERT_TRUE(RunEventsUntilIdle());
    CXSuperTooltip* tip = hoverTip(editor);
    ASSERT_NE(tip, nullptr);
    moveMouseTo(editor, 4);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return tip->IsShown(); }));
    // Two pixels to the right, still on the name: the tip goes and, once
    // the mouse rests, comes back.
    moveMouseTo(editor, 4, 2);
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return !tip->IsShown(); }));
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return tip->IsShown(); }));
    EXPECT_NE(hoverTipText(editor).find("消息框(文本)"), std::string::npos);
}

// The hover tip goes once the pointer is off its word, however it left:
// a jump out of the editor that the editor never sees as a move, or
// another file put in front of it while the pointer rests.
TEST_F(ScriptEditorGuiTest, TheHoverTipGoesWhenThePointerIsOffItsWord)
{
    const auto path = m_files / "j.t";
    WriteBytes(path, "x = 消息框(\"a\")\n");
    const auto otherPath = m_files / "k.t";
    WriteBytes(otherPath, "y = 2\n");
    for (const bool jump : {true, false}) {
        SCOPED_TRACE(jump ? "the pointer jumps to the member list" : "another file comes in front");
        CLumivaretView* view = Open(path);
        ASSERT_NE(view, nullptr);
        CScintillaWnd& editor = *view->Editor();
        m_frame->Raise();
        ASSERT_TRUE(RunEventsUntilIdle());
        CXSuperTooltip* tip = hoverTip(editor);
        ASSERT_NE(tip, nullptr);
        moveMouseTo(editor, 4);
        ASSERT_TRUE(RunEventsUntil([&] { return tip->IsShown(); }));
        if (jump)
            MovePointerTo(view->MemberList()->GetScreenRect().GetPosition() + wxPoint(20, 4));
        else
            ASSERT_NE(Open(otherPath), nullptr);
        EXPECT_TRUE(RunEventsUntil([&] { return !tip->IsShown(); }));
        EXPECT_EQ(hoverTipText(editor), "");
        EXPECT_FALSE(view->TypingAids().HoverTipFiled());
    }
}

// The pointer jumps there as another program moves it: the window under it
// sees it arrive, with no move of its own. The program's windows stay
// enabled meanwhile (a synchronous run disables them until the child has
// ended): a window that is disabled when the pointer arrives never hears of
// it, and on a busy machine the arrival may be handled before the end is.
void jumpPointerTo(wxPoint screen)
{
    EXPECT_EQ(wxExecute(wxString::Format("xdotool mousemove %d %d", screen.x, screen.y), wxEXEC_SYNC | wxEXEC_NODISABLE),
              0);
    EXPECT_TRUE(guitest::RunEventsUntil([screen] { return wxGetMousePosition() == screen; }))
        << "the pointer did not reach " << screen.x << "," << screen.y;
}

// The hover tip shows again when the pointer jumps back to the very point
// it left, whatever it was over in between: a pane of the main window, the
// member list above the editor, or another file's tab and back.
TEST_F(ScriptEditorGuiTest, TheHoverTipShowsAgainWhenThePointerComesBackToItsWord)
{
    const auto path = m_files / "r.t";
    WriteBytes(path, "x = 消息框(\"a\")\n");
    const auto otherPath = m_files / "s.t";
    WriteBytes(otherPath, "y = 2\n");
    CLumivaretView* other = Open(otherPath);
    ASSERT_NE(other, nullptr);
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    m_frame->Raise();
    ASSERT_TRUE(RunEventsUntilIdle());
    CXSuperTooltip* tip = hoverTip(editor);
    ASSERT_NE(tip, nullptr);
    const auto middleOf = [](wxWindow* window) {
        const wxRect rect = window->GetScreenRect();
        return rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
    };
    struct Route {
        const char* name;
        std::function<void()> go;
    };
    const Route routes[] = {
        {"the output pane", [&] { jumpPointerTo(middleOf(m_frame->Pane(ID_VIEW_OUTPUTWND))); }},
        {"the properties pane", [&] { jumpPointerTo(middleOf(m_frame->Pane(ID_VIEW_PROPERTIESWND))); }},
        {"the member list", [&] { jumpPointerTo(view->MemberList()->GetScreenRect().GetPosition() + wxPoint(20, 4)); }},
        {"another tab and back",
         [&] {
             ClickTab(m_frame->GetNotebook(), other->GetFrame());
             ClickTab(m_frame->GetNotebook(), view->GetFrame());
             EXPECT_TRUE(RunEventsUntil([view] { return view->IsInFront(); }));
             EXPECT_TRUE(RunEventsUntilIdle());
         }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        // Off the word first: a tip that has been shown a while goes by itself.
        moveMouseTo(editor, editor.GetLineEndPosition(0), 200);
        ASSERT_TRUE(RunEventsUntil([&] { return !tip->IsShown(); }));
        moveMouseTo(editor, 4);
        ASSERT_TRUE(RunEventsUntil([&] { return tip->IsShown(); }));
        const wxPoint onWord = wxGetMousePosition();
        route.go();
        EXPECT_TRUE(RunEventsUntil([&] { return !tip->IsShown(); }));
        jumpPointerTo(onWord);
        EXPECT_TRUE(RunEventsUntil([&] { return tip->IsShown(); }));
        EXPECT_NE(hoverTipText(editor).find("消息框(文本)"), std::string::npos);
    }
}

// A paused variable's value is plain text in the value tip, whatever
// markup-like characters it holds; the rich tooltip shows nothing for it.
TEST_F(ScriptEditorGuiTest, AVariablesValueShowsAsPlainTextWhilePaused)
{
    const auto path = m_files / "v.t";
    WriteBytes(path, "va = 1\nvb = 2\nvc = 3\n");
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    const std::u16string values[] = {u"a<b && c>d", u"x &lt; y", u"<table><tr><td>1</td></tr></table>"};
    wxGetApp().Shell().ShowVariables(
        {{{u"va", u"字符串", values[0]}, {u"vb", u"字符串", values[1]}, {u"vc", u"字符串", values[2]}}, {}});
    m_frame->Raise();
    ASSERT_TRUE(RunEventsUntilIdle());
    const char16_t* names[] = {u"va", u"vb", u"vc"};
    for (int line = 0; line < 3; ++line) {
        const std::u16string expected = std::u16string(names[line]) + u" = " + values[line];
        SCOPED_TRACE(support::ToUtf8(expected));
        // Away first: the shown tip lies below the mouse, over the next line.
        moveMouseTo(editor, editor.GetLineEndPosition(line), 200);
        ASSERT_TRUE(guitest::RunEventsUntil([&] { return !valueTip(editor) || !valueTip(editor)->IsShown(); }));
        moveMouseTo(editor, editor.PositionFromLine(line));
        ASSERT_TRUE(guitest::RunEventsUntil([&] {
            CXInfoTipDebug* tip = valueTip(editor);
            return tip && tip->IsShown() && tip->Controller().Text() == expected;
        }));
        EXPECT_EQ(hoverTipText(editor), "");
    }
    // Without a pause the tip goes and the name shows nothing.
    wxGetApp().Shell().ClearVariables();
    moveMouseTo(editor, editor.PositionFromLine(0), 1);
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return valueTip(editor) == nullptr; }));
}

TEST_F(ScriptEditorGuiTest, TheViewsLayoutAndMargins)
{
    const auto path = m_files / "m.t";
    WriteBytes(path, "1\n2\n3\n4\n5\n6\n7\n8\n9");
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    EXPECT_EQ(editor.GetId(), kEditorId);
    EXPECT_EQ(view->KindFilter()->GetId(), kKindFilterId);
    EXPECT_EQ(view->MemberList()->GetId(), kMemberListId);
    ASSERT_EQ(view->KindFilter()->RowCount(), 3u);
    EXPECT_EQ(view->KindFilter()->RowText(0).utf8_string(), "全部");
    EXPECT_EQ(view->KindFilter()->RowText(2).utf8_string(), "自定义功能");
    EXPECT_EQ(view->KindFilter()->Choice(), 0);

    // The kind filter takes a quarter of the width, the editor the rest below.
    const wxSize client = view->KindFilter()->GetParent()->GetClientSize();
    EXPECT_EQ(view->KindFilter()->GetSize().x, client.x / 4);
    EXPECT_EQ(view->MemberList()->GetPosition().x, client.x / 4);
    EXPECT_EQ(view->MemberList()->GetSize().x, client.x - client.x / 4);
    EXPECT_EQ(editor.GetPosition().y, view->KindFilter()->GetSize().y);
    EXPECT_GE(view->KindFilter()->GetSize().y, 20);

    // 8 pixels a digit and 12 more.
    EXPECT_EQ(editor.GetMarginWidth(kLineNumberMargin), 20);
    editor.AppendText("\n10");
    view->UpdateLineNumberMargin();
    EXPECT_EQ(editor.GetMarginWidth(kLineNumberMargin), 28);
    std::string hundred;
    for (int i = 0; i < 95; ++i)
        hundred += "\n";
    editor.AppendText(hundred);
    view->UpdateLineNumberMargin();
    EXPECT_EQ(editor.GetMarginWidth(kLineNumberMargin), 36);
    EXPECT_EQ(editor.GetMarginWidth(kFoldMargin), 13);
    EXPECT_EQ(editor.GetCodePage(), wxSTC_CP_UTF8);
    EXPECT_EQ(editor.GetLexer(), wxSTC_LEX_CONTAINER);
    EXPECT_TRUE(view->Keywords().Contains(0, "数组遍历"));
    // The settings' font reaches the text: "新宋体" is not installed here, so
    // an installed CJK monospace face stands in.
    const wxString face = wxString::FromUTF8(CLumivaretView::EditorFaceFor(u"新宋体"));
    EXPECT_NE(face, "新宋体");
    for (const int style : {0, 5, 11, wxSTC_STYLE_DEFAULT}) {
        EXPECT_EQ(editor.StyleGetFaceName(style), face) << style;
        EXPECT_EQ(editor.StyleGetSize(style), 11) << style;
    }
    view->ApplyFontSettings(u"DejaVu Sans Mono", 14, true, 8);
    EXPECT_EQ(editor.StyleGetFaceName(7), "DejaVu Sans Mono");
    EXPECT_EQ(editor.StyleGetSize(7), 14);
    EXPECT_TRUE(editor.StyleGetBold(7));
    EXPECT_EQ(editor.GetTabWidth(), 8);
    EXPECT_FALSE(view->Keywords().Contains(0, "tllexport"));
}

// With a large bold font the margin holds the digits of a 5-digit line
// count whole: as wide as they measure in the line numbers' style, which is
// more than 8 pixels a digit and 12 there.
TEST_F(ScriptEditorGuiTest, TheLineNumberMarginHoldsFiveDigitsOfALargeBoldFont)
{
    SettingsValues& settings = wxGetApp().Shell().Globals().Settings;
    settings.fontSize = 26;
    settings.fontBold = true;
    const auto path = m_files / "big.t";
    WriteBytes(path, std::string(12344, '\n'));
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    ASSERT_EQ(editor.GetLineCount(), 12345);
    const int measured = editor.TextWidth(wxSTC_STYLE_LINENUMBER, "12345");
    EXPECT_GT(measured, 5 * 8 + 12) << "size " << editor.StyleGetSize(wxSTC_STYLE_LINENUMBER);
    EXPECT_EQ(editor.GetMarginWidth(kLineNumberMargin), measured);
}

} // namespace

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}

// ---- whole-text operations and navigation ----

TEST_F(ScriptEditorGuiTest, FormattingReindentsAndKeepsFoldsAndCaretLine)
{
    const auto path = m_files / "f.t";
    WriteBytes(path, "function f()\nif (a)\nx = 1\nend\nend\nfunction g()\ny=2\nend\n");
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    editor.Colourise(0, -1);
    editor.ToggleFold(5); // g's body is contracted
    ASSERT_FALSE(editor.GetLineVisible(6));
    editor.GotoPos(editor.PositionFromLine(2) + 3);

    // Released in the editor, F2 formats.
    wxKeyEvent released(wxEVT_KEY_UP);
    released.m_keyCode = WXK_F2;
    released.SetEventObject(&editor);
    editor.GetEventHandler()->ProcessEvent(released);
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(editor.GetBytes(), "function f()\n    if (a)\n        x = 1\n    end\nend\nfunction g()\n    y=2\nend\n");
    EXPECT_EQ(editor.GetCurrentPos(), editor.PositionFromLine(2));
    EXPECT_FALSE(editor.GetFoldExpanded(5));
    EXPECT_FALSE(editor.GetLineVisible(6));
    EXPECT_TRUE(editor.GetLineVisible(2));
    // One step undoes it.
    EXPECT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_EQ(editor.GetBytes(), "function f()\nif (a)\nx = 1\nend\nend\nfunction g()\ny=2\nend\n");
}

TEST_F(ScriptEditorGuiTest, FormattingFollowsTheLayoutSettings)
{
    const auto path = m_files / "s.t";
    WriteBytes(path, "if (a==b)\n\n  \nx=a+b // c=d\nend\n");
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    SettingsValues& settings = wxGetApp().Shell().Globals().Settings;
    settings.tabWidth = 2;
    settings.deleteBlankLines = true;
    settings.autoLayout = true;
    EXPECT_TRUE(Run(ID_KX_TYPESETTING));
    EXPECT_EQ(view->Editor()->GetBytes(), "if(a == b)\n  x = a + b // c=d\nend");
}

TEST_F(ScriptEditorGuiTest, FormattingRefusesLongLinesAndOtherFiles)
{
    const auto path = m_files / "long.t";
    const std::string text = "if (a)\n" + std::string(1023, 'x') + "\nend\n";
    WriteBytes(path, text);
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Run(ID_KX_TYPESETTING));
    EXPECT_EQ(view->Editor()->GetBytes(), text);
    CKXListCtrl* rows = m_frame->OutputPane()->OutputList();
    ASSERT_GE(rows->RowCount(), 1u);
    EXPECT_EQ(support::ToUtf8(rows->RowText(rows->RowCount() - 1)),
              ">错误:" + path.string() + " 行号:2 错误信息:单行的代码长度超过Lumivaret限制的代码长度(1024).");

    const auto upper = m_files / "upper.T";
    WriteBytes(upper, "if (a)\nx\nend\n");
    CLumivaretView* other = Open(upper);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(Run(ID_KX_TYPESETTING));
    EXPECT_EQ(other->Editor()->GetBytes(), "if (a)\nx\nend\n");
}

TEST_F(ScriptEditorGuiTest, ConversionNeedsACompilingProject)
{
    const auto path = m_files / "c.t";
    WriteBytes(path, "if (a == true) // if\nx = array(1)\nend\n");
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    EditorsFeature& editors = wxGetApp().Editors();
    bool compiles = false;
    editors.SetProjectCompile([&compiles] { return compiles; });
    EXPECT_TRUE(Run(ID_BTN_ENTOCH));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "项目存在语法错误，请先将错误修复再转换!");
    EXPECT_EQ(view->Editor()->GetBytes(), "if (a == true) // if\nx = array(1)\nend\n");

    compiles = true;
    view->Editor()->GotoPos(view->Editor()->PositionFromLine(1) + 2);
    EXPECT_TRUE(Run(ID_BTN_ENTOCH));
    EXPECT_EQ(view->Editor()->GetBytes(), "如果 (a == 真) // if\r\n    x = 数组(1)\r\n结束\r\n");
    EXPECT_EQ(view->Editor()->GetCurrentPos(), view->Editor()->PositionFromLine(1));
    EXPECT_TRUE(Run(ID_BTN_CHTOEN));
    EXPECT_EQ(view->Editor()->GetBytes(), "if (a == true) // if\r\n    x = array(1)\r\nend\r\n");
    editors.SetProjectCompile({});
}

// The conversion writes "\r\n": lines typed afterwards end the same way,
// and a file loaded with "\r\n" keeps them for new lines too.
TEST_F(ScriptEditorGuiTest, LinesTypedAfterAConversionEndAsTheConvertedOnes)
{
    const auto path = m_files / "e.t";
    WriteBytes(path, "if (a == true)\nx = 1\nend\n");
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    EditorsFeature& editors = wxGetApp().Editors();
    editors.SetProjectCompile([] { return true; });
    EXPECT_TRUE(Run(ID_BTN_ENTOCH));
    editors.SetProjectCompile({});
    ASSERT_EQ(editor.GetBytes(), "如果 (a == 真)\r\n    x = 1\r\n结束\r\n");

    m_frame->Raise();
    view->FocusEditor();
    editor.DocumentEnd();
    ASSERT_TRUE(RunEventsUntil([&editor] { return wxWindow::FindFocus() == &editor && editor.IsShownOnScreen(); }));
    ASSERT_TRUE(RunEventsUntilIdle());
    // The keys queue up in the X server and arrive in order; the text below
    // is waited for.
    wxUIActionSimulator keys;
    for (const char c : std::string("//a\n//b\n"))
        keys.Char(c == '\n' ? static_cast<int>(WXK_RETURN) : c);
    const std::string expected = "如果 (a == 真)\r\n    x = 1\r\n结束\r\n//a\r\n//b\r\n";
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return editor.GetBytes() == expected; })) << editor.GetBytes();
    EXPECT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_EQ(ReadBytes(path), expected);

    const auto loaded = m_files / "crlf.t";
    WriteBytes(loaded, "x = 1\r\n");
    CLumivaretView* other = Open(loaded);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->Editor()->GetEOLMode(), wxSTC_EOL_CRLF);
}

// Undoing the conversion (and its formatting) brings the text back with
// its own line ends, and lines typed then end as those; redoing it brings
// the converted line ends back for new lines too.
TEST_F(ScriptEditorGuiTest, UndoAndRedoOfAConversionTakeTheLineEndsAlong)
{
    const auto path = m_files / "u.t";
    const std::string original = "if (a == true)\nx = 1\nend\n";
    WriteBytes(path, original);
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    EditorsFeature& editors = wxGetApp().Editors();
    editors.SetProjectCompile([] { return true; });
    EXPECT_TRUE(Run(ID_BTN_ENTOCH));
    editors.SetProjectCompile({});
    const std::string converted = "如果 (a == 真)\r\n    x = 1\r\n结束\r\n";
    ASSERT_EQ(editor.GetBytes(), converted);
    ASSERT_EQ(editor.GetEOLMode(), wxSTC_EOL_CRLF);

    // The conversion and its formatting are two steps.
    EXPECT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_TRUE(Run(ID_EDIT_UNDO));
    ASSERT_EQ(editor.GetBytes(), original);
    EXPECT_EQ(editor.GetEOLMode(), wxSTC_EOL_LF);
    EXPECT_TRUE(Run(ID_EDIT_REDO));
    EXPECT_TRUE(Run(ID_EDIT_REDO));
    ASSERT_EQ(editor.GetBytes(), converted);
    EXPECT_EQ(editor.GetEOLMode(), wxSTC_EOL_CRLF);

    // As a user does it: Ctrl+Z twice, two lines typed, saved.
    m_frame->Raise();
    view->FocusEditor();
    ASSERT_TRUE(RunEventsUntil([&editor] { return wxWindow::FindFocus() == &editor && editor.IsShownOnScreen(); }));
    ASSERT_TRUE(RunEventsUntilIdle());
    wxUIActionSimulator keys;
    keys.Char('z', wxMOD_CONTROL);
    keys.Char('z', wxMOD_CONTROL);
    EXPECT_TRUE(RunEventsUntil([&] { return editor.GetBytes() == original; })) << editor.GetBytes();
    editor.DocumentEnd();
    for (const char c : std::string("//a\n//b\n"))
        keys.Char(c == '\n' ? static_cast<int>(WXK_RETURN) : c);
    const std::string typed = original + "//a\n//b\n";
    EXPECT_TRUE(RunEventsUntil([&] { return editor.GetBytes() == typed; })) << editor.GetBytes();
    EXPECT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_EQ(ReadBytes(path), typed);
}

// A command clicked on the ribbon leaves the keys with the editor, also
// when the ribbon holds the keyboard focus as the click lands (as a click
// on it can leave it): typing goes on in the text.
TEST_F(ScriptEditorGuiTest, AfterARibbonCommandTheKeysGoToTheEditorAgain)
{
    const auto path = m_files / "r.t";
    WriteBytes(path, "if (a)\nx = 1\nend\n");
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    m_frame->Raise();
    view->FocusEditor();
    ASSERT_TRUE(RunEventsUntil([&editor] { return wxWindow::FindFocus() == &editor && editor.IsShownOnScreen(); }));
    const auto& buttons = m_frame->RibbonButtons();
    const auto format = std::find_if(buttons.begin(), buttons.end(),
                                     [](const auto& record) { return record.id == ID_KX_TYPESETTING; });
    ASSERT_NE(format, buttons.end());
    wxRibbonButtonBar* bar = format->bar;
    ASSERT_TRUE(RunEventsUntil([&] { return bar->IsShownOnScreen() && !bar->GetItemRect(ID_KX_TYPESETTING).IsEmpty(); }));
    bar->SetFocus();
    ASSERT_TRUE(RunEventsUntil([bar] { return wxWindow::FindFocus() == bar; }));
    ASSERT_TRUE(RunEventsUntilIdle());
    const wxRect button = bar->GetItemRect(ID_KX_TYPESETTING);
    MovePointerTo(bar->ClientToScreen(button.GetPosition() + wxPoint(button.width / 2, button.height / 2)));
    wxUIActionSimulator().MouseClick();
    EXPECT_TRUE(RunEventsUntil([&editor] { return editor.GetBytes() == "if (a)\n    x = 1\nend\n"; })) << editor.GetBytes();
    EXPECT_TRUE(RunEventsUntil([&editor] { return wxWindow::FindFocus() == &editor; }))
        << "the focus is with "
        << (wxWindow::FindFocus() ? wxString(wxWindow::FindFocus()->GetClassInfo()->GetClassName()).utf8_string()
                                  : std::string("nothing"));
    editor.DocumentEnd();
    wxUIActionSimulator().Char('q');
    EXPECT_TRUE(RunEventsUntil([&editor] { return editor.GetBytes() == "if (a)\n    x = 1\nend\nq"; })) << editor.GetBytes();
}

TEST_F(ScriptEditorGuiTest, GoToDefinitionAndBackAgain)
{
    const auto caller = m_files / "a.t";
    const auto callee = m_files / "b.t";
    WriteBytes(caller, "function main()\n    x = helper(1)\nend\n");
    WriteBytes(callee, "var n = 0\n\nfunction helper(v)\n    return v\nend\n");
    EditorsFeature& editors = wxGetApp().Editors();
    ASSERT_EQ(editors.Symbols().ParseFileSymbols(U16(callee), u"|n:1|####|helper(v):3|"),
              FileSymbolTable::ParseOutcome::Stored);
    CLumivaretView* view = Open(caller);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    // Between the name and its parenthesis: the word taken is "helper(".
    editor.GotoPos(editor.PositionFromLine(1) + 14);

    EXPECT_TRUE(Run(ID_GOTO_DEFINITION));
    EXPECT_TRUE(RunEventsUntil([view] { return ActiveScriptView() && ActiveScriptView() != view; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    CLumivaretView* target = ActiveScriptView();
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target, view);
    EXPECT_EQ(target->DocumentPath(), U16(callee));
    EXPECT_EQ(target->Editor()->GetSelectedText().utf8_string(), "helper");
    EXPECT_EQ(target->Editor()->GetCurrentLine(), 2);

    ASSERT_TRUE(m_frame->IsCommandEnabled(ID_EDIT_GOBACK));
    EXPECT_TRUE(Run(ID_EDIT_GOBACK));
    EXPECT_TRUE(RunEventsUntil([view] { return ActiveScriptView() == view; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    ASSERT_EQ(ActiveScriptView(), view);
    EXPECT_EQ(editor.LineFromPosition(editor.GetCurrentPos()), 1);
    EXPECT_EQ(editor.GetCurrentPos() - editor.PositionFromLine(1), 15);

    // An unknown name leaves everything as it was.
    editor.GotoPos(editor.PositionFromLine(1) + 5);
    const std::size_t entries = wxGetApp().Shell().Navigation().Back().size();
    EXPECT_TRUE(Run(ID_GOTO_DEFINITION));
    EXPECT_EQ(ActiveScriptView(), view);
    EXPECT_EQ(wxGetApp().Shell().Navigation().Back().size(), entries);
}

// A right click on the editor opens "T视图菜单": every item in the state its
// command row gives it, and go to definition chosen from it jumps.
TEST_F(ScriptEditorGuiTest, TheContextMenuOffersTheEditorsCommandsAndGoesToADefinition)
{
    const auto caller = m_files / "a.t";
    const auto callee = m_files / "b.t";
    WriteBytes(caller, "function main()\n    x = helper(1)\nend\n");
    WriteBytes(callee, "var n = 0\n\nfunction helper(v)\n    return v\nend\n");
    EditorsFeature& editors = wxGetApp().Editors();
    ASSERT_EQ(editors.Symbols().ParseFileSymbols(U16(callee), u"|n:1|####|helper(v):3|"),
              FileSymbolTable::ParseOutcome::Stored);
    CLumivaretView* view = Open(caller);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    const int caret = editor.PositionFromLine(1) + 14;
    editor.GotoPos(caret);

    std::vector<std::string> shown;
    editor.Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        event.Skip();
        wxMenu* menu = event.GetMenu();
        if (!menu || !shown.empty())
            return;
        int definition = wxID_NONE;
        for (const wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator()) {
                shown.push_back("-");
                continue;
            }
            const std::string label = item->GetItemLabel().utf8_string();
            shown.push_back(label + (item->IsEnabled() ? "" : " (greyed)"));
            if (label == "转定义(&F3)")
                definition = item->GetId();
        }
        // Chosen as a click on the item would choose it, then the menu closes.
        wxTheApp->CallAfter([menu, definition] {
            menu->SendEvent(definition);
            wxUIActionSimulator().Char(WXK_ESCAPE);
        });
    });
    m_frame->Raise();
    view->FocusEditor();
    ASSERT_TRUE(RunEventsUntil([&editor] { return wxWindow::FindFocus() == &editor; }));
    moveMouseTo(editor, caret);
    ASSERT_TRUE(RunEventsUntilIdle());
    wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return ActiveScriptView() && ActiveScriptView() != view; }));
    EXPECT_EQ(shown, (std::vector<std::string>{"撤销 (greyed)", "重做 (greyed)", "-", "剪切", "复制", "粘贴", "删除",
                                               "全选", "-", "注释", "取消注释", "-", "全文排版", "转定义(&F3)",
                                               "查找所有引用(&F4)"}));
    CLumivaretView* target = ActiveScriptView();
    EXPECT_EQ(target->DocumentPath(), U16(callee));
    EXPECT_EQ(target->Editor()->GetSelectedText().utf8_string(), "helper");
}

TEST_F(ScriptEditorGuiTest, TypingIsRecordedAndClosingAFileForgetsIt)
{
    const auto path = m_files / "n.t";
    WriteBytes(path, "a\nb\nc\nd\n");
    CLumivaretView* view = Open(path);
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    NavigationHistory& history = wxGetApp().Shell().Navigation();
    history.Clear();
    editor.GotoPos(editor.PositionFromLine(1) + 1);
    editor.AddText("xyz");
    editor.GotoPos(editor.PositionFromLine(3) + 1);
    editor.AddText("q");
    ASSERT_EQ(history.Back().size(), 2u);
    EXPECT_EQ(history.Back()[0].line, 1);
    EXPECT_EQ(history.Back()[1].line, 3);
    EXPECT_EQ(history.Back()[0].path, U16(path));

    // Ctrl+Left in the editor steps back to line 1.
    EXPECT_TRUE(Run(ID_EDIT_GOBACK));
    EXPECT_EQ(editor.LineFromPosition(editor.GetCurrentPos()), 1);
    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_EDIT_GOFORWARD));

    view->GetDocument()->Modify(false);
    ASSERT_TRUE(view->GetDocument()->Close());
    view->GetDocument()->DeleteAllViews();
    EXPECT_TRUE(RunEventsUntil([&history] { return history.Back().empty() && history.Forward().empty(); }));
    EXPECT_TRUE(history.Back().empty());
    EXPECT_TRUE(history.Forward().empty());
}

TEST_F(ScriptEditorGuiTest, FindAllReferencesListsTheSavedSources)
{
    const auto project = m_files / "proj";
    std::filesystem::create_directories(project / "sub");
    WriteBytes(project / "a.t", "x = helper(1)\nhelper(2)\n");
    WriteBytes(project / "b.xml", "<helper/>\n");
    WriteBytes(project / "sub" / "c.t", "helper\n");
    EditorsFeature& editors = wxGetApp().Editors();
    editors.SetProjectFolders([project] { return EditorProjectFolders{U16(project)}; });
    CLumivaretView* view = Open(project / "a.t");
    ASSERT_NE(view, nullptr);
    view->Editor()->GotoPos(10); // right after "helper"

    EXPECT_TRUE(Run(ID_FIND_ALL_REFERENCES));
    wxGetApp().Shell().JoinWorkers();
    CKXListCtrl* rows = m_frame->OutputPane()->FindList();
    EXPECT_TRUE(RunEventsUntil([rows] { return rows->RowCount() >= 3; }));
    ASSERT_EQ(rows->RowCount(), 3u);
    const std::string a = (project / "a.t").string();
    EXPECT_EQ(support::ToUtf8(rows->RowText(0)), "行号:( 1 ) -- helper -- " + a);
    EXPECT_EQ(support::ToUtf8(rows->RowText(1)), "行号:( 2 ) -- helper -- " + a);
    EXPECT_EQ(support::ToUtf8(rows->RowText(2)), "行号:( 1 ) -- helper -- " + (project / "b.xml").string());
    editors.SetProjectFolders({});
}

namespace {

// The rows F4 lists for the caret (or selection) of the view in front,
// once the listing is done.
std::vector<std::string> ListReferences(CMainFrame& frame)
{
    EXPECT_TRUE(wxGetApp().Shell().Commands().Run(ID_FIND_ALL_REFERENCES));
    wxGetApp().Shell().JoinWorkers();
    EXPECT_TRUE(RunEventsUntilIdle());
    CKXListCtrl* rows = frame.OutputPane()->FindList();
    std::vector<std::string> listed;
    for (std::size_t row = 0; row < rows->RowCount(); ++row)
        listed.push_back(support::ToUtf8(rows->RowText(row)));
    return listed;
}

// The word a listed row names ("行号:( n ) -- word -- path").
std::string ListedWord(const std::string& row)
{
    const std::size_t first = row.find(" -- ");
    const std::size_t last = row.rfind(" -- ");
    return first == std::string::npos || last <= first ? std::string() : row.substr(first + 4, last - first - 4);
}

} // namespace

// F4 with the caret right after 问候 lists all its occurrences in the
// project, wherever the caret's line goes on after the name.
TEST_F(ScriptEditorGuiTest, FindAllReferencesAfterAChineseNameListsEveryOccurrence)
{
    const auto project = m_files / "问候项目";
    std::filesystem::create_directories(project);
    const std::string a = "功能 问候(名字)\n    返回 名字\n结束\n功能 入口()\n    问候(\"x\")\n    问候(\"y\")\n结束\n";
    WriteBytes(project / "a.t", a);
    WriteBytes(project / "b.t", "x = 问候(1)\n");
    EditorsFeature& editors = wxGetApp().Editors();
    editors.SetProjectFolders([project] { return EditorProjectFolders{U16(project)}; });
    CLumivaretView* view = Open(project / "a.t");
    ASSERT_NE(view, nullptr);
    const std::string pathA = (project / "a.t").string();
    const std::string pathB = (project / "b.t").string();
    const std::vector<std::string> all{"行号:( 1 ) -- 问候 -- " + pathA, "行号:( 1 ) -- 问候 -- " + pathB,
                                       "行号:( 5 ) -- 问候 -- " + pathA, "行号:( 6 ) -- 问候 -- " + pathA};
    // After 问候 in `    问候("x")` (once `问候("`), in `功能 问候(名字)`
    // (once `功能 问候(`), and with the name selected.
    const std::size_t call = a.find("    问候(\"x\")") + std::string("    问候").size();
    const std::size_t declaration = std::string("功能 问候").size();
    for (const std::size_t caret : {call, declaration}) {
        view->Editor()->GotoPos(static_cast<int>(caret));
        std::vector<std::string> listed = ListReferences(*m_frame);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, all) << "caret " << caret;
    }
    view->Editor()->SetSelection(static_cast<int>(call - std::string("问候").size()), static_cast<int>(call));
    std::vector<std::string> listed = ListReferences(*m_frame);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, all);
    editors.SetProjectFolders({});
}

// Every aid that looks before the caret reads the word around the whole
// character there: F4's search text, the word highlighted everywhere and
// the web views' caret word. A Chinese name is taken whole, never cut
// inside its last character's bytes, after Chinese, ASCII and mixed names
// alike; nothing stands before the caret at the text's start.
TEST_F(ScriptEditorGuiTest, AidsBeforeTheCaretTakeTheWordAroundTheWholeCharacter)
{
    struct Case {
        const char* text;        // "|" is the caret
        const char* before;      // the character before the caret
        const char* searched;    // what F4 lists ("": nothing)
        const char* highlighted; // the script view's highlighted word
        const char* webWord;     // a web view's caret word
    };
    const Case cases[] = {
        {"    问候|(\"x\")", "候", "问候", "问候", "问候"},
        {"功能 问候|(名字)", "候", "问候", "问候", "问候"},
        {"    greet|(\"x\")", "t", "greet", "greet", "greet"},
        {"function greet|(name)", "t", "greet", "greet", "greet"},
        {"    问候2b|(1)", "b", "问候2b", "问候2b", "问候2b"},
        {"x = ab问候|", "候", "ab问候", "ab问候", "ab问候"},
        {"x = 问|候", "问", "问候", "问候", "问候"},                // inside a name
        {"|问候()", "", "", "", ""},                                // the text's start
        {"功能 |问候()", " ", "功能", "", ""},                      // after a blank
        {"问候(|名字)", "(", "问候(", "问候(", "问候("},            // after punctuation
        {"a\r\n|问候", "\r\n", "a", "", ""},                        // a line's start
        {"s = \"问候|\"", "候", "问候", "", ""},                    // in a string
    };
    const auto project = m_files / "proj";
    std::filesystem::create_directories(project);
    // Every case's text is in the project, so whatever F4 searches is listed.
    std::string every;
    for (const Case& c : cases)
        every += std::string(c.text) + "\n";
    std::erase(every, '|');
    WriteBytes(project / "all.t", every);
    EditorsFeature& editors = wxGetApp().Editors();
    editors.SetProjectFolders([project] { return EditorProjectFolders{U16(project)}; });
    const auto page = m_files / "p.js";
    WriteBytes(page, "\n");
    wxGetApp().Shell().OpenFileByType(U16(page));
    ASSERT_TRUE(RunEventsUntil([] { return wxGetApp().DocumentsOf(DocumentKind::JavaScript).size() == 1; }));
    auto* web = dynamic_cast<CWebView*>(wxGetApp().DocumentsOf(DocumentKind::JavaScript).front()->GetFirstView());
    ASSERT_NE(web, nullptr);
    CLumivaretView* view = Open(project / "all.t");
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();

    for (const Case& c : cases) {
        std::string text = c.text;
        const std::size_t caret = text.find('|');
        text.erase(caret, 1);
        SCOPED_TRACE(text + " @" + std::to_string(caret));
        editor.SetText(wxString::FromUTF8(text));
        editor.GotoPos(static_cast<int>(caret));
        const CScintillaWnd::BeforeCaret before = editor.LookBeforeCaret();
        EXPECT_EQ(before.character < 0 ? std::string() : editor.GetRangeBytes(before.character, before.caret), c.before);

        const std::vector<std::string> listed = ListReferences(*m_frame);
        EXPECT_EQ(listed.empty() ? std::string() : ListedWord(listed.front()), c.searched);

        view->TypingAids().HighlightIdentifier();
        EXPECT_EQ(view->TypingAids().HighlightedWord(), c.highlighted);

        web->Editor()->SetText(wxString::FromUTF8(text));
        web->Editor()->GotoPos(static_cast<int>(caret));
        EXPECT_EQ(web->CaretWord(), c.webWord);
    }
    editors.SetProjectFolders({});
}

// 保存 (the ribbon's, the quick-access button's and Ctrl+S) saves every
// open file, not only the one in front: both edited scripts, their symbols
// refreshed, and the edited web file.
TEST_F(ScriptEditorGuiTest, SaveWritesEveryEditedScriptAndWebFile)
{
    const auto first = m_files / "一.t";
    const auto second = m_files / "二.t";
    const auto style = m_files / "样式.css";
    WriteBytes(first, "功能 入口()\n结束\n");
    WriteBytes(second, "var a = 1\n");
    WriteBytes(style, "a {}\n");
    std::vector<std::u16string> refreshed;
    const int token = wxGetApp().Shell().Events().Subscribe(
        ShellEventKind::DocumentSaved, [&](const ShellEvent& event) { refreshed.push_back(event.path); });

    CLumivaretView* one = Open(first);
    ASSERT_NE(one, nullptr);
    one->Editor()->AddText(wxString::FromUTF8("// 一\n"));
    wxGetApp().Shell().OpenFileByType(U16(style));
    ASSERT_TRUE(guitest::RunEventsUntil([] { return wxGetApp().DocumentsOf(DocumentKind::Css).size() == 1; }));
    wxDocument* web = wxGetApp().DocumentsOf(DocumentKind::Css).front();
    ASSERT_NE(web->GetFirstView(), nullptr);
    CLumivaretView* two = Open(second);
    ASSERT_NE(two, nullptr);
    two->Editor()->DocumentEnd();
    two->Editor()->AddText("var b = 2\n");
    auto* webView = dynamic_cast<CWebView*>(web->GetFirstView());
    ASSERT_NE(webView, nullptr);
    CScintillaWnd* webEditor = webView->Editor();
    webEditor->DocumentEnd();
    webEditor->AddText("b {}\n");
    ASSERT_TRUE(wxGetApp().Shell().ActivateScriptView(U16(second)));
    ASSERT_TRUE(RunEventsUntilIdle());
    ASSERT_TRUE(one->GetDocument()->IsModified());
    ASSERT_TRUE(web->IsModified());

    EXPECT_TRUE(m_frame->IsCommandEnabled(ID_FILE_SAVE));
    EXPECT_TRUE(Run(ID_FILE_SAVE));
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return !web->IsModified() && !one->GetDocument()->IsModified(); }));
    EXPECT_EQ(ReadBytes(first), "// 一\n功能 入口()\n结束\n");
    EXPECT_EQ(ReadBytes(second), "var a = 1\nvar b = 2\n");
    EXPECT_EQ(ReadBytes(style), "a {}\nb {}\n");
    EXPECT_FALSE(two->GetDocument()->IsModified());
    EXPECT_NE(std::find(refreshed.begin(), refreshed.end(), U16(first)), refreshed.end());
    EXPECT_NE(std::find(refreshed.begin(), refreshed.end(), U16(second)), refreshed.end());
    wxGetApp().Shell().Events().Unsubscribe(token);
    EXPECT_TRUE(m_messages.empty());
}

// Closing the IDE asks about every modified file before it closes any:
// 否 for the first and 取消 for the second leaves both open, the first
// still marked as changed.
TEST_F(ScriptEditorGuiTest, CancellingAtCloseKeepsEveryFileOpen)
{
    const auto first = m_files / "a.t";
    const auto second = m_files / "b.t";
    WriteBytes(first, "var a = 1\n");
    WriteBytes(second, "var b = 1\n");
    CLumivaretView* one = Open(first);
    ASSERT_NE(one, nullptr);
    one->Editor()->AddText("x");
    CLumivaretView* two = Open(second);
    ASSERT_NE(two, nullptr);
    two->Editor()->AddText("y");
    {
        editortest::QuestionAnswerer answerer({wxID_NO, wxID_CANCEL});
        EXPECT_FALSE(m_frame->Close());
        EXPECT_TRUE(RunEventsUntilIdle());
        EXPECT_EQ(answerer.asked.size(), 2u);
        for (const auto& question : answerer.asked) {
            EXPECT_EQ(question.yes, "是");
            EXPECT_EQ(question.no, "否");
            EXPECT_EQ(question.cancel, "取消");
        }
    }
    EXPECT_EQ(wxGetApp().MainFrame(), m_frame);
    EXPECT_EQ(wxGetApp().DocumentsOf(DocumentKind::Script).size(), 2u);
    EXPECT_TRUE(one->GetDocument()->IsModified());
    EXPECT_TRUE(two->GetDocument()->IsModified());
    EXPECT_EQ(ReadBytes(first), "var a = 1\n");
}
