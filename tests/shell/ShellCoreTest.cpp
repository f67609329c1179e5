/*
 * Checks shell helpers that need no window. These cover the box text for files a save could not
 * write, how each document's save outcome is sorted, how the startup text becomes an action, and
 * which editor a file extension picks. They also cover how status requests decode, how the frame
 * title is built, and how the background threads run, stop and survive tasks that throw. Each
 * thread case sets every interval either to milliseconds or to an hour. The polling cases wait
 * under a five-second deadline, so they end even when the threads never run.
 */
#include "ShellTestUtil.h"

#include "shell/core/BackgroundThreads.h"
#include "shell/core/CommandLine.h"
#include "shell/api/DocumentKinds.h"
#include "shell/api/FilesNotWritten.h"
#include "shell/core/FrameTitle.h"
#include "shell/api/WindowMessages.h"

#include "support/text/Utf8Codec.h"

#include <atomic>
#include <mutex>
#include <new>
#include <stdexcept>

using namespace std::chrono_literals;
using supporttest::TemporaryFolder;
using supporttest::U16;
using supporttest::Utf8;
using supporttest::WriteBytes;

// One box for every file a save of every editor could not write: each
// file on a line of its own (its reason when it says more than the path),
// and what was not done because of them.
TEST(FilesNotWrittenTest, OneBoxNamesEveryFileAndWhatWasNotDone)
{
    // The third entry's reason says more than its path, so the box shows that reason on the file's
    // line in place of the path.
    const std::vector<FileNotWritten> files = {
        {u"/p/Demo/Demo.t", u""},
        {u"/p/Demo/资源/index.html", u""},
        {u"/opt/lmv/a.t", u"保存失败，/opt/lmv/a.t 是已安装程序的文件，不能改动!请把它复制到别处再改。"},
    };
    // The header names what was not done, then each file follows on its own line, joined by
    // newlines with none at the end; an empty text puts 请重试 in the header.
    EXPECT_EQ(FilesNotWrittenMessage(files, kProjectNotSwitched),
              u"文件保存失败,未切换项目!文件路径：\n/p/Demo/Demo.t\n/p/Demo/资源/index.html\n"
              u"保存失败，/opt/lmv/a.t 是已安装程序的文件，不能改动!请把它复制到别处再改。");
    EXPECT_EQ(FilesNotWrittenMessage({files[0]}, kNotBackedUp), u"文件保存失败,未备份!文件路径：\n/p/Demo/Demo.t");
    EXPECT_EQ(FilesNotWrittenMessage({files[0]}, u""), u"文件保存失败,请重试!文件路径：\n/p/Demo/Demo.t");
}

