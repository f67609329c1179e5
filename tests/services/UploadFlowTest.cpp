// The upload's dialogs' logic and the flow, with the fake shell and
// scripted dialogs.

#include "LoopbackPeer.h"
#include "shell/FakeShell.h"

#include "services/feature/ServicesFeature.h"
#include "services/upload/UploadDialogsLogic.h"
#include "services/upload/UploadFlow.h"

#include "support/text/Utf8Codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

using namespace servicetest;
using shelltest::FakeShell;

// Accept returns an empty message on success. Line feed, tab and U+0085 all count as control
// characters, and a refused account is not saved at all.
TEST(AccountFormTest, StoresTheAccountAndRefusesControlCharacters)
{
    FakeShell shell;
    AccountForm form(shell);
    EXPECT_EQ(form.Accept(u"name\n", u"pw"), kAccountControlCharacters);
    EXPECT_EQ(form.Accept(u"name", u"p\tw"), kAccountControlCharacters);
    EXPECT_EQ(form.Accept(u"name", std::u16string(u"p\u0085w")), kAccountControlCharacters);
    EXPECT_EQ(shell.loginsSaved, 0);
    EXPECT_TRUE(form.Accept(u"张三", u"p&w=d").empty());
    EXPECT_EQ(shell.loginsSaved, 1);
    EXPECT_EQ(shell.globals.strAccountName, u"张三");
    EXPECT_EQ(shell.globals.strAccountPassword, u"p&w=d");

    // The setting is mirrored to the globals and to upload/showPwd, and turning it off stores an
    // empty value rather than "0".
    form.SetShowPassword(true);
    EXPECT_TRUE(shell.globals.Settings.showPassword);
    EXPECT_EQ(shell.ReadSetting(u"upload", u"showPwd"), u"1");
    form.SetShowPassword(false);
    EXPECT_FALSE(shell.globals.Settings.showPassword);
    EXPECT_EQ(shell.ReadSetting(u"upload", u"showPwd"), u"");
}

// An empty reply and a malformed one get different messages, and the second quotes the raw reply.
// A failed Fill leaves no rows, and a successful one gives one row per entry.
TEST(AppListChooserTest, FillFromTheReply)
{
    FakeShell shell;
    AppListChooser chooser(shell);
    std::u16string message;
    EXPECT_FALSE(chooser.Fill("", message));
    EXPECT_EQ(message, u"未获取到云应用项目列表，请重试，或手动更新！");
    EXPECT_FALSE(chooser.Fill(R"({"1":2})", message));
    EXPECT_EQ(message, u"云应用数据解析失败，{\"1\":2}");
    EXPECT_TRUE(chooser.Rows().empty());
    ASSERT_TRUE(chooser.Fill(R"({"11":"商城","12":"Blog"})", message));
    ASSERT_EQ(chooser.Rows().size(), 2u);
    EXPECT_EQ(chooser.Rows()[0], (std::pair<std::u16string, std::u16string>{u"11", u"商城"}));
}

// An index of -1 means nothing is selected, which gives a message and stores nothing. A valid
// index stores the id and name in the globals, and when the box is ticked it also saves the three
// upload keys.
TEST(AppListChooserTest, AcceptStoresTheTargetAndTheDefault)
{
    FakeShell shell;
    AppListChooser chooser(shell);
    std::u16string message;
    ASSERT_TRUE(chooser.Fill(R"({"11":"商城","12":"Blog"})", message));
    EXPECT_EQ(chooser.Accept(-1, true), u"请选择一个需要更新的云应用，再点击确定按钮！");
    EXPECT_TRUE(chooser.Accept(1, true).empty());
    EXPECT_EQ(shell.globals.Settings.uploadAppId, u"12");
    EXPECT_EQ(shell.globals.Settings.uploadAppName, u"Blog");
    EXPECT_TRUE(shell.globals.Settings.defaultUploadApp);
    EXPECT_EQ(shell.ReadSetting(u"upload", u"appID"), u"12");
    EXPECT_EQ(shell.ReadSetting(u"upload", u"appName"), u"Blog");
    EXPECT_EQ(shell.ReadSetting(u"upload", u"defaultApp"), u"1");
    // Unticked: the target is used once and the three keys are emptied.
    EXPECT_TRUE(chooser.Accept(0, false).empty());
    EXPECT_EQ(shell.globals.Settings.uploadAppId, u"11");
    EXPECT_FALSE(shell.globals.Settings.defaultUploadApp);
    EXPECT_EQ(shell.ReadSetting(u"upload", u"appID"), u"");
    EXPECT_EQ(shell.ReadSetting(u"upload", u"appName"), u"");
    EXPECT_EQ(shell.ReadSetting(u"upload", u"defaultApp"), u"");
}

