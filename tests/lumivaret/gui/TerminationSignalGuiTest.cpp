// The whole program, as its main starts it, told to end by a termination
// signal (SIGTERM, SIGINT, SIGHUP), as a desktop logging out or shutting
// down does: with any of its modal dialogs, the chooser of 打开 or the 更多
// menu open, the open window is cancelled and the program ends as after a
// click on the main window's close button, with exit status 0; with an
// unsaved edit it asks first, and 取消 or Esc keeps it running with the
// text. Told to end, or closed by the window manager, at any moment of the
// start page's set-up, it ends the same way. A close during a text drag
// (the editor's own, held with the mouse, or its loop run by hand) waits
// until the drag is over. Each case runs in a process of its own (a death
// test expecting a normal exit) that runs the program's own main loop.

#include "packer/gui/CloseRequest.h"
#include "shell/gui/GtkChooserProbe.h"
#include "shell/gui/GuiTestMain.h"
#include "shell/gui/IdeWindowFixture.h"
#include "shell/ShellTestUtil.h"

#include "lumivaret/LumivaretProgram.h"

#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScintillaWnd.h"
#include "editors/scriptview/ScriptCommands.h"
#include "editors/web/WebCommands.h"
#include "editors/web/WebView.h"
#include "projects/ui/BackupManagerDialog.h"
#include "projects/ui/BackupNoteDialog.h"
#include "projects/ui/NewProjectDialog.h"
#include "shell/api/CommandIds.h"
#include "shell/ui/FrameEvents.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/SettingsDialog.h"
#include "shell/ui/StartHtmlDia.h"
#include "support/wx/MessageBox.h"

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/stc/stc.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

// Last: the X headers' names would clash with the program's.
#include "shell/gui/XInput.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace std::chrono_literals;
using namespace CommandId;
using supporttest::U16;
namespace fs = std::filesystem;

wxIMPLEMENT_APP_NO_MAIN(LumivaretProgram);

namespace {

using guitest::RunEventsUntil;

CLumivaretApp& App()
{
    return dynamic_cast<CLumivaretApp&>(*wxTheApp);
}

// One step of a run: once `ready` holds, its name goes to standard error
// and `act` runs. An act never runs an event loop itself (the steps are
// driven by a timer, which a loop inside its own call would stop): what
// opens a window is posted.
struct Step {
    std::string what;
    std::function<bool()> ready;
    std::function<void()> act;
};

// Runs the program's main loop as its main does, with the steps taken in
// order by a timer (which the toolkit runs inside dialogs' and menus' loops
// too), and ends the process with the loop's result, or with 3 when a step
// or the end did not come in time, or 4 when `atEnd` fails. Its standard
// error says "all steps done" once the last step ran. The timer stops
// then: from there on nothing of the test wakes the program (a timer's
// tick also runs its idle-time work), as nothing would after a signal from
// outside.
[[noreturn]] void RunProgramUntilItEnds(std::vector<Step> steps, const std::function<bool()>& atEnd,
                                        const std::vector<fs::path>& leftovers)
{
    // The deadline is kept by a thread of its own: a program busy inside
    // one long call runs no timer.
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    std::vector<std::string> names;
    for (const Step& step : steps)
        names.push_back(step.what);
    std::thread([next, names] {
        std::this_thread::sleep_for(90s);
        std::fprintf(stderr, "timed out waiting for: %s\n",
                     *next < names.size() ? names[*next].c_str() : "the program to end");
        std::_Exit(3);
    }).detach();
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (*next >= steps.size() || !steps[*next].ready())
            return;
        const Step& step = steps[(*next)++];
        std::fprintf(stderr, "step: %s\n", step.what.c_str());
        if (*next == steps.size()) {
            std::fprintf(stderr, "all steps done\n");
            driver.Stop();
        }
        step.act();
    });
    driver.Start(20);
    const int status = wxTheApp->OnRun();
    driver.Stop();
    wxTheApp->OnExit();
    const bool endOk = !atEnd || atEnd();
    for (const fs::path& folder : leftovers) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    if (!endOk)
        std::_Exit(4);
    wxEntryCleanup();
    std::exit(status);
}

void SendSignal(int signal)
{
    // To the process, as kill(1) sends it: any thread may take it.
    ::kill(::getpid(), signal);
}

template <typename Dialog>
Dialog* ShownModalDialog()
{
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<Dialog*>(window);
        if (dialog && dialog->IsModal() && dialog->IsShownOnScreen())
            return dialog;
    }
    return nullptr;
}

template <typename Dialog>
bool IsModalDialogShown()
{
    return ShownModalDialog<Dialog>() != nullptr;
}

// One of GTK's own dialogs (a chooser, a native message box) of the named
// type on the screen. The colour chooser that the toolkit shows depends on
// the colours it is given.
bool IsGtkDialogShown(std::initializer_list<std::string_view> typeNames)
{
    GList* windows = gtk_window_list_toplevels();
    bool shown = false;
    for (GList* item = windows; item; item = item->next) {
        const std::string_view type = G_OBJECT_TYPE_NAME(item->data);
        shown = shown || (std::find(typeNames.begin(), typeNames.end(), type) != typeNames.end()
                          && gtk_widget_get_mapped(GTK_WIDGET(item->data)));
    }
    g_list_free(windows);
    return shown;
}

