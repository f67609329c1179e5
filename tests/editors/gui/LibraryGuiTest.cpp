// The library view, the function description pane and the find dialog in
// the running IDE on an Xvfb display: selecting a catalogue function shows
// it on the page (read back from the page), the search walks the tree, a
// default interface is inserted into the entry file, find and replace run
// across two open documents, and a project find lists its rows in the
// output pane. With LUMIVARET_LIBRARY_SCREENSHOT set, the screen with the
// library view and the description pane is saved there.

#include "editors/gui/EditorIdeFixture.h"
#include "editors/gui/QueuedKeys.h"
#include "shell/gui/TitleWidth.h"

#include "editors/catalog/ApiCatalog.h"
#include "editors/description/FunDecWnd.h"
#include "editors/feature/EditorsFeature.h"
#include "editors/find/DiaTViewFind.h"
#include "editors/library/ClassView.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptCommands.h"
#include "editors/scriptview/ScriptMessages.h"

#include "shell/api/CommandIds.h"
#include "shell/api/ReferenceHit.h"
#include "shell/core/BackgroundThreads.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainStatusBar.h"
#include "shell/ui/OutputPane.h"
#include "support/text/TextConversion.h"
#include "support/webview/ScriptedWebPage.h"
#include "support/webview/WebViewParking.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/webview.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

using namespace std::chrono_literals;
using namespace CommandId;
using supporttest::ReadBytes;
using supporttest::TemporaryFolder;
using supporttest::U16;
using supporttest::WriteBytes;

namespace {

// The open project as the shell sees it: only its entry file matters here.
class TestProject final : public IProjectProvider {
public:
    bool IsProjectOpen() const override { return !entryFile.empty(); }
    bool IsModuleProject() const override { return false; }
    std::u16string ProjectName() const override { return u"测试"; }
    std::u16string ProjectFilePath() const override { return {}; }
    bool LoadProject(std::u16string_view) override { return false; }
    std::u16string EntryFilePath() const override { return entryFile; }
    std::u16string entryFile;
};
TestProject g_testProject;

using LibraryTestApp = editortest::EditorsTestApp;

} // namespace

wxDECLARE_APP(LibraryTestApp);
wxIMPLEMENT_APP_NO_MAIN(LibraryTestApp);

namespace {

using guitest::RunEventsUntil;
using guitest::RunEventsUntilIdle;
using editortest::OpenScriptTexts;

// The description page's first load starts the web engine's own
// processes, which takes longer than a window on a busy machine.
bool WaitUntilReady(CKXHtmlExample& page)
{
    return RunEventsUntil([&page] { return page.IsPageReady(); }, guitest::kWebPageLimit);
}

// Answers every modal dialog with OK and keeps what message boxes said.
class NoticeRecorder final : public wxModalDialogHook {
public:
    NoticeRecorder() { Register(); }
    ~NoticeRecorder() override { Unregister(); }

    struct Notice {
        std::string text, caption, ok;
    };
    std::vector<Notice> shown;

private:
    int Enter(wxDialog* dialog) override
    {
        Notice notice;
        notice.caption = dialog->GetTitle().utf8_string();
        if (auto* message = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            notice.text = message->GetMessage().utf8_string();
            notice.ok = message->GetOKLabel().utf8_string();
        }
        shown.push_back(notice);
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

class LibraryGuiTest : public editortest::EditorIdeFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        wxGetApp().projectFolders = {};
        g_testProject.entryFile.clear();
        StartIde();
        wxGetApp().Shell().SetProjectProvider(&g_testProject);
        m_library = &wxGetApp().m_editors->Library();
        ASSERT_NE(m_library->ClassView(), nullptr);
        ASSERT_NE(m_library->DescriptionPane(), nullptr);
    }

    void TearDown() override
    {
        if (CDiaTViewFind* dialog = m_library ? m_library->FindDialog() : nullptr)
            dialog->Destroy();
        StopIde();
        ShellFixture::TearDown();
    }

