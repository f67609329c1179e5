// The debugger link, with the test playing the IDE: it creates the two
// semaphores and the record as the IDE and the runner host would, runs a
// script on a thread and watches it pause.

#include "ProgramFixture.h"
#include "runtime/DebugHook.h"

#include <scrivcore/CMyDebugManager.h>
#include <scrivcore/GlobalRunTime.h>
#include <scrivcore/MyBreakPointInfo.h>
#include <scrivcore/StringHash.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Every field of the pause text ends with kSep; kMark opens and closes the entry list of an array.
const std::u16string kSep = u"\u00A5\u00A6";
const std::u16string kMark = u"\u00A9\u00AA";

std::u16string u16(const std::string& text)
{
    return TString::fromUtf8(text);
}

// One int variable as the pause text shows it.
std::u16string intItem(const char16_t* name, int value)
{
    // For example intItem(u"i", 2) gives "i", kSep, the int type name, kSep, "2", kSep: the exact
    // item one int variable adds.
    return name + kSep + u"整型" + kSep + u16(std::to_string(value)) + kSep;
}

std::string utf8(std::u16string_view text)
{
    return TString::toUtf8(text);
}

// The bytes of a text as the IDE reads them: UTF-16LE.
std::vector<uint8_t> littleEndian(std::u16string_view text)
{
    // Low byte first for each UTF-16 unit, for example u'a' (0x0061) gives 0x61 then 0x00; a
    // surrogate pair is two units and is split the same way.
    std::vector<uint8_t> bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

// Messages the link reports, kept instead of going to stderr.
std::mutex reportsMutex;
// Filled by keepReport on the script thread while the test thread reads it, so both sides lock
// reportsMutex.
std::vector<std::u16string> reports;

void keepReport(const char16_t* message)
{
    std::lock_guard lock(reportsMutex);
    reports.emplace_back(message);
}

// Hands back the messages gathered so far and leaves the list empty, so each check sees only the
// reports made since the last call.
std::vector<std::u16string> takeReports()
{
    std::lock_guard lock(reportsMutex);
    return std::exchange(reports, {});
}

bool anyReportContains(const std::vector<std::u16string>& messages, std::u16string_view part)
{
    for (const std::u16string& message : messages) {
        if (message.find(part) != std::u16string::npos)
            return true;
    }
    return false;
}

// A compiled script run on its own thread: global definitions, then the
// function. The destructor makes sure the thread ends.
class ScriptRun {
public:
    // The future is taken before the thread starts so finishedWithin() and outcome() always have
    // something to wait on; the thread uses this, so the object must stay in place, which the
    // unique_ptr from start() ensures.
    ScriptRun(std::unique_ptr<testprogram::Compiled> compiled, std::u16string function)
        : compiled_(std::move(compiled)), function_(std::move(function))
    {
        done_ = finished_.get_future();
        thread_ = std::thread([this] { run(); });
    }
    // A run that has not ended is taken to be held in a pause; the stop request releases it so
    // join can return, and clearing it afterwards keeps later runs from stopping at once.
    ~ScriptRun()
    {
        if (!finishedWithin(0ms)) {
            // A pause nobody releases: the stop request lets it go.
            GlobalRunTime::setStop(true);
            thread_.join();
            GlobalRunTime::setStop(false);
        } else {
            thread_.join();
        }
    }

    bool finishedWithin(std::chrono::milliseconds timeout)
    {
        // With 0ms this only polls, as the destructor does.
        return done_.wait_for(timeout) == std::future_status::ready;
    }
    // The result's text or "error: ..."; waits for the end.
    std::string outcome()
    {
        done_.wait();
        return outcome_;
    }
    int32_t threadId() const { return threadId_.load(); }

private:
    // The thread id is stored first so a test can compare it with the debugger's current thread;
    // global definitions run before the function; any MyException becomes "error: ..." instead of
    // ending the thread.
    void run()
    {
        threadId_ = CMyDebugManager::getCurrentThreadID();
        try {
            compiled_->program->initialGlobalVar();
            TValue result;
            if (!compiled_->program->execute(function_.c_str(), &result))
                outcome_ = "no function";
            else
                outcome_ = utf8(StringHash::elementText(result));
        } catch (const MyException& error) {
            outcome_ = "error: " + utf8(error.getMessage());
        }
        // Set only after outcome_ is written, so a thread returning from the future's wait reads
        // the finished text.
        finished_.set_value();
    }

    std::unique_ptr<testprogram::Compiled> compiled_;
    std::u16string function_;
    std::string outcome_;
    // Atomic because the script thread writes it while the test thread may read it.
    std::atomic<int32_t> threadId_{0};
    std::promise<void> finished_;
    std::future<void> done_;
    std::thread thread_;
};

// A VisibleVariables made by hand, for values a script cannot make.
class ListedVariables : public scriv::VisibleVariables {
public:
    TValue& add(const std::u16string& name)
    {
        // Each value sits behind its own unique_ptr, so the reference handed back stays valid when
        // later calls grow the vector.
        variables_.emplace_back(name, std::make_unique<TValue>());
        return *variables_.back().second;
    }
    void forEach(const Visitor& visit) const override
    {
        // Visits in the order of add, which is the order the variable text shows.
        for (const auto& [name, value] : variables_)
            visit(name, *value);
    }

private:
    std::vector<std::pair<std::u16string, std::unique_ptr<TValue>>> variables_;
};

// The IDE's side of the link and the runner host's record.
class DebuggerLinkTest : public ::testing::Test {
protected:
    // The pid and a counter keep names apart between processes and between tests; the semaphores
    // and a record of exactly sizeof(CMyDebugInfor) are made first, as the IDE would, then the
    // source folder, and reports from earlier tests are dropped.
    void SetUp() override
    {
        static int serial = 0;
        id_ = "dbgtest" + std::to_string(::getpid()) + "_" + std::to_string(++serial);
        resume_ = createSemaphore(names().resume);
        paused_ = createSemaphore(names().paused);
        ASSERT_NE(resume_, nullptr);
        ASSERT_NE(paused_, nullptr);
        ASSERT_TRUE(createRecord(sizeof(CMyDebugInfor)));

        // mkdtemp rewrites the trailing XXXXXX in place, which is why folder's own buffer is
        // passed.
        std::string folder = (std::filesystem::temp_directory_path() / "scrivdebugXXXXXX").string();
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        folder_ = folder;
        CMyDebugManager::fDebugCurrentThreadID = 0;
        CMyDebugManager::setReportFunction(keepReport);
        takeReports();
    }

    void TearDown() override
    {
        // The engine's link is closed first, then the names are unlinked and this process's
        // handles closed, and the record and folder removed.
        CMyDebugManager::cleanUp();
        CMyDebugManager::setReportFunction(nullptr);
        for (const std::string& name : {names().resume, names().paused})
            ::sem_unlink(name.c_str());
        if (resume_)
            ::sem_close(resume_);
        if (paused_)
            ::sem_close(paused_);
        removeRecord();
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }

    scriv::DebugLinkNames names() const { return scriv::DebugLinkNamesFor(id_); }

    // A leftover with the same name is unlinked first so that O_EXCL makes a fresh semaphore at 0,
    // owned by this user with mode 0600; failure gives null for the ASSERTs in SetUp.
    static sem_t* createSemaphore(const std::string& name)
    {
        ::sem_unlink(name.c_str());
        sem_t* semaphore = ::sem_open(name.c_str(), O_CREAT | O_EXCL, 0600, 0);
        return semaphore == SEM_FAILED ? nullptr : semaphore;
    }

    // Only a record big enough for CMyDebugInfor stays mapped in record_; a smaller one is
    // unmapped at once but left in place for the engine to find, which the short-record case
    // needs.
    bool createRecord(std::size_t size)
    {
        removeRecord();
        const std::string name = names().record;
        const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return false;
        const bool sized = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
        void* view = sized ? ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
        ::close(fd);
        if (view == MAP_FAILED)
            return false;
        recordSize_ = size;
        if (size >= sizeof(CMyDebugInfor))
            record_ = static_cast<CMyDebugInfor*>(view);
        else
            ::munmap(view, size);
        return true;
    }

    void removeRecord()
    {
        // Unlinking a name that does not exist just fails, so this is also called before any
        // record was made.
        if (record_)
            ::munmap(record_, recordSize_);
        record_ = nullptr;
        ::shm_unlink(names().record.c_str());
    }

    // setDebugStyle, then the id, then initialize: what a host does.
    void openLink(MatchDebugFalg mode)
    {
        CMyDebugManager::setDebugStyle(mode);
        ASSERT_TRUE(CMyDebugManager::setDebugId(u16(id_).c_str()));
        CMyDebugManager::initialize();
        // Asserted so that a test never goes on to set breakpoints against a closed link.
        ASSERT_TRUE(CMyDebugManager::isOpen());
    }

    void setBreakPoint(int32_t slot, const std::string& file, int32_t line)
    {
        // The name is zeroed before the copy so a shorter path leaves no tail of an earlier one
        // and stays terminated; callers pass paths that fit fileName.
        CMyDebugInfor::BreakPoint& entry = record_->breakPoints[slot];
        std::memset(entry.fileName, 0, sizeof entry.fileName);
        const std::u16string path = u16(file);
        std::memcpy(entry.fileName, path.data(), path.size() * sizeof(char16_t));
        entry.lineNum = line;
    }
    // Stored through atomic_ref because the engine's thread reads the count while the script runs.
    void setBreakPointCount(int32_t count) { std::atomic_ref<int32_t>(record_->breakPointCount).store(count); }

    // Writes the source where the engine looks for it (a file that is not
    // on disk never pauses); the build compiles it under that path.
    testprogram::SourceFile writeSource(const std::string& relative, const std::string& text)
    {
        // The source is written under the temporary folder, and the returned SourceFile carries
        // that path for both the build and the breakpoints.
        const std::filesystem::path path = std::filesystem::path(folder_) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return {path.string(), text};
    }
    std::unique_ptr<ScriptRun> start(const std::vector<testprogram::SourceFile>& files,
                                     const std::u16string& function = u"main")
    {
        // A compile error is reported but the run still starts, so the test fails with the
        // compiler's text in view.
        auto compiled = testprogram::compile(files);
        EXPECT_EQ(compiled->error, "");
        return std::make_unique<ScriptRun>(std::move(compiled), function);
    }

    bool waitForPause(std::chrono::milliseconds timeout = 5000ms)
    {
        // sem_timedwait needs an absolute CLOCK_REALTIME time; for example now at nanoseconds
        // 700000000 and a timeout of 1500ms give tv_sec + 1 and 1200000000, carried to tv_sec + 2
        // and 200000000.
        timespec deadline{};
        ::clock_gettime(CLOCK_REALTIME, &deadline);
        deadline.tv_sec += static_cast<time_t>(timeout.count() / 1000);
        deadline.tv_nsec += static_cast<long>(timeout.count() % 1000) * 1'000'000;
        if (deadline.tv_nsec >= 1'000'000'000) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1'000'000'000;
        }
        // An interrupted wait is retried with the same deadline; a timeout or any other error
        // means no pause came.
        while (::sem_timedwait(paused_, &deadline) != 0) {
            if (errno != EINTR)
                return false;
        }
        return true;
    }
    // Takes a pending post without waiting; true means the engine signalled a pause the test had
    // not waited for.
    bool pausedSinceLastLook() { return ::sem_trywait(paused_) == 0; }

    // Waits for each pause in turn, checks its line and variable text and
    // lets the run go on to the next breakpoint.
    void expectPauses(const std::vector<std::pair<int32_t, std::u16string>>& pauses)
    {
        // An ASSERT here leaves only this helper, so callers check HasFatalFailure before going
        // on.
        for (const auto& [line, text] : pauses) {
            ASSERT_TRUE(waitForPause());
            EXPECT_EQ(pausedLine(), line);
            EXPECT_EQ(utf8(pausedText()), utf8(text));
            resume(MatchDebugBreakPoint);
        }
    }
    void resume(MatchDebugFalg nextMode)
    {
        // The mode is stored before the post so the engine, woken by resume_, reads the mode the
        // test chose.
        std::atomic_ref<int32_t>(record_->nextMode).store(nextMode);
        ::sem_post(resume_);
    }

    // Read straight from the shared record; they describe the current pause only while the script
    // is held.
    std::string pausedFile() const { return utf8(record_->currentFile); }
    int32_t pausedLine() const { return record_->currentLine; }

    // The variable text as the IDE reads it: the text object mapped
    // afresh, its length checked against the record.
    std::vector<uint8_t> pausedTextBytes(uint32_t* pauseNumber = nullptr)
    {
        // The text object is mapped read-only at its size from fstat, since the engine may have
        // grown it; the record's offset must be right after the header, both lengths must agree,
        // and bytes are copied only when header plus text fit in the object.
        const int fd = ::shm_open(names().text.c_str(), O_RDONLY, 0);
        if (fd < 0) {
            ADD_FAILURE() << "no text object";
            return {};
        }
        struct stat status {};
        ::fstat(fd, &status);
        const std::size_t size = static_cast<std::size_t>(status.st_size);
        void* view = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
        ::close(fd);
        if (view == MAP_FAILED || size < sizeof(CMyDebugTextHeader)) {
            ADD_FAILURE() << "text object cannot be read";
            return {};
        }
        CMyDebugTextHeader header{};
        std::memcpy(&header, view, sizeof header);
        EXPECT_EQ(record_->textOffset, sizeof(CMyDebugTextHeader));
        EXPECT_EQ(record_->textLength, header.textLength);
        EXPECT_LE(sizeof header + header.textLength, size);
        std::vector<uint8_t> bytes;
        if (sizeof header + header.textLength <= size) {
            const auto* text = static_cast<const uint8_t*>(view) + record_->textOffset;
            bytes.assign(text, text + header.textLength);
        }
        // The header's pause number lets a test tell one pause's text from the next.
        if (pauseNumber)
            *pauseNumber = header.pauseNumber;
        ::munmap(view, size);
        return bytes;
    }
    std::u16string pausedText()
    {
        const std::vector<uint8_t> bytes = pausedTextBytes();
        std::u16string text;
        // Rebuilds each unit from two little-endian bytes; a trailing odd byte is dropped.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
        return text;
    }

    std::string id_;
    std::string folder_;
    sem_t* resume_ = nullptr;
    sem_t* paused_ = nullptr;
    CMyDebugInfor* record_ = nullptr;
    std::size_t recordSize_ = 0;
};

const char* const kSmallScript = "function main()\n"
                                 "  var x = 1\n"
                                 "  return x\n"
                                 "end\n";

// --- a debugging session -------------------------------------------------------------

TEST_F(DebuggerLinkTest, PausesAtBreakpointShowsVariablesStepsAndReleases)
{
    const auto source = writeSource("main.t", "var n = 3\n"
                                              "function main()\n"
                                              "  var a = array(\"x\" = 1, \"hi\")\n"
                                              "  var b = true\n"
                                              "  return n\n"
                                              "end\n");
    openLink(MatchDebugBreakPoint);
    setBreakPoint(0, source.path, 4);
    setBreakPointCount(1);
    auto run = start({source});

    ASSERT_TRUE(waitForPause());
    EXPECT_EQ(pausedFile(), source.path);
    EXPECT_EQ(pausedLine(), 4);
    // A global integer n holding 3 and a local array a holding 1 under "x"
    // and "hi" under the automatic key 0.
    const std::u16string example = u"n" + kSep + u"整型" + kSep + u"3" + kSep + u"a" + kSep + u"数组" + kSep + kMark +
                                   u"a[\"x\"]=1" + kSep + u"a[\"0\"]=\"hi\"" + kSep + kMark;
    // The exact bytes fix the order: globals first, then locals, and the array's entries between
    // two kMarks, the automatic key 0 for "hi" after "x".
    EXPECT_EQ(pausedTextBytes(), littleEndian(example));
    // The debugger's current thread is the script's thread, recorded by ScriptRun::run.
    EXPECT_EQ(CMyDebugManager::fDebugCurrentThreadID.load(), static_cast<uint32_t>(run->threadId()));
    // No end within 150ms shows the script's thread is held in the pause.
    EXPECT_FALSE(run->finishedWithin(150ms)) << "the script runs on while paused";

    resume(MatchDebugStep);
    ASSERT_TRUE(waitForPause());
    EXPECT_EQ(pausedFile(), source.path);
    EXPECT_EQ(pausedLine(), 5);
    EXPECT_EQ(pausedText(), example + u"b" + kSep + u"逻辑型" + kSep + u"true" + kSep);

    // The step out of main finds no further statement, so the run ends and no pause is left
    // pending.
    resume(MatchDebugStep);
    EXPECT_EQ(run->outcome(), "3");
    EXPECT_FALSE(pausedSinceLastLook());
}

TEST_F(DebuggerLinkTest, NextModeZeroTurnsTheLinkOff)
{
    const auto source = writeSource("main.t", "function main()\n"
                                              "  var total = 0\n"
                                              "  for (var i = 0; i < 5; i++)\n"
                                              "    total = total + i\n"
                                              "  end\n"
                                              "  return total\n"
                                              "end\n");
    openLink(MatchDebugBreakPoint);
    setBreakPoint(0, source.path, 4);
    setBreakPointCount(1);
    auto run = start({source});
    ASSERT_TRUE(waitForPause());
    EXPECT_EQ(pausedLine(), 4);
    resume(MatchDebugOff);
    EXPECT_EQ(run->outcome(), "10");
    EXPECT_FALSE(pausedSinceLastLook()) << "the breakpoint is passed four more times without a pause";
    EXPECT_EQ(CMyDebugManager::getDebugStyle(), MatchDebugOff);
}

// No case pauses, and the style stays at MatchDebugBreakPoint, so a breakpoint that matches
// nothing is not an error: counts of 0 or below mean no entries, paths match case sensitively, an
// "end" line holds no statement, and a file absent from disk never pauses.
TEST_F(DebuggerLinkTest, BreakpointsThatDoNotMatchNeverPause)
{
    const auto onDisk = writeSource("main.t", kSmallScript);
    const testprogram::SourceFile notOnDisk{folder_ + "/absent.t", kSmallScript};
    const std::string upperCased = folder_ + "/MAIN.t";
    struct Case {
        const char* what;
        const testprogram::SourceFile* source;
        std::string breakPointFile;
        int32_t line;
        int32_t count;
    } cases[] = {
        {"count 0", &onDisk, onDisk.path, 2, 0},
        {"negative count", &onDisk, onDisk.path, 2, -4},
        {"letter case differs", &onDisk, upperCased, 2, 1},
        {"line without a statement", &onDisk, onDisk.path, 4, 1},
        {"file not on disk", &notOnDisk, notOnDisk.path, 2, 1},
    };
    openLink(MatchDebugBreakPoint);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setBreakPoint(0, c.breakPointFile, c.line);
        setBreakPointCount(c.count);
        auto run = start({*c.source});
        // Waiting for the end rather than a pause means a wrong pause fails here; the ScriptRun
        // destructor then releases it with the stop request.
        ASSERT_TRUE(run->finishedWithin(5000ms));
        EXPECT_EQ(run->outcome(), "1");
        EXPECT_FALSE(pausedSinceLastLook());
        EXPECT_EQ(CMyDebugManager::getDebugStyle(), MatchDebugBreakPoint);
    }
}