// While uploading, each tick adds 10 and wraps from 100 to 0, as the 13 ticks show. After
// UploadFinished the next tick still adds 10, and the one after that jumps to 100. After MarkDone,
// the success text makes the tick stop the timer and close with OK.
TEST(UploadConfirmationTest, TextAndProgressCycle)
{
    EXPECT_EQ(UploadConfirmation::ConfirmationText(u"商城"),
              u"\r\n\r\n 当前选择更新的云应用名称是【商城】。\r\n 更新其他云应用，请点击重选！确定上传，请点击上传！取消上传，请点击取消！");
    UploadConfirmation confirmation;
    confirmation.StartUpload();
    std::vector<int> positions;
    for (int i = 0; i < 13; ++i)
        positions.push_back(confirmation.OnTimer().position);
    EXPECT_EQ(positions, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0, 10}));
    confirmation.UploadFinished(u"云应用更新安装成功，重启成功");
    EXPECT_EQ(confirmation.OnTimer().position, 20);
    EXPECT_EQ(confirmation.OnTimer().position, 100);
    confirmation.MarkDone();
    const UploadConfirmation::Tick done = confirmation.OnTimer();
    EXPECT_EQ(done.position, 100);
    EXPECT_TRUE(done.stopTimer);
    EXPECT_TRUE(done.closeWithOk);
}

// The reply is compared exactly: one trailing space makes it a failure. The tick then stops the
// timer, enables the buttons for a retry and returns the state to Idle.
TEST(UploadConfirmationTest, AnyOtherReplyOffersARetry)
{
    UploadConfirmation confirmation;
    confirmation.StartUpload();
    confirmation.UploadFinished(u"云应用更新安装成功，重启成功 ");
    confirmation.MarkDone();
    const UploadConfirmation::Tick tick = confirmation.OnTimer();
    EXPECT_TRUE(tick.stopTimer);
    EXPECT_FALSE(tick.closeWithOk);
    EXPECT_TRUE(tick.enableButtons);
    EXPECT_EQ(tick.caption, u"上传失败，请重试！");
    EXPECT_EQ(confirmation.CurrentState(), UploadConfirmation::State::Idle);
}

namespace {

// Dialogs that answer as scripted.
class ScriptedWindows final : public IServiceWindows {
public:
    // Always submits "user name" with accountPassword. The result of Accept is ignored, so an
    // account it refuses is simply left unsaved.
    void RunAccountDialog(AccountForm& form) override
    {
        ++accountDialogs;
        form.Accept(u"user name", accountPassword);
    }
    // Fetches the list through the flow, which is a real request to the client endpoint, and then
    // picks the first row with the default box ticked. A Fill failure records its message and
    // returns false, as a closed dialog would.
    bool RunAppListDialog(UploadFlow& flow) override
    {
        ++listDialogs;
        listReply = flow.FetchAppList();
        AppListChooser chooser(flow.Shell());
        std::u16string message;
        if (!chooser.Fill(listReply, message)) {
            messages.push_back(message);
            return false;
        }
        return chooser.Accept(0, true).empty();
    }
    bool RunConfirmDialog(UploadFlow& flow) override
    {
        ++confirmDialogs;
        // When onConfirm is set it takes precedence over confirmAnswer.
        return onConfirm ? onConfirm(flow) : confirmAnswer;
    }
    void ShowMessage(std::u16string_view text, std::u16string_view caption) override
    {
        messages.emplace_back(text);
        captions.emplace_back(caption);
    }
    void ShowAlert(const DesktopAlertRecord& record) override { alerts.push_back(record); }

    // The default contains "&" and "=", so the list query has to percent-encode them.
    std::u16string accountPassword = u"pw&=1"; // typed into the account dialog
    int accountDialogs = 0;
    int listDialogs = 0;
    int confirmDialogs = 0;
    bool confirmAnswer = true;
    // What the confirmation dialog does instead of answering confirmAnswer.
    std::function<bool(UploadFlow&)> onConfirm;
    std::string listReply;
    std::vector<std::u16string> messages;
    std::vector<std::u16string> captions;
    std::vector<DesktopAlertRecord> alerts;
};

// The folder name carries only the process id. SetUp points the project, build and output folders
// at it, so the package goes where WritePackage writes it.
class UploadFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() / ("lumivaret-flow-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        m_project.IsOpen = true;
        m_project.ProjectName = u"Demo";
        m_project.ProjectDir = support::FromUtf8(m_folder.string());
        m_project.BuildDir = m_project.ProjectDir;
        m_project.OutputDir = m_project.ProjectDir;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // The package name is the project name, Demo, followed by ".lmv".
    void WritePackage() { std::ofstream(m_folder / "Demo.lmv", std::ios::binary) << "pkg"; }

    std::filesystem::path m_folder;
    ProjectState m_project;
    FakeShell m_shell;
    ScriptedWindows m_windows;
};

} // namespace

