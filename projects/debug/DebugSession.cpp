/*
 * Runs one debugged script runner as a child process and passes its pauses and output on as
 * DebugMessage frames through a socket pair. Start opens the named events, creates the shared
 * record, the socket pair and an output pipe, spawns the runner with its stdout and stderr on the
 * pipe, and then starts three threads. WatchPauses and ForwardOutput write frames through Send to
 * m_sendFd; ReadMessages decodes m_receiveFd and calls the delivery function. Stop must kill the
 * runner before joining the writers, and shut down the write end before joining the reader,
 * because each thread ends only when its input ends or it sees m_stopping.
 */
#include "projects/debug/DebugSession.h"

#include "shell/api/WindowMessages.h"

#include "support/text/Utf8Codec.h"

#include <cerrno>
#include <chrono>
#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// environ is passed to posix_spawn so that the runner gets this process's environment.
extern char** environ;

namespace {

// The watcher waits at most this long per try, so it sees m_stopping within about 100 ms.
constexpr auto kWaitSlice = std::chrono::milliseconds(100);
constexpr uint32_t kPausedKind = static_cast<uint32_t>(FrameMessage::WM_DEBUG_PAUSED);
constexpr uint32_t kOutputKind = static_cast<uint32_t>(FrameMessage::WM_DEBUG_OUTPUT);
// Runner output is sent in pieces of at most this many bytes.
constexpr std::size_t kOutputPiece = 64 * 1024;

// Resetting the descriptor to -1 makes a repeated close do nothing.
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // With MSG_NOSIGNAL a closed peer gives an error instead of SIGPIPE. A partial send loops
        // on the rest, EINTR retries, and any other failure returns false.
        const ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The end of the last whole UTF-8 sequence in the bytes, so that a piece
// never splits a character.
std::size_t wholeUtf8(std::string_view bytes)
{
    // Steps back over at most four trailing continuation bytes (10xxxxxx) to find the last lead
    // byte.
    std::size_t end = bytes.size();
    std::size_t back = 0;
    while (end > 0 && back < 4 && (static_cast<unsigned char>(bytes[end - 1]) & 0xC0) == 0x80) {
        --end;
        ++back;
    }
    // If the bytes are empty or hold only continuation bytes, there is no better cut, so the whole
    // buffer is kept.
    if (end == 0)
        return bytes.size();
    const auto lead = static_cast<unsigned char>(bytes[end - 1]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Example: the bytes end in E4 B8, a 3-byte lead and one continuation byte. back is 1 and
    // length is 3, and since 2 < 3 the cut falls before E4, so those two bytes wait for the rest
    // of the character.
    return back + 1 >= length ? bytes.size() : end - 1;
}

} // namespace

std::unique_ptr<DebugSession> DebugSession::Start(const DebugLaunch& launch, Delivery deliver, std::u16string& error)
{
    // The constructor is private, so new is used here rather than make_unique.
    std::unique_ptr<DebugSession> session(new DebugSession);
    session->m_launch = launch;
    session->m_deliver = std::move(deliver);
    session->m_names = scriv::DebugLinkNamesFor(launch.linkId);
    session->m_resume = platform::NamedEvent::Open(session->m_names.resume);
    session->m_paused = platform::NamedEvent::Open(session->m_names.paused);
    if (!session->m_resume || !session->m_paused) {
        error = u"调试事件不存在";
        return nullptr;
    }
    // The record gets this process's id, the matcher and the breakpoints before the runner exists
    // to read it.
    if (!session->m_record.Create(session->m_names.record, static_cast<int32_t>(::getpid()), MatchDebugBreakPoint,
                                  launch.breakpoints)) {
        error = u"调试共享内存创建失败";
        return nullptr;
    }
    int sockets[2];
    // Both ends stay in this process; SOCK_CLOEXEC keeps them out of the runner.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        error = u"调试通道创建失败";
        return nullptr;
    }
    // If a later step fails, the returned null releases the session, and the destructor's Stop
    // closes these descriptors.
    session->m_receiveFd = sockets[0];
    session->m_sendFd = sockets[1];

    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        error = u"调试通道创建失败";
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    const std::string folder = support::ToUtf8(launch.sourceFolder);
    const std::string function = support::ToUtf8(launch.function);
    // The vector is executed directly with no shell, so no argument is reinterpreted. word.data()
    // points into words, which outlives the spawn call.
    std::vector<std::string> words{launch.runnerPath, "--debug", launch.linkId, folder, function};
    for (const std::u16string& argument : launch.arguments)
        words.push_back(support::ToUtf8(argument));
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, launch.runnerPath.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(output[0]);
        error = u"无法启动脚本运行程序";
        return nullptr;
    }
    session->m_pid = pid;
    session->m_outputFd = output[0];
    // The threads hold a raw pointer to the session; Stop, which the destructor also runs, joins
    // them first.
    session->m_receiver = std::thread([s = session.get()] { s->ReadMessages(); });
    session->m_watcher = std::thread([s = session.get()] { s->WatchPauses(); });
    session->m_outputReader = std::thread([s = session.get()] { s->ForwardOutput(); });
    return session;
}