// Step mode steps only after a breakpoint pause; started in it with no breakpoint, the script runs
// to its end.
TEST_F(DebuggerLinkTest, StepModeBeforeAnyBreakpointPauseNeverPauses)
{
    const auto source = writeSource("main.t", kSmallScript);
    openLink(MatchDebugStep);
    auto run = start({source});
    ASSERT_TRUE(run->finishedWithin(5000ms));
    EXPECT_EQ(run->outcome(), "1");
    EXPECT_FALSE(pausedSinceLastLook());
}

TEST_F(DebuggerLinkTest, LoopsPauseAtTheirHeadOnEveryPass)
{
    const auto source = writeSource("main.t", "function main()\n"
                                              "  var i = 0\n"
                                              "  while (i < 2)\n"
                                              "    i++\n"
                                              "  end\n"
                                              "  for (var j = 0; j < 2; j++)\n"
                                              "    i++\n"
                                              "  end\n"
                                              "  return i\n"
                                              "end\n");
    openLink(MatchDebugBreakPoint);
    setBreakPoint(0, source.path, 3);
    setBreakPoint(1, source.path, 6);
    setBreakPointCount(2);
    auto run = start({source});

    // The while pauses before its first test and before every further
    // test; the for before its initialisation and before every step.
    const std::vector<std::pair<int32_t, std::u16string>> expected = {
        {3, intItem(u"i", 0)},
        {3, intItem(u"i", 1)},
        {3, intItem(u"i", 2)},
        {6, intItem(u"i", 2)},
        {6, intItem(u"i", 3) + intItem(u"j", 0)},
        {6, intItem(u"i", 4) + intItem(u"j", 1)},
    };
    // The while pauses with i at 0, 1 and 2, the last before its failing test; the for pauses
    // before its initialisation (i 2, no j yet) and before the steps to j 1 and 2; the test that
    // fails at j 2 brings no pause, and i ends at 4.
    expectPauses(expected);
    // Stops here after a fatal failure in expectPauses, whose ASSERT left only the helper.
    if (HasFatalFailure())
        return;
    EXPECT_EQ(run->outcome(), "4");
    EXPECT_FALSE(pausedSinceLastLook());
}