TEST_F(UploadFlowTest, MissingPackageEndsWithItsRowAndBox)
{
    // With no package present, the flow stops before any dialog, so the built-in addresses are
    // never used.
    UploadFlow flow(m_shell, m_windows, ServiceAddresses{});
    flow.Run(m_project);
    EXPECT_EQ(m_shell.outputRows, (std::vector<std::u16string>{u">准备上传更新云应用...", u">上传文件不存在，上传结束"}));
    EXPECT_EQ(m_windows.messages,
              (std::vector<std::u16string>{u"上传的文件不存在，请先点击生成按钮，生成安装包文件！"}));
    EXPECT_EQ(m_windows.captions, (std::vector<std::u16string>{u"提示"}));
    EXPECT_EQ(m_windows.confirmDialogs, 0);
}

// The upload sends the package the build made: with a build path outside
// the project that the user did not choose here, the build kept it in the
// project's build folder, and a package of that name in the build path is
// someone else's, never sent.
TEST_F(UploadFlowTest, APackageInABuildPathNotChosenHereIsNotSent)
{
    const std::filesystem::path outside = m_folder / "outside";
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "Demo.lmv", std::ios::binary) << "someone else's";
    // The project lives in Demo, and its build folder, inside the project, holds no package; the
    // output folder outside the project holds the only Demo.lmv.
    m_project.ProjectDir = support::FromUtf8((m_folder / "Demo").string());
    m_project.BuildDir = m_project.ProjectDir + u"/生成";
    std::filesystem::create_directories(m_folder / "Demo/生成");
    m_project.OutputDir = support::FromUtf8(outside.string());
    UploadFlow flow(m_shell, m_windows, ServiceAddresses{});
    flow.Run(m_project);
    // The flow reports the package as missing rather than sending the outside file.
    EXPECT_EQ(m_shell.outputRows, (std::vector<std::u16string>{u">准备上传更新云应用...", u">上传文件不存在，上传结束"}));
    EXPECT_EQ(m_windows.confirmDialogs, 0);
}

// A package name GBK cannot hold is refused at once: no account dialog, no
// list query (it carries the credentials), no upload to retry.
TEST_F(UploadFlowTest, ANameTheCodePageCannotHoldIsRefusedBeforeAnyRequest)
{
    LoopbackPeer peer([](const PeerRequest&) { return PeerReply::Text(R"({"11":"商城"})"); });
    ServiceAddresses addresses;
    addresses.clientEndpoint = peer.Base();
    for (const std::u16string name : {u"🙂app", u"가나"}) {
        SCOPED_TRACE(support::ToUtf8(name));
        m_shell.outputRows.clear();
        m_windows.messages.clear();
        m_windows.captions.clear();
        m_project.ProjectName = name;
        // The package is written under each name, so it is the name, and not a missing file, that
        // stops the flow.
        std::ofstream(m_folder / (support::ToUtf8(name) + ".lmv"), std::ios::binary) << "pkg";
        UploadFlow flow(m_shell, m_windows, addresses);
        flow.Run(m_project);
        EXPECT_EQ(m_shell.outputRows, (std::vector<std::u16string>{
                                          u">准备上传更新云应用...", u">上传文件名中有系统编码(GBK)不能表示的字符，上传结束"}));
        EXPECT_EQ(m_windows.messages, (std::vector<std::u16string>{
                                          u"文件名或账号中有系统编码(GBK)不能表示的字符，未上传！请改用其他名称。"}));
        EXPECT_EQ(m_windows.captions, (std::vector<std::u16string>{u"提示"}));
    }
    // The counters are not reset between the two names, so zero here means none for either.
    EXPECT_EQ(m_windows.accountDialogs, 0);
    EXPECT_EQ(m_windows.listDialogs, 0);
    EXPECT_EQ(m_windows.confirmDialogs, 0);
    EXPECT_EQ(peer.RequestCount(), 0u);
    // No status-bar request means the refusal comes before the progress item is made.
    EXPECT_TRUE(m_shell.statusRequests.empty());
}