bool IsColourChooserShown()
{
    return IsGtkDialogShown({"GtkColorChooserDialog", "GtkColorSelectionDialog"});
}

bool IsGtkMenuShown()
{
    GList* windows = gtk_window_list_toplevels();
    bool shown = false;
    for (GList* item = windows; item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        GtkWidget* child = GTK_IS_BIN(window) ? gtk_bin_get_child(GTK_BIN(window)) : nullptr;
        shown = shown || (child && GTK_IS_MENU(child) && gtk_widget_get_mapped(child));
    }
    g_list_free(windows);
    return shown;
}

// The question a modal message box asks, or empty.
wxMessageDialogBase* ShownQuestion()
{
    for (wxWindow* window : wxTopLevelWindows) {
        auto* box = dynamic_cast<wxMessageDialogBase*>(window);
        if (box && box->IsModal() && box->IsShownOnScreen())
            return box;
    }
    return nullptr;
}

bool AnyModalDialog()
{
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
            return true;
    }
    return false;
}

// Clicks the window's button (or a control that acts as one), as the
// pointer would.
void ClickButton(wxWindow* window, int id)
{
    if (wxWindow* control = window->FindWindow(id)) {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(click);
    }
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    }
    return "?";
}

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Runs the command as a click on its button would, from the main loop.
void RunCommandLater(int id)
{
    wxTheApp->CallAfter([id] { App().Shell().Commands().Run(id); });
}

// Brings the pointer over the 更多 button (its ribbon page in front);
// the click that opens its menu is then the caller's.
void PointAtTheMoreButton()
{
    CMainFrame* frame = App().MainFrame();
    wxRibbonButtonBar* bar = nullptr;
    for (const auto& record : frame->RibbonButtons()) {
        if (record.id == ID_VIEW_MORE)
            bar = record.bar;
    }
    auto* panel = bar ? dynamic_cast<wxRibbonPanel*>(bar->GetParent()) : nullptr;
    if (!panel) {
        std::fprintf(stderr, "no 更多 button\n");
        std::_Exit(5);
    }
    frame->Raise();
    frame->Ribbon()->SetActivePage(dynamic_cast<wxRibbonPage*>(panel->GetParent()));
    const bool shown = RunEventsUntil([bar] { return bar->IsShownOnScreen(); });
    const wxRect rect = bar->GetItemRect(ID_VIEW_MORE);
    wxUIActionSimulator().MouseMove(bar->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
    if (!shown || !RunEventsUntil([bar, panel] { return bar->GetHoveredItem() != nullptr && panel->IsHovered(); })) {
        std::fprintf(stderr, "the pointer did not reach the 更多 button\n");
        std::_Exit(5);
    }
}


constexpr const char* kProjectFile = "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\n"
                                     "<Project>\n<ProjInfo>\n<EnterFile>Greeting.t</EnterFile>\n<Language>1</Language>\n"
                                     "<Version>1.12</Version>\n<ExeIco/>\n<ProjType>LMV</ProjType>\n</ProjInfo>\n</Project>\n";
constexpr const char* kGreeting = "function _initial()\n    sendtextmsg(\"hello\")\nend\n";
constexpr const char* kPage = "<!DOCTYPE html>\n<html>\n<body>\n<p>hello</p>\n</body>\n</html>\n";

struct TextDrag;

class TerminationSignalGuiTest : public guitest::IdeWindowFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        PrepareIdeFolders();
        WriteSettings(u"[StartPage]\r\nShow=False\r\n");
        const fs::path root = m_projects.path() / "Greeting";
        fs::create_directories(root / "Greeting");
        supporttest::WriteBytes(root / "Greeting.lmvproj", kProjectFile);
        m_entryFile = root / "Greeting" / "Greeting.t";
        supporttest::WriteBytes(m_entryFile, kGreeting);
        m_projectFile = root / "Greeting.lmvproj";
        m_page = root / "Greeting" / "page.html";
        supporttest::WriteBytes(m_page, kPage);
    }

    // Starts the program with the project open and its entry file in front,
    // or with nothing open (in the child process; 5 ends it when the program
    // does not come up).
    void StartProgram(bool withProject = true)
    {
        App().SetCommandLineText(withProject ? U16(m_projectFile) : std::u16string());
        if (!App().OnInit() || !RunEventsUntil([withProject] {
                const CMainFrame* frame = App().MainFrame();
                return frame && frame->IsShownOnScreen() && (ActiveScriptView() || !withProject);
            }, 60s) || !guitest::RunEventsUntilIdle()) {
            std::fprintf(stderr, "the program did not come up\n");
            std::_Exit(5);
        }
    }

    std::vector<fs::path> Leftovers() const
    {
        return {m_projects.path(), m_dataFolder.path(), m_programFolder.path(), m_configFolder.path()};
    }

    // The text drags held with the mouse: in the script editor, and in a
    // web page's editor (the same component).
    std::vector<TextDrag> HeldDrags() const;

    supporttest::TemporaryFolder m_projects;
    fs::path m_projectFile;
    fs::path m_entryFile;
    fs::path m_page;
};

struct OpenCase {
    const char* what;
    // Opens the window from the main loop.
    std::function<void()> open;
    std::function<bool()> isOpen;
    // Made ready before the main loop runs (the pointer put in place).
    std::function<void()> prepare;
};

