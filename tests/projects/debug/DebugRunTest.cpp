// A debugged run of the real runner (scrivrun --debug) on the example
// project, with this test process in the IDE's place: its two semaphores,
// the commands over the fake shell, and the test thread as the UI thread
// that handles each delivered message.

#include "projects/debug/DebugCommands.h"
#include "projects/debug/DebugLinkFiles.h"

#include "shell/FakeShell.h"
#include "shell/api/CommandIds.h"

#include "platform/ipc/NamedEvent.h"
#include "support/text/Utf8Codec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace CommandId;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t kPaused = 0x464;
constexpr uint32_t kOutput = 0x468;

const std::u16string kFolder = support::FromUtf8(LUMIVARET_EXAMPLES_DIR "/hello-en");
const std::u16string kNumbers = kFolder + u"/numbers.t";

// What the UI thread's queue is in the program.
class MessageQueue {
public:
    DebugSession::Delivery Delivery()
    {
        return [this](DebugMessage message) {
            std::lock_guard lock(m_mutex);
            m_messages.push_back(std::move(message));
            m_ready.notify_all();
        };
    }
    std::optional<DebugMessage> Next(std::chrono::milliseconds timeout = 20s)
    {
        std::unique_lock lock(m_mutex);
        if (!m_ready.wait_for(lock, timeout, [this] { return !m_messages.empty(); }))
            return std::nullopt;
        DebugMessage message = std::move(m_messages.front());
        m_messages.pop_front();
        return message;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<DebugMessage> m_messages;
};

class DebugRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int id : {ID_DEBUG_START, ID_DEBUG_STOP, ID_DEBUG_STEP_OVER, ID_DEBUG_STEP}) {
            CommandRow row;
            row.id = id;
            row.enabled = [](int) { return false; };
            row.keyIgnoresGuard = true;
            shell.commands.Add(std::move(row));
        }
        commands.Register();
        // What the main frame makes at its creation.
        const scriv::DebugLinkNames names = scriv::DebugLinkNamesFor(linkId);
        resume = platform::NamedEvent::Create(names.resume);
        paused = platform::NamedEvent::Create(names.paused);
        ASSERT_TRUE(resume && paused);
        ASSERT_TRUE(std::filesystem::exists(support::ToUtf8(kNumbers)));
    }

    // What a start sets: the run with its breakpoints, busy and running.
    void Begin(std::vector<ScriptBreakpoint> breakpoints, std::u16string function, std::u16string argument)
    {
        DebugLaunch launch{SCRIVRUN_PATH, linkId, kFolder, std::move(function), {std::move(argument)},
                           std::move(breakpoints)};
        std::u16string error;
        auto run = DebugSession::Start(launch, queue.Delivery(), error);
        ASSERT_TRUE(run) << support::ToUtf8(error);
        pid = run->ProcessId();
        commands.BeginRun(std::move(run));
    }

    // Handles messages as the UI thread does until one of the kind came.
    DebugMessage HandleUntil(uint32_t kind)
    {
        for (;;) {
            std::optional<DebugMessage> message = queue.Next();
            if (!message) {
                ADD_FAILURE() << "no message of kind " << kind;
                return {};
            }
            commands.Handle(*message);
            if (message->kind == kind)
                return *message;
        }
    }

    // A pause and its variables: the line, and the list's rows by name.
    int NextPause(std::map<std::u16string, std::u16string>* values = nullptr)
    {
        const DebugMessage pause = HandleUntil(kPaused);
        EXPECT_EQ(pause.text, kNumbers);
        HandleUntil(kDebugVariablesKind);
        if (values) {
            values->clear();
            for (const VariableRow& row : shell.variables.rows)
                (*values)[row.name] = row.value;
        }
        return pause.line;
    }

    std::string linkId = scriv::IdeDebugId(::getpid());
    shelltest::FakeShell shell;
    DebugCommands commands{shell};
    MessageQueue queue;
    std::unique_ptr<platform::NamedEvent> resume;
    std::unique_ptr<platform::NamedEvent> paused;
    pid_t pid = -1;
};

// sumTo(3) of numbers.t: "var total = 0" on line 6, the for loop on 7,
// its if on 8 and "total = total + i" on 11.
TEST_F(DebugRunTest, PausesAtTheBreakpointStepsWithF8AndStopsWithShiftF5)
{
    Begin({{kNumbers, 6}}, u"sumTo", u"3");
    std::map<std::u16string, std::u16string> values;
    EXPECT_EQ(NextPause(&values), 6);
    EXPECT_TRUE(commands.paused);
    EXPECT_EQ(shell.outputRows.back(), u"程序暂停在 6 行 \t文件:" + kNumbers);
    EXPECT_EQ(shell.activatedViews.back(), kNumbers);
    EXPECT_EQ(values[u"n"], u"3");
    EXPECT_EQ(values[u"limit"], u"10");
    EXPECT_EQ(values[u"greeting"], u"\"Hello\"");

    std::vector<int> lines;
    for (int step = 0; step < 4; ++step) {
        ASSERT_TRUE(shell.commands.RunFromKey(ID_DEBUG_STEP));
        EXPECT_FALSE(commands.paused);
        lines.push_back(NextPause(&values));
    }
    EXPECT_EQ(lines, (std::vector<int>{7, 8, 11, 7}));
    EXPECT_EQ(values[u"total"], u"1");
    EXPECT_EQ(values[u"i"], u"1");

    const std::string record = scriv::DebugLinkNamesFor(linkId).record;
    ASSERT_TRUE(shell.commands.RunFromKey(ID_DEBUG_STOP));
    EXPECT_FALSE(shell.busy.load());
    EXPECT_FALSE(commands.debuggeeRunning);
    EXPECT_TRUE(shell.variables.rows.empty());
    // The runner has ended and been reaped, and the record is gone.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    const int fd = ::shm_open(record.c_str(), O_RDONLY, 0);
    EXPECT_LT(fd, 0);
    if (fd >= 0)
        ::close(fd);
}