// A password GBK cannot hold would reach the service changed ("?" in
// place of the character): the account is refused before any request,
// whether it was stored or typed into the account dialog.
TEST_F(UploadFlowTest, APasswordTheCodePageCannotHoldIsRefusedBeforeAnyRequest)
{
    WritePackage();
    LoopbackPeer peer([](const PeerRequest&) { return PeerReply::Text(R"({"11":"商城"})"); });
    ServiceAddresses addresses;
    addresses.clientEndpoint = peer.Base();
    struct Case {
        const char* name;
        bool stored;
        std::u16string password;
        std::vector<int32_t> progress;
    };
    // U+9FCF is taken as a character the code page lacks, and the second case uses a character
    // outside the Basic Multilingual Plane. Only the typed case makes the progress item, and that
    // item is removed without reaching 100.
    const Case cases[] = {
        {"stored", true, u"密码\u9FCF", {}},
        {"stored, outside the basic plane", true, u"pw\U0001F642", {}},
        {"typed into the account dialog", false, u"密码\u9FCF", {-1, 10, 0}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        m_shell.outputRows.clear();
        m_shell.statusRequests.clear();
        // Assigning a new ScriptedWindows resets the counters and the recorded messages for each
        // case.
        m_windows = ScriptedWindows();
        m_shell.globals.strAccountName = entry.stored ? u"u" : u"";
        m_shell.globals.strAccountPassword = entry.stored ? entry.password : u"";
        m_windows.accountPassword = entry.password;
        UploadFlow flow(m_shell, m_windows, addresses);
        flow.Run(m_project);
        EXPECT_EQ(m_windows.accountDialogs, entry.stored ? 0 : 1);
        EXPECT_EQ(m_shell.outputRows, (std::vector<std::u16string>{
                                          u">准备上传更新云应用...", u">账号密码中有系统编码(GBK)不能表示的字符，上传结束"}));
        EXPECT_EQ(m_windows.messages, (std::vector<std::u16string>{
                                          u"账号密码中有系统编码(GBK)不能表示的字符，未上传！请在上传设置中改用其他密码。"}));
        EXPECT_EQ(m_windows.captions, (std::vector<std::u16string>{u"提示"}));
        EXPECT_EQ(m_windows.listDialogs, 0);
        EXPECT_EQ(m_windows.confirmDialogs, 0);
        std::vector<int32_t> progress;
        for (const StatusRequest& request : m_shell.statusRequests)
            progress.push_back(request.lParam);
        EXPECT_EQ(progress, entry.progress);
        // Neither the list query nor the form would carry it.
        EXPECT_EQ(flow.FetchAppList(), "");
        UploadRequest request = flow.MakeRequest();
        request.url = peer.Base() + "/u";
        std::string reply;
        EXPECT_EQ(PostUpload(request, reply, {}), kPostNotInCodePage);
    }
    EXPECT_EQ(peer.RequestCount(), 0u);
}

TEST_F(UploadFlowTest, AccountThenListThenConfirm)
{
    WritePackage();
    LoopbackPeer peer([](const PeerRequest&) { return PeerReply::Text(R"({"11":"商城"})"); });
    ServiceAddresses addresses;
    addresses.clientEndpoint = peer.Base();
    UploadFlow flow(m_shell, m_windows, addresses);
    std::vector<std::u16string> titles;
    // The retitler is called twice with the chosen application's name.
    flow.SetRootRetitler([&titles](std::u16string_view name) { titles.emplace_back(name); });
    flow.Run(m_project);
    EXPECT_EQ(m_windows.accountDialogs, 1);
    EXPECT_EQ(m_windows.listDialogs, 1);
    EXPECT_EQ(m_windows.confirmDialogs, 1);
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"商城", u"商城"}));
    EXPECT_EQ(m_shell.outputRows.back(), u">上传更新完成");
    // The list query carries the name and the password percent-encoded.
    ASSERT_EQ(peer.RequestCount(), 1u);
    // The space in "user name" becomes "+", and "pw&=1" becomes "pw%26%3D1".
    EXPECT_EQ(peer.Log()[0].target, "/cloudapi/GetAppInfo?username=user+name&password=pw%26%3D1");
    // No output row may show the password.
    for (const std::u16string& row : m_shell.outputRows)
        EXPECT_EQ(row.find(u"pw"), std::u16string::npos);
    // Progress: made, 10, 100, removed.
    std::vector<int32_t> progress;
    for (const StatusRequest& request : m_shell.statusRequests)
        progress.push_back(request.lParam);
    EXPECT_EQ(progress, (std::vector<int32_t>{-1, 10, 100, 0}));
}

TEST_F(UploadFlowTest, StoredDefaultApplicationSkipsTheList)
{
    WritePackage();
    m_shell.globals.strAccountName = u"u";
    m_shell.globals.strAccountPassword = u"p";
    m_shell.globals.Settings.defaultUploadApp = true;
    m_shell.globals.Settings.uploadAppId = u"11";
    m_shell.globals.Settings.uploadAppName = u"商城";
    // false stands for the user closing the confirmation without uploading.
    m_windows.confirmAnswer = false;
    UploadFlow flow(m_shell, m_windows, ServiceAddresses{});
    flow.Run(m_project);
    EXPECT_EQ(m_windows.accountDialogs, 0);
    EXPECT_EQ(m_windows.listDialogs, 0);
    EXPECT_EQ(m_windows.confirmDialogs, 1);
    EXPECT_EQ(m_shell.outputRows.back(), u">用户手动取消上传更新");
}