// How a save of every editor sorts each document's outcome: a file whose
// text on disk the user took but the editor refused to read was asked no
// save, so it is in no box about saving; the work that saved first still
// does not go on, its editor's text being on no disk. Only 取消 stops the
// saving of the documents after it.
TEST(FilesNotWrittenTest, ARefusedReloadIsNoFailedSaveButStopsTheWork)
{
    DocumentsSaved saved;
    const struct {
        const char16_t* path;
        DocumentSaveResult result;
        const char16_t* failure;
    } documents[] = {
        {u"/p/a.t", DocumentSaveResult::Saved, u""},
        {u"/p/wide.t", DocumentSaveResult::ReloadRefused, u""},
        {u"/p/theirs.t", DocumentSaveResult::Reloaded, u""},
        {u"/p/full.t", DocumentSaveResult::NotSaved, u"磁盘空间不足"},
    };
    // Every outcome here except Cancelled returns true, so the caller goes on to the next
    // document.
    for (const auto& document : documents)
        EXPECT_TRUE(NoteDocumentSave(saved, document.path, document.result, document.failure)) << Utf8(document.path);
    // Saved lands in written, ReloadRefused in notReloaded and NotSaved in notWritten with its
    // reason; Reloaded lands in none of them.
    EXPECT_EQ(saved.written, std::vector<std::u16string>{u"/p/a.t"});
    EXPECT_EQ(saved.notReloaded, std::vector<std::u16string>{u"/p/wide.t"});
    EXPECT_EQ(saved.notWritten, (std::vector<FileNotWritten>{{u"/p/full.t", u"磁盘空间不足"}}));
    EXPECT_FALSE(saved.cancelled);
    // A refusal and a failure among the outcomes leave the set short of Complete.
    EXPECT_FALSE(saved.Complete());

    DocumentsSaved onlyRefused;
    EXPECT_TRUE(NoteDocumentSave(onlyRefused, u"/p/wide.t", DocumentSaveResult::ReloadRefused, u""));
    EXPECT_TRUE(onlyRefused.notWritten.empty()) << "no box says a save failed";
    // Converted to bool, a set holding only a refused reload is false even though no save failed.
    EXPECT_FALSE(onlyRefused) << "the work that saved first does not go on";

    DocumentsSaved cancelled;
    // Cancelled returns false, which ends the saving of the documents after it, and it sets
    // cancelled.
    EXPECT_FALSE(NoteDocumentSave(cancelled, u"/p/a.t", DocumentSaveResult::Cancelled, u""));
    EXPECT_TRUE(cancelled.cancelled);
    DocumentsSaved reloaded;
    EXPECT_TRUE(NoteDocumentSave(reloaded, u"/p/theirs.t", DocumentSaveResult::Reloaded, u""));
    // A file reloaded from disk leaves nothing undone, so Complete holds.
    EXPECT_TRUE(reloaded.Complete());
}

// The whole text is one path, with no quote stripping and no splitting at blanks; the action
// depends on the file existing and on its exact extension.
TEST(CommandLineTest, TheWholeTextIsOnePath)
{
    TemporaryFolder folder;
    WriteBytes(folder / "demo.lmvproj", "<Project/>");
    WriteBytes(folder / "main.t", "");
    WriteBytes(folder / "MAIN.LMVPROJ", "");
    WriteBytes(folder / "with blank.t", "");
    WriteBytes(folder / "notes.txt", "");
    const std::string base = folder.path().string();
    const struct {
        std::string text;
        StartupAction action;
        bool keepsPath;
    } cases[] = {
        {"", StartupAction::NewStartPage, false},
        {base + "/demo.lmvproj", StartupAction::OpenProject, true},
        {base + "/main.t", StartupAction::OpenScriptFile, true},
        {base + "/with blank.t", StartupAction::OpenScriptFile, true},
        {base + "/MAIN.LMVPROJ", StartupAction::NewStartPage, true}, // letter case counts
        {"\"" + base + "/main.t\"", StartupAction::NewStartPage, false}, // quotes stay, so no such file
        {base + "/missing.t", StartupAction::NewStartPage, false},
        {base + "/notes.txt", StartupAction::NewStartPage, true},
    };
    // An existing file keeps its path even when its kind leads only to the start page, as
    // MAIN.LMVPROJ and notes.txt show; a missing or quoted path keeps none.
    for (const auto& c : cases) {
        const StartupRequest request = InterpretCommandLine(support::FromUtf8(c.text));
        EXPECT_EQ(request.action, c.action) << c.text;
        EXPECT_EQ(Utf8(request.path), c.keepsPath ? c.text : "") << c.text;
    }
    // The arguments after the program name are joined with single spaces, so the path that was
    // split at its blank becomes whole again.
    const char* argv[] = {"lumivaret", base.c_str(), "with", "blank.t"};
    EXPECT_EQ(Utf8(JoinCommandLine(4, argv)), base + " with blank.t");
}