std::vector<OpenCase> OpenCases()
{
    return {
        {"创建项目", [] { RunCommandLater(ID_FILE_NEW); },
         IsModalDialogShown<NewProjectDialog>, {}},
        {"选项", [] { RunCommandLater(ID_BUTTON_KXSETTING); },
         IsModalDialogShown<CKXSettingDlg>, {}},
        {"备份管理", [] { RunCommandLater(ID_KX_BAKMANAGER); },
         IsModalDialogShown<BackupManagerDialog>, {}},
        {"项目备份's note", [] { RunCommandLater(ID_KX_REAL_BAK); },
         IsModalDialogShown<BackupNoteDialog>, {}},
        {"打开's chooser", [] { RunCommandLater(ID_FILE_OPEN); },
         [] { return guitest::ShownGtkChooser() != nullptr; }, {}},
        {"更多's menu", [] { wxUIActionSimulator().MouseClick(); }, IsGtkMenuShown,
         PointAtTheMoreButton},
    };
}

// With each modal window open the program ends on each signal as on its
// close button: the window cancelled, then the main window closed, exit 0.
void ExpectEachOpenWindowEndsCleanly(int signal, const std::function<void()>& start, const std::vector<fs::path>& leftovers)
{
    for (const OpenCase& open : OpenCases()) {
        SCOPED_TRACE(std::string(open.what) + " " + SignalName(signal));
        EXPECT_EXIT(
            {
                start();
                if (open.prepare)
                    open.prepare();
                RunProgramUntilItEnds({{std::string("opening ") + open.what, [] { return true; }, open.open},
                                       {std::string(open.what) + " is open", open.isOpen,
                                        [signal] { SendSignal(signal); }}},
                                      {}, leftovers);
            },
            testing::ExitedWithCode(0), "all steps done");
    }
}

TEST_F(TerminationSignalGuiTest, SigtermWithAModalWindowOpenEndsTheProgramCleanly)
{
    ExpectEachOpenWindowEndsCleanly(SIGTERM, [this] { StartProgram(); }, Leftovers());
}

TEST_F(TerminationSignalGuiTest, SigintWithAModalWindowOpenEndsTheProgramCleanly)
{
    ExpectEachOpenWindowEndsCleanly(SIGINT, [this] { StartProgram(); }, Leftovers());
}

TEST_F(TerminationSignalGuiTest, SighupWithAModalWindowOpenEndsTheProgramCleanly)
{
    ExpectEachOpenWindowEndsCleanly(SIGHUP, [this] { StartProgram(); }, Leftovers());
}

// A modal window opened from inside another one: how it is opened (posted,
// so it runs in the loop of the window around it) and seen on the screen.
struct Level {
    const char* what;
    std::function<void()> open;
    std::function<bool()> isOpen;
};

// Runs act on the modal dialog of the type from inside its own loop.
template <typename Dialog>
std::function<void()> InDialog(std::function<void(Dialog&)> act)
{
    return [act] {
        wxTheApp->CallAfter([act] {
            if (Dialog* dialog = ShownModalDialog<Dialog>())
                act(*dialog);
        });
    };
}

// The modal dialog made last: the innermost one.
wxDialog* InnermostDialog()
{
    wxDialog* innermost = nullptr;
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
            innermost = dialog;
    }
    return innermost;
}

// Shows a window of the kind modally from inside the innermost modal
// dialog's loop, owned by that dialog.
template <typename Window, typename... Arguments>
std::function<void()> ShowModalInside(Arguments... arguments)
{
    return [arguments...] {
        wxTheApp->CallAfter([arguments...] {
            Window window(InnermostDialog(), arguments...);
            window.ShowModal();
        });
    };
}

bool IsSaveQuestionShown()
{
    const wxMessageDialogBase* box = ShownQuestion();
    return box && box->GetMessage().StartsWith(wxString::FromUTF8("是否保存"));
}

const Level kProjectDialog{"创建项目", [] { RunCommandLater(ID_FILE_NEW); }, IsModalDialogShown<NewProjectDialog>};
const Level kOptions{"选项", [] { RunCommandLater(ID_BUTTON_KXSETTING); }, IsModalDialogShown<CKXSettingDlg>};
const Level kAMessageBox{"a message box",
                         [] {
                             wxTheApp->CallAfter([] {
                                 ShowMessageBox(wxString::FromUTF8("一个问题"), "Lumivaret", wxYES_NO,
                                                InnermostDialog());
                             });
                         },
                         [] { return ShownQuestion() != nullptr; }};

struct NestedCase {
    const char* what;
    // The outermost first.
    std::vector<Level> levels;
    bool edited;
};