// A branch that holds only a return pauses at that return, as any
// statement does.
TEST_F(DebuggerLinkTest, BranchesThatOnlyReturnPauseAtTheirReturn)
{
    const auto source = writeSource("main.t", "function main()\n"
                                              "  return pick(1) + pick(5)\n"
                                              "end\n"
                                              "function pick(n)\n"
                                              "  if (n < 2)\n"
                                              "    return n\n"
                                              "  end\n"
                                              "  return n * 2\n"
                                              "end\n");
    openLink(MatchDebugBreakPoint);
    setBreakPoint(0, source.path, 6);
    setBreakPoint(1, source.path, 8);
    setBreakPointCount(2);
    auto run = start({source});

    const std::vector<std::pair<int32_t, std::u16string>> expected = {{6, intItem(u"n", 1)}, {8, intItem(u"n", 5)}};
    expectPauses(expected);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(run->outcome(), "11");
    EXPECT_FALSE(pausedSinceLastLook());
}

// A function whose body is only a return of a number from its parameters
// pauses at that return with its parameters in view, each call.
TEST_F(DebuggerLinkTest, LoneNumberReturnsPauseAtTheirReturn)
{
    const auto source = writeSource("main.t", "function main()\n"
                                              "  var a = 2\n"
                                              "  return mix(a, 3) + mix(4, a)\n"
                                              "end\n"
                                              "function mix(x, y)\n"
                                              "  return x * 10 + y\n"
                                              "end\n");
    openLink(MatchDebugBreakPoint);
    setBreakPoint(0, source.path, 6);
    setBreakPointCount(1);
    auto run = start({source});

    expectPauses({{6, intItem(u"x", 2) + intItem(u"y", 3)}, {6, intItem(u"x", 4) + intItem(u"y", 2)}});
    if (HasFatalFailure())
        return;
    EXPECT_EQ(run->outcome(), "65");
    EXPECT_FALSE(pausedSinceLastLook());
}