TEST(DocumentKindsTest, WebFilesChooseTheirEditorByExtension)
{
    const struct {
        std::u16string_view path;
        std::optional<DocumentKind> kind;
    } cases[] = {
        {u"/w/index.php", DocumentKind::Php},   {u"/w/a.HTML", DocumentKind::Php},
        {u"/w/a.htm", DocumentKind::Php},       {u"/w/site.Css", DocumentKind::Css},
        {u"/w/app.JS", DocumentKind::JavaScript}, {u"/w/app.javascript", DocumentKind::JavaScript},
        {u"/w/main.t", std::nullopt},           {u"/w/readme", std::nullopt},
    };
    // Web extensions match in any letter case: .HTML and .htm pick the Php editor, .Css picks Css,
    // and .JS and .javascript pick JavaScript; script paths and paths without an extension get
    // none.
    for (const auto& c : cases)
        EXPECT_EQ(WebDocumentKindFor(c.path), c.kind) << Utf8(c.path);
    EXPECT_TRUE(IsScriptFilePath(u"/p/main.t"));
    // Unlike the web check, the script check is case-sensitive: main.T is not a script.
    EXPECT_FALSE(IsScriptFilePath(u"/p/main.T"));
    EXPECT_EQ(kDocumentTemplates[1].resourceId, 492);
}

TEST(WindowMessagesTest, TheStatusProtocol)
{
    EXPECT_EQ(static_cast<int>(FrameMessage::WM_SET_STATUS), 0x465);
    EXPECT_EQ(static_cast<int>(FrameMessage::WM_DEBUG_OUTPUT), 0x468);
    const struct {
        StatusRequest request;
        StatusAction action;
        int32_t position;
    } cases[] = {
        {StatusRequest::Text(u"编译中"), StatusAction::ShowText, 0},
        {StatusRequest::Progress(-1), StatusAction::CreateProgressBar, 0},
        {StatusRequest::Progress(0), StatusAction::RemoveProgressBar, 0},
        {StatusRequest::Progress(55), StatusAction::SetProgress, 55},
        {StatusRequest::Progress(400), StatusAction::SetProgress, 100},
        {StatusRequest::Progress(-7), StatusAction::SetProgress, 0},
        {StatusRequest{2, 5, {}}, StatusAction::Nothing, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeStatusRequest(c.request), c.action);
        EXPECT_EQ(ProgressPosition(c.request), c.position);
    }
}

TEST(FrameTitleTest, ProjectNameThenProductAndVersion)
{
    // The project name, a dash, then the product and version; an empty name drops the dash too.
    EXPECT_EQ(Utf8(FormatFrameTitle(u"演示")), "演示-Lumivaret1.12");
    EXPECT_EQ(Utf8(FormatFrameTitle(u"")), "Lumivaret1.12");
}

TEST(BackgroundThreadsTest, TheThreeThreadsRunTheirTasksAndAreJoinedAtStop)
{
    ResetSettingsToDefaults();
    std::atomic<int> backups{0}, versionChecks{0}, newsPolls{0}, catalogUpdates{0};
    BackgroundTasks tasks;
    tasks.autoBackup = [&] { ++backups; };
    tasks.versionCheck = [&] { ++versionChecks; };
    tasks.newsPoll = [&] { ++newsPolls; };
    tasks.catalogUpdate = [&] { ++catalogUpdates; };
    // Millisecond intervals let each repeating task run at least twice within the deadline.
    BackgroundSchedule schedule;
    schedule.pollInterval = 1ms;
    schedule.versionCheckDelay = 1ms;
    schedule.newsInterval = 2ms;
    schedule.catalogInterval = 2ms;

    BackgroundThreads threads;
    threads.Start(tasks, schedule);
    EXPECT_EQ(threads.ThreadCount(), 3u);
    // The deadline bounds the wait, so a thread that never runs fails the checks instead of
    // hanging.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while ((backups < 2 || newsPolls < 2 || catalogUpdates < 2) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    threads.StopAndJoin();
    EXPECT_EQ(threads.ThreadCount(), 0u);
    EXPECT_EQ(BackgroundThreads::LiveThreadCount(), 0u);
    // Stopping raises the global stop flag, and the static live count drops to zero.
    EXPECT_TRUE(g_bStopThreads);
    EXPECT_GE(backups, 2);
    // The version check ran once while the polled tasks ran at least twice each.
    EXPECT_EQ(versionChecks, 1);
    EXPECT_GE(newsPolls, 2);
    EXPECT_GE(catalogUpdates, 2);
    // No task may run after StopAndJoin: the total stays the same across a further 10 ms.
    const int afterStop = backups + newsPolls + catalogUpdates;
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(backups + newsPolls + catalogUpdates, afterStop);
}