// F7 runs on to the next breakpoint; after the last one the run ends and
// its result comes as output.
TEST_F(DebugRunTest, StepOverRunsToTheNextBreakpointAndTheResultArrives)
{
    Begin({{kNumbers, 11}}, u"sumTo", u"3");
    std::map<std::u16string, std::u16string> values;
    for (const char16_t* i : {u"1", u"2", u"3"}) {
        EXPECT_EQ(NextPause(&values), 11);
        EXPECT_EQ(values[u"i"], i);
        ASSERT_TRUE(shell.commands.RunFromKey(ID_DEBUG_STEP_OVER));
    }
    const DebugMessage output = HandleUntil(kOutput);
    EXPECT_EQ(output.text, u"6\n");
    EXPECT_EQ(shell.outputRows.back(), u"6");
    shell.commands.RunFromKey(ID_DEBUG_STOP);
}

// Without breakpoints the runner simply runs its function.
TEST_F(DebugRunTest, RunWithoutBreakpointsNeverPauses)
{
    Begin({}, u"fib", u"10");
    const DebugMessage output = HandleUntil(kOutput);
    EXPECT_EQ(output.text, u"55\n");
    EXPECT_FALSE(commands.paused);
    shell.commands.RunFromKey(ID_DEBUG_STOP);
}

// Another local user may make the IDE's semaphores first: the runner does
// not use one that others may write (or that belongs to someone else), says
// so, and runs without pausing.
TEST_F(DebugRunTest, SemaphoresOthersMayWriteAreRefusedAndTheRunGoesOn)
{
    const std::string file = scriv::SemaphoreFilePath(scriv::DebugLinkNamesFor(linkId).resume);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0) << file;
    Begin({{kNumbers, 6}}, u"sumTo", u"3");
    // Its lines, up to the result of sumTo(3).
    std::u16string output;
    for (bool resultCame = false; !resultCame;) {
        const DebugMessage message = HandleUntil(kOutput);
        if (message.kind != kOutput)
            break;
        output += message.text;
        resultCame = output == u"6\n" || output.ends_with(u"\n6\n");
    }
    EXPECT_NE(output.find(u"调试对象不属于当前用户或可被其他用户写入"), std::u16string::npos) << support::ToUtf8(output);
    EXPECT_FALSE(commands.paused);
    shell.commands.RunFromKey(ID_DEBUG_STOP);
}

// A record the IDE did not make (here one that others may write) is left
// as it was, and the run goes on without the debugger.
TEST_F(DebugRunTest, RunnerLeavesAForeignRecordAloneAndRunsWithoutTheDebugger)
{
    const std::string record = scriv::DebugLinkNamesFor(linkId).record;
    ::shm_unlink(record.c_str());
    const int fd = ::shm_open(record.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, sizeof(CMyDebugInfor)), 0);
    ASSERT_EQ(::fchmod(fd, 0666), 0);
    void* view = ::mmap(nullptr, sizeof(CMyDebugInfor), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    ASSERT_NE(view, MAP_FAILED);
    struct Cleanup {
        std::string name;
        void* view;
        ~Cleanup()
        {
            ::munmap(view, sizeof(CMyDebugInfor));
            ::shm_unlink(name.c_str());
        }
    } cleanup{record, view};

    const std::string command =
        std::string(SCRIVRUN_PATH) + " --debug " + linkId + " '" + support::ToUtf8(kFolder) + "' fib 10 2>&1";
    FILE* runner = ::popen(command.c_str(), "r");
    ASSERT_NE(runner, nullptr);
    std::string output;
    char buffer[512];
    while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, runner))
        output.append(buffer, count);
    const int status = ::pclose(runner);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("belongs to another user or others may write it"), std::string::npos) << output;
    EXPECT_NE(output.find("55\n"), std::string::npos) << output;
    EXPECT_EQ(static_cast<const CMyDebugInfor*>(view)->peerProcessId, 0);
}

TEST_F(DebugRunTest, MissingRunnerIsReported)
{
    DebugLaunch launch{"/nonexistent/scrivrun", linkId, kFolder, u"fib", {u"3"}, {}};
    std::u16string error;
    EXPECT_FALSE(DebugSession::Start(launch, queue.Delivery(), error));
    EXPECT_EQ(error, u"无法启动脚本运行程序");
}