// A function made only of guarded number returns runs the usual way under
// the debugger: it pauses at the branch's return in every call, each with
// that call's own parameter.
TEST_F(DebuggerLinkTest, GuardedNumberReturnsPauseInEveryCall)
{
    const auto source = writeSource("main.t", "function main()\n"
                                              "  return fib(3)\n"
                                              "end\n"
                                              "function fib(n)\n"
                                              "  if (n < 2)\n"
                                              "    return n\n"
                                              "  end\n"
                                              "  return fib(n - 1) + fib(n - 2)\n"
                                              "end\n");
    openLink(MatchDebugBreakPoint);
    setBreakPoint(0, source.path, 6);
    setBreakPointCount(1);
    auto run = start({source});

    // fib(3) calls fib(2), which calls fib(1) and fib(0); then fib(1).
    expectPauses({{6, intItem(u"n", 1)}, {6, intItem(u"n", 0)}, {6, intItem(u"n", 1)}});
    if (HasFatalFailure())
        return;
    EXPECT_EQ(run->outcome(), "2");
    EXPECT_FALSE(pausedSinceLastLook());
}

TEST_F(DebuggerLinkTest, EachPauseReplacesTheTextOfTheLast)
{
    const auto source = writeSource("main.t", "function main()\n"
                                              "  var s = \"0123456789\"\n"
                                              "  for (var k = 0; k < 9; k++)\n"
                                              "    s = s & s\n"
                                              "  end\n"
                                              "  var t = \"y\"\n"
                                              "  s = \"x\"\n"
                                              "  return t\n"
                                              "end\n");
    openLink(MatchDebugBreakPoint);
    setBreakPoint(0, source.path, 6);
    setBreakPoint(1, source.path, 8);
    setBreakPointCount(2);
    auto run = start({source});

    // The first text outgrows the text object's first size.
    std::u16string longText;
    // Nine doublings of 10 units give 10 * 2^9 = 5120 units, the same as 512 copies; at 2 bytes
    // each this exceeds the 4096 checked below.
    for (int i = 0; i < 512; ++i)
        longText += u"0123456789";
    ASSERT_TRUE(waitForPause());
    uint32_t firstPause = 0;
    const std::vector<uint8_t> first = pausedTextBytes(&firstPause);
    EXPECT_EQ(first, littleEndian(u"s" + kSep + u"字符串" + kSep + u"\"" + longText + u"\"" + kSep));
    EXPECT_GT(first.size(), 4096u);
    resume(MatchDebugBreakPoint);

    ASSERT_TRUE(waitForPause());
    uint32_t secondPause = 0;
    const std::u16string shortText = u"s" + kSep + u"字符串" + kSep + u"\"x\"" + kSep + u"t" + kSep + u"字符串" +
                                     kSep + u"\"y\"" + kSep;
    EXPECT_EQ(pausedTextBytes(&secondPause), littleEndian(shortText));
    // The record, the header and fDebugBuf all give the new text's length, not the object's grown
    // size.
    EXPECT_EQ(record_->textLength, shortText.size() * 2);
    EXPECT_EQ(CMyDebugManager::fDebugBuf.size(), shortText.size() * 2);
    // The pause number rises by one from each pause to the next.
    EXPECT_EQ(secondPause, firstPause + 1);
    resume(MatchDebugOff);
    // A string result's element text keeps its quotes.
    EXPECT_EQ(run->outcome(), "\"y\"");
}