TEST_F(UploadFlowTest, MalformedListIsReportedAsCancelled)
{
    WritePackage();
    m_shell.globals.strAccountName = u"u";
    m_shell.globals.strAccountPassword = u"p";
    // A JSON array is not an object, so the chooser's Fill fails and quotes the reply.
    LoopbackPeer peer([](const PeerRequest&) { return PeerReply::Text("[1,2]"); });
    ServiceAddresses addresses;
    addresses.clientEndpoint = peer.Base();
    UploadFlow flow(m_shell, m_windows, addresses);
    flow.Run(m_project);
    EXPECT_EQ(m_windows.messages, (std::vector<std::u16string>{u"云应用数据解析失败，[1,2]"}));
    EXPECT_EQ(m_windows.confirmDialogs, 0);
    // The failed list ends the same way as a dialog the user cancelled.
    EXPECT_EQ(m_shell.outputRows.back(), u">用户手动取消上传更新");
}

// The peer answers every address with a 302 to the second peer, except one containing "big", which
// gets 2 MiB of spaces. In both cases FetchAppList returns "", so it follows no redirect and drops
// an oversized reply whole.
TEST_F(UploadFlowTest, ListReplyIsCappedAndRedirectsAreNotFollowed)
{
    m_shell.globals.strAccountName = u"u";
    m_shell.globals.strAccountPassword = u"secret";
    LoopbackPeer elsewhere([](const PeerRequest&) { return PeerReply::Text(R"({"1":"x"})"); });
    LoopbackPeer peer([&elsewhere](const PeerRequest& request) {
        if (request.target.find("big") != std::string::npos)
            return PeerReply::Text(std::string(2 * 1024 * 1024, ' '));
        PeerReply reply = PeerReply::Text("");
        reply.status = 302;
        reply.headers.push_back({"Location", elsewhere.Base() + "/steal"});
        return reply;
    });
    ServiceAddresses addresses;
    addresses.clientEndpoint = peer.Base();
    // The temporary flow exists only to call FetchAppList.
    EXPECT_EQ(UploadFlow(m_shell, m_windows, addresses).FetchAppList(), "");
    EXPECT_EQ(elsewhere.RequestCount(), 0u);
    addresses.clientEndpoint = peer.Base() + "/big";
    EXPECT_EQ(UploadFlow(m_shell, m_windows, addresses).FetchAppList(), "");
}

// A Chinese password (which GBK holds) reaches the service in the form as
// GBK bytes, like the project's name; it is not refused as a character
// the code page cannot hold.
TEST_F(UploadFlowTest, AChinesePasswordGoesOutInTheFormAsGbk)
{
    // The two-character password must appear in the form as four code-page bytes, right after its
    // part's blank line.
    WritePackage();
    m_shell.globals.strAccountName = u"u";
    m_shell.globals.strAccountPassword = u"密码";
    m_shell.globals.Settings.uploadAppId = u"11";
    LoopbackPeer peer([](const PeerRequest&) { return PeerReply::Text("ok"); });
    UploadFlow flow(m_shell, m_windows, ServiceAddresses{});
    m_project.IsOpen = true;
    UploadRequest request = flow.MakeRequest();
    request.url = peer.Base() + "/u";
    request.packagePath = (m_folder / "Demo.lmv").string();
    request.openPackage = {}; // the package named by its path alone: no project was opened
    std::string reply;
    EXPECT_EQ(PostUpload(request, reply, {}), kPostSent);
    ASSERT_EQ(peer.RequestCount(), 1u);
    EXPECT_NE(peer.Log()[0].body.find("name=\"password\"\r\n\r\n\xC3\xDC\xC2\xEB\r\n"), std::string::npos);
}