TEST_F(DebugRunTest, MissingSemaphoresAreReported)
{
    resume.reset();
    DebugLaunch launch{SCRIVRUN_PATH, linkId, kFolder, u"fib", {u"3"}, {}};
    std::u16string error;
    EXPECT_FALSE(DebugSession::Start(launch, queue.Delivery(), error));
    EXPECT_EQ(error, u"调试事件不存在");
}

// The objects of an IDE that is gone are removed; a live one's stay.
TEST(StaleDebugLinksTest, ObjectsOfDeadIdesAreRemoved)
{
    // A process id that is free: a child that has ended and been reaped.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const scriv::DebugLinkNames dead = scriv::DebugLinkNamesFor(scriv::IdeDebugId(child));
    const scriv::DebugLinkNames alive = scriv::DebugLinkNamesFor(scriv::IdeDebugId(::getppid()));
    auto deadResume = platform::NamedEvent::Create(dead.resume);
    auto deadPaused = platform::NamedEvent::Create(dead.paused);
    auto liveResume = platform::NamedEvent::Create(alive.resume + "x"); // not of the form: kept
    DebugRecord deadRecord;
    ASSERT_TRUE(deadRecord.Create(dead.record, child, MatchDebugBreakPoint, {}));
    ASSERT_TRUE(deadResume && deadPaused && liveResume);

    const std::vector<std::string> removed = RemoveStaleDebugLinks();
    for (const std::string& name : {dead.resume, dead.paused, dead.record})
        EXPECT_NE(std::find(removed.begin(), removed.end(), name), removed.end()) << name;
    EXPECT_FALSE(platform::NamedEvent::Open(dead.resume));
    EXPECT_TRUE(platform::NamedEvent::Open(alive.resume + "x"));
    EXPECT_EQ(std::find(removed.begin(), removed.end(), alive.resume + "x"), removed.end());
}

// The record as the runner reads it.
TEST(DebugRecordTest, RecordHoldsThePeerTheModeAndTheBreakpointsThatFit)
{
    const std::string name = "/FMapdebugrecordtest" + std::to_string(::getpid());
    DebugRecord record;
    const std::u16string tooLong(CMyDebugInfor::kFileNameUnits, u'a');
    ASSERT_TRUE(record.Create(name, 4242, MatchDebugBreakPoint,
                              {{u"/p/a.t", 3}, {tooLong, 4}, {u"/p/b.t", 0}, {u"/p/c.t", 9}}));
    const int fd = ::shm_open(name.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    void* view = ::mmap(nullptr, sizeof(CMyDebugInfor), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    ASSERT_NE(view, MAP_FAILED);
    const auto* shared = static_cast<const CMyDebugInfor*>(view);
    EXPECT_EQ(shared->peerProcessId, 4242);
    EXPECT_EQ(shared->nextMode, MatchDebugBreakPoint);
    EXPECT_EQ(shared->breakPointCount, 2);
    EXPECT_EQ(std::u16string(shared->breakPoints[0].fileName), u"/p/a.t");
    EXPECT_EQ(shared->breakPoints[0].lineNum, 3);
    EXPECT_EQ(std::u16string(shared->breakPoints[1].fileName), u"/p/c.t");
    record.SetNextMode(MatchDebugStep);
    EXPECT_EQ(shared->nextMode, MatchDebugStep);
    // No pause yet: no place.
    EXPECT_FALSE(record.CurrentPlace());
    ::munmap(view, sizeof(CMyDebugInfor));
    record.Remove();
    EXPECT_LT(::shm_open(name.c_str(), O_RDONLY, 0), 0);
}

// The text object is believed only when its header, the record and its
// size agree.
TEST(DebugTextTest, TextIsReadOnlyWhenItsLengthsAgree)
{
    const std::string name = "/FMapdebugtexttest" + std::to_string(::getpid()) + "Text";
    const auto write = [&](uint32_t headerLength, std::size_t size) {
        ::shm_unlink(name.c_str());
        const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
        std::string bytes(size, '\0');
        std::memcpy(bytes.data(), &headerLength, 4);
        if (size >= 12)
            std::memcpy(bytes.data() + 8, "h\0i\0", 4);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    };
    write(4, 12);
    EXPECT_EQ(ReadDebugText(name, 4), std::optional<std::u16string>(u"hi"));
    EXPECT_FALSE(ReadDebugText(name, 2));  // the record says otherwise
    EXPECT_FALSE(ReadDebugText(name, 3));  // odd
    write(8, 12);
    EXPECT_FALSE(ReadDebugText(name, 8));  // more than the object holds
    write(kMaxDebugTextBytes + 2, 12);
    EXPECT_FALSE(ReadDebugText(name, kMaxDebugTextBytes + 2));  // over the cap
    ::shm_unlink(name.c_str());
    EXPECT_FALSE(ReadDebugText(name, 4));  // no object
}

} // namespace