    CLumivaretView* Open(const std::filesystem::path& path) { return OpenScript(path); }

    wxTreeItemId ItemNamed(const std::u16string& text) const
    {
        const LibraryTree& model = m_library->ClassView()->Model();
        for (std::size_t i = 0; i < model.Nodes().size(); ++i) {
            if (model.Nodes()[i].text == text)
                return m_library->ClassView()->ItemOf(i);
        }
        return {};
    }

    std::string PageText(const char* id)
    {
        const auto text = m_library->DescriptionPane()->Page()->RunPageScript(
            std::string("(function(){var e=document.getElementById('") + id + "');return e?e.innerText:'<none>';})()");
        std::string value = text.value_or("<failed>");
        // A block element's text ends with its line break.
        while (!value.empty() && value.back() == '\n')
            value.pop_back();
        return value;
    }

    CDiaTViewFind& FindDialog()
    {
        EXPECT_TRUE(wxGetApp().Shell().Commands().Run(ID_EDIT_FIND));
        EXPECT_TRUE(RunEventsUntil([this] { return m_library->FindDialog() && m_library->FindDialog()->IsShown(); }));
        return *m_library->FindDialog();
    }

    template <typename Control>
    Control& ControlOf(wxWindow& dialog, int id)
    {
        return dynamic_cast<Control&>(*dialog.FindWindow(id));
    }

    // The find dialog set to look for `text` in the whole project.
    CDiaTViewFind& FindInProject(const char* text)
    {
        CDiaTViewFind& dialog = FindDialog();
        ControlOf<wxComboBox>(dialog, kFindTextId).SetValue(text);
        ControlOf<wxChoice>(dialog, kFindScopeId).SetSelection(2);
        return dialog;
    }

