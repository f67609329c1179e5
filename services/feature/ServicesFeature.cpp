/*
 * Wires the web-service client into the shell. Register builds the news service, the catalogue
 * updater and the upload flow with hooks that reach the shell, hands their work to the shell's
 * background tasks, installs three commands and joins the workers on ShuttingDown. The catalogue
 * command runs its update on a thread of its own, and m_catalogCommandRunning keeps those runs to
 * one at a time. Waits on background work poll the shell's stop flag so they give up at shut-down.
 * Register must run first, because the commands find m_shell null until then.
 */
#include "services/feature/ServicesFeature.h"

#include "shell/api/CommandIds.h"

#include "projects/feature/BuildFeature.h"
#include "projects/feature/ProjectsFeature.h"

#include "editors/catalog/ApiCatalog.h"

#include "support/text/JobGuard.h"

#include <future>

namespace {

// Polling steps for the stop flag: background waits test it once a second, and the wait for UI
// work tests it every 100 ms.
constexpr std::chrono::milliseconds kStopPoll{1000};
constexpr std::chrono::milliseconds kUiWaitPoll{100};

} // namespace

ServicesFeature::ServicesFeature(ProjectsFeature* projects, BuildFeature* build,
                                 std::unique_ptr<IServiceWindows> windows, ServiceAddresses addresses)
    : m_projects(projects), m_build(build), m_windows(std::move(windows)), m_addresses(std::move(addresses))
{
}

ServicesFeature::~ServicesFeature()
{
    // Joins here because the workers reach m_catalog, m_upload and m_shell through this object.
    JoinWorkers();
}

void ServicesFeature::JoinWorkers()
{
    // The upload is cancelled before its job is joined; the joinable test makes a second call,
    // first on ShuttingDown and then in the destructor, skip the catalogue thread.
    if (m_upload)
        m_upload->CancelUpload();
    if (m_upload)
        m_upload->Job().Join();
    if (m_catalogCommand.joinable())
        m_catalogCommand.join();
}

// The waits of the background work test the stop flag once a second.
bool ServicesFeature::waitSeconds(std::chrono::milliseconds duration)
{
    const std::atomic<bool>& stop = m_shell->StopRequested();
    // Sleeps in steps of at most kStopPoll and tests the flag before each step and once after; for
    // example, 2500 ms sleeps 1000, 1000 and 500.
    for (std::chrono::milliseconds waited{0}; waited < duration; waited += kStopPoll) {
        if (stop.load())
            return true;
        std::this_thread::sleep_for(std::min(kStopPoll, duration - waited));
    }
    return stop.load();
}

bool ServicesFeature::runOnUiAndWait(std::function<void()> work)
{
    // The promise and the ran flag are shared so they outlive this call if it returns on stop
    // before the posted work runs.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    const std::atomic<bool>& stop = m_shell->StopRequested();
    // Work that arrives after the stop (the frame and its panes going) is
    // dropped.
    auto ran = std::make_shared<bool>(false);
    m_shell->Bridge().PostToUi([work = std::move(work), done, ran, &stop] {
        if (!stop.load()) {
            work();
            *ran = true;
        }
        done->set_value();
    });
    // Returns false at stop without waiting for the work; otherwise it reports whether the work
    // ran, which is false when the stop came before the work reached the UI thread.
    while (finished.wait_for(kUiWaitPoll) != std::future_status::ready) {
        if (stop.load())
            return false;
    }
    return *ran;
}