TEST(BackgroundThreadsTest, StopWakesThreadsThatWaitForHoursAndEndsLongWorkEarly)
{
    std::atomic<int> backups{0};
    std::atomic<bool> stopping{false};
    BackgroundTasks tasks;
    tasks.autoBackup = [&] { ++backups; };
    // A task still busy at the stop: it ends once told.
    tasks.catalogUpdate = [&] {
        while (!stopping)
            std::this_thread::sleep_for(1ms);
    };
    tasks.stopping = [&] { stopping = true; };
    BackgroundSchedule schedule;
    // With hour-long waits, StopAndJoin returns within two seconds only if it wakes the waiting
    // threads.
    schedule.pollInterval = 1h;
    schedule.versionCheckDelay = 1h;
    schedule.newsInterval = 1h;
    schedule.catalogInterval = 1h;
    BackgroundThreads threads;
    threads.Start(tasks, schedule);
    std::this_thread::sleep_for(100ms);
    const auto before = std::chrono::steady_clock::now();
    threads.StopAndJoin();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    // No backup ran in the 100 ms, so its first run waits for its interval.
    EXPECT_EQ(backups, 0);
}

// A task that throws (memory short in the middle of a backup, anything
// else) ends that run of it with a row; the thread and the program go on,
// and the next run comes as usual.
TEST(BackgroundThreadsTest, ATaskThatThrowsBecomesARowAndItsThreadGoesOn)
{
    // Each thrown kind maps to a reason: bad_alloc to 内存不足, a runtime_error to its message, and
    // anything else to 未知错误.
    const struct {
        const char* what;
        std::function<void()> fail;
        std::string reason;
    } cases[] = {
        {"memory short", [] { throw std::bad_alloc(); }, "内存不足"},
        {"a failed operation", [] { throw std::runtime_error("disk gone"); }, "disk gone"},
        {"anything", [] { throw 7; }, "未知错误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<int> runs{0}, news{0};
        std::mutex mutex;
        std::vector<std::u16string> rows;
        BackgroundTasks tasks;
        tasks.autoBackup = [&] {
            // Only the first run throws; reaching three runs proves the thread went on after the
            // failure.
            if (++runs == 1)
                c.fail();
        };
        tasks.newsPoll = [&] {
            if (++news == 1)
                c.fail();
        };
        // This is called from the worker threads, possibly two at once, so the rows are guarded by
        // a mutex.
        tasks.failed = [&](std::u16string_view reason) {
            const std::lock_guard lock(mutex);
            rows.push_back(BackgroundTaskFailedRow(reason));
        };
        BackgroundSchedule schedule;
        schedule.pollInterval = 1ms;
        schedule.versionCheckDelay = 1ms;
        schedule.newsInterval = 1ms;
        schedule.catalogInterval = 1h;
        BackgroundThreads threads;
        threads.Start(tasks, schedule);
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while ((runs < 3 || news < 3) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        threads.StopAndJoin();
        EXPECT_GE(runs, 3);
        EXPECT_GE(news, 3);
        const std::u16string row = u">错误:后台任务出错,已停止:" + support::FromUtf8(c.reason);
        // There is exactly one row per failing task, with the same text for both, so their order
        // does not matter.
        EXPECT_EQ(rows, (std::vector<std::u16string>{row, row}));
    }
}
