#include "projects/feature/BuildFeature.h"

#include "projects/core/ProjectFolderGuard.h"
#include "projects/feature/ProjectsFeature.h"

#include "shell/api/CommandIds.h"
#include "shell/api/FilesNotWritten.h"

#include "support/text/JobGuard.h"
#include "support/text/PathHelpers.h"
#include "support/text/ProjectReader.h"
#include "support/text/Utf8Codec.h"

#include <exception>

namespace {

// Scripts nest deeply; the engine's own limits stop well before this.
constexpr std::size_t kWorkerStackSize = 256 * 1024 * 1024;

// Hands every report of the steps to the UI thread through the bridge, in order.
class BridgeBuildOutput final : public IBuildOutput {
public:
    BridgeBuildOutput(IShell& shell, IShellBridge& bridge) : m_shell(shell), m_bridge(bridge) {}
    void ClearOutput() override
    {
        m_bridge.PostClearOutput();
        m_bridge.PostToUi([&shell = m_shell] { shell.ClearFindList(); });
    }
    void AddRow(std::u16string_view text, bool mark) override { m_bridge.PostOutputLine(std::u16string(text), mark); }
    void Progress(int32_t value) override { m_bridge.PostStatus(StatusRequest::Progress(value)); }
    void ShowMessage(std::u16string_view text) override
    {
        m_bridge.PostMessageBox(std::u16string(text), std::u16string(kProductName), MessageIcon::None);
    }

private:
    IShell& m_shell;
    IShellBridge& m_bridge;
};

} // namespace

BuildFeature::BuildFeature(ProjectsFeature& projects, BuildTools tools)
    : m_projects(projects), m_tools(std::move(tools))
{
}

BuildFeature::~BuildFeature()
{
    JoinWorker();
}

void BuildFeature::Register(IShell& shell)
{
    m_shell = &shell;
    shell.Commands().Install(CommandId::ID_KX_COMPILE, [this](int) { OnCompile(); });
    shell.Commands().Install(CommandId::ID_KX_BUILD, [this](int) { StartBuild(); });
    shell.Commands().Install(CommandId::ID_KX_CLEAR, [this](int) { OnClean(); });
    shell.Commands().Install(CommandId::ID_KX_OPENBUILD, [this](int) { OnOpenBuildFolder(); });
    shell.Events().Subscribe(ShellEventKind::ShuttingDown, [this](const ShellEvent&) { JoinWorker(); });
}

bool BuildFeature::OnCompile()
{
    return Start(Job::Compile, u"编译---", u"编译当前项目");
}

bool BuildFeature::StartBuild()
{
    return Start(Job::Build, u"生成", u"生成当前项目");
}

bool BuildFeature::StartBuildAndUpload(AfterPackage afterPackage)
{
    m_afterPackage = std::move(afterPackage);
    return Start(Job::BuildAndUpload, u"生成", u"生成当前项目");
}

bool BuildFeature::Start(Job job, std::u16string_view statusText, std::u16string_view statusTip)
{
    if (!m_shell)
        return false;
    m_shell->SetStatusText(statusText, statusTip);
    if (m_shell->Busy().load()) {
        m_shell->ShowMessage(kBuildBusyMessage);
        return false;
    }
    // A save that failed or that the user cancelled stops the job: it
    // would build other text than the editors show. The clean reads no
    // source and is no build.
    const bool builds = job != Job::Clean;
    // The box and the rows say the same step was not done.
    const std::u16string_view notDone = job == Job::Compile ? kNotCompiled : kNotBuilt;
    const DocumentsSaved saved = builds ? m_shell->SaveAllDocuments(notDone) : DocumentsSaved{};
    if (!saved) {
        if (!saved.notWritten.empty())
            m_shell->ShowPane(CommandId::ID_VIEW_OUTPUTWND);
        for (const FileNotWritten& file : saved.notWritten)
            m_shell->AddOutputLine(SaveFailedRow(notDone, file.path), true);
        m_shell->SetStatusText(u"就绪", u"");
        return false;
    }
    m_shell->Busy().store(true);
    if (builds) {
        m_shell->ShowPane(CommandId::ID_VIEW_OUTPUTWND);
        m_shell->Events().Publish({ShellEventKind::BuildStarted, {}, false});
    }
    // The previous worker has cleared the busy flag, so it is at its end.
    JoinWorker();
    m_job = job;
    m_jobProject = m_projects.Snapshot();
    // The worker keeps the key the settings held when it started.
    m_jobTools = m_tools;
    if (!m_jobTools.packageKey) {
        const std::string key = support::ToUtf8(m_shell->Globals().Settings.packageKey);
        m_jobTools.packageKey = [key] { return key; };
    }

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kWorkerStackSize);
    m_workerRunning = pthread_create(&m_worker, &attributes, &BuildFeature::ThreadEntry, this) == 0;
    pthread_attr_destroy(&attributes);
    if (!m_workerRunning) {
        m_shell->Busy().store(false);
        if (builds)
            m_shell->Events().Publish({ShellEventKind::BuildEnded, {}, false});
    }
    m_shell->SetStatusText(u"就绪", u"");
    return m_workerRunning;
}