    LibraryPanes* m_library = nullptr;
};

TEST_F(LibraryGuiTest, SelectingAFunctionShowsItOnTheDescriptionPage)
{
    CKXHtmlExample& page = *m_library->DescriptionPane()->Page();
    ASSERT_TRUE(WaitUntilReady(page)) << "the description page did not load";
    // No function shown yet: 复制代码 has nothing to copy, so the clipboard
    // keeps its text and no success is claimed.
    {
        NoticeRecorder notices;
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->SetData(new wxTextDataObject("kept"));
        wxTheClipboard->Close();
        EXPECT_EQ(page.RunPageScript("document.getElementById('btn_copy').click();'clicked'"), "clicked");
        // The button's message comes before the answer of a later script.
        EXPECT_EQ(page.RunPageScript("'after'"), "after");
        EXPECT_TRUE(RunEventsUntilIdle());
        EXPECT_TRUE(notices.shown.empty()) << notices.shown[0].text;
        EXPECT_TRUE(page.LastCopiedText().empty());
        wxTextDataObject held;
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->GetData(held);
        wxTheClipboard->Close();
        EXPECT_EQ(held.GetText(), "kept");
    }
    wxTreeCtrl& tree = *m_library->ClassView()->Tree();
    const wxTreeItemId item = ItemNamed(u"消息框");
    ASSERT_TRUE(item.IsOk());
    tree.SelectItem(item);
    ASSERT_TRUE(RunEventsUntil([&] { return PageText("Function") == "消息框(文本)"; }, guitest::kWebPageLimit)) << PageText("Function");
    EXPECT_EQ(PageText("FunctionDescription"), "显示一个带确定按钮的消息框。");
    EXPECT_NE(PageText("FunctionParamsDescription").find("要显示的文本"), std::string::npos);
    EXPECT_EQ(PageText("FunctionExample"), "消息框(\"你好\")");
    EXPECT_TRUE(m_frame->IsPaneShown(ID_VIEW_DECFUNWNDS));
    // The string of the example is coloured red on the page.
    EXPECT_EQ(page.RunPageScript("document.querySelector('#FunctionExample span').style.color"), "red");

    if (const char* screenshot = std::getenv("LUMIVARET_LIBRARY_SCREENSHOT")) {
        m_frame->Raise();
        RunEventsUntilIdle(); // drawn
        wxExecute(wxString::Format("import -window root %s", screenshot), wxEXEC_SYNC);
    }

    // A message that does not come with the page's token (what a page from
    // elsewhere could send) is dropped; the copy button's reaches the
    // clipboard with the plain text, and the program, not the web engine,
    // says so in its own message box.
    {
        NoticeRecorder notices;
        page.RunPageScript("window.webkit.messageHandlers.lumivaret.postMessage('forged');'sent'");
        page.RunPageScript("document.getElementById('btn_copy').click();'clicked'");
        ASSERT_TRUE(RunEventsUntil([&] { return !page.LastCopiedText().empty() && !notices.shown.empty(); },
                                    guitest::kWebPageLimit));
        EXPECT_EQ(page.LastCopiedText().substr(0, page.LastCopiedText().find_last_not_of('\n') + 1),
                  "消息框(\"你好\")");
        ASSERT_EQ(notices.shown.size(), 1u);
        EXPECT_EQ(notices.shown[0].text, "复制成功!");
        EXPECT_EQ(notices.shown[0].ok, "确定");
        EXPECT_EQ(notices.shown[0].caption, "Lumivaret");
    }
    // On the screen, the box is wide enough for its whole title.
    guitest::BoxMeasurer shown(wxID_OK);
    page.RunPageScript("document.getElementById('btn_copy').click();'clicked'");
    ASSERT_TRUE(RunEventsUntil([&] { return !shown.boxes.empty(); }, guitest::kWebPageLimit));
    EXPECT_EQ(shown.boxes[0].text, "复制成功!");
    EXPECT_EQ(shown.boxes[0].title, "Lumivaret");
    EXPECT_EQ(shown.boxes[0].ok, "确定");
    EXPECT_TRUE(shown.boxes[0].wholeTitle) << "the title bar reads \"L…\"";

    // A group leaves the page as it was.
    tree.SelectItem(ItemNamed(u"文本"));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_TRUE(RunEventsUntil([&] { return !page.Scripts()->AnswersPending(); }, guitest::kWebPageLimit));
    EXPECT_EQ(PageText("Function"), "消息框(文本)");
}

TEST_F(LibraryGuiTest, MarkupInADescriptionShowsAsWritten)
{
    CKXHtmlExample& page = *m_library->DescriptionPane()->Page();
    ASSERT_TRUE(WaitUntilReady(page));
    m_library->DescriptionPane()->ShowFunction(u"g", u"f", u"f(a<b)", u"<b>粗</b>\nx:<i>y</i>",
                                               u"如果(a<b)\n    s = \"<script>\"\n结束");
    ASSERT_TRUE(RunEventsUntil([&] { return PageText("Function") == "f(a<b)"; }, guitest::kWebPageLimit)) << PageText("Function");
    EXPECT_EQ(PageText("FunctionDescription"), "<b>粗</b>");
    EXPECT_NE(PageText("FunctionParamsDescription").find("<i>y</i>"), std::string::npos);
    EXPECT_EQ(PageText("FunctionExample"), "如果(a<b)\n    s = \"<script>\"\n结束");
    // No element came from the texts.
    EXPECT_EQ(page.RunPageScript("String(document.getElementsByTagName('b').length + "
                                 "document.getElementsByTagName('i').length)"),
              "0");
}

// The pane shows only its page: a navigation anywhere else (a dropped
// link, a link click, a script), as the web view reports it to the pane,
// is cancelled, before and after the page is there.
TEST_F(LibraryGuiTest, TheDescriptionPageCancelsEveryNavigationAway)
{
    CKXHtmlExample& page = *m_library->DescriptionPane()->Page();
    const auto navigate = [&page](const char* url) {
        wxWebViewEvent event(wxEVT_WEBVIEW_NAVIGATING, page.WebView()->GetId(), url, "");
        event.SetEventObject(page.WebView());
        page.WebView()->GetEventHandler()->ProcessEvent(event);
        return event.IsAllowed();
    };
    for (const char* url : {"data:text/html,<script>alert(1)</script>", "file:///etc/passwd", "about:srcdoc"})
        EXPECT_FALSE(navigate(url)) << url;
    ASSERT_TRUE(WaitUntilReady(page));
    for (const char* url : {"data:text/html,<script>alert(1)</script>", "about:blank", "javascript:void(0)"})
        EXPECT_FALSE(navigate(url)) << url;

    auto* view = dynamic_cast<wxWebView*>(page.WebView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetCurrentURL(), "about:blank");
}

// The IDE closed right after a function was shown: the page's rendering is
// still owed an answer, which must not reach a destroyed web view. The view
// waits, parked, for it and goes afterwards.
TEST_F(LibraryGuiTest, ClosingTheIdeWhileThePageOwesAnAnswerLetsTheViewGoAfterIt)
{
    CKXHtmlExample& page = *m_library->DescriptionPane()->Page();
    ASSERT_TRUE(WaitUntilReady(page));
    const wxWeakRef<wxWindow> view(page.WebView());
    m_library->DescriptionPane()->ShowFunction(u"g", u"f", u"f()", u"d", u"e");
    ASSERT_TRUE(page.Scripts()->AnswersPending());

    m_frame->Close(true);
    // The frame's deferred deletion, before any answer can come in.
    wxTheApp->ProcessIdle();
    ASSERT_EQ(wxGetApp().MainFrame(), nullptr);
    ASSERT_TRUE(view) << "destroyed with an answer on the way";
    EXPECT_EQ(view->GetParent(), WebViewParking::Existing());
    EXPECT_TRUE(RunEventsUntil([&] { return !view && WebViewParking::Existing() == nullptr; }, guitest::kWebPageLimit));
}

TEST_F(LibraryGuiTest, TheTreeIsRefilledWhenTheCatalogueIsReplaced)
{
    const auto replacement = m_files / "api.json";
    WriteBytes(replacement, R"json({"version":"2","api":[{"a_name":"新分类","data":[{"a_namespace":"新组",)json"
                            R"json("data":[{"a_funName":"新函数","b_pram":"()","c_example":""}]}]}]})json");
    CClassView& view = *m_library->ClassView();
    view.SearchBox()->SetValue(wxString::FromUTF8("消息"));
    view.OnSearch();
    ASSERT_FALSE(view.Model().SearchResults().empty());
    ASSERT_TRUE(g_ApiCatalog.Load(U16(replacement)));
    wxGetApp().Shell().Events().Publish({ShellEventKind::CatalogReplaced, {}, false});
    // The refill runs on a later turn of the event loop; a busy machine may
    // need more than one.
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return ItemNamed(u"新函数").IsOk(); }));
    EXPECT_FALSE(ItemNamed(u"消息框").IsOk());
    EXPECT_TRUE(view.Model().SearchResults().empty());
    EXPECT_EQ(view.Tree()->GetItemText(ItemNamed(u"新组")), wxString::FromUTF8("新组"));
}