DebugSession::~DebugSession()
{
    Stop();
}

void DebugSession::Resume(MatchDebugFalg mode)
{
    // The mode is stored before the event is set, so the runner reads the new mode when it wakes.
    m_record.SetNextMode(mode);
    if (m_resume)
        m_resume->Set();
}

bool DebugSession::HasEnded(int* status)
{
    // This poll never blocks. After reaping, the stored status is returned, and waitpid is not
    // called again on the freed pid.
    if (m_pid > 0 && !m_reaped) {
        int result = 0;
        if (::waitpid(m_pid, &result, WNOHANG) == m_pid) {
            m_reaped = true;
            m_status = result;
        }
    }
    if (status)
        *status = m_status;
    return m_reaped;
}

void DebugSession::Stop()
{
    // exchange lets only the first call run, so an explicit Stop followed by the destructor stops
    // only once.
    if (m_stopping.exchange(true))
        return;
    if (m_pid > 0 && !m_reaped) {
        ::kill(m_pid, SIGKILL);
        int result = 0;
        while (::waitpid(m_pid, &result, 0) < 0 && errno == EINTR) {
        }
        m_reaped = true;
        m_status = result;
    }
    // The watcher stops within one wait slice, and the output reader stops at end of file, since
    // the runner is dead.
    if (m_watcher.joinable())
        m_watcher.join();
    if (m_outputReader.joinable())
        m_outputReader.join();
    // The receiver ends at the end of the stream.
    if (m_sendFd >= 0)
        ::shutdown(m_sendFd, SHUT_WR);
    if (m_receiver.joinable())
        m_receiver.join();
    closeFd(m_sendFd);
    closeFd(m_receiveFd);
    closeFd(m_outputFd);
    m_record.Remove();
}

void DebugSession::Send(const DebugMessage& message)
{
    const std::string frame = EncodeDebugMessage(message);
    if (frame.empty())
        return;
    // The two writer threads share the socket, and the lock keeps their frames from interleaving.
    // A send failure is ignored.
    std::lock_guard lock(m_sendMutex);
    writeAll(m_sendFd, frame);
}

void DebugSession::WatchPauses()
{
    while (!m_stopping.load()) {
        if (!m_paused->Wait(kWaitSlice))
            continue;
        const std::optional<DebugPlace> place = m_record.CurrentPlace();
        if (!place)
            continue;
        // The pause frame goes out before its variables. A place or text that fails validation is
        // dropped by Send with no message.
        Send({kPausedKind, place->line, place->file});
        const std::optional<std::u16string> text = ReadDebugText(m_names.text, m_record.TextLength());
        if (text)
            Send({kDebugVariablesKind, 0, *text});
    }
}

void DebugSession::ForwardOutput()
{
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(m_outputFd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(count));
        // Everything up to the last newline is sent, and a partial line after it stays in pending.
        const std::size_t lineEnd = pending.rfind('\n');
        if (lineEnd != std::string::npos || pending.size() >= kOutputPiece) {
            // Example: 65536 bytes arrive with no newline. The cut falls at the last whole UTF-8
            // character, so FromUtf8 never sees a split sequence.
            const std::size_t end = lineEnd != std::string::npos ? lineEnd + 1 : wholeUtf8(pending);
            Send({kOutputKind, 0, support::FromUtf8(std::string_view(pending).substr(0, end))});
            pending.erase(0, end);
        }
    }
    // At end of file, the remainder is sent even without a trailing newline.
    if (!pending.empty())
        Send({kOutputKind, 0, support::FromUtf8(pending)});
}

void DebugSession::ReadMessages()
{
    DebugMessageDecoder decoder;
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::recv(m_receiveFd, buffer, sizeof buffer, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        // Messages are delivered on this thread, in stream order. After a bad header the decoder
        // returns nothing, but the loop still drains the socket.
        for (DebugMessage& message : decoder.Feed(std::string_view(buffer, static_cast<std::size_t>(count))))
            m_deliver(std::move(message));
        // After a bad frame the rest is read and dropped, so that no
        // writer blocks on a full socket.
    }
}
