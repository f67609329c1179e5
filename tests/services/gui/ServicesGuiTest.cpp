// The services' windows on an Xvfb display: desktop alerts in the corner
// of the work area that close on a click, and the upload's three dialogs
// driven once through the real flow against a loopback peer. With
// LUMIVARET_SCREENSHOT_DIR set, the screen is saved while each window
// shows (for looking at it).

#include "services/LoopbackPeer.h"
#include "shell/FakeShell.h"
#include "shell/gui/GuiTestMain.h"

#include "services/ui/DesktopAlertWindow.h"
#include "services/ui/UploadDialogs.h"
#include "services/ui/WxServiceWindows.h"

#include "support/SupportTestUtil.h"
#include "support/text/Utf8Codec.h"
#include "support/wx/XProgressCtrl.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace servicetest;

namespace {

// Nothing to set up at start: each test makes its own windows.
class ServicesGuiApp final : public wxApp {
public:
    bool OnInit() override { return true; }
};

// As in the program, work a worker thread hands to the UI runs on the UI
// thread, in a later turn of the event loop: the windows must never be
// touched from the worker (a message box shown from the upload's thread
// crashed the toolkit now and then).
class UiThreadBridge final : public shelltest::FakeBridge {
public:
    void PostToUi(std::function<void()> work) override { wxTheApp->CallAfter(std::move(work)); }
};

class FakeShell final : public shelltest::FakeShell {
public:
    // Hands the flow the CallAfter bridge, so work the upload thread posts runs only when this
    // thread pumps events, either in RunEventsUntil or in a dialog's modal loop.
    IShellBridge& Bridge() override { return uiBridge; }
    UiThreadBridge uiBridge;
};

// Does nothing unless LUMIVARET_SCREENSHOT_DIR is set. Otherwise it pumps events until idle so the
// window is painted, then runs the import command to save the whole root window as
// <folder>/<name>.png. A nonzero exit is reported as a test failure, but the test goes on.
void Screenshot(const char* name)
{
    const char* folder = std::getenv("LUMIVARET_SCREENSHOT_DIR");
    if (!folder)
        return;
    guitest::RunEventsUntilIdle(); // drawn
    const std::string command = std::string("import -window root '") + folder + "/" + name + ".png'";
    if (std::system(command.c_str()) != 0)
        ADD_FAILURE() << "screenshot failed: " << command;
}

// Sends a left-button release straight to the text control's event handler, with no real pointer;
// the alert acts on that release.
void ClickText(CKXDesktopAlertWnd* alert)
{
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetEventObject(alert->TextControl());
    alert->TextControl()->GetEventHandler()->ProcessEvent(up);
}

// Walks a copy of OpenAlerts because closed alerts leave that list, then pumps events until the
// list is empty.
void CloseAllAlerts()
{
    for (CKXDesktopAlertWnd* alert : std::vector<CKXDesktopAlertWnd*>(CKXDesktopAlertWnd::OpenAlerts()))
        alert->Close(true);
    guitest::RunEventsUntil([] { return CKXDesktopAlertWnd::OpenAlerts().empty(); });
}

// Every test alert has the same id, title and text; only the link changes what a click does.
DesktopAlertRecord Record(std::u16string link)
{
    DesktopAlertRecord record;
    record.id = 17;
    record.title = u"Lumivaret新闻";
    record.text = u"新版本的编辑器已经发布，点击查看详情。";
    record.link = std::move(link);
    return record;
}

} // namespace