// --- ids, records and peers that cannot be trusted ---------------------------------------

TEST_F(DebuggerLinkTest, IdsThatCannotNameTheLinkLeaveItOff)
{
    // 28 units is too long while 27 is accepted below; an empty id, a slash, a newline and a lone
    // surrogate at the end or in the middle are refused as well.
    const std::u16string ids[] = {
        std::u16string(28, u'a'),
        u"",
        u"debuger/123",
        u"debuger\n123",
        std::u16string(u"debuger") + char16_t(0xD800),
        std::u16string(u"debuger") + char16_t(0xDC00) + u"1",
    };
    for (const std::u16string& id : ids) {
        SCOPED_TRACE(utf8(id));
        // Each refused id leaves the id empty, so initialize fails with the map-open report and
        // turns the style off.
        EXPECT_FALSE(CMyDebugManager::setDebugId(id.c_str()));
        EXPECT_EQ(CMyDebugManager::getDebugId(), u"");
        CMyDebugManager::setDebugStyle(MatchDebugBreakPoint);
        CMyDebugManager::initialize();
        EXPECT_FALSE(CMyDebugManager::isOpen());
        EXPECT_EQ(CMyDebugManager::getDebugStyle(), MatchDebugOff);
        EXPECT_TRUE(anyReportContains(takeReports(), u"调试映射内存打开报错"));
    }
    EXPECT_FALSE(CMyDebugManager::setDebugId(nullptr));
    // 27 units is the longest id accepted, and CJK letters are allowed.
    EXPECT_TRUE(CMyDebugManager::setDebugId(std::u16string(27, u'a').c_str()));
    EXPECT_TRUE(CMyDebugManager::setDebugId(u"调试debuger1"));
}

TEST_F(DebuggerLinkTest, MissingOrShortRecordLeavesTheLinkOff)
{
    const auto source = writeSource("main.t", kSmallScript);
    // Without a record, and with one of 100 bytes, the link stays closed, with no semaphore
    // handle, the style off and the map-open report.
    for (const bool shortRecord : {false, true}) {
        SCOPED_TRACE(shortRecord ? "record too small" : "no record");
        if (shortRecord)
            ASSERT_TRUE(createRecord(100));
        else
            removeRecord();
        CMyDebugManager::setDebugStyle(MatchDebugBreakPoint);
        ASSERT_TRUE(CMyDebugManager::setDebugId(u16(id_).c_str()));
        CMyDebugManager::initialize();
        EXPECT_FALSE(CMyDebugManager::isOpen());
        EXPECT_EQ(CMyDebugManager::fLibEventHandle, nullptr);
        EXPECT_EQ(CMyDebugManager::getDebugStyle(), MatchDebugOff);
        EXPECT_TRUE(anyReportContains(takeReports(), u"调试映射内存打开报错"));

        // A host that sets a mode anyway: the hook finds no record and
        // switches itself off.
        CMyDebugManager::setDebugStyle(MatchDebugBreakPoint);
        // The style was set back on after initialize turned it off; the run still returns 1 and
        // the hook turns the style off again.
        auto run = start({source});
        ASSERT_TRUE(run->finishedWithin(5000ms));
        EXPECT_EQ(run->outcome(), "1");
        EXPECT_EQ(CMyDebugManager::getDebugStyle(), MatchDebugOff);
    }
}

