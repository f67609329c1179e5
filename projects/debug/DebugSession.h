#pragma once

// One debugged run: the record made ready with the breakpoints, the
// script runner started on it ("<runner> --debug <id> <folder> <function>
// <argument>..."), an argument vector without a shell),
// and the messages of the run delivered by value:
// - a watcher thread waits for the runner's pause signal ("/WinE<id>"),
//   reads the pause's file and line from the record and the variable text
//   from the text object, and sends WM_DEBUG_PAUSED and the variables;
// - a reader thread sends the runner's standard output and error as
//   WM_DEBUG_OUTPUT, in whole lines;
// both write frames (DebugMessages.h) to one end of a local socket, and a
// third thread decodes the other end and hands each message to the
// delivery function. The delivery function runs on that thread; whoever
// shows the messages moves them to the UI thread.
//
// Stop ends the runner (SIGKILL), reaps it, joins the threads and removes
// the record. The destructor stops.

#include "projects/debug/DebugLinkFiles.h"
#include "projects/debug/DebugMessages.h"

#include "platform/ipc/NamedEvent.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

struct DebugLaunch {
    std::string runnerPath;
    // The id of the link: "debuger<the IDE's process id>".
    std::string linkId;
    // An absolute folder: the runner compares breakpoint paths with the
    // statement paths it forms from it.
    std::u16string sourceFolder;
    std::u16string function;
    // Each a constant of the script language ("3", "\"text\"").
    std::vector<std::u16string> arguments;
    std::vector<ScriptBreakpoint> breakpoints;
};

class DebugSession {
public:
    using Delivery = std::function<void(DebugMessage)>;

    // Nothing, with the reason in error, when the IDE's two semaphores are
    // missing, the record cannot be made or the runner cannot be started.
    static std::unique_ptr<DebugSession> Start(const DebugLaunch& launch, Delivery deliver, std::u16string& error);

    ~DebugSession();
    DebugSession(const DebugSession&) = delete;
    DebugSession& operator=(const DebugSession&) = delete;

    // Lets the paused runner go on in the mode (step or run to a breakpoint).
    void Resume(MatchDebugFalg mode);
    void Stop();
    pid_t ProcessId() const { return m_pid; }
    // True once the runner has ended (reaped here); its wait status then.
    bool HasEnded(int* status = nullptr);

private:
    DebugSession() = default;
    void Send(const DebugMessage& message);
    void WatchPauses();
    void ForwardOutput();
    void ReadMessages();

    DebugLaunch m_launch;
    Delivery m_deliver;
    scriv::DebugLinkNames m_names;
    DebugRecord m_record;
    std::unique_ptr<platform::NamedEvent> m_resume;
    std::unique_ptr<platform::NamedEvent> m_paused;
    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_status = 0;
    int m_outputFd = -1;
    int m_sendFd = -1;
    int m_receiveFd = -1;
    std::mutex m_sendMutex;
    std::atomic<bool> m_stopping{false};
    std::thread m_watcher;
    std::thread m_outputReader;
    std::thread m_receiver;
};