TEST_F(LibraryGuiTest, TheSearchBoxWalksTheMatchesWithEnter)
{
    CClassView& view = *m_library->ClassView();
    view.SearchBox()->SetValue(wxString::FromUTF8("文本"));
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        view.OnSearch();
        EXPECT_TRUE(RunEventsUntilIdle());
        shown.push_back(view.Tree()->GetItemText(view.Tree()->GetSelection()).utf8_string());
    }
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[0], "发送文本消息");
    EXPECT_EQ(shown[1], "文本");
    EXPECT_NE(shown[2], shown[1]);
}

TEST_F(LibraryGuiTest, ADoubleClickedDefaultInterfaceIsInsertedIntoTheEntryFile)
{
    const auto entry = m_files / "入口.t";
    WriteBytes(entry, "// 入口文件\n");
    g_testProject.entryFile = U16(entry);
    CLumivaretView* view = Open(entry);
    ASSERT_NE(view, nullptr);
    // A double click on a catalogue function does nothing; on a default
    // interface it inserts the interface at the caret.
    wxTreeCtrl& tree = *m_library->ClassView()->Tree();
    const auto doubleClick = [&](const std::u16string& name) {
        wxTreeEvent event(wxEVT_TREE_ITEM_ACTIVATED, &tree, ItemNamed(name));
        tree.GetEventHandler()->ProcessEvent(event);
        EXPECT_TRUE(RunEventsUntilIdle()); // what the double click set off is done
    };
    doubleClick(u"消息框");
    EXPECT_EQ(view->Editor()->GetBytes(), "// 入口文件\n");
    doubleClick(u"入口");
    EXPECT_NE(view->Editor()->GetBytes().find("功能 入口"), std::string::npos) << view->Editor()->GetBytes();
    // Without an entry file nothing happens.
    g_testProject.entryFile.clear();
    const std::string before = view->Editor()->GetBytes();
    doubleClick(u"入口");
    EXPECT_EQ(view->Editor()->GetBytes(), before);
}