// Another local user may make the link's objects before the IDE does: an
// object of another user, or one that others may write, is not used, and
// the run goes on without the debugger.
TEST_F(DebuggerLinkTest, ObjectsOfAnotherUserOrWritableByOthersLeaveTheLinkOff)
{
    const auto source = writeSource("main.t", kSmallScript);
    // The record's name begins with "/", dropped to give its file under /dev/shm, where Linux
    // keeps POSIX shared memory.
    const std::string recordFile = "/dev/shm/" + names().record.substr(1);
    struct Case {
        std::string object; // the name the report gives
        std::string file;
        bool otherOwner;    // else writable by others
    };
    std::vector<Case> cases;
    for (const bool otherOwner : {false, true}) {
        // Only the superuser can give a file away.
        if (otherOwner && ::geteuid() != 0)
            continue;
        cases.push_back({names().resume, scriv::SemaphoreFilePath(names().resume), otherOwner});
        cases.push_back({names().paused, scriv::SemaphoreFilePath(names().paused), otherOwner});
        cases.push_back({names().record, recordFile, otherOwner});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + (c.otherOwner ? " of another user" : " writable by others"));
        // chmod 0622 adds write access for group and others; chown gives the file away, which only
        // the superuser may do.
        const int changed = c.otherOwner ? ::chown(c.file.c_str(), 65534, 65534) : ::chmod(c.file.c_str(), 0622);
        ASSERT_EQ(changed, 0) << std::strerror(errno);
        CMyDebugManager::setDebugStyle(MatchDebugBreakPoint);
        ASSERT_TRUE(CMyDebugManager::setDebugId(u16(id_).c_str()));
        CMyDebugManager::initialize();
        EXPECT_FALSE(CMyDebugManager::isOpen());
        EXPECT_EQ(CMyDebugManager::fLibEventHandle, nullptr);
        EXPECT_EQ(CMyDebugManager::fWinEventHandle, nullptr);
        EXPECT_EQ(CMyDebugManager::getDebugStyle(), MatchDebugOff);
        // The report names the object that failed the check.
        EXPECT_TRUE(anyReportContains(takeReports(), u"调试对象不属于当前用户或可被其他用户写入，本次运行不调试：" + u16(c.object)));
        // Owner or mode is put back before the run so the next case tests only its own object.
        ASSERT_EQ(c.otherOwner ? ::chown(c.file.c_str(), ::geteuid(), ::getegid()) : ::chmod(c.file.c_str(), 0600), 0);

        // The run goes on without pausing.
        auto run = start({source});
        ASSERT_TRUE(run->finishedWithin(5000ms));
        EXPECT_EQ(run->outcome(), "1");
        EXPECT_FALSE(pausedSinceLastLook());
    }
    // Put back, the objects make the link.
    openLink(MatchDebugBreakPoint);
}

TEST_F(DebuggerLinkTest, BreakpointCountIsKeptInsideTheTable)
{
    const auto source = writeSource("main.t", kSmallScript);
    openLink(MatchDebugBreakPoint);
    // Far more entries than the table holds and none matching: only the
    // 256 entries of the table are looked at.
    setBreakPointCount(1'000'000);
    {
        auto run = start({source});
        ASSERT_TRUE(run->finishedWithin(5000ms));
        EXPECT_EQ(run->outcome(), "1");
        EXPECT_FALSE(pausedSinceLastLook());
    }
    // The table's last entry still counts.
    setBreakPoint(CMyDebugInfor::kBreakPointSlots - 1, source.path, 3);
    auto run = start({source});
    ASSERT_TRUE(waitForPause());
    EXPECT_EQ(pausedLine(), 3);
    resume(MatchDebugBreakPoint);
    EXPECT_EQ(run->outcome(), "1");
}

TEST_F(DebuggerLinkTest, StopRequestEndsAPause)
{
    const auto source = writeSource("main.t", kSmallScript);
    openLink(MatchDebugBreakPoint);
    setBreakPoint(0, source.path, 2);
    setBreakPointCount(1);
    auto run = start({source});
    ASSERT_TRUE(waitForPause());
    // The stop flag is cleared straight after the wait, before the check, so a failed expectation
    // cannot leave it set for later tests.
    GlobalRunTime::setStop(true);
    const bool finished = run->finishedWithin(5000ms);
    GlobalRunTime::setStop(false);
    EXPECT_TRUE(finished);
}

TEST_F(DebuggerLinkTest, VanishedIdeEndsAPause)
{
    const auto source = writeSource("main.t", kSmallScript);
    openLink(MatchDebugBreakPoint);
    setBreakPoint(0, source.path, 2);
    setBreakPointCount(1);
    auto run = start({source});
    ASSERT_TRUE(waitForPause());
    // The IDE removes its semaphores when it ends.
    ::sem_unlink(("/LibE" + id_).c_str());
    ASSERT_TRUE(run->finishedWithin(5000ms));
    EXPECT_EQ(run->outcome(), "1");
    EXPECT_EQ(CMyDebugManager::getDebugStyle(), MatchDebugOff);
    EXPECT_TRUE(anyReportContains(takeReports(), u"调试器已断开"));
}

TEST_F(DebuggerLinkTest, DeadIdeProcessEndsAPause)
{
    // pid_max itself is never given to a process.
    int32_t missing = 0;
    // The kernel's pid_max is read from /proc, so missing names a process id that no process has.
    std::ifstream("/proc/sys/kernel/pid_max") >> missing;
    ASSERT_GT(missing, 0);
    const auto source = writeSource("main.t", kSmallScript);
    openLink(MatchDebugBreakPoint);
    setBreakPoint(0, source.path, 2);
    setBreakPointCount(1);
    // Written before the run starts, so the IDE process appears gone at the first pause; the
    // engine then ends the pause and turns the style off.
    record_->peerProcessId = missing;
    auto run = start({source});
    ASSERT_TRUE(waitForPause());
    ASSERT_TRUE(run->finishedWithin(5000ms));
    EXPECT_EQ(CMyDebugManager::getDebugStyle(), MatchDebugOff);
}

