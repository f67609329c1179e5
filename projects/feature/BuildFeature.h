#pragma once

// The build commands of the open project as a feature: compile
// (ID_KX_COMPILE), build (ID_KX_BUILD), clean (ID_KX_CLEAR) and open the
// output folder in the desktop's file manager (ID_KX_OPENBUILD, through
// the shell, which says when none can be started). Compile and build save every editor,
// set the shell's busy flag, publish BuildStarted and run the steps on one
// worker thread with a large stack (the compile inside the shell's compile
// guard); the worker hands its rows, progress and messages to the UI
// thread through the shell's bridge, clears the busy flag when it ends and
// publishes BuildEnded (with whether it succeeded) on the UI thread. The
// clean runs on the same worker under the busy flag, without the save and
// the build events, so a deep staging folder never holds up the window. A
// request while the flag is set is refused with a message. A save that
// fails stops a compile or build before it starts: each file that could
// not be written gets a marked row (SaveFailedRow: the step not done and
// the path, as the save's box says it), and
// nothing is compiled from the text on disk; a 取消 stops it without a
// row. The worker is joined before the next one starts, at shut-down and
// on destruction.

#include "shell/api/IShell.h"

#include "projects/build/ProjectBuilder.h"

#include <functional>
#include <pthread.h>
#include <string>
#include <string_view>

class ProjectsFeature;

inline constexpr std::u16string_view kBuildBusyMessage = u"正在调试中,先等待调试结束";
// The marked row of a file a compile or build could not save first, saying
// what was not done as the save's box does (kNotCompiled, kNotBuilt).
inline std::u16string SaveFailedRow(std::u16string_view notDone, std::u16string_view path)
{
    return u">错误:文件保存失败," + std::u16string(notDone) + u"!文件路径：" + std::u16string(path);
}

class BuildFeature final : public IFeature {
public:
    // tools: the engine and archive entries.
    BuildFeature(ProjectsFeature& projects, BuildTools tools);
    ~BuildFeature() override;

    void Register(IShell& shell) override;

    // The command handlers (UI thread); false when refused.
    bool OnCompile();
    bool StartBuild();
    // After a successful package build of an application project, the
    // worker runs the step; when it returns true the step has taken over
    // the busy flag and clears it itself once its work ends.
    using AfterPackage = std::function<bool(const ProjectState& project)>;
    // "上传安装包": the build (a module project only builds its module),
    // then the step.
    bool StartBuildAndUpload(AfterPackage afterPackage);
    // Starts the clean on the worker; refused (false) while a build runs.
    // The project tree's clean command uses it too.
    bool OnClean();
    void OnOpenBuildFolder();

    // The check compile for a command that needs a compiling project
    // first (the keyword conversion): saves nothing itself, runs the
    // compile step on a worker with a large stack and waits for it on the
    // calling (UI) thread. Its rows reach the output pane as a compile's
    // do. False when it fails, or while another build runs.
    bool CompileAndWait();

    // Waits for a running worker to end (shut-down, tests).
    void JoinWorker();

private:
    enum class Job { Compile, Build, BuildAndUpload, Clean };
    bool Start(Job job, std::u16string_view statusText, std::u16string_view statusTip);
    void RunJob(Job job, const ProjectState& project);
    static void* ThreadEntry(void* self);

    ProjectsFeature& m_projects;
    BuildTools m_tools;
    // The tools of the running job, with the package key of its start.
    BuildTools m_jobTools;
    IShell* m_shell = nullptr;

    pthread_t m_worker{};
    bool m_workerRunning = false;
    Job m_job = Job::Compile;
    ProjectState m_jobProject;
    AfterPackage m_afterPackage;
};
