// The options dialog and the start page in the running IDE on an Xvfb
// display: the dialog's five pages (pictured when LUMIVARET_SCREENSHOT_DIR
// is set), a font, size and keyword colour changed there reaching an open
// script view; the start page listing the recent projects and the
// examples beside the program, a click on an example (its path full of
// characters HTML must escape) opening it, F5 not reloading it, and its
// check box written when the page goes; the platform's pages (user
// centre, status-bar link, the start page's three links) reaching the
// browser, and the buttons of files not shipped saying so.

#include "shell/gui/GuiTestMain.h"
#include "shell/gui/IdeWindowFixture.h"
#include "shell/ShellTestUtil.h"

#include "editors/feature/EditorsFeature.h"
#include "editors/lexer/ScriptLexer.h"
#include "editors/scriptview/LumivaretView.h"
#include "projects/feature/ProjectsFeature.h"
#include "projects/ui/WxProjectWindows.h"
#include "services/web/ServiceAddresses.h"
#include "shell/api/CommandIds.h"

#include "platform/config/ConfigStore.h"
#include "shell/core/BackgroundThreads.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainStatusBar.h"
#include "shell/ui/SettingsDialog.h"
#include "shell/ui/StartHtmlDia.h"
#include "shell/ui/WxText.h"
#include "support/wx/DesktopBrowser.h"

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/hyperlink.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/generic/hyperlink.h>
#include <wx/docview.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/webview.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace std::chrono_literals;
using namespace settingsids;
using supporttest::U16;
using supporttest::Utf8;

class OptionsGuiApp final : public CLumivaretApp {
public:
    OptionsGuiApp()
    {
        AddFeature(std::make_unique<EditorsFeature>());
        AddFeature(std::make_unique<ProjectsFeature>(
            std::make_unique<WxProjectWindows>([] { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; })));
    }
};

wxDECLARE_APP(OptionsGuiApp);
wxIMPLEMENT_APP_NO_MAIN(OptionsGuiApp);

namespace {

using guitest::RunEventsUntil;
using guitest::RunEventsUntilIdle;

void Screenshot(const std::string& name)
{
    const char* folder = std::getenv("LUMIVARET_SCREENSHOT_DIR");
    if (!folder)
        return;
    RunEventsUntilIdle(); // drawn
    const std::string command = std::string("import -window root '") + folder + "/" + name + ".png'";
    if (std::system(command.c_str()) != 0)
        ADD_FAILURE() << "screenshot failed: " << command;
}

void Click(wxWindow* window, int id)
{
    wxWindow* control = window->FindWindow(id);
    ASSERT_NE(control, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(click);
}

class OptionsAndStartPageGuiTest : public guitest::IdeWindowFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        PrepareIdeFolders();
    }
    void TearDown() override
    {
        CloseIde();
        ShellFixture::TearDown();
    }

    void Start()
    {
        wxGetApp().SetCommandLineText(u"");
        ASSERT_TRUE(wxGetApp().OnInit());
        ASSERT_NE(WaitUntilIdeShown(), nullptr);
    }

    static std::string Script(CStartHtmlDia& page, const std::string& script)
    {
        return page.RunPageScript(script).value_or("<failed>");
    }

    static std::vector<std::string> DocumentTitles()
    {
        std::vector<std::string> titles;
        for (wxDocument* document : wxGetApp().DocManager()->GetDocumentsVector())
            titles.push_back(Utf8(FromWx(document->GetUserReadableName())));
        return titles;
    }

    // A copy of the shipped example "Greeting" as the project <name> in the
    // folder.
    static std::filesystem::path CopyGreeting(const std::filesystem::path& folder, const std::string& name)
    {
        const std::filesystem::path example = std::filesystem::path(LUMIVARET_DATA_DIR) / "Examples/基本语法/Greeting";
        const std::filesystem::path project = folder / name;
        std::filesystem::create_directories(project / name);
        std::filesystem::copy_file(example / "Greeting.lmvproj", project / (name + ".lmvproj"));
        std::filesystem::copy_file(example / "Greeting/Greeting.t", project / name / "Greeting.t");
        return project / (name + ".lmvproj");
    }

    supporttest::TemporaryFolder m_files;
};