TEST_F(DebuggerLinkTest, CleanUpReleasesAPauseAndClosesTheLink)
{
    const auto source = writeSource("main.t", kSmallScript);
    openLink(MatchDebugBreakPoint);
    setBreakPoint(0, source.path, 2);
    setBreakPointCount(1);
    auto run = start({source});
    ASSERT_TRUE(waitForPause());
    // cleanUp from the test thread releases the paused script, closes every handle, resets the map
    // to -1 and removes the text object, which shm_open then cannot find.
    CMyDebugManager::cleanUp();
    ASSERT_TRUE(run->finishedWithin(5000ms));
    EXPECT_EQ(run->outcome(), "1");
    EXPECT_FALSE(CMyDebugManager::isOpen());
    EXPECT_EQ(CMyDebugManager::fLibEventHandle, nullptr);
    EXPECT_EQ(CMyDebugManager::fWinEventHandle, nullptr);
    EXPECT_EQ(CMyDebugManager::m_hFileMap, -1);
    EXPECT_EQ(CMyDebugManager::getDebugStyle(), MatchDebugOff);
    errno = 0;
    EXPECT_LT(::shm_open(names().text.c_str(), O_RDONLY, 0), 0);
    EXPECT_EQ(errno, ENOENT) << "the text object is removed";
}

TEST_F(DebuggerLinkTest, PathTooLongForTheRecordDoesNotPause)
{
    const auto main = writeSource("main.t", "function main()\n"
                                            "  var r = 0\n"
                                            "  r = helper()\n"
                                            "  return r\n"
                                            "end\n");
    // The relative path alone is 150 + 1 + 120 + 2 = 273 characters, plus the folder; the
    // assertion checks it is at least kFileNameUnits, too long for the record.
    const auto helper = writeSource(std::string(150, 'd') + "/" + std::string(120, 'e') + ".t",
                                    "function helper()\n"
                                    "  var x = 5\n"
                                    "  return x\n"
                                    "end\n");
    ASSERT_GE(u16(helper.path).size(), CMyDebugInfor::kFileNameUnits);
    openLink(MatchDebugBreakPoint);
    setBreakPoint(0, main.path, 3);
    setBreakPointCount(1);
    auto run = start({main, helper});
    ASSERT_TRUE(waitForPause());
    EXPECT_EQ(pausedLine(), 3);
    takeReports();

    // Stepping into helper: its statements cannot be shown, so the next
    // pause is back in main.
    resume(MatchDebugStep);
    ASSERT_TRUE(waitForPause());
    EXPECT_EQ(pausedFile(), main.path);
    EXPECT_EQ(pausedLine(), 4);
    const std::vector<std::u16string> messages = takeReports();
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_TRUE(anyReportContains(messages, u16(helper.path)));
    resume(MatchDebugOff);
    EXPECT_EQ(run->outcome(), "5");
}

TEST_F(DebuggerLinkTest, CurrentPlaceRefusesWhatTheRecordCannotHold)
{
    openLink(MatchDebugBreakPoint);
    ASSERT_TRUE(CMyDebugManager::setCurrentBPTransport(u"/p/a.t", 7));
    const std::u16string tooLong(CMyDebugInfor::kFileNameUnits, u'x');
    EXPECT_FALSE(CMyDebugManager::setCurrentBPTransport(nullptr, 5));
    EXPECT_FALSE(CMyDebugManager::setCurrentBPTransport(tooLong.c_str(), 5));
    EXPECT_FALSE(CMyDebugManager::setCurrentBPTransport(u"/p/b.t", 0));
    EXPECT_EQ(pausedFile(), "/p/a.t");
    EXPECT_EQ(pausedLine(), 7);

    // kFileNameUnits - 1 units is the longest path accepted.
    const std::u16string longest(CMyDebugInfor::kFileNameUnits - 1, u'y');
    EXPECT_TRUE(CMyDebugManager::setCurrentBPTransport(longest.c_str(), 9));
    EXPECT_EQ(std::u16string(record_->currentFile), longest);
    // "/p/c.t" is 6 units, so index 10 lies in the tail of the longer path and must read zero.
    EXPECT_TRUE(CMyDebugManager::setCurrentBPTransport(u"/p/c.t", 1));
    EXPECT_EQ(pausedFile(), "/p/c.t") << "the rest of the longer path is zeroed";
    EXPECT_EQ(record_->currentFile[10], u'\0');
}

// --- the variable text ----------------------------------------------------------------

struct TextCase {
    const char* what;
    void (*make)(TValue& value);
    std::u16string expected; // for a variable named v
};

// A function-level static, so references to it outlive each case's ListedVariables.
const TValue& sharedInt()
{
    static const TValue four = [] {
        TValue value;
        value = int32_t(4);
        return value;
    }();
    return four;
}

// One variable v per case: strings are quoted with inner quotes as they are, doubles show six
// decimals, the plug-in handle 0xFFFFFFFF shows as -1, a reference shows its target's type and
// value, and int64, float, reference-to-reference and reserved values add nothing.
TEST(DebugVariableTextTest, OneItemPerVariableByType)
{
    // Static so that its address, taken by the reference-to-reference case, stays valid while any
    // case runs.
    static TValue referenceToInt;
    referenceToInt.setReference(const_cast<TValue*>(&sharedInt()));
    const auto item = [](std::u16string_view type, std::u16string_view text) {
        return u"v" + kSep + std::u16string(type) + kSep + std::u16string(text) + kSep;
    };
    const TextCase cases[] = {
        {"string with quote and yen sign", [](TValue& v) { v = u"a\"b\u00A5c"; },
         item(u"字符串", u"\"a\"b\u00A5c\"")},
        {"empty string", [](TValue& v) { v = u""; }, item(u"字符串", u"\"\"")},
        {"bool", [](TValue& v) { v = false; }, item(u"逻辑型", u"false")},
        {"int", [](TValue& v) { v = int32_t(-5); }, item(u"整型", u"-5")},
        {"double", [](TValue& v) { v = 1.5; }, item(u"浮点型", u"1.500000")},
        {"null", [](TValue& v) { v.setNull(); }, item(u"空类型", u"null")},
        {"plug-in", [](TValue& v) { v.setPlugin(0xFFFFFFFFu); }, item(u"插件", u"-1")},
        {"reference", [](TValue& v) { v.setReference(const_cast<TValue*>(&sharedInt())); }, item(u"整型", u"4")},
        {"int64 left out", [](TValue& v) { v = int64_t(5); }, u""},
        {"float left out", [](TValue& v) { v.setFloat(2.5f); }, u""},
        {"reference to a reference left out", [](TValue& v) { v.setReference(&referenceToInt); }, u""},
        {"reserved 7 left out", [](TValue& v) { v.setReserved7(3); }, u""},
        {"reserved 9 left out", [](TValue& v) { v.setReserved9(); }, u""},
        {"empty array", [](TValue& v) { v.setArray(std::make_unique<StringHash>()); },
         u"v" + kSep + u"数组" + kSep + kMark + kMark},
        {"index-mode array", [](TValue& v) {
             // An index-mode array of 2; its keys show bare, v[0], where hash keys below are
             // quoted.
             auto array = std::make_unique<StringHash>(T_ARRAY_INDEX, 2);
             *array->IndexArrayGetAt(0) = int32_t(5);
             array->IndexArrayGetAt(1)->setString(std::u16string_view(u"s"));
             v.setArray(std::move(array));
         },
         u"v" + kSep + u"数组" + kSep + kMark + u"v[0]=5" + kSep + u"v[1]=\"s\"" + kSep + kMark},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        ListedVariables visible;
        c.make(visible.add(u"v"));
        // varListTransport writes into fDebugBuf, which each case reads back whole.
        CMyDebugManager::varListTransport(visible);
        const ByteBuffer& text = CMyDebugManager::fDebugBuf;
        const std::vector<uint8_t> bytes(text.content(), text.content() + text.size());
        EXPECT_EQ(bytes, littleEndian(c.expected));
    }
}