std::vector<NestedCase> NestedCases()
{
    const Level folderChooser{"浏览's folder chooser",
                              InDialog<NewProjectDialog>(
                                  [](NewProjectDialog& dialog) { ClickButton(&dialog, newprojectids::kBrowse); }),
                              [] { return guitest::ShownGtkChooser() != nullptr; }};
    const Level locationMessage{"确定's message without a location",
                                InDialog<NewProjectDialog>([](NewProjectDialog& dialog) {
                                    dynamic_cast<wxTextCtrl*>(dialog.FindWindow(newprojectids::kName))->ChangeValue("Demo");
                                    dynamic_cast<wxTextCtrl*>(dialog.FindWindow(newprojectids::kLocation))->ChangeValue("");
                                    ClickButton(&dialog, wxID_OK);
                                }),
                                [] { return ShownQuestion() != nullptr; }};
    const Level colourChooser{"源码颜色设置's colour chooser",
                              InDialog<CKXSettingDlg>(
                                  [](CKXSettingDlg& dialog) {
                                      ClickButton(dialog.ColourPage(), settingsids::kForeSwatches[0]);
                                  }),
                              IsColourChooserShown};
    const Level nativeMessageBox{"the desktop's message box", ShowModalInside<wxMessageDialog>(wxString("?")),
                                 [] { return IsGtkDialogShown({"GtkMessageDialog"}); }};
    const Level fontChooser{"the font chooser", ShowModalInside<wxFontDialog>(),
                            [] { return IsGtkDialogShown({"GtkFontChooserDialog"}); }};
    const Level fileChooser{"a file chooser", ShowModalInside<wxFileDialog>(wxString("?")),
                            [] { return guitest::ShownGtkChooser() != nullptr; }};
    const Level dialogOfTheProgram{"a dialog of the program",
                                   ShowModalInside<wxDialog>(wxID_ANY, wxString("?"), wxDefaultPosition, wxSize(240, 120)),
                                   [] {
                                       int modal = 0;
                                       for (wxWindow* window : wxTopLevelWindows) {
                                           auto* dialog = dynamic_cast<wxDialog*>(window);
                                           modal += dialog && dialog->IsModal() && dialog->IsShownOnScreen();
                                       }
                                       return modal >= 2;
                                   }};
    return {
        {"创建项目 → 浏览", {kProjectDialog, folderChooser}, true},
        {"创建项目 → 确定 without a location", {kProjectDialog, locationMessage}, false},
        {"选项 → 源码颜色设置", {kOptions, colourChooser}, true},
        {"选项 → the desktop's message box", {kOptions, nativeMessageBox}, false},
        {"选项 → a font chooser", {kOptions, fontChooser}, false},
        {"创建项目 → a message box → a file chooser", {kProjectDialog, kAMessageBox, fileChooser}, true},
        {"选项 → a dialog → a message box → a colour chooser",
         {kOptions, dialogOfTheProgram, kAMessageBox,
          {"a colour chooser", ShowModalInside<wxColourDialog>(),
           IsColourChooserShown}},
         false},
    };
}

// With a window open inside a modal dialog, at any depth, a signal cancels
// each open window from the innermost out, then asks about an unsaved edit
// (否 here) and ends the program with status 0.
TEST_F(TerminationSignalGuiTest, ASignalWithWindowsOpenInsideADialogEndsTheProgramCleanly)
{
    int run = 0;
    for (const NestedCase& nested : NestedCases()) {
        const int signal = kSignals[run++ % std::size(kSignals)];
        SCOPED_TRACE(std::string(nested.what) + " " + SignalName(signal));
        std::vector<Step> steps;
        if (nested.edited)
            steps.push_back(
                {"edited", [] { return true; }, [] { ActiveScriptView()->Editor()->AppendText("edited\n"); }});
        for (std::size_t level = 0; level < nested.levels.size(); ++level) {
            const std::function<bool()> ready = level == 0 ? std::function<bool()>([] { return true; })
                                                           : nested.levels[level - 1].isOpen;
            steps.push_back({std::string("opening ") + nested.levels[level].what, ready, nested.levels[level].open});
        }
        steps.push_back({std::string(nested.levels.back().what) + " is open", nested.levels.back().isOpen,
                         [signal] { SendSignal(signal); }});
        if (nested.edited)
            steps.push_back({"asked", IsSaveQuestionShown, [] {
                                 wxMessageDialogBase* box = ShownQuestion();
                                 std::fprintf(stderr, "asked: %s\n", box->GetMessage().utf8_string().c_str());
                                 ClickButton(box, wxID_NO);
                             }});
        EXPECT_EXIT(
            {
                StartProgram();
                RunProgramUntilItEnds(steps, {}, Leftovers());
            },
            testing::ExitedWithCode(0),
            nested.edited ? "all steps done.*asked: 是否保存对 Greeting.t 的修改\\?" : "all steps done");
    }
}