// The package of a project is read through the project's folders, as the
// build writes it: a "生成" that is a link out of the project, from the
// start or swapped in while the confirmation dialog is open, and a package
// that is a link, are refused with a row or a result that says so, and
// nothing is sent.
TEST_F(UploadFlowTest, APackageBehindALinkIsNeverSent)
{
    // Three cases are run. In Before, the build folder is a directory link to the outside folder
    // from the start. In WhileConfirming, it is swapped for that link inside the confirmation. In
    // PackageItself, the package is a file link to the outside one. The outside file holds
    // different bytes, so sending it would be detectable.
    const std::filesystem::path project = m_folder / "Pj";
    const std::filesystem::path outside = m_folder / "outside";
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "Demo.lmv", std::ios::binary) << "SECRET";
    m_shell.globals.strAccountName = u"u";
    m_shell.globals.strAccountPassword = u"p";
    m_shell.globals.Settings.defaultUploadApp = true;
    m_shell.globals.Settings.uploadAppId = u"11";
    m_project.ProjectDir = support::FromUtf8(project.string());
    m_project.OutputDir = m_project.ProjectDir + u"/生成";
    const std::filesystem::path build = project / "生成";
    LoopbackPeer peer([](const PeerRequest&) { return PeerReply::Text("云应用更新安装成功，重启成功"); });

    enum class When { Before, WhileConfirming, PackageItself };
    for (const When when : {When::Before, When::WhileConfirming, When::PackageItself}) {
        SCOPED_TRACE(static_cast<int>(when));
        // Each case rebuilds the project from nothing, which undoes the previous case's links.
        std::filesystem::remove_all(project);
        std::filesystem::create_directories(build);
        std::ofstream(build / "Demo.lmv", std::ios::binary) << "pkg";
        if (when == When::Before) {
            std::filesystem::remove_all(build);
            std::filesystem::create_directory_symlink(outside, build);
        } else if (when == When::PackageItself) {
            std::filesystem::remove(build / "Demo.lmv");
            std::filesystem::create_symlink(outside / "Demo.lmv", build / "Demo.lmv");
        }
        m_shell.outputRows.clear();
        m_windows = ScriptedWindows();
        // posted stays -1 when the confirmation is never reached.
        int posted = -1;
        // The swap acts only in WhileConfirming: in the other cases the flow refuses before
        // showing the confirmation.
        m_windows.onConfirm = [&](UploadFlow& flow) {
            std::filesystem::remove_all(build);
            std::filesystem::create_directory_symlink(outside, build);
            UploadRequest request = flow.MakeRequest();
            request.url = peer.Base() + "/u";
            std::string reply;
            posted = PostUpload(request, reply, {});
            return posted == kPostSent;
        };
        UploadFlow flow(m_shell, m_windows, ServiceAddresses{});
        flow.Run(m_project);
        if (when == When::WhileConfirming) {
            EXPECT_EQ(m_windows.confirmDialogs, 1);
            EXPECT_EQ(posted, kPostFileBehindLink);
            EXPECT_EQ(MultipartResultText(posted), u"安装包或它所在的文件夹是链接，未上传！请重新生成安装包。");
            // The post here bypasses StartUpload, so to the flow the dialog simply closed with no
            // upload, and it writes the cancellation row.
            EXPECT_EQ(m_shell.outputRows.back(), u">用户手动取消上传更新");
        } else {
            EXPECT_EQ(m_windows.confirmDialogs, 0);
            EXPECT_EQ(m_shell.outputRows, (std::vector<std::u16string>{
                                              u">准备上传更新云应用...", u">安装包或它所在的文件夹是链接，上传结束"}));
            EXPECT_EQ(m_windows.messages, (std::vector<std::u16string>{
                                              u"安装包或它所在的文件夹是链接，未上传！请重新生成安装包。"}));
        }
    }
    // Across all three cases the package behind a link never reached the peer.
    EXPECT_EQ(peer.RequestCount(), 0u);
}

// Register installs every background task except the automatic backup and gives each of the three
// listed commands a run handler. The upload command is enabled only for an open project that is
// not a module project.
TEST(ServicesFeatureTest, RegistersItsCommandsTasksAndAlerts)
{
    FakeShell shell;
    for (const int id : {CommandId::ID_BTN_UPDATALIB, CommandId::ID_BTN_INSTALLLMV,
                         CommandId::ID_BTN_UPLOADLMVPAKEAGE}) {
        CommandRow row;
        row.id = id;
        shell.commands.Add(row);
    }
    auto windows = std::make_unique<ScriptedWindows>();
    // The raw pointer is taken before ownership moves into the feature, and it stays valid while
    // the feature lives.
    ScriptedWindows* shown = windows.get();
    ServicesFeature feature(nullptr, nullptr, std::move(windows), ServiceAddresses{});
    feature.Register(shell);
    EXPECT_TRUE(shell.background.versionCheck);
    EXPECT_TRUE(shell.background.newsPoll);
    EXPECT_TRUE(shell.background.catalogUpdate);
    EXPECT_FALSE(shell.background.autoBackup);
    for (const int id : {CommandId::ID_BTN_UPDATALIB, CommandId::ID_BTN_INSTALLLMV,
                         CommandId::ID_BTN_UPLOADLMVPAKEAGE})
        EXPECT_TRUE(shell.commands.Find(id)->run) << id;
    // Upload needs an open application project and no build.
    EXPECT_FALSE(shell.commands.StateOf(CommandId::ID_BTN_UPLOADLMVPAKEAGE)->enabled);
    shell.projectOpen = true;
    EXPECT_TRUE(shell.commands.StateOf(CommandId::ID_BTN_UPLOADLMVPAKEAGE)->enabled);
    shell.moduleProject = true;
    EXPECT_FALSE(shell.commands.StateOf(CommandId::ID_BTN_UPLOADLMVPAKEAGE)->enabled);

    DesktopAlertRecord record;
    record.id = 5;
    // The alert goes to the windows, and the news id is saved as News/ID.
    shell.ShowDesktopAlert(record);
    ASSERT_EQ(shown->alerts.size(), 1u);
    EXPECT_EQ(shell.ReadSetting(u"News", u"ID"), u"5");

    // With no stored account, running this command reaches the account dialog exactly once.
    shell.commands.Run(CommandId::ID_BTN_INSTALLLMV);
    EXPECT_EQ(shown->accountDialogs, 1);
}