void* BuildFeature::ThreadEntry(void* self)
{
    auto* feature = static_cast<BuildFeature*>(self);
    // Nothing the job throws leaves the thread (that would end the IDE):
    // the job ends with a red row and the IDE is no longer busy.
    support::RunCatching([feature] { feature->RunJob(feature->m_job, feature->m_jobProject); },
                         [feature](std::u16string_view reason) {
                             feature->m_shell->Busy().store(false);
                             feature->m_shell->Bridge().PostOutputLine(u">错误:" + std::u16string(reason), true);
                         });
    return nullptr;
}

void BuildFeature::RunJob(Job job, const ProjectState& project)
{
    IShell& shell = *m_shell;
    BridgeBuildOutput output(shell, shell.Bridge());
    ProjectBuilder builder(project, output, m_jobTools);
    bool success = false;
    bool busyHandedOver = false;
    try {
        // A build's compile keeps the last package until a new one replaces it.
        const CompilePurpose purpose = job == Job::Compile ? CompilePurpose::Check : CompilePurpose::Build;
        if (job == Job::Clean)
            success = builder.CleanOutputs();
        else
            success = shell.RunCompileGuarded([&builder, purpose] { return builder.DoCompile(purpose); });
        if (job == Job::Compile)
            success = builder.FinishCompile(success);
        else if (job == Job::Clean)
            ; // the clean is the whole job
        else if (success && project.ProjectType == kModuleProject)
            success = builder.BuildTll();
        else if (success) {
            success = builder.PackageApp();
            if (success && job == Job::BuildAndUpload && m_afterPackage)
                busyHandedOver = m_afterPackage(project);
        }
    } catch (const std::exception& e) {
        output.AddRow(ErrorRowFor(e), true);
        success = false;
    } catch (...) {
        output.AddRow(u">错误:" + support::FailureReason(std::current_exception()), true);
        success = false;
    }
    if (!busyHandedOver)
        shell.Busy().store(false);
    if (job != Job::Clean) {
        shell.Bridge().PostToUi(
            [shellPtr = &shell, success] { shellPtr->Events().Publish({ShellEventKind::BuildEnded, {}, success}); });
    }
}

bool BuildFeature::CompileAndWait()
{
    if (!m_shell || m_shell->Busy().load())
        return false;
    JoinWorker();
    struct CompileJob {
        BuildFeature* feature;
        ProjectState project;
        BuildTools tools;
        bool success = false;
    } job{this, m_projects.Snapshot(), m_tools};
    if (!job.project.IsOpen)
        return false;
    const auto entry = [](void* data) -> void* {
        auto* compile = static_cast<CompileJob*>(data);
        IShell& shell = *compile->feature->m_shell;
        BridgeBuildOutput output(shell, shell.Bridge());
        ProjectBuilder builder(compile->project, output, compile->tools);
        try {
            compile->success = builder.FinishCompile(shell.RunCompileGuarded([&builder] { return builder.DoCompile(); }));
        } catch (const std::exception& e) {
            output.AddRow(ErrorRowFor(e), true);
            compile->success = false;
        } catch (...) {
            output.AddRow(u">错误:" + support::FailureReason(std::current_exception()), true);
            compile->success = false;
        }
        return nullptr;
    };
    m_shell->Busy().store(true);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kWorkerStackSize);
    pthread_t worker{};
    const bool started = pthread_create(&worker, &attributes, entry, &job) == 0;
    pthread_attr_destroy(&attributes);
    if (started)
        pthread_join(worker, nullptr);
    m_shell->Busy().store(false);
    return started && job.success;
}

void BuildFeature::JoinWorker()
{
    if (m_workerRunning) {
        pthread_join(m_worker, nullptr);
        m_workerRunning = false;
    }
}

bool BuildFeature::OnClean()
{
    // Refused before its status text shows, unlike compile and build.
    if (m_shell && m_shell->Busy().load()) {
        m_shell->ShowMessage(kBuildBusyMessage);
        return false;
    }
    // On the worker: a deep staging folder does not hold up the window.
    return Start(Job::Clean, u"清理", u"清理当前项目");
}

void BuildFeature::OnOpenBuildFolder()
{
    if (!m_shell)
        return;
    m_shell->SetStatusText(u"打开", u"打开生成目录");
    const ProjectState project = m_projects.Snapshot();
    // The folder that holds what the build made, handed to the file manager
    // only when it is a folder: one in the project reached without a link,
    // one outside it as the user chose it. When no file manager starts,
    // the status bar keeps the shell's words for it.
    if (project.IsOpen) {
        const std::u16string folder = UsedOutputDir(project);
        const std::filesystem::path path = ToFileSystemPath(folder);
        const std::filesystem::path projectFolder = ToFileSystemPath(project.ProjectDir);
        const bool inProject = !support::PathBelow(path / "x", projectFolder).empty();
        const std::u16string refusal =
            support::HandOverContentPath(inProject ? projectFolder : std::filesystem::path(), path,
                                         support::HandedOver::Folder);
        if (refusal.empty() && !m_shell->OpenFolderInFileManager(folder))
            return;
        if (!refusal.empty())
            m_shell->AddOutputRow(u">未打开生成目录 " + folder + u"：" + refusal);
    }
    m_shell->SetStatusText(u"就绪", u"");
}