TEST(DesktopAlertGuiTest, AppearsBottomRightAndClosesOnAClick)
{
    WxServiceWindows windows([] { return nullptr; }, [] { return u"日志"; });
    windows.ShowAlert(Record(u""));
    // ShowAlert does not have to show the window at once, so the test pumps events until exactly
    // one alert is on screen.
    EXPECT_TRUE(guitest::RunEventsUntil([] {
        return CKXDesktopAlertWnd::OpenAlerts().size() == 1 && CKXDesktopAlertWnd::OpenAlerts().front()->IsShownOnScreen();
    }));
    ASSERT_EQ(CKXDesktopAlertWnd::OpenAlerts().size(), 1u);
    CKXDesktopAlertWnd* alert = CKXDesktopAlertWnd::OpenAlerts().front();
    EXPECT_TRUE(alert->IsShown());
    EXPECT_EQ(alert->GetTitle(), "Message");
    EXPECT_TRUE(alert->HasFlag(wxSTAY_ON_TOP));
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxRect rect = alert->GetRect();
    EXPECT_TRUE(area.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    // The alert must sit inside the work area, within 40 px of its right and bottom edges, and in
    // its lower-right quarter.
    EXPECT_LE(area.GetRight() - rect.GetRight(), 40);
    EXPECT_LE(area.GetBottom() - rect.GetBottom(), 40);
    EXPECT_GT(rect.x, area.GetWidth() / 2);
    EXPECT_GT(rect.y, area.GetHeight() / 2);
    Screenshot("alert");

    // An empty link opens nothing; the alert closes.
    ClickText(alert);
    EXPECT_TRUE(guitest::RunEventsUntil([] { return CKXDesktopAlertWnd::OpenAlerts().empty(); }));
}

TEST(DesktopAlertGuiTest, CatalogueLinkShowsTheUpdateLogThenCloses)
{
    int logsShown = 0;
    // Made directly with a counter as the show-update-log callback. The catalogue link makes the
    // click call it exactly once before the alert closes.
    auto* alert = new CKXDesktopAlertWnd(nullptr, Record(u"查看更新详情"), [&logsShown] { ++logsShown; });
    alert->Show();
    EXPECT_TRUE(guitest::RunEventsUntil([alert] { return alert->IsShownOnScreen(); }));
    ClickText(alert);
    EXPECT_TRUE(guitest::RunEventsUntil([] { return CKXDesktopAlertWnd::OpenAlerts().empty(); }));
    EXPECT_EQ(logsShown, 1);
}

TEST(DesktopAlertGuiTest, LaterAlertsStackAboveEarlierOnes)
{
    // An empty callback will do, since an empty link never asks for the update log.
    auto* first = new CKXDesktopAlertWnd(nullptr, Record(u""), {});
    first->Show();
    auto* second = new CKXDesktopAlertWnd(nullptr, Record(u""), {});
    second->Show();
    EXPECT_TRUE(guitest::RunEventsUntil([first, second] { return first->IsShownOnScreen() && second->IsShownOnScreen(); }));
    // Waits for idle after both are shown, so any later moves have been applied before the
    // positions are compared.
    EXPECT_TRUE(guitest::RunEventsUntilIdle());
    // The second alert lies wholly above the first, with right edges lined up.
    EXPECT_LE(second->GetRect().GetBottom(), first->GetRect().GetTop());
    EXPECT_EQ(second->GetRect().GetRight(), first->GetRect().GetRight());
    Screenshot("alerts-stacked");
    CloseAllAlerts();
    EXPECT_TRUE(CKXDesktopAlertWnd::OpenAlerts().empty());
}

namespace {

// Answers the program's message boxes (ShowMessageBox) with OK, noting their
// texts.
void AnswerMessageBoxes(std::vector<std::string>& texts)
{
    // Called from a timer tick while a modal loop runs. It ends each modal message dialog with OK
    // and keeps its text for the final check.
    for (wxWindow* window : wxTopLevelWindows) {
        auto* box = dynamic_cast<wxMessageDialogBase*>(window);
        if (box && box->IsModal()) {
            texts.push_back(box->GetMessage().utf8_string());
            box->EndModal(wxID_OK);
        }
    }
}

} // namespace

TEST(UploadDialogsGuiTest, TheWholeFlowDrivenOnce)
{
    const supporttest::TemporaryFolder temporary;
    const std::filesystem::path& folder = temporary.path();
    // The project is named Demo, so the package to upload is Demo.lmv in the project folder.
    std::ofstream(folder / "Demo.lmv", std::ios::binary) << "package";
    // The app-list request gets a JSON object mapping app ids to names. Any other request, which
    // here is the upload, gets the success text that the flow then shows in a message box.
    LoopbackPeer peer([](const PeerRequest& request) {
        if (request.target.starts_with("/cloudapi/GetAppInfo"))
            return PeerReply::Text(R"({"1001":"我的商城","1002":"博客"})");
        return PeerReply::Text("云应用更新安装成功，重启成功");
    });
    FakeShell shell;
    ServiceAddresses addresses;
    addresses.clientEndpoint = peer.Base();
    WxServiceWindows windows([] { return nullptr; }, [] { return u""; });
    UploadFlow flow(shell, windows, addresses);
    ProjectState project;
    project.IsOpen = true;
    project.ProjectName = u"Demo";
    project.ProjectDir = support::FromUtf8(folder.string());
    project.BuildDir = project.ProjectDir;
    project.OutputDir = project.ProjectDir;

    std::vector<std::string> boxes;
    std::vector<std::string> seen;
    bool uploadStarted = false;
    // The flow's dialogs are modal, so flow.Run blocks in their loops. A 100 ms timer that fires
    // inside those loops plays the user, handling at most one dialog per tick and then returning.
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        AnswerMessageBoxes(boxes);
        for (wxWindow* window : wxTopLevelWindows) {
            if (!window->IsShown())
                continue;
            if (auto* account = dynamic_cast<CMySetNamePwdDlg*>(window)) {
                seen.push_back("account");
                Screenshot("account");
                account->NameEdit()->ChangeValue(wxString::FromUTF8("测试 用户"));
                account->PasswordEdit()->ChangeValue("pw&=1");
                account->OnOk();
                return;
            }
            if (auto* list = dynamic_cast<CMyLmvAppListDlg*>(window)) {
                // The list fills only after the GetAppInfo reply has arrived, so the tick waits
                // until both apps are listed.
                if (list->List()->GetItemCount() < 2)
                    return;
                seen.push_back("list");
                Screenshot("app-list");
                // Row 1 turns out to be app 1002, as the settings checks at the end confirm.
                list->List()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                list->OnOk();
                return;
            }
            if (auto* confirm = dynamic_cast<CMyConfirmLmvNameDlg*>(window)) {
                // The confirmation stays shown while the upload runs, so uploadStarted makes sure
                // only the first tick presses Upload.
                if (!uploadStarted) {
                    seen.push_back("confirm");
                    Screenshot("confirm");
                    uploadStarted = true;
                    confirm->OnUpload();
                    // While uploading, the progress bar shows and the Upload button is disabled.
                    EXPECT_TRUE(confirm->Progress()->IsShown());
                    EXPECT_FALSE(confirm->UploadButton()->IsEnabled());
                }
                return;
            }
        }
    });
    driver.Start(100);
    flow.Run(project);
    driver.Stop();

    EXPECT_EQ(seen, (std::vector<std::string>{"account", "list", "confirm"}));
    // The only message box is the peer's reply body to the upload.
    EXPECT_EQ(boxes, (std::vector<std::string>{"云应用更新安装成功，重启成功"}));
    EXPECT_EQ(shell.outputRows.back(), u">上传更新完成");
    EXPECT_EQ(shell.globals.strAccountName, u"测试 用户");
    EXPECT_EQ(shell.globals.Settings.uploadAppId, u"1002");
    EXPECT_EQ(shell.ReadSetting(u"upload", u"appName"), u"博客");
    const auto log = peer.Log();
    ASSERT_EQ(log.size(), 2u);
    // The name is sent UTF-8 percent-encoded with the space as '+', and the password's '&' and '='
    // are escaped so they cannot split the query.
    EXPECT_EQ(log[0].target, "/cloudapi/GetAppInfo?username=%E6%B5%8B%E8%AF%95+%E7%94%A8%E6%88%B7&password=pw%26%3D1");
    EXPECT_EQ(log[1].method, "POST");
    // The upload is a multipart POST that carries the chosen app id and the password as typed.
    EXPECT_NE(log[1].body.find("name=\"appid\"\r\n\r\n1002\r\n"), std::string::npos);
    EXPECT_NE(log[1].body.find("name=\"password\"\r\n\r\npw&=1\r\n"), std::string::npos);
    // Waits for the upload thread before the peer, the shell and the flow go out of scope.
    flow.Job().Join();
}