// A signal with an unsaved edit asks as the close button does: 取消 and Esc
// keep the program running with the text, 否 ends it and leaves the file.
TEST_F(TerminationSignalGuiTest, ASignalAsksAboutAnUnsavedEditAndCancelKeepsTheText)
{
    const auto question = [] { return ShownQuestion() != nullptr; };
    const auto keptTheText = [] {
        CLumivaretView* view = ActiveScriptView();
        return !AnyModalDialog() && App().MainFrame() && view && view->GetDocument()->IsModified()
               && view->Editor()->GetText().Contains("edited");
    };
    const auto say = [](const char* what) { std::fprintf(stderr, "%s\n", what); };
    for (const int signal : kSignals) {
        SCOPED_TRACE(SignalName(signal));
        EXPECT_EXIT(
            {
                StartProgram();
                wxPoint boxCentre;
                const auto send = [signal] { SendSignal(signal); };
                RunProgramUntilItEnds(
                    {
                        {"edited", [] { return true; },
                         [send] {
                             ActiveScriptView()->Editor()->AppendText("edited\n");
                             send();
                         }},
                        {"asked", question,
                         [] {
                             wxMessageDialogBase* box = ShownQuestion();
                             std::fprintf(stderr, "asked: %s\n", box->GetMessage().utf8_string().c_str());
                             ClickButton(box, wxID_CANCEL);
                         }},
                        {"kept after 取消", keptTheText, [say, send] { say("kept the text after 取消"); send(); }},
                        {"asked again", question,
                         [&boxCentre] {
                             boxCentre = ShownQuestion()->GetScreenRect().GetPosition()
                                         + wxPoint(ShownQuestion()->GetSize().x / 2, ShownQuestion()->GetSize().y / 2);
                             wxUIActionSimulator().MouseMove(boxCentre);
                         }},
                        {"the pointer over the box", [&boxCentre] { return wxGetMousePosition() == boxCentre; },
                         [] { wxUIActionSimulator().Char(WXK_ESCAPE); }},
                        {"kept after Esc", keptTheText, [say, send] { say("kept the text after Esc"); send(); }},
                        {"asked a third time", question, [] { ClickButton(ShownQuestion(), wxID_NO); }},
                    },
                    [this] {
                        const bool unchanged = supporttest::ReadBytes(m_entryFile) == kGreeting;
                        std::fprintf(stderr, "%s\n", unchanged ? "the file is unchanged" : "the file was changed");
                        return unchanged;
                    },
                    Leftovers());
            },
            testing::ExitedWithCode(0),
            "asked: 是否保存对 Greeting.t 的修改\\?.*kept the text after 取消.*kept the text after Esc.*all steps done.*the file is unchanged");
    }
}

// A signal while 英转中 rewrites a file of many functions asks once the
// conversion is done, and after 是 the converted text is saved and the
// program ends: the save used to refill the editor's member list for
// minutes, with the signal's close waiting behind it.
TEST_F(TerminationSignalGuiTest, ASignalDuringAConversionOfALongFileSavesAndEnds)
{
    std::string manyFunctions;
    for (int i = 0; i < 12000; ++i)
        manyFunctions += "function f" + std::to_string(i) + "()\n    return " + std::to_string(i) + "\nend\n";
    supporttest::WriteBytes(m_entryFile, manyFunctions);
    EXPECT_EXIT(
        {
            StartProgram();
            RunProgramUntilItEnds(
                {
                    {"converting", [] { return true; },
                     [] {
                         RunCommandLater(ID_BTN_ENTOCH);
                         wxTheApp->CallAfter([] { SendSignal(SIGTERM); });
                     }},
                    {"asked", [] { return ShownQuestion() != nullptr; },
                     [] {
                         wxMessageDialogBase* box = ShownQuestion();
                         std::fprintf(stderr, "asked: %s\n", box->GetMessage().utf8_string().c_str());
                         ClickButton(box, wxID_YES);
                     }},
                },
                [this] {
                    const std::string saved = supporttest::ReadBytes(m_entryFile);
                    const bool converted = saved.find("功能 f11999()") != std::string::npos
                                           && saved.find("function") == std::string::npos;
                    std::fprintf(stderr, "%s\n", converted ? "the converted text is saved" : "the file was not converted");
                    return converted;
                },
                Leftovers());
        },
        testing::ExitedWithCode(0), "all steps done.*asked: 是否保存对 Greeting.t 的修改\\?.*the converted text is saved");
}

// After a project that failed to open (its box answered), with no other
// document left to wake the program, a signal still ends it: the closed
// window used to wait, undeleted, for the next event from the desktop.
TEST_F(TerminationSignalGuiTest, ASignalAfterAFailedProjectOpenEndsTheProgram)
{
    // A project whose source folder is missing.
    const fs::path broken = m_projects.path() / "Broken" / "Broken.lmvproj";
    fs::create_directories(broken.parent_path());
    supporttest::WriteBytes(broken, kProjectFile);
    EXPECT_EXIT(
        {
            StartProgram(false);
            RunProgramUntilItEnds(
                {
                    {"opening the broken project", [] { return true; },
                     [broken] { PostOpenProject(App().MainFrame(), U16(broken)); }},
                    {"told", [] { return ShownQuestion() != nullptr; },
                     [] {
                         wxMessageDialogBase* box = ShownQuestion();
                         std::fprintf(stderr, "told: %s\n", box->GetMessage().utf8_string().c_str());
                         ClickButton(box, wxID_OK);
                     }},
                    {"the box closed", [] { return !AnyModalDialog(); }, [] { SendSignal(SIGTERM); }},
                },
                {}, Leftovers());
        },
        testing::ExitedWithCode(0), "told: .*all steps done");
}

// True inside a loop that runs in the program's main loop (a text drag's, a
// menu's, a modal window's): a timer's tick there runs one level deeper.
bool InNestedLoop()
{
    return g_main_depth() > 1;
}

// How the close comes while the drag runs.
struct DragClose {
    const char* what;
    std::function<void()> send;
};

std::vector<DragClose> DragCloses()
{
    return {
        {"the window manager's close", [] { SendCloseRequest(*App().MainFrame()); }},
        {"SIGTERM", [] { SendSignal(SIGTERM); }},
    };
}