// Entries appear in insertion order whatever their keys; inside an array a plug-in shows "com->",
// true shows 1, null shows nothing, a nested array its toText(), and an int64 is shown even though
// a top-level int64 is left out.
TEST(DebugVariableTextTest, ArrayEntriesShowTheirValuesInInsertionOrder)
{
    auto nested = std::make_unique<StringHash>();
    *nested->AndIndexValue() = int32_t(1);
    const std::u16string nestedText = nested->toText();
    auto array = std::make_unique<StringHash>();
    array->getHashedValue(u"p")->setPlugin(7);
    *array->getHashedValue(u"t") = true;
    *array->getHashedValue(u"d") = 1.5;
    array->getHashedValue(u"n")->setNull();
    array->getHashedValue(u"s")->setString(std::u16string_view(u"q\""));
    array->AndIndexValue()->setArray(std::move(nested));
    *array->getHashedValue(u"i") = int64_t(9);

    ListedVariables visible;
    visible.add(u"g") = int32_t(2);
    visible.add(u"m").setArray(std::move(array));
    visible.add(u"z").setNull();
    CMyDebugManager::varListTransport(visible);
    const ByteBuffer& text = CMyDebugManager::fDebugBuf;
    const std::u16string expected = u"g" + kSep + u"整型" + kSep + u"2" + kSep +                            //
                                    u"m" + kSep + u"数组" + kSep + kMark +                                  //
                                    u"m[\"p\"]=com->7" + kSep + u"m[\"t\"]=1" + kSep + u"m[\"d\"]=1.500000" + kSep +
                                    u"m[\"n\"]=" + kSep + u"m[\"s\"]=\"q\"\"" + kSep + u"m[\"0\"]=" + nestedText +
                                    kSep + u"m[\"i\"]=9" + kSep + kMark +                                   //
                                    u"z" + kSep + u"空类型" + kSep + u"null" + kSep;
    EXPECT_EQ(std::vector<uint8_t>(text.content(), text.content() + text.size()), littleEndian(expected));
}

// A null string writes only the separator from writeBuffer but a quoted empty string from
// writeStrBuffer; each value is followed by kSep.
TEST(DebugVariableTextTest, BufferWritersAddTheSeparator)
{
    ByteBuffer buffer;
    CMyDebugManager::writeBuffer(buffer, static_cast<const char16_t*>(nullptr));
    CMyDebugManager::writeBuffer(buffer, u"ab");
    CMyDebugManager::writeStrBuffer(buffer, static_cast<const char16_t*>(nullptr));
    CMyDebugManager::writeStrBuffer(buffer, u"c");
    const std::u16string expected = kSep + u"ab" + kSep + u"\"\"" + kSep + u"\"c\"" + kSep;
    EXPECT_EQ(std::vector<uint8_t>(buffer.content(), buffer.content() + buffer.size()), littleEndian(expected));
}

// --- breakpoint records for hosts ------------------------------------------------------

TEST(DebugBreakPointInfoTest, RefusesFilesAndLinesTheRecordCannotHold)
{
    const MyBreakPointInfo empty;
    EXPECT_EQ(std::u16string(empty.getDebugFileName()), u"");
    EXPECT_EQ(empty.getDebugLineNum(), 0);

    MyBreakPointInfo point(u"/p/x.t", 12);
    EXPECT_EQ(std::u16string(point.getDebugFileName()), u"/p/x.t");
    EXPECT_EQ(point.getDebugLineNum(), 12);
    const std::u16string tooLong(MyBreakPointInfo::kFileNameUnits, u'a');
    // Null, too-long names and lines of 0 or below are refused and leave the earlier values.
    EXPECT_FALSE(point.setFielName(nullptr));
    EXPECT_FALSE(point.setFielName(tooLong.c_str()));
    EXPECT_EQ(std::u16string(point.getDebugFileName()), u"/p/x.t");
    EXPECT_FALSE(point.setLineNum(0));
    EXPECT_FALSE(point.setLineNum(-3));
    EXPECT_EQ(point.getDebugLineNum(), 12);

    const std::u16string longest(MyBreakPointInfo::kFileNameUnits - 1, u'b');
    EXPECT_TRUE(point.setFielName(longest.c_str()));
    EXPECT_EQ(std::u16string(point.getDebugFileName()), longest);
    // "/q.t" after the long name leaves index 5, past its 4 units, zeroed.
    EXPECT_TRUE(point.setFielName(u"/q.t"));
    EXPECT_EQ(std::u16string(point.getDebugFileName()), u"/q.t");
    EXPECT_EQ(point.getDebugFileName()[5], u'\0');

    // A too-long name in the constructor leaves the name empty, but the line is still kept.
    const MyBreakPointInfo refused(tooLong.c_str(), 4);
    EXPECT_EQ(std::u16string(refused.getDebugFileName()), u"");
    EXPECT_EQ(refused.getDebugLineNum(), 4);
}

} // namespace