TEST(UploadDialogsGuiTest, CancelClosesTheConfirmationAtOnceDuringAStalledUpload)
{
    const supporttest::TemporaryFolder temporary;
    const std::filesystem::path& folder = temporary.path();
    std::ofstream(folder / "Demo.lmv", std::ios::binary) << "package";
    LoopbackPeer peer([](const PeerRequest&) {
        PeerReply reply = PeerReply::Text("slow");
        reply.mode = PeerReply::Mode::Stall;
        return reply;
    });
    FakeShell shell;
    // A stored account and a default app are set, so the driver below handles only the
    // confirmation dialog.
    shell.globals.strAccountName = u"u";
    shell.globals.strAccountPassword = u"p";
    shell.globals.Settings.defaultUploadApp = true;
    shell.globals.Settings.uploadAppId = u"1";
    shell.globals.Settings.uploadAppName = u"应用";
    ServiceAddresses addresses;
    addresses.clientEndpoint = peer.Base();
    WxServiceWindows windows([] { return nullptr; }, [] { return u""; });
    UploadFlow flow(shell, windows, addresses);
    ProjectState project;
    project.ProjectName = u"Demo";
    project.ProjectDir = support::FromUtf8(folder.string());
    project.BuildDir = project.ProjectDir;
    project.OutputDir = project.ProjectDir;

    std::chrono::steady_clock::time_point cancelledAt{};
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* confirm = dynamic_cast<CMyConfirmLmvNameDlg*>(window);
            if (!confirm || !confirm->IsShown())
                continue;
            // From Idle the tick presses Upload. Once the peer has the stalled request, it presses
            // Cancel just once, using a default-valued cancelledAt to mean not yet cancelled.
            if (confirm->Model().CurrentState() == UploadConfirmation::State::Idle) {
                confirm->OnUpload();
            } else if (peer.RequestCount() > 0 && cancelledAt == std::chrono::steady_clock::time_point{}) {
                cancelledAt = std::chrono::steady_clock::now();
                confirm->OnCancel();
            }
        }
    });
    driver.Start(100);
    flow.Run(project);
    // Measured as soon as Run returns, that is, once the confirmation has closed.
    const auto closedAfter = std::chrono::steady_clock::now() - cancelledAt;
    driver.Stop();
    // The stalled upload never ends by itself: the dialog did not wait for it.
    EXPECT_LT(closedAfter, std::chrono::seconds(10));
    EXPECT_EQ(shell.outputRows.back(), u">用户手动取消上传更新");
    flow.Job().Join();
}

int main(int argc, char** argv)
{
    // RunGuiTests is given the app instance to run the tests under.
    return guitest::RunGuiTests(argc, argv, new ServicesGuiApp());
}