// A text drag held in an editor, from its start until it is let go.
struct TextDrag {
    std::string what;
    // The file the editor shows: the one a close asks about once it is edited.
    fs::path file;
    std::function<CScintillaWnd*()> editor;
    // Made ready before the main loop runs (the file opened, the pointer put
    // in place).
    std::function<void()> prepare;
    // The steps that start it.
    std::vector<Step> start;
    // True from a timer's tick inside the drag's loop.
    std::function<bool()> running;
    std::function<void()> letGo;
};

CScintillaWnd* ScriptEditor()
{
    return ActiveScriptView() ? ActiveScriptView()->Editor() : nullptr;
}

// The drag's loop run by hand in the script editor, as the toolkit runs it
// (a drop source's drag runs one iteration of the main context after the
// other until the drag is over), from the main loop.
TextDrag DragLoopRunByHand(const fs::path& file)
{
    auto letGo = std::make_shared<bool>(false);
    return {"the drag's loop run by hand",
            file,
            ScriptEditor,
            {},
            {{"the drag started", [] { return true; },
              [letGo] {
                  wxTheApp->CallAfter([letGo] {
                      ScriptEditor()->SetSelection(0, 8);
                      while (!*letGo)
                          gtk_main_iteration();
                      std::fprintf(stderr, "the drag is over\n");
                  });
              }}},
            InNestedLoop,
            [letGo] { *letGo = true; }};
}

// The pointer moved, and its left button pressed or let go, through the X
// server at once (XInput.h): the drag they start runs its loop from the
// program's main loop, not inside the timer's step that started it (which
// would hold the steps back).
using xinput::MovePointer;
using xinput::SetLeftButton;

// What a drag held with the mouse has seen of its editor.
struct HeldDrag {
    wxPoint pressAt;
    wxPoint moveTo;
    bool pressed = false;
    bool started = false;
};

// A drag of the editor's first word held with the mouse through the X
// server, as a user holds one: the button pressed over the selected word and
// the pointer moved a little, which starts the editor's own drag (the
// toolkit's drop source, whose loop runs until the button is let go). The
// pointer stays over the selection, where the drop changes nothing.
// `open` brings the editor in front.
TextDrag DragHeldWithTheMouse(std::string what, const fs::path& file, std::function<CScintillaWnd*()> editor,
                              std::function<void()> open)
{
    auto held = std::make_shared<HeldDrag>();
    const auto prepare = [held, editor, open] {
        if (open)
            open();
        CScintillaWnd* text = editor();
        if (!text) {
            std::fprintf(stderr, "no editor to drag from\n");
            std::_Exit(5);
        }
        text->SetSelection(0, 8);
        const wxPoint lineMiddle(0, text->TextHeight(0) / 2);
        held->pressAt = text->ClientToScreen(text->PointFromPosition(2) + lineMiddle);
        held->moveTo = text->ClientToScreen(text->PointFromPosition(6) + lineMiddle);
        text->Bind(wxEVT_LEFT_DOWN, [held](wxMouseEvent& event) {
            held->pressed = true;
            event.Skip();
        });
        text->Bind(wxEVT_STC_START_DRAG, [held](wxStyledTextEvent& event) {
            held->started = true;
            event.Skip();
        });
        // Whichever of the editor's widgets the toolkit's drag starts from.
        g_signal_add_emission_hook(
            g_signal_lookup("drag-end", GTK_TYPE_WIDGET), 0,
            [](GSignalInvocationHint*, guint, const GValue*, gpointer) -> gboolean {
                std::fprintf(stderr, "the drag is over\n");
                return TRUE;
            },
            nullptr, nullptr);
        // The display is shared by the runs of this program: one that
        // ended inside a drag left the button held.
        if (wxGetMouseState().LeftIsDown())
            SetLeftButton(false);
        MovePointer(held->pressAt);
        if (!RunEventsUntil([held] { return wxGetMousePosition() == held->pressAt; })) {
            std::fprintf(stderr, "the pointer did not reach the selection\n");
            std::_Exit(5);
        }
    };
    return {std::move(what),
            file,
            std::move(editor),
            prepare,
            {{"the button pressed over the selection", [] { return true; },
              [] { SetLeftButton(true); }},
             {"the press reached the editor", [held] { return held->pressed; },
              [held] { MovePointer(held->moveTo); }}},
            [held] { return held->started && InNestedLoop(); },
            [] { SetLeftButton(false); }};
}

std::vector<TextDrag> TerminationSignalGuiTest::HeldDrags() const
{
    const auto openPage = [page = m_page] {
        App().Shell().OpenFileByType(U16(page));
        if (!RunEventsUntil([] { return ActiveWebView() && ActiveWebView()->Initialised(); })
            || !guitest::RunEventsUntilIdle()) {
            std::fprintf(stderr, "the page did not open\n");
            std::_Exit(5);
        }
    };
    return {
        DragHeldWithTheMouse("a drag held with the mouse in the script editor", m_entryFile, ScriptEditor, {}),
        DragHeldWithTheMouse("a drag held with the mouse in a web page's editor", m_page,
                             [] { return ActiveWebView() ? ActiveWebView()->Editor() : nullptr; }, openPage),
    };
}

