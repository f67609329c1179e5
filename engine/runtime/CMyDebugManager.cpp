#include <scrivcore/CMyDebugManager.h>

#include "runtime/DebugHook.h"
#include "runtime/DebugLinkState.h"
#include "runtime/DebugTextChannel.h"
#include "runtime/DebugVariableText.h"

#include <scrivcore/GlobalRunTime.h>
#include <scrivcore/TString.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

std::atomic<int32_t>& CMyDebugManager::fDebugType = scriv::debugMode;
std::atomic<uint32_t> CMyDebugManager::fDebugCurrentThreadID{0};
sem_t* CMyDebugManager::fLibEventHandle = nullptr;
sem_t* CMyDebugManager::fWinEventHandle = nullptr;
int CMyDebugManager::m_hFileMap = -1;
CMyDebugInfor* CMyDebugManager::m_pBuffer = nullptr;
ByteBuffer CMyDebugManager::fDebugBuf;

namespace scriv {

std::mutex& debugLinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace scriv

namespace {

constexpr std::u16string_view kSeparator = u"\u00A5\u00A6";
constexpr char16_t kQuote = u'"';
constexpr const char16_t* kMappingFailure = u"调试映射内存打开报错";
constexpr const char16_t* kTextFailure = u"调试变量文本写入共享内存失败";
constexpr std::u16string_view kForeignObject = u"调试对象不属于当前用户或可被其他用户写入，本次运行不调试：";

// The id and the names formed from it; read and written under the link's
// mutex.
struct LinkNames {
    std::u16string id;
    std::string resume;  // "/LibE<id>"
    std::string paused;  // "/WinE<id>"
    std::string record;  // "/FMap<id>"
    std::string text;    // "/FMap<id>Text"
};

LinkNames& linkNames()
{
    static LinkNames names;
    return names;
}

scriv::DebugTextChannel& textChannel()
{
    static scriv::DebugTextChannel channel;
    return channel;
}

// Set by cleanUp so that a script waiting at a pause lets go of the link.
std::atomic<bool> linkClosing{false};
std::atomic<CMyDebugManager::ReportFunction> reportFunction{nullptr};

// An id can be part of a POSIX name: not empty, short enough for the
// names the IDE forms, no '/', no control characters, and well-formed
// UTF-16 so that its UTF-8 form is exact.
bool usableId(std::u16string_view id)
{
    if (id.empty() || id.size() > CMyDebugManager::kMaxIdUnits)
        return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char16_t unit = id[i];
        if (unit < 0x20 || unit == 0x7F || unit == u'/')
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= id.size() || id[i + 1] < 0xDC00 || id[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// What opening one of the link's objects found.
enum class Opening { Opened, Missing, Foreign };

// Opens the IDE's semaphore when its file belongs to this user and nobody
// else may write it. The name must lead to the checked file before and
// after the opening; nobody else can put that file back under the name
// once it was gone, so the semaphore opened in between is the checked one.
Opening openSemaphore(const std::string& name, sem_t*& semaphore)
{
    semaphore = nullptr;
    const std::string path = scriv::SemaphoreFilePath(name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Opening::Missing : Opening::Foreign;
    struct stat checked {};
    if (::fstat(fd, &checked) != 0 || !S_ISREG(checked.st_mode) || !scriv::IsPrivateLinkObject(checked, ::geteuid())) {
        ::close(fd);
        return Opening::Foreign;
    }
    sem_t* opened = ::sem_open(name.c_str(), 0);
    struct stat now {};
    const bool same = ::stat(path.c_str(), &now) == 0 && now.st_dev == checked.st_dev && now.st_ino == checked.st_ino;
    ::close(fd);
    if (opened == SEM_FAILED)
        return Opening::Missing;
    if (!same) {
        ::sem_close(opened);
        return Opening::Foreign;
    }
    semaphore = opened;
    return Opening::Opened;
}

void closeSemaphore(sem_t*& semaphore)
{
    if (semaphore)
        ::sem_close(semaphore);
    semaphore = nullptr;
}

// An auto-reset event is signalled or not: a second signal adds nothing.
void signalEvent(sem_t* semaphore)
{
    if (!semaphore)
        return;
    int value = 0;
    if (::sem_getvalue(semaphore, &value) == 0 && value > 0)
        return;
    ::sem_post(semaphore);
}

// Opens the record the runner host created. An object too small for the
// record is refused: the IDE side must not make the engine read or write
// past its end. So is one of another user, or one others may write.
Opening openRecord(const std::string& name)
{
    const int fd = ::shm_open(name.c_str(), O_RDWR | O_NOFOLLOW, 0);
    if (fd < 0)
        return Opening::Missing;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !scriv::IsPrivateLinkObject(status, ::geteuid())) {
        ::close(fd);
        return Opening::Foreign;
    }
    if (status.st_size < static_cast<off_t>(sizeof(CMyDebugInfor))) {
        ::close(fd);
        return Opening::Missing;
    }
    void* view = ::mmap(nullptr, sizeof(CMyDebugInfor), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) {
        ::close(fd);
        return Opening::Missing;
    }
    CMyDebugManager::m_hFileMap = fd;
    CMyDebugManager::m_pBuffer = static_cast<CMyDebugInfor*>(view);
    return Opening::Opened;
}

void closeLink()
{
    closeSemaphore(CMyDebugManager::fLibEventHandle);
    closeSemaphore(CMyDebugManager::fWinEventHandle);
    if (CMyDebugManager::m_pBuffer)
        ::munmap(CMyDebugManager::m_pBuffer, sizeof(CMyDebugInfor));
    CMyDebugManager::m_pBuffer = nullptr;
    if (CMyDebugManager::m_hFileMap >= 0)
        ::close(CMyDebugManager::m_hFileMap);
    CMyDebugManager::m_hFileMap = -1;
    textChannel().close();
}

// The IDE writes these fields while a script runs (a new breakpoint, the
// next mode), so they are read as atomics.
int32_t readShared(int32_t& field)
{
    return std::atomic_ref<int32_t>(field).load(std::memory_order_acquire);
}

// The number of table entries to look at: the peer's count, kept inside
// the table.
int32_t breakPointCount(CMyDebugInfor& record)
{
    return std::clamp(readShared(record.breakPointCount), 0, CMyDebugInfor::kBreakPointSlots);
}

// Whether the IDE is still there: its process, when it gave its id, and
// the resume semaphore, which it removes when it ends.
bool peerStillThere()
{
    if (CMyDebugManager::m_pBuffer) {
        const int32_t peer = readShared(CMyDebugManager::m_pBuffer->peerProcessId);
        if (peer > 0 && ::kill(peer, 0) != 0 && errno == ESRCH)
            return false;
    }
    sem_t* probe = ::sem_open(linkNames().resume.c_str(), 0);
    if (probe == SEM_FAILED)
        return errno != ENOENT;
    ::sem_close(probe);
    return true;
}

timespec deadlineAfter(int32_t milliseconds)
{
    timespec deadline{};
    ::clock_gettime(CLOCK_REALTIME, &deadline);
    const long long nanoseconds = deadline.tv_nsec + static_cast<long long>(milliseconds) * 1'000'000;
    deadline.tv_sec += static_cast<time_t>(nanoseconds / 1'000'000'000);
    deadline.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
    return deadline;
}

void appendUnits(ByteBuffer& buffer, std::u16string_view text)
{
    buffer.append(text.data(), static_cast<uint32_t>(text.size() * sizeof(char16_t)));
}

} // namespace

// --- the link --------------------------------------------------------------------

bool CMyDebugManager::setDebugId(const char16_t* id)
{
    std::lock_guard lock(scriv::debugLinkMutex());
    LinkNames& names = linkNames();
    names = LinkNames{};
    if (!id || !usableId(id))
        return false;
    names.id = id;
    const std::string bytes = TString::toUtf8(names.id);
    const scriv::DebugLinkNames formed = scriv::DebugLinkNamesFor(bytes);
    names.resume = formed.resume;
    names.paused = formed.paused;
    names.record = formed.record;
    names.text = formed.text;
    return true;
}

std::u16string CMyDebugManager::getDebugId()
{
    std::lock_guard lock(scriv::debugLinkMutex());
    return linkNames().id;
}

void CMyDebugManager::initialize()
{
    std::u16string failure;
    {
        std::lock_guard lock(scriv::debugLinkMutex());
        if (fDebugType.load() == MatchDebugOff)
            return;
        const LinkNames& names = linkNames();
        std::string foreign;
        const auto succeeded = [&foreign](Opening opening, const std::string& name) {
            if (opening == Opening::Foreign && foreign.empty())
                foreign = name;
            return opening == Opening::Opened;
        };
        bool opened = false;
        if (!names.id.empty()) {
            // A missing semaphore leaves the run without pauses; a foreign
            // one ends the link below.
            if (!fLibEventHandle)
                succeeded(openSemaphore(names.resume, fLibEventHandle), names.resume);
            if (!fWinEventHandle)
                succeeded(openSemaphore(names.paused, fWinEventHandle), names.paused);
            opened = (m_pBuffer || succeeded(openRecord(names.record), names.record)) &&
                     (textChannel().isOpen() || textChannel().create(names.text));
        }
        if (opened && foreign.empty())
            return;
        // Without the record the hook has nothing to write to: the link
        // stays off rather than keeping a mode that would make it look for
        // one.
        closeLink();
        fDebugType.store(MatchDebugOff);
        failure = foreign.empty() ? std::u16string(kMappingFailure)
                                  : std::u16string(kForeignObject) + TString::fromUtf8(foreign);
    }
    report(failure);
}

void CMyDebugManager::cleanUp()
{
    linkClosing.store(true);
    fDebugType.store(MatchDebugOff);
    {
        std::lock_guard lock(scriv::debugLinkMutex());
        closeLink();
    }
    linkClosing.store(false);
}

bool CMyDebugManager::isOpen()
{
    return m_pBuffer != nullptr;
}

void CMyDebugManager::setReportFunction(ReportFunction function)
{
    reportFunction.store(function);
}

void CMyDebugManager::report(std::u16string_view message)
{
    const std::u16string text(message);
    if (ReportFunction function = reportFunction.load()) {
        function(text.c_str());
        return;
    }
    const std::string line = TString::toUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// --- the semaphores ------------------------------------------------------------

void CMyDebugManager::setLibEvent()
{
    signalEvent(fLibEventHandle);
}

void CMyDebugManager::setWinEvent()
{
    signalEvent(fWinEventHandle);
}

// The IDE may end at any moment, and the host may want its scripts to
// stop: a wait without end would hold every script thread of the runner
// (the others queue on the link's lock). So the wait runs in slices and
// looks between them.
CMyDebugManager::WaitResult CMyDebugManager::wait()
{
    if (!fLibEventHandle)
        return WaitNoEvent;
    for (;;) {
        const timespec deadline = deadlineAfter(kWaitSliceMilliseconds);
        if (::sem_timedwait(fLibEventHandle, &deadline) == 0)
            return WaitResumed;
        if (errno != ETIMEDOUT && errno != EINTR)
            return WaitNoEvent;
        if (linkClosing.load())
            return WaitClosing;
        if (GlobalRunTime::isStop())
            return WaitStopped;
        if (!peerStillThere())
            return WaitPeerGone;
    }
}

// --- modes and the record ---------------------------------------------------------

void CMyDebugManager::setDebugStyle(MatchDebugFalg mode)
{
    fDebugType.store(mode);
}

MatchDebugFalg CMyDebugManager::getDebugStyle()
{
    return static_cast<MatchDebugFalg>(fDebugType.load());
}

bool CMyDebugManager::setCurrentBPTransport(const char16_t* file, int32_t line)
{
    if (!m_pBuffer || !file || line <= 0)
        return false;
    const std::u16string_view text(file);
    if (text.size() >= CMyDebugInfor::kFileNameUnits)
        return false;
    std::memset(m_pBuffer->currentFile, 0, sizeof m_pBuffer->currentFile);
    std::memcpy(m_pBuffer->currentFile, text.data(), text.size() * sizeof(char16_t));
    m_pBuffer->currentLine = line;
    return true;
}

bool CMyDebugManager::isExist(const char16_t* file, int32_t line)
{
    return file && isExist(std::u16string_view(file), line);
}

bool CMyDebugManager::isExist(std::u16string_view file, int32_t line)
{
    if (!m_pBuffer || file.size() >= CMyDebugInfor::kFileNameUnits)
        return false;
    const int32_t count = breakPointCount(*m_pBuffer);
    for (int32_t i = 0; i < count; ++i) {
        const CMyDebugInfor::BreakPoint& entry = m_pBuffer->breakPoints[i];
        if (entry.lineNum != line)
            continue;
        // An entry without its terminator holds no path.
        // The debugger may rewrite the entry meanwhile: the path is taken
        // up to the terminator found here, never scanned for again.
        const char16_t* end = std::find(entry.fileName, entry.fileName + CMyDebugInfor::kFileNameUnits, u'\0');
        if (end != entry.fileName + CMyDebugInfor::kFileNameUnits
            && std::u16string_view(entry.fileName, static_cast<std::size_t>(end - entry.fileName)) == file)
            return true;
    }
    return false;
}

bool CMyDebugManager::isEmpty()
{
    return !m_pBuffer || breakPointCount(*m_pBuffer) == 0;
}

int32_t CMyDebugManager::nextMode()
{
    return m_pBuffer ? readShared(m_pBuffer->nextMode) : MatchDebugOff;
}

// --- the variable text -------------------------------------------------------------

void CMyDebugManager::writeBuffer(ByteBuffer& buffer, const char16_t* text)
{
    writeBuffer(buffer, text ? std::u16string_view(text) : std::u16string_view());
}

void CMyDebugManager::writeBuffer(ByteBuffer& buffer, std::u16string_view text)
{
    appendUnits(buffer, text);
    appendUnits(buffer, kSeparator);
}

void CMyDebugManager::writeStrBuffer(ByteBuffer& buffer, const char16_t* text)
{
    writeStrBuffer(buffer, text ? std::u16string_view(text) : std::u16string_view());
}

void CMyDebugManager::writeStrBuffer(ByteBuffer& buffer, std::u16string_view text)
{
    appendUnits(buffer, std::u16string_view(&kQuote, 1));
    appendUnits(buffer, text);
    appendUnits(buffer, std::u16string_view(&kQuote, 1));
    appendUnits(buffer, kSeparator);
}

void CMyDebugManager::varListTransport(const scriv::VisibleVariables& visible)
{
    fDebugBuf.reset();
    scriv::writeVariableText(fDebugBuf, visible);
    if (!m_pBuffer)
        return;
    const bool published = textChannel().publish(fDebugBuf.content(), fDebugBuf.size());
    m_pBuffer->textOffset = scriv::DebugTextChannel::kTextOffset;
    m_pBuffer->textLength = published ? fDebugBuf.size() : 0;
    if (!published)
        report(kTextFailure);
}

// --- helpers ---------------------------------------------------------------------

bool CMyDebugManager::fileExist(const char16_t* path)
{
    return path && fileExist(std::u16string_view(path));
}

bool CMyDebugManager::fileExist(std::u16string_view path)
{
    struct stat status {};
    return !path.empty() && ::stat(TString::toUtf8(path).c_str(), &status) == 0;
}

int32_t CMyDebugManager::getCurrentThreadID()
{
    return static_cast<int32_t>(::gettid());
}