void ServicesFeature::Register(IShell& shell)
{
    m_shell = &shell;
    IShell* s = &shell;
    SetPlatformPages(m_addresses, shell.Globals());

    VersionNewsHooks newsHooks;
    newsHooks.readLastNewsId = [s] { return s->ReadSetting(u"News", u"ID"); };
    // News alerts are posted to the UI thread, while the catalogue's postAlert below calls
    // ShowDesktopAlert directly because it runs inside work already on the UI thread.
    newsHooks.postAlert = [s](DesktopAlertRecord record) {
        s->Bridge().PostToUi([s, record = std::move(record)] { s->ShowDesktopAlert(record); });
    };
    newsHooks.wait = [this](std::chrono::milliseconds duration) { return waitSeconds(duration); };
    newsHooks.stopRequested = [s] { return s->StopRequested().load(); };
    m_news = std::make_unique<VersionNewsService>(m_addresses, s->Globals().strIdeVersion, std::move(newsHooks));

    CatalogUpdateHooks catalogHooks;
    // Read while no update can install (updates run one at a time and wait
    // for their install).
    catalogHooks.currentMd5 = [] { return g_ApiCatalog.fileMd5(); };
    catalogHooks.runOnUi = [this](std::function<void()> work) { return runOnUiAndWait(std::move(work)); };
    catalogHooks.install = [](ApiCatalogContent content) { g_ApiCatalog.Install(std::move(content)); };
    catalogHooks.postAlert = [s](DesktopAlertRecord record) { s->ShowDesktopAlert(record); };
    catalogHooks.catalogReplaced = [s] { s->Events().Publish({ShellEventKind::CatalogReplaced, {}, true}); };
    catalogHooks.cancelled = [s] { return s->StopRequested().load(); };
    // The data folder is looked up at each update and falls back to the application folder while
    // strDataDir is empty.
    m_catalog = std::make_unique<CatalogUpdater>(
        m_addresses, [s] { return s->Globals().strDataDir.empty() ? s->Globals().strAppDir : s->Globals().strDataDir; },
        std::move(catalogHooks));

    m_upload = std::make_unique<UploadFlow>(shell, *m_windows, m_addresses);
    if (m_projects) {
        m_upload->SetRootRetitler([projects = m_projects](std::u16string_view name) {
            if (ProjectTree* tree = projects->Tree())
                tree->RetitleRoot(name);
        });
    }

    BackgroundTasks& work = shell.Background();
    work.versionCheck = [this] { m_news->CheckVersion(); };
    work.newsPoll = [this] { m_news->PollNews(); };
    // The scheduled update reports no progress and ignores its result.
    work.catalogUpdate = [this] { m_catalog->Update(); };

    shell.SetAlertPresenter([this](const DesktopAlertRecord& record) { m_windows->ShowAlert(record); });

    shell.Commands().Install(CommandId::ID_BTN_UPDATALIB, [this](int) { OnUpdateCatalog(); });
    shell.Commands().Install(CommandId::ID_BTN_INSTALLLMV, [this](int) { OnUploadSettings(); });
    shell.Commands().Install(
        CommandId::ID_BTN_UPLOADLMVPAKEAGE, [this](int) { OnBuildAndUpload(); },
        [s](int) { return s->Project().IsProjectOpen() && !s->Project().IsModuleProject() && !s->Busy().load(); });
    shell.Events().Subscribe(ShellEventKind::ShuttingDown, [this](const ShellEvent&) { JoinWorkers(); });
}

bool ServicesFeature::OnUpdateCatalog()
{
    // exchange sets the flag and returns its old value, so a second click while an update runs
    // returns false and starts nothing.
    if (!m_shell || m_catalogCommandRunning.exchange(true))
        return false;
    // A worker that has cleared the flag may still be ending; joining it frees m_catalogCommand
    // for the new thread.
    if (m_catalogCommand.joinable())
        m_catalogCommand.join();
    IShell* s = m_shell;
    // The update may wait on the network for half a minute: the status bar
    // says what it is doing and how it ended.
    s->Bridge().PostStatus(StatusRequest::Text(std::u16string(kCatalogQueryingText)));
    m_catalogCommand = std::thread([this, s] {
        // What the update throws ends it with a row, never the program.
        support::RunCatching(
            [this, s] {
                const CatalogUpdateResult result = m_catalog->Update([s](std::u16string_view text) {
                    s->Bridge().PostStatus(StatusRequest::Text(std::u16string(text)));
                });
                // The flag is cleared as soon as Update returns and before the message is posted,
                // so a new click can already start another update.
                m_catalogCommandRunning = false;
                if (result == CatalogUpdateResult::Current)
                    s->Bridge().PostToUi([s] { s->ShowMessage(kCatalogCurrentMessage); });
            },
            [this, s](std::u16string_view reason) {
                // A throw also clears the flag, so the command stays usable, and the reason goes
                // to the output as an error line.
                m_catalogCommandRunning = false;
                s->Bridge().PostOutputLine(u">错误:" + std::u16string(reason), true);
            });
    });
    return true;
}

void ServicesFeature::OnUploadSettings()
{
    if (!m_shell)
        return;
    AccountForm form(*m_shell);
    m_windows->RunAccountDialog(form);
}

bool ServicesFeature::OnBuildAndUpload()
{
    if (!m_shell || !m_build)
        return false;
    IShell* s = m_shell;
    return m_build->StartBuildAndUpload([this, s](const ProjectState& project) {
        // The dialogs run on the UI thread; the busy flag stays set until
        // the flow ends there.
        s->Bridge().PostToUi([this, s, project] {
            // After a stop the upload flow is skipped, but the busy flag is still cleared.
            if (!s->StopRequested().load())
                m_upload->Run(project);
            s->Busy().store(false);
        });
        return true;
    });
}