// The steps of the text drag with `close` sent while it runs: the close is
// kept (the window stays, nothing asked) until the drag is let go. A close
// taken inside the drag's loop ends the run at once.
std::vector<Step> DragStepsWithClose(const TextDrag& drag, const DragClose& close)
{
    std::vector<Step> steps = drag.start;
    steps.push_back({"the drag running", drag.running, [close] {
                         std::fprintf(stderr, "sending %s\n", close.what);
                         close.send();
                     }});
    const auto taken = [] { return !App().MainFrame() || !App().MainFrame()->IsShownOnScreen() || ShownQuestion(); };
    steps.push_back({"the close kept while the drag runs",
                     [taken] { return InNestedLoop() && (App().IsCloseWaiting() || taken()); },
                     [taken, letGo = drag.letGo] {
                         if (taken()) {
                             std::fprintf(stderr, "the close was taken inside the drag's loop\n");
                             std::_Exit(6);
                         }
                         std::fprintf(stderr, "kept while the drag runs\n");
                         letGo();
                     }});
    return steps;
}

// A close of the main window (the window manager's, or a signal) during
// each of the drags ends the program with status 0 once the drag is over.
void ExpectEachCloseDuringTheDragsEndsTheProgram(const std::vector<TextDrag>& drags, const std::function<void()>& start,
                                                 const std::vector<fs::path>& leftovers)
{
    for (const TextDrag& drag : drags) {
        for (const DragClose& close : DragCloses()) {
            SCOPED_TRACE(drag.what + ", " + close.what);
            EXPECT_EXIT(
                {
                    start();
                    if (drag.prepare)
                        drag.prepare();
                    RunProgramUntilItEnds(DragStepsWithClose(drag, close), {}, leftovers);
                },
                testing::ExitedWithCode(0), "kept while the drag runs.*all steps done.*the drag is over");
        }
    }
}

// With an unsaved edit in the drag's editor, the question of a close during
// each of the drags is asked once the drag is over and takes its answer: 是
// saves the edit and the program ends.
void ExpectEachCloseDuringTheDragsAsksAboutAnUnsavedEdit(const std::vector<TextDrag>& drags,
                                                         const std::function<void()>& start,
                                                         const std::vector<fs::path>& leftovers)
{
    for (const TextDrag& drag : drags) {
        for (const DragClose& close : DragCloses()) {
            SCOPED_TRACE(drag.what + ", " + close.what);
            std::vector<Step> steps;
            steps.push_back({"edited", [] { return true; },
                             [editor = drag.editor] { editor()->AppendText("edited\n"); }});
            for (Step& step : DragStepsWithClose(drag, close))
                steps.push_back(std::move(step));
            steps.push_back({"asked once the drag is over", [] { return IsSaveQuestionShown(); }, [] {
                                 wxMessageDialogBase* box = ShownQuestion();
                                 std::fprintf(stderr, "asked: %s\n", box->GetMessage().utf8_string().c_str());
                                 ClickButton(box, wxID_YES);
                             }});
            // The drop, over the selection, changes nothing.
            const std::string edited = supporttest::ReadBytes(drag.file) + "edited\n";
            EXPECT_EXIT(
                {
                    start();
                    if (drag.prepare)
                        drag.prepare();
                    RunProgramUntilItEnds(
                        steps,
                        [file = drag.file, edited] {
                            const bool saved = supporttest::ReadBytes(file) == edited;
                            std::fprintf(stderr, "%s\n", saved ? "the edit is saved" : "the edit is not on disk");
                            return saved;
                        },
                        leftovers);
                },
                testing::ExitedWithCode(0),
                "kept while the drag runs.*the drag is over.*all steps done.*asked: 是否保存对 "
                    + drag.file.filename().string() + " 的修改\\?.*the edit is saved");
        }
    }
}

// A close of the main window (the window manager's, or a signal) while a
// text drag holds the button is kept until the drag ends, and then ends
// the program with status 0: it used to close the window inside the drag's
// loop, which then never returned (the process stayed without a window).
TEST_F(TerminationSignalGuiTest, ACloseDuringATextDragEndsTheProgramOnceTheDragIsOver)
{
    ExpectEachCloseDuringTheDragsEndsTheProgram({DragLoopRunByHand(m_entryFile)}, [this] { StartProgram(); },
                                                Leftovers());
}

// With an unsaved edit, the question of a close that came during a text
// drag is asked once the drag is over, and takes its answer: 是 saves the
// edit and the program ends. It used to be asked inside the drag's loop,
// where no answer reached it.
TEST_F(TerminationSignalGuiTest, ACloseDuringATextDragAsksAboutAnUnsavedEditOnceTheDragIsOver)
{
    ExpectEachCloseDuringTheDragsAsksAboutAnUnsavedEdit({DragLoopRunByHand(m_entryFile)}, [this] { StartProgram(); },
                                                        Leftovers());
}

// The same with the editor's own drag, held with the mouse, in the script
// editor and in a web page's editor.
TEST_F(TerminationSignalGuiTest, ACloseDuringATextDragHeldWithTheMouseEndsTheProgramOnceTheButtonIsLetGo)
{
    ExpectEachCloseDuringTheDragsEndsTheProgram(HeldDrags(), [this] { StartProgram(); }, Leftovers());
}

TEST_F(TerminationSignalGuiTest, ACloseDuringATextDragHeldWithTheMouseAsksAboutAnUnsavedEditOnceTheButtonIsLetGo)
{
    ExpectEachCloseDuringTheDragsAsksAboutAnUnsavedEdit(HeldDrags(), [this] { StartProgram(); }, Leftovers());
}