TEST_F(OptionsAndStartPageGuiTest, PagesShowAndAChangedFontAndColourReachAnOpenView)
{
    g_App.Settings.startPageShow = false;
    WriteSettings(u"[StartPage]\r\nShow=False\r\n");
    Start();
    const std::filesystem::path file = m_files.path() / "演示.t";
    supporttest::WriteBytes(file, "function main()\n    return 1\nend\n");
    ASSERT_TRUE(wxGetApp().Shell().OpenDocument(DocumentKind::Script, U16(file)));
    EXPECT_TRUE(RunEventsUntil([] { return dynamic_cast<CLumivaretView*>(wxGetApp().DocManager()->GetCurrentView()); }));
    EXPECT_TRUE(RunEventsUntilIdle());
    auto* view = dynamic_cast<CLumivaretView*>(wxGetApp().DocManager()->GetCurrentView());
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    EXPECT_EQ(editor.StyleGetSize(wxSTC_STYLE_DEFAULT), 11);

    std::string chosenFace;
    const int result = wxGetApp().RunSettingsDialog([&](CKXSettingDlg& dialog) {
        wxNotebook* tabs = dialog.Tabs();
        ASSERT_EQ(tabs->GetPageCount(), 5u);
        const char* labels[] = {"编辑器综合设置", "源码颜色设置", "编辑器背景色设置", "其他设置", "生成文件目录设置"};
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(Utf8(FromWx(tabs->GetPageText(i))), labels[i]);
            tabs->SetSelection(i);
            Screenshot("options-page-" + std::to_string(i));
        }
        tabs->SetSelection(0);

        auto* fonts = dynamic_cast<wxChoice*>(dialog.EditorPage()->FindWindow(kFontList));
        auto* sizes = dynamic_cast<wxChoice*>(dialog.EditorPage()->FindWindow(kSizeList));
        ASSERT_NE(fonts, nullptr);
        ASSERT_NE(sizes, nullptr);
        EXPECT_EQ(Utf8(FromWx(fonts->GetStringSelection())), "新宋体");
        EXPECT_EQ(sizes->GetCount(), 19u);
        EXPECT_EQ(Utf8(FromWx(sizes->GetStringSelection())), "11");
        // An installed face other than the default one.
        for (unsigned i = 0; i < fonts->GetCount(); ++i) {
            if (fonts->GetString(i).StartsWith("DejaVu Sans Mono") || fonts->GetString(i).StartsWith("Noto Sans Mono")) {
                fonts->SetSelection(static_cast<int>(i));
                chosenFace = fonts->GetString(i).utf8_string();
                break;
            }
        }
        sizes->SetStringSelection("16");
        dynamic_cast<wxTextCtrl*>(dialog.EditorPage()->FindWindow(kTabWidth))->ChangeValue("12");

        // The keyword colour: red (COLORREF 0x0000FF) from the colour dialog.
        dialog.ColourPage()->chooseColour = [] { return std::optional<uint32_t>(0x0000FF); };
        Click(dialog.ColourPage(), kForeSwatches[0]);
        EXPECT_EQ(Utf8(FromWx(dynamic_cast<wxTextCtrl*>(dialog.ColourPage()->FindWindow(kForeHexEdits[0]))->GetValue())),
                  "0000FF");
        auto* preview = dynamic_cast<CColorStatic*>(dialog.ColourPage()->FindWindow(kForeSwatches[0] + kPreviewOffset));
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->TextColor(), 0x0000FFu);
        // The fold line shows as the preview's text colour.
        dialog.BackgroundPage()->chooseColour = [] { return std::optional<uint32_t>(0x00FF00); };
        Click(dialog.BackgroundPage(), kBackSwatches[2]);
        auto* foldPreview
            = dynamic_cast<CColorStatic*>(dialog.BackgroundPage()->FindWindow(kBackSwatches[2] + kPreviewOffset));
        ASSERT_NE(foldPreview, nullptr);
        EXPECT_EQ(foldPreview->TextColor(), 0x00FF00u);
        Click(dialog.BackgroundPage(), kBackSwatches[6]); // the caret line
        Click(&dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    ASSERT_FALSE(chosenFace.empty()) << "no monospace face installed";
    EXPECT_TRUE(RunEventsUntil([&editor] {
        return editor.StyleGetSize(wxSTC_STYLE_DEFAULT) == 16 && editor.GetCaretLineBackground() == wxColour(0, 255, 0);
    }));
    EXPECT_EQ(editor.StyleGetSize(wxSTC_STYLE_DEFAULT), 16);
    EXPECT_EQ(editor.StyleGetSize(ScriptStyle::Keyword), 16);
    EXPECT_EQ(editor.StyleGetFaceName(wxSTC_STYLE_DEFAULT).utf8_string(), chosenFace);
    EXPECT_EQ(editor.GetTabWidth(), 8);
    EXPECT_EQ(editor.StyleGetForeground(ScriptStyle::Keyword), wxColour(255, 0, 0));
    EXPECT_EQ(editor.GetCaretLineBackground(), wxColour(0, 255, 0));
    EXPECT_EQ(Utf8(ReadMainSetting(u"Editor", u"FontSize")), "16");
    EXPECT_EQ(Utf8(ReadMainSetting(u"EditColor", u"keywords")), "0000FF");
}

// A font chosen in the options measures the line-number margin again in
// every open editor, the one in front and the one behind it: with 12,001
// lines, bold at size 24 shows all five digits at once, without a line
// added or the file opened again. Pictured.
TEST_F(OptionsAndStartPageGuiTest, AFontFromTheOptionsMeasuresTheLineNumberMarginAgain)
{
    g_App.Settings.startPageShow = false;
    WriteSettings(u"[StartPage]\r\nShow=False\r\n");
    Start();
    std::vector<CScintillaWnd*> editors;
    for (const char* name : {"behind.t", "front.t"}) {
        const std::filesystem::path file = m_files.path() / name;
        supporttest::WriteBytes(file, std::string(12000, '\n'));
        ASSERT_TRUE(wxGetApp().Shell().OpenDocument(DocumentKind::Script, U16(file)));
        CLumivaretView* view = nullptr;
        ASSERT_TRUE(RunEventsUntil([&] {
            view = dynamic_cast<CLumivaretView*>(wxGetApp().DocManager()->GetCurrentView());
            return view && view->DocumentPath() == U16(file);
        }));
        editors.push_back(view->Editor());
        ASSERT_EQ(editors.back()->GetLineCount(), 12001);
    }
    EXPECT_TRUE(RunEventsUntilIdle());
    const int before = editors.back()->GetMarginWidth(0);

    const int result = wxGetApp().RunSettingsDialog([](CKXSettingDlg& dialog) {
        auto* sizes = dynamic_cast<wxChoice*>(dialog.EditorPage()->FindWindow(kSizeList));
        auto* bold = dynamic_cast<wxRadioButton*>(dialog.EditorPage()->FindWindow(kBold));
        ASSERT_NE(sizes, nullptr);
        ASSERT_NE(bold, nullptr);
        sizes->SetStringSelection("24");
        bold->SetValue(true);
        Click(&dialog, wxID_OK);
    });
    ASSERT_EQ(result, wxID_OK);
    for (CScintillaWnd* editor : editors) {
        const int measured = editor->TextWidth(wxSTC_STYLE_LINENUMBER, "12001");
        EXPECT_GT(measured, before);
        EXPECT_EQ(editor->GetMarginWidth(0), measured);
    }
    editors.back()->ScrollToLine(11990);
    Screenshot("margin-after-options");
}

TEST_F(OptionsAndStartPageGuiTest, StartPageListsRecentAndExamplesAndAClickOpensTheExample)
{
    const std::string name = "Q&A \"it's\" <1>";
    const std::filesystem::path example = CopyGreeting(m_programFolder.path() / "Examples/基本语法", name);
    CopyGreeting(m_programFolder.path() / "Examples/未分类", "Other");
    ASSERT_TRUE(platform::ConfigStore::WriteValue(u"Recent File List", u"File1", u"/w/demo/demo.lmvproj"));
    ASSERT_TRUE(platform::ConfigStore::WriteValue(u"Recent File List", u"File2", u"/w/a.b/c.d.lmvproj"));
    Start();
    EXPECT_EQ(DocumentTitles(), std::vector<std::string>{"示例"});
    CStartHtmlDia* page = ReadyStartPage();
    ASSERT_NE(page, nullptr) << "the start page did not load";
    Screenshot("start-page");

    EXPECT_EQ(Script(*page, "document.getElementById('Version').textContent"), "V1.12");
    EXPECT_EQ(Script(*page, "document.getElementById('ProHistroyButton0').value"), "demo");
    EXPECT_EQ(Script(*page, "document.getElementById('ProHistroyButton1').value"), "c");
    EXPECT_EQ(Script(*page, "document.getElementById('ProHistroyButton0').name"), "/w/demo/demo.lmvproj");
    EXPECT_EQ(Script(*page, "document.getElementById('BasicCommand0').textContent"), name);
    EXPECT_EQ(Script(*page, "document.getElementById('BasicCommand0').getAttribute('class')"), example.string());
    EXPECT_EQ(Script(*page, "document.getElementById('UnNamed0').textContent"), "Other");
    EXPECT_EQ(Script(*page, "document.getElementById('con_idname_6').style.display"), "none");
    Script(*page, "setTab('idname', 6, 6); '1'");
    EXPECT_EQ(Script(*page, "document.getElementById('con_idname_6').style.display"), "block");
    EXPECT_EQ(Script(*page, "document.getElementById('con_idname_1').style.display"), "none");

    // A click with the mouse, as the user clicks (opening the project closes
    // the page, which must not happen inside a script call).
    Script(*page, "setTab('idname', 1, 6); '1'");
    const std::string box = Script(*page, "var r = document.getElementById('BasicCommand0').getBoundingClientRect();"
                                          "Math.round(r.left + r.width / 2) + ',' + Math.round(r.top + r.height / 2)");
    int x = 0;
    int y = 0;
    ASSERT_EQ(std::sscanf(box.c_str(), "%d,%d", &x, &y), 2) << box;
    wxUIActionSimulator mouse;
    const wxPoint target = page->WebView()->ClientToScreen(wxPoint(x, y));
    mouse.MouseMove(target);
    EXPECT_TRUE(RunEventsUntil([target] { return wxGetMousePosition() == target; }));
    mouse.MouseClick();
    ASSERT_TRUE(guitest::RunEventsUntil([] { return wxGetApp().Shell().Project().IsProjectOpen(); }));
    EXPECT_EQ(Utf8(wxGetApp().Shell().Project().ProjectFilePath()), example.string());
    // The page closes after the load ("在项目加载后关闭此页" is on).
    EXPECT_TRUE(RunEventsUntil([] { return DocumentTitles() == std::vector<std::string>{"Greeting.t"}; }));
    EXPECT_EQ(DocumentTitles(), std::vector<std::string>{"Greeting.t"});
}

TEST_F(OptionsAndStartPageGuiTest, UncheckedShowAtStartIsWrittenWhenThePageCloses)
{
    Start();
    CStartHtmlDia* page = ReadyStartPage();
    ASSERT_NE(page, nullptr) << "the start page did not load";
    // F5 neither reloads the page (a value the page holds survives) nor
    // starts anything.
    Script(*page, "window.marker = 'kept'; '1'");
    page->WebView()->SetFocus();
    EXPECT_TRUE(RunEventsUntil([page] { return wxWindow::FindFocus() == page->WebView(); }));
    // The program takes F5 for itself before any window sees it: once the
    // key is in and every event it caused is handled, a reload or a start
    // would have begun.
    struct F5Watch : wxEventFilter {
        int FilterEvent(wxEvent& event) override
        {
            const wxEventType type = event.GetEventType();
            if ((type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN)
                && static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_F5)
                ++presses;
            return Event_Skip;
        }
        int presses = 0;
    } f5;
    wxEvtHandler::AddFilter(&f5);
    wxUIActionSimulator keys;
    keys.Char(WXK_F5);
    EXPECT_TRUE(RunEventsUntil([&f5] { return f5.presses > 0; })) << "F5 never came in";
    wxEvtHandler::RemoveFilter(&f5);
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(Script(*page, "window.marker"), "kept");
    EXPECT_EQ(DocumentTitles(), std::vector<std::string>{"示例"});

    Script(*page, "document.getElementById('ShowWhenStartCheck').click(); '1'");
    EXPECT_TRUE(RunEventsUntil([] { return !g_App.Settings.startPageShow; }));
    EXPECT_FALSE(g_App.Settings.startPageShow);
    EXPECT_TRUE(ReadMainSetting(u"StartPage", u"Show").empty());
    wxGetApp().CloseAllEditorDocuments();
    EXPECT_TRUE(RunEventsUntil([] { return DocumentTitles().empty(); }));
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_TRUE(DocumentTitles().empty());
    EXPECT_EQ(Utf8(ReadMainSetting(u"StartPage", u"Show")), "False");
    EXPECT_EQ(Utf8(ReadMainSetting(u"StartPage", u"Close")), "True");
}

// Records what would go to the desktop's browser, and puts the browser
// and the platform's pages back afterwards. Without a browser on the
// desktop, it fails as the toolkit does: it logs an error (which the GUI
// log would show in an English box) and says the address was not taken.
class BrowserRecorder {
public:
    explicit BrowserRecorder(bool browserOnDesktop = true)
        : m_previous(SetBrowserLauncher([this, browserOnDesktop](const wxString& address) {
              opened.push_back(address.utf8_string());
              if (!browserOnDesktop)
                  wxLogError("Failed to open URL \"%s\" in default browser.", address);
              return browserOnDesktop;
          }))
    {
    }
    ~BrowserRecorder()
    {
        SetBrowserLauncher(std::move(m_previous));
        g_App.strPlatformWebSite.clear();
        g_App.strPlatformUserCentre.clear();
        g_App.strPlatformForum.clear();
        g_App.strPlatformTutorials.clear();
    }
    std::vector<std::string> opened;

private:
    BrowserLauncher m_previous;
};

void ClickOnScreen(wxPoint where)
{
    wxUIActionSimulator mouse;
    mouse.MouseMove(where);
    guitest::RunEventsUntil([where] { return wxGetMousePosition() == where; });
    mouse.MouseClick();
}

TEST_F(OptionsAndStartPageGuiTest, PlatformPagesOpenInTheBrowserFromEveryCommandAndLink)
{
    BrowserRecorder browser;
    // The built-in pages, as the web-service client sets them.
    const ServiceAddresses builtIn;
    SetPlatformPages(builtIn, g_App);
    Start();
    CMainFrame* frame = wxGetApp().MainFrame();

    // "虚拟桌面" is always enabled and opens the user centre.
    EXPECT_TRUE(frame->IsCommandEnabled(CommandId::ID_KX_OPENVIPVIEW));
    wxCommandEvent userCentre(wxEVT_MENU, CommandId::ID_KX_OPENVIPVIEW);
    frame->ProcessWindowEvent(userCentre);
    EXPECT_EQ(browser.opened, std::vector<std::string>{builtIn.UserCentre()});

    // The status bar's link, clicked with the mouse.
    browser.opened.clear();
    auto* link = dynamic_cast<wxGenericHyperlinkCtrl*>(frame->MainStatusBar()->FindWindow(CommandId::ID_STATUS_LINK));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(Utf8(FromWx(link->GetLabel())), "Lumivaret开发工具官网");
    ClickOnScreen(link->GetScreenRect().GetPosition() + wxSize(5, link->GetSize().y / 2));
    EXPECT_TRUE(guitest::RunEventsUntil([&browser] { return !browser.opened.empty(); }));
    EXPECT_EQ(browser.opened, std::vector<std::string>{builtIn.WebSite()});

    // The start page's three links, clicked with the mouse.
    CStartHtmlDia* page = ReadyStartPage();
    ASSERT_NE(page, nullptr) << "the start page did not load";
    const std::vector<std::string> expected{builtIn.WebSite(), builtIn.Forum(), builtIn.Tutorials()};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        browser.opened.clear();
        ClickStartPageLink(*page, static_cast<int>(i));
        EXPECT_TRUE(guitest::RunEventsUntil([&browser] { return !browser.opened.empty(); }));
        EXPECT_EQ(browser.opened, std::vector<std::string>{expected[i]});
    }
    // The page stays itself.
    EXPECT_EQ(Script(*page, "document.getElementById('Version').textContent"), "V1.12");
}