TEST_F(LibraryGuiTest, FindAndReplaceAcrossTwoOpenDocuments)
{
    const auto first = m_files / "a.t";
    const auto second = m_files / "b.t";
    WriteBytes(first, "var a = 1\nvar b = a\n");
    WriteBytes(second, "x = var\n");
    CLumivaretView* firstView = Open(first);
    CLumivaretView* secondView = Open(second);
    ASSERT_NE(firstView, nullptr);
    ASSERT_NE(secondView, nullptr);
    CDiaTViewFind& dialog = FindDialog();
    ASSERT_TRUE(dialog.IsShown());
    ControlOf<wxComboBox>(dialog, kFindTextId).SetValue("var");
    ControlOf<wxComboBox>(dialog, kReplaceTextId).SetValue(wxString::FromUTF8("变量"));
    ControlOf<wxChoice>(dialog, kFindScopeId).SetSelection(1);

    dialog.Press(kFindNextId);
    EXPECT_TRUE(RunEventsUntil([&dialog] { return dialog.Presenter().Results().size() == 3; }));
    ASSERT_EQ(dialog.Presenter().Results().size(), 3u);

    dialog.Press(kReplaceAllId);
    EXPECT_TRUE(RunEventsUntil([&] { return secondView->Editor()->GetBytes() == "x = 变量\n"; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(firstView->Editor()->GetBytes(), "变量 a = 1\n变量 b = a\n");
    EXPECT_EQ(secondView->Editor()->GetBytes(), "x = 变量\n");
    // The texts are remembered in the settings and offered again.
    EXPECT_EQ(ControlOf<wxComboBox>(dialog, kFindTextId).GetString(0), "var");
    EXPECT_EQ(ControlOf<wxComboBox>(dialog, kReplaceTextId).GetString(0), wxString::FromUTF8("变量"));

    dialog.Press(kFindExitId);
    EXPECT_FALSE(dialog.IsShown());
}

TEST_F(LibraryGuiTest, ProjectFindAllListsItsRowsInTheOutputPane)
{
    WriteBytes(m_files / "main.t", "var total = 0\n");
    WriteBytes(m_files / "data.xml", "<total/>\n");
    WriteBytes(m_files / "notes.txt", "total\n");
    wxGetApp().projectFolders = {U16(m_files.path())};
    CLumivaretView* view = Open(m_files / "main.t");
    ASSERT_NE(view, nullptr);
    CDiaTViewFind& dialog = FindInProject("total");
    dialog.Press(kFindAllId);
    CKXListCtrl* list = m_frame->OutputPane()->FindList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(RunEventsUntil([&] { return list->RowCount() >= 2; }));
    std::vector<std::string> rows;
    for (const std::u16string& row : list->Rows()) {
        std::string text;
        WideToUtf8(row, text);
        rows.push_back(text);
    }
    const std::string folder = m_files.path().string();
    // The frame formats the rows from the hits' line texts without their
    // line ends: a row is one line of the list, the line around the hit
    // for open and closed files alike.
    EXPECT_EQ(rows, (std::vector<std::string>{"行号:( 1 ) -- var total = 0 -- " + folder + "/main.t",
                                              "行号:( 1 ) -- <total/> -- " + folder + "/data.xml"}));
}

// A line of 60 KB holding "total" every KB, in a file open in its editor
// and in one on disk: "查找全部" over the project keeps for each hit, and
// lists, the piece of the line around it, never the whole line.
TEST_F(LibraryGuiTest, ProjectFindAllKeepsAPieceOfALongLinePerHitInOpenAndClosedFiles)
{
    std::string line;
    while (line.size() < (std::size_t{60} << 10))
        line += "total" + std::string(1019, ' ');
    WriteBytes(m_files / "open.t", line + "\n");
    WriteBytes(m_files / "closed.t", line + "\n");
    wxGetApp().projectFolders = {U16(m_files.path())};
    ASSERT_NE(Open(m_files / "open.t"), nullptr);
    CDiaTViewFind& dialog = FindInProject("total");
    dialog.Press(kFindAllId);
    CKXListCtrl* list = m_frame->OutputPane()->FindList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(dialog.Presenter().Results().size(), 120u);
    std::set<std::string> files;
    for (const FindResult& hit : dialog.Presenter().Results()) {
        files.insert(std::filesystem::path(hit.path).filename().string());
        EXPECT_LE(hit.lineText.size(), kLinePieceBytes + 2 * kLinePieceCutMark.size()) << hit.path;
    }
    EXPECT_EQ(files, (std::set<std::string>{"open.t", "closed.t"}));
    ASSERT_TRUE(RunEventsUntil([&] { return list->RowCount() == 120; }));
    for (const std::u16string& row : list->Rows())
        EXPECT_LT(row.size(), 400u);
}

// A double click on a "查找全部" row selects the row's match on the hit's
// line, whatever the line's length and wherever the match stands in it,
// and the key typed next takes the match's place there: the caret never
// goes to another line.
TEST_F(LibraryGuiTest, ADoubleClickOnAFindAllRowSelectsItsMatchOnALineOfAnyLength)
{
    CKXListCtrl* list = m_frame->OutputPane()->FindList();
    ASSERT_NE(list, nullptr);
    for (const std::size_t length : {100, 1023, 1024, 30'000}) {
        for (const std::size_t at : {std::size_t{0}, (length - 3) / 2, length - 3}) {
            const std::string name = "line" + std::to_string(length) + "at" + std::to_string(at) + ".t";
            SCOPED_TRACE(name);
            std::string line(length, '-');
            line.replace(at, 3, "hit");
            const auto path = m_files / name;
            WriteBytes(path, "before\n" + line + "\nafter\n");
            CLumivaretView* view = Open(path);
            ASSERT_NE(view, nullptr);
            CScintillaWnd& editor = *view->Editor();
            CDiaTViewFind& dialog = FindDialog();
            ControlOf<wxComboBox>(dialog, kFindTextId).SetValue("hit");
            ControlOf<wxChoice>(dialog, kFindScopeId).SetSelection(0); // the document in front
            dialog.Press(kFindAllId);
            ASSERT_TRUE(RunEventsUntil([&] {
                return list->RowCount() == 1 && list->HitOf(0) && list->HitOf(0)->path == U16(path);
            }));

            // The double click's way: the list's activation of the row.
            wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
            activated.SetEventObject(list);
            activated.m_itemIndex = 0;
            list->GetEventHandler()->ProcessEvent(activated);
            EXPECT_TRUE(RunEventsUntilIdle());
            const int lineStart = editor.PositionFromLine(1);
            EXPECT_EQ(editor.GetCurrentLine(), 1);
            EXPECT_EQ(editor.GetSelectionStart(), lineStart + static_cast<int>(at));
            EXPECT_EQ(editor.GetSelectionEnd(), lineStart + static_cast<int>(at) + 3);

            editortest::SendKeysOneAtATime(editor, editortest::Typed("Q"));
            std::string typed = line;
            typed.replace(at, 3, "Q");
            EXPECT_EQ(editor.GetBytes(), "before\n" + typed + "\nafter\n");
        }
    }
}

std::string StatusText(CMainFrame& frame)
{
    return frame.MainStatusBar()->ElementText(ID_STATUS_TEXT).utf8_string();
}

TEST_F(LibraryGuiTest, ProjectReplaceAllOpensEachFileByItsExactName)
{
    WriteBytes(m_files / "A.t", "hit = 1\n");
    WriteBytes(m_files / "a.t", "x = hit\n");
    WriteBytes(m_files / "main.t", "// main\n");
    wxGetApp().projectFolders = {U16(m_files.path())};
    ASSERT_NE(Open(m_files / "main.t"), nullptr);
    CDiaTViewFind& dialog = FindInProject("hit");
    ControlOf<wxComboBox>(dialog, kReplaceTextId).SetValue("sum");
    dialog.Press(kReplaceAllId);
    ASSERT_TRUE(RunEventsUntil([&dialog] { return !dialog.Presenter().ReplaceRunning(); }));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(OpenScriptTexts(), (std::map<std::string, std::string>{
                                     {"A.t", "sum = 1\n"}, {"a.t", "x = sum\n"}, {"main.t", "// main\n"}}));
    EXPECT_EQ(StatusText(*m_frame), "全部替换完成：已在 2 个文件中替换");
    EXPECT_EQ(ControlOf<wxButton>(dialog, kReplaceAllId).GetLabel().utf8_string(), "全部替换");
    // Nothing was written: the editors hold the change until saved.
    EXPECT_EQ(ReadBytes(m_files / "a.t"), "x = hit\n");
}

TEST_F(LibraryGuiTest, ProjectReplaceAllAnswersBetweenFilesAndStopsWhenAsked)
{
    constexpr int kFiles = 40;
    for (int i = 0; i < kFiles; ++i)
        WriteBytes(m_files / ("f" + std::to_string(100 + i) + ".t"), "hit\n");
    WriteBytes(m_files / "main.t", "// main\n");
    wxGetApp().projectFolders = {U16(m_files.path())};
    ASSERT_NE(Open(m_files / "main.t"), nullptr);
    CDiaTViewFind& dialog = FindInProject("hit");
    ControlOf<wxComboBox>(dialog, kReplaceTextId).SetValue("sum");
    wxButton& button = ControlOf<wxButton>(dialog, kReplaceAllId);
    dialog.Press(kReplaceAllId);
    // The press returns before the files open; the button now stops it,
    // and the progress bar shows how far it is.
    EXPECT_EQ(OpenScriptTexts().size(), 1u);
    EXPECT_EQ(button.GetLabel().utf8_string(), "停止");
    ASSERT_TRUE(RunEventsUntil([] { return OpenScriptTexts().size() >= 3; }));
    EXPECT_TRUE(m_frame->MainStatusBar()->HasProgressBar());
    dialog.Press(kReplaceAllId);
    EXPECT_FALSE(dialog.Presenter().ReplaceRunning());
    EXPECT_TRUE(RunEventsUntilIdle());
    const std::map<std::string, std::string> texts = OpenScriptTexts();
    const int replaced = static_cast<int>(texts.size()) - 1;
    EXPECT_LT(replaced, kFiles);
    for (const auto& [name, text] : texts)
        EXPECT_EQ(text, name == "main.t" ? "// main\n" : "sum\n") << name;
    EXPECT_EQ(StatusText(*m_frame), "全部替换已停止：已在 " + std::to_string(replaced) + " 个文件中替换，" +
                                        std::to_string(kFiles - replaced) + " 个文件未替换");
    EXPECT_FALSE(m_frame->MainStatusBar()->HasProgressBar());
    EXPECT_EQ(button.GetLabel().utf8_string(), "全部替换");
}

} // namespace

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