// A close of the main window asked from inside a menu's or a dialog's loop
// (as 退出 chosen there asks it) is kept while the window is open, and
// taken once the user has ended it: the program ends with status 0.
TEST_F(TerminationSignalGuiTest, ACloseInsideAMenuOrADialogIsTakenOnceItIsOver)
{
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> open;
        std::function<bool()> isOpen;
        std::function<void()> end;
    } cases[] = {
        {"更多's menu", PointAtTheMoreButton, [] { wxUIActionSimulator().MouseClick(); }, IsGtkMenuShown,
         [] { wxUIActionSimulator().Char(WXK_ESCAPE); }},
        {"选项", {}, [] { RunCommandLater(ID_BUTTON_KXSETTING); }, IsModalDialogShown<CKXSettingDlg>,
         [] { ClickButton(ShownModalDialog<CKXSettingDlg>(), wxID_CANCEL); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EXIT(
            {
                StartProgram();
                if (test.prepare)
                    test.prepare();
                RunProgramUntilItEnds(
                    {{std::string("opening ") + test.what, [] { return true; }, test.open},
                     {std::string(test.what) + " is open", test.isOpen, [] { App().MainFrame()->Close(); }},
                     {"the close kept while it is open",
                      [isOpen = test.isOpen] {
                          return isOpen() && App().IsCloseWaiting() && App().MainFrame()
                                 && App().MainFrame()->IsShownOnScreen();
                      },
                      [end = test.end] {
                          std::fprintf(stderr, "kept while it is open\n");
                          end();
                      }}},
                    {}, Leftovers());
            },
            testing::ExitedWithCode(0), "kept while it is open.*all steps done");
    }
}

CStartHtmlDia* StartPage()
{
    return dynamic_cast<CStartHtmlDia*>(wxWindow::FindWindowById(kStartPageWindowId));
}

// The moments of the start page's set-up, each as the first tick of the
// program's loop that finds it (the ticks run inside any wait for the web
// engine too): the main window on the screen before the page is made; the
// page's view made and its page loading; the page shown and answering.
struct SetUpMoment {
    const char* what;
    std::function<bool()> reached;
};

const SetUpMoment kSetUpMoments[] = {
    {"the main window on the screen",
     [] { return App().MainFrame() && App().MainFrame()->IsShownOnScreen() && StartPage(); }},
    {"the page's view made, its page loading", [] { return StartPage() && StartPage()->WebView(); }},
    {"the page ready", [] { return StartPage() && StartPage()->IsPageReady(); }},
};

// At each moment of the start page's set-up, the program told to end by
// `end` ends with status 0: no wait inside the page's set-up runs the close,
// which would free the page's view under it (as the sanitizers would say).
void ExpectEachMomentOfTheStartPagesSetUpEndsCleanly(const char* what, const std::function<void()>& end,
                                                     const std::vector<fs::path>& leftovers)
{
    for (const SetUpMoment& moment : kSetUpMoments) {
        SCOPED_TRACE(std::string(what) + " at " + moment.what);
        EXPECT_EXIT(
            {
                // Without waiting for the start page: the step takes the moment.
                App().SetCommandLineText(std::u16string());
                if (!App().OnInit()) {
                    std::fprintf(stderr, "the program did not come up\n");
                    std::_Exit(5);
                }
                RunProgramUntilItEnds({{moment.what, moment.reached, end}}, {}, leftovers);
            },
            testing::ExitedWithCode(0), "all steps done");
    }
}

// The window manager's close of the main window (Alt+F4, its close button).
TEST_F(TerminationSignalGuiTest, TheWindowManagersCloseAtEachMomentOfTheStartPagesSetUpEndsTheProgramCleanly)
{
    WriteSettings(u"[StartPage]\r\nShow=True\r\n");
    ExpectEachMomentOfTheStartPagesSetUpEndsCleanly("the close", [] { App().MainFrame()->Close(); }, Leftovers());
}

TEST_F(TerminationSignalGuiTest, SigtermAtEachMomentOfTheStartPagesSetUpEndsTheProgramCleanly)
{
    WriteSettings(u"[StartPage]\r\nShow=True\r\n");
    ExpectEachMomentOfTheStartPagesSetUpEndsCleanly("SIGTERM", [] { SendSignal(SIGTERM); }, Leftovers());
}

TEST_F(TerminationSignalGuiTest, SigintAtEachMomentOfTheStartPagesSetUpEndsTheProgramCleanly)
{
    WriteSettings(u"[StartPage]\r\nShow=True\r\n");
    ExpectEachMomentOfTheStartPagesSetUpEndsCleanly("SIGINT", [] { SendSignal(SIGINT); }, Leftovers());
}

TEST_F(TerminationSignalGuiTest, SighupAtEachMomentOfTheStartPagesSetUpEndsTheProgramCleanly)
{
    WriteSettings(u"[StartPage]\r\nShow=True\r\n");
    ExpectEachMomentOfTheStartPagesSetUpEndsCleanly("SIGHUP", [] { SendSignal(SIGHUP); }, Leftovers());
}

} // namespace

int main(int argc, char** argv)
{
    // Each death test runs in a program started afresh (the IDE's windows
    // and threads are no state to fork).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return guitest::RunGuiTests(argc, argv);
}
