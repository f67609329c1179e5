#pragma once

// The IDE's debug commands and the handlers of a debugged run's messages,
// over the shell's services:
//   32957 start debugging (F5), 32958 stop (Shift+F5), 32959 step over
//   (F7), 32960 single step (F8); WM_DEBUG_PAUSED, WM_DEBUG_OUTPUT and the
//   pause's variable text.
// The commands stay disabled in the ribbon; the keys reach them. Start
// debugging acts only while the debug-enabled flag is set, which nothing
// in the program sets: F5 and the project tree's "调试" then only say so in
// the status bar (kDebugStartDormantText). A run is begun by BeginRun,
// which sets what a start sets (the busy flag, the running flag and the
// run itself).
//
// A pause moves the caret of the file's script view (opened when no view
// shows it) to the line, marks the line, adds the row "程序暂停在 %d 行
// \t文件:%s" and sets the paused flag; F8 lets the runner do one statement,
// F7 lets it run on to the next breakpoint (the engine has no step over),
// Shift+F5 ends the runner. The runner's output becomes output rows, its
// variable text the variable list. UI thread only, except Deliver's
// caller (see DebugSession).

#include "projects/debug/DebugMessages.h"
#include "projects/debug/DebugSession.h"

#include "shell/api/IShell.h"

#include <memory>
#include <string>
#include <string_view>
#include <thread>

inline constexpr std::u16string_view kDebugStartDormantText = u"调试功能未开放,开发工具不启动运行。";
inline constexpr std::u16string_view kPauseRowFormat = u"程序暂停在 %d 行 \t文件:%s";

// The pause row of a line and a file.
std::u16string FormatPauseRow(int line, std::u16string_view path);

class DebugCommands {
public:
    explicit DebugCommands(IShell& shell);
    ~DebugCommands();
    DebugCommands(const DebugCommands&) = delete;
    DebugCommands& operator=(const DebugCommands&) = delete;

    // Takes over the four commands' rows (their guards stay).
    void Register();

    void OnStartDebug();
    void OnStopDebug();
    void OnStepOver();
    void OnSingleStep();
    // True when a script view shows the pause.
    bool OnDebuggeePaused(int line, std::u16string_view path);
    void OnDebuggeeText(std::u16string_view text);
    // The pause's variable text fills the variable list; a text that is not
    // one changes nothing.
    void OnDebuggeeVariables(std::u16string_view text);
    // Trims the text, then adds one row per line-feed-separated part.
    void AddDebuggeeOutput(std::u16string_view text);

    // One message of the run, on the UI thread.
    void Handle(const DebugMessage& message);
    // A delivery function for the next run's DebugSession: it hands each
    // message to the UI thread through the shell's bridge. Messages that
    // arrive there after their run was stopped (or this object has gone)
    // are dropped.
    DebugSession::Delivery DeliverToUi();

    // What a start sets: busy, running, and the run (the process handle),
    // whose messages come through the last DeliverToUi.
    void BeginRun(std::unique_ptr<DebugSession> run);
    DebugSession* Run() const { return m_run.get(); }

    // Waits for the start command's worker.
    void JoinWorker();

    bool debugEnabled = false;
    bool debuggeeRunning = false;
    bool paused = false;

private:
    void ClearPauseMarks();

    IShell& m_shell;
    std::unique_ptr<DebugSession> m_run;
    // Which delivery function's messages are shown: that of the run going on.
    unsigned m_lastDelivery = 0;
    unsigned m_currentDelivery = 0;
    std::thread m_worker;
    std::shared_ptr<DebugCommands*> m_alive;
};