// The platform's pages lie on the web host and move with it.
TEST(ServicesFeatureTest, SetsThePlatformPagesOnTheWebHost)
{
    // Each page is a path under the site's address, ending in a slash.
    const ServiceAddresses builtIn;
    EXPECT_EQ(builtIn.WebSite(), "http://www.lumivaret.cn/");
    EXPECT_EQ(builtIn.UserCentre(), "http://www.lumivaret.cn/user/");
    EXPECT_EQ(builtIn.Forum(), "http://www.lumivaret.cn/forum/");
    EXPECT_EQ(builtIn.Tutorials(), "http://www.lumivaret.cn/tutorial/");

    FakeShell shell;
    ServicesFeature feature(nullptr, nullptr, std::make_unique<ScriptedWindows>(),
                            ServiceAddresses::FromEnvironmentText("https://web.example:8443/ http://client.example"));
    feature.Register(shell);
    EXPECT_EQ(shell.globals.strPlatformWebSite, u"https://web.example:8443/");
    EXPECT_EQ(shell.globals.strPlatformUserCentre, u"https://web.example:8443/user/");
    EXPECT_EQ(shell.globals.strPlatformForum, u"https://web.example:8443/forum/");
    EXPECT_EQ(shell.globals.strPlatformTutorials, u"https://web.example:8443/tutorial/");
}

// "更新云库" without a network says at once that it is working and ends
// with why it failed, in the status bar.
TEST(ServicesFeatureTest, CatalogueCommandShowsItsProgressAndTheFailure)
{
    FakeShell shell;
    ServiceAddresses deadHost;
    // Port 1 on the loopback address normally has nothing listening, so the catalogue query cannot
    // connect.
    deadHost.webHost = "http://127.0.0.1:1";
    ServicesFeature feature(nullptr, nullptr, std::make_unique<ScriptedWindows>(), deadHost);
    feature.Register(shell);
    ASSERT_TRUE(feature.OnUpdateCatalog());
    // JoinWorkers waits for the background work, so every status request has been posted before
    // they are checked.
    feature.JoinWorkers();
    const auto& posted = shell.bridge.statusRequests;
    ASSERT_GE(posted.size(), 2u);
    EXPECT_EQ(posted.front().text, kCatalogQueryingText);
    EXPECT_EQ(posted.back().text, kCatalogNoConnectionText);
    // The failure is reported in the status bar only, with no message box.
    EXPECT_TRUE(shell.bridge.messageBoxes.empty());
}