// Counts the modal dialogs shown while it is registered, answering each.
class ModalDialogCounter final : public wxModalDialogHook {
public:
    ModalDialogCounter() { Register(); }
    ~ModalDialogCounter() override { Unregister(); }
    std::vector<std::string> titles;

private:
    int Enter(wxDialog* dialog) override
    {
        titles.push_back(dialog->GetTitle().utf8_string());
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

// A desktop without a browser: "虚拟桌面" and the start page's links say so
// in Chinese in the status bar, and no box of the toolkit's (in English)
// comes up, neither for them nor for any other failed toolkit call.
TEST_F(OptionsAndStartPageGuiTest, WithoutABrowserTheStatusBarSaysSoAndNoEnglishBoxShows)
{
    BrowserRecorder browser(false);
    const ServiceAddresses builtIn;
    SetPlatformPages(builtIn, g_App);
    // The log target a GUI program starts with: it shows logged errors in a
    // message box.
    delete wxLog::SetActiveTarget(new wxLogGui);
    ModalDialogCounter dialogs;
    Start();
    CMainFrame* frame = wxGetApp().MainFrame();
    const auto statusText = [frame] { return Utf8(FromWx(frame->MainStatusBar()->ElementText(CommandId::ID_STATUS_TEXT))); };

    wxCommandEvent userCentre(wxEVT_MENU, CommandId::ID_KX_OPENVIPVIEW);
    frame->ProcessWindowEvent(userCentre);
    EXPECT_EQ(browser.opened, std::vector<std::string>{builtIn.UserCentre()});
    EXPECT_EQ(statusText(), "无法打开网页 " + builtIn.UserCentre());

    CStartHtmlDia* page = ReadyStartPage();
    ASSERT_NE(page, nullptr) << "the start page did not load";
    frame->SetStatusText(u"", u"");
    ClickStartPageLink(*page, 1);
    EXPECT_TRUE(RunEventsUntil([&] { return statusText() == "无法打开网页 " + builtIn.Forum(); })) << statusText();

    // Any other toolkit call that fails logs its error the same way.
    wxLogError("Failed to open file \"%s\".", "/nowhere");
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_TRUE(dialogs.titles.empty()) << dialogs.titles.front();
    delete wxLog::SetActiveTarget(new wxLogStderr);
}

// "关于", F1, "综合测试工具" and "组件查看器" look for files the IDE does not
// ship: the status bar says what is missing instead of nothing happening.
TEST_F(OptionsAndStartPageGuiTest, ButtonsOfFilesNotShippedSayWhatIsMissing)
{
    Start();
    CMainFrame* frame = wxGetApp().MainFrame();
    const auto statusText = [frame] { return Utf8(FromWx(frame->MainStatusBar()->ElementText(CommandId::ID_STATUS_TEXT))); };
    const std::pair<int, const char*> commands[] = {
        {CommandId::ID_APP_ABOUT, "未找到 Lumivaret帮助文档.chm"},
        {CommandId::ID_BTN_COMTESTTOOLS, "未找到 Proofbench"},
        {CommandId::ID_BTN_COMTOOLS, "未找到 Facetviewer"},
    };
    for (const auto& [id, text] : commands) {
        SCOPED_TRACE(id);
        frame->SetStatusText(u"", u"");
        wxCommandEvent command(wxEVT_MENU, id);
        frame->ProcessWindowEvent(command);
        EXPECT_EQ(statusText(), text);
    }
    // F1 as the user presses it.
    frame->SetStatusText(u"", u"");
    frame->Raise();
    frame->SetFocus();
    EXPECT_TRUE(guitest::RunEventsUntil([frame] { return frame->IsActive(); }));
    wxUIActionSimulator keys;
    keys.Char(WXK_F1);
    EXPECT_TRUE(guitest::RunEventsUntil([&statusText] { return !statusText().empty(); }));
    EXPECT_EQ(statusText(), "未找到 KX综合开发工具文档.chm");
}

// The start page shows only its own page. A navigation elsewhere (a
// dropped data: page, a link, a script), as the web view reports it, is
// cancelled; a message that does not come with the page's token (what such
// a page would send) neither opens a project nor changes a setting.
TEST_F(OptionsAndStartPageGuiTest, StartPageStaysOnItsPageAndTakesOnlyItsOwnMessages)
{
    const std::filesystem::path example = CopyGreeting(m_programFolder.path() / "Examples/基本语法", "Greeting");
    Start();
    CStartHtmlDia* page = ReadyStartPage();
    ASSERT_NE(page, nullptr) << "the start page did not load";
    for (const char* url : {"data:text/html,<script>x()</script>", "about:blank", "file:///etc/passwd"}) {
        wxWebViewEvent event(wxEVT_WEBVIEW_NAVIGATING, page->WebView()->GetId(), url, "");
        event.SetEventObject(page->WebView());
        page->WebView()->GetEventHandler()->ProcessEvent(event);
        EXPECT_FALSE(event.IsAllowed()) << url;
    }

    ASSERT_TRUE(g_App.Settings.startPageShow);
    Script(*page, "var h = window.webkit.messageHandlers.lumivaret;"
                  "h.postMessage('ShowWhenStartCheck\\n1\\n0\\n');"
                  "h.postMessage('BasicCommand0\\n1\\n1\\n" + example.string() + "');"
                  "h.postMessage('ProHistroyButton0\\n1\\n1\\n/tmp/elsewhere.lmvproj'); '1'");
    // The page's own click comes after them and is taken.
    Script(*page, "document.getElementById('ClosedAfterLoadCheck').click(); '1'");
    ASSERT_TRUE(guitest::RunEventsUntil([] { return !g_App.Settings.startPageClose; }));
    EXPECT_TRUE(g_App.Settings.startPageShow);
    EXPECT_FALSE(wxGetApp().Shell().Project().IsProjectOpen());
    EXPECT_EQ(DocumentTitles(), std::vector<std::string>{"示例"});
}

} // namespace

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