TEST(ServicesFeatureTest, BackgroundWorkEndsSoonAfterTheStopFlag)
{
    // A peer that starts every reply and never finishes it.
    LoopbackPeer peer([](const PeerRequest& request) {
        // Only the news address gets a complete frame; every other request is answered with a
        // stalled reply.
        if (request.target.starts_with("/index.php"))
            return PeerReply::Text("Lumivaret新闻<br/>9<br/>t<br/>x<br/>http://n.example/9<br/>Lumivaret新闻结束");
        PeerReply reply = PeerReply::Text("null");
        reply.mode = PeerReply::Mode::Stall;
        return reply;
    });
    FakeShell shell;
    ServiceAddresses addresses;
    addresses.webHost = peer.Base();
    addresses.clientEndpoint = peer.Base();
    ServicesFeature feature(nullptr, nullptr, std::make_unique<ScriptedWindows>(), addresses);
    feature.Register(shell);

    struct Case {
        const char* name;
        std::function<void()> task;
    };
    const Case cases[] = {
        {"catalogue update stalled in its query", shell.background.catalogUpdate},
        {"version check stalled", shell.background.versionCheck},
        // The news item arrives; the two minutes' pause after it ends on the flag.
        {"pause after a news item", shell.background.newsPoll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A previous case left the flag set.
        shell.stopRequested = false;
        std::atomic<bool> ended{false};
        std::thread worker([&] {
            c.task();
            ended = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // After 300 ms the task must still be running, stalled or pausing, so the timing below
        // measures the stop and not a task that had already finished.
        EXPECT_FALSE(ended.load());
        const auto stoppedAt = std::chrono::steady_clock::now();
        shell.stopRequested = true;
        worker.join();
        // Well before the stall limit (60 s) or the pause (120 s) would end it.
        EXPECT_LT(std::chrono::steady_clock::now() - stoppedAt, std::chrono::seconds(30));
    }
    // Exactly one alert comes from the single news item; the stalled tasks raise none.
    EXPECT_EQ(shell.alerts.size(), 1u);
}

TEST(ServicesFeatureTest, UpdateCommandSaysWhenTheCatalogueIsCurrent)
{
    LoopbackPeer peer([](const PeerRequest&) { return PeerReply::Text("null"); });
    FakeShell shell;
    CommandRow row;
    row.id = CommandId::ID_BTN_UPDATALIB;
    shell.commands.Add(row);
    ServiceAddresses addresses;
    addresses.webHost = peer.Base();
    ServicesFeature feature(nullptr, nullptr, std::make_unique<ScriptedWindows>(), addresses);
    feature.Register(shell);
    ASSERT_TRUE(shell.commands.Run(CommandId::ID_BTN_UPDATALIB));
    feature.JoinWorkers();
    // A reply of "null" means the catalogue is current, so one message box says so after a single
    // request.
    EXPECT_EQ(shell.messages, (std::vector<std::u16string>{u"本地已经是最新版本Lumivaret库了，不需要更新!"}));
    EXPECT_EQ(peer.RequestCount(), 1u);
}

// The confirmation closed after an upload that a check refused or that the
// service failed ends with a marked row naming the result, not with the
// row of a user's cancellation; only a confirmation closed with no upload
// ended (none started, or it was cancelled) is the user's cancellation.
TEST_F(UploadFlowTest, ARefusedOrFailedUploadIsNotReportedAsCancelled)
{
    const std::filesystem::path project = m_folder / "Pj";
    const std::filesystem::path build = project / "生成";
    const std::filesystem::path outside = m_folder / "outside";
    m_project.ProjectDir = support::FromUtf8(project.string());
    m_project.BuildDir = m_project.ProjectDir + u"/生成";
    m_project.OutputDir = m_project.BuildDir;
    m_shell.globals.strAccountName = u"u";
    m_shell.globals.strAccountPassword = u"p";
    m_shell.globals.Settings.defaultUploadApp = true;
    m_shell.globals.Settings.uploadAppId = u"11";
    std::string serverReply;
    // The peer reads serverReply by reference, so each case sets it before its run.
    LoopbackPeer peer([&serverReply](const PeerRequest&) { return PeerReply::Text(serverReply); });

    // Each case sets whether 上传 is pressed, whether the build folder becomes a link first, the
    // service's answer and the expected last row.
    const struct {
        const char* what;
        bool upload;        // the user pressed 上传 before closing
        bool swapForLink;   // "生成" becomes a link out of the project first
        std::string reply;  // the service's answer
        std::u16string row; // the last row
    } cases[] = {
        {"refused by a check", true, true, "", u">上传失败:安装包或它所在的文件夹是链接，未上传！请重新生成安装包。"},
        {"failed by the service", true, false, "应用不存在", u">上传失败:应用不存在"},
        {"closed without an upload", false, false, "", u">用户手动取消上传更新"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(project);
        std::filesystem::remove_all(outside);
        std::filesystem::create_directories(build);
        std::filesystem::create_directories(outside);
        std::ofstream(build / "Demo.lmv", std::ios::binary) << "pkg";
        std::ofstream(outside / "Demo.lmv", std::ios::binary) << "SECRET";
        serverReply = c.reply;
        m_shell.outputRows.clear();
        m_windows = ScriptedWindows();
        // With upload set, StartUpload runs the upload and reports its ending text through the
        // callback, which fulfils the promise. The test waits for that before the dialog closes,
        // so the upload's result has been seen by then.
        m_windows.onConfirm = [&](UploadFlow& flow) {
            if (!c.upload)
                return false;
            if (c.swapForLink) {
                std::filesystem::remove_all(build);
                std::filesystem::create_directory_symlink(outside, build);
            }
            std::promise<std::u16string> ended;
            flow.StartUpload([&ended](std::u16string text) { ended.set_value(std::move(text)); });
            std::future<std::u16string> text = ended.get_future();
            // The 60 s limit only keeps a hung upload from blocking the test forever.
            EXPECT_EQ(text.wait_for(std::chrono::seconds(60)), std::future_status::ready);
            return false; // the box said it failed; the user closes the dialog
        };
        UploadFlow flow(m_shell, m_windows, ServiceAddresses{});
        // The poster keeps the flow's request and its cancellation check, but sends to the peer
        // instead of the built-in upload address.
        flow.SetPoster([&peer](const UploadRequest& request, std::string& reply, const std::function<bool()>& cancelled) {
            UploadRequest toPeer = request;
            toPeer.url = peer.Base() + "/u";
            return PostUpload(toPeer, reply, cancelled);
        });
        flow.Run(m_project);
        ASSERT_FALSE(m_shell.outputRows.empty());
        EXPECT_EQ(m_shell.outputRows.back(), c.row);
    }
}
