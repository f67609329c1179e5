/*
 * Makes, reads and removes the POSIX shared memory and semaphores of the debugger link.
 * DebugRecord owns one mapped CMyDebugInfor: Create fills a fresh object with the peer id, mode
 * and breakpoints, the getters read what the runner writes, and Remove unmaps and unlinks it.
 * Fields both sides touch go through atomic_ref with acquire loads and release stores.
 */
#include "projects/debug/DebugLinkFiles.h"

#include "projects/debug/DebugMessages.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The runner writes these fields while the IDE may read them.
int32_t loadShared(const int32_t& field)
{
    return std::atomic_ref<int32_t>(const_cast<int32_t&>(field)).load(std::memory_order_acquire);
}

void storeShared(int32_t& field, int32_t value)
{
    std::atomic_ref<int32_t>(field).store(value, std::memory_order_release);
}

// The process id in "<head><digits><tail>", or nothing.
std::optional<long> processIdIn(std::string_view name, std::string_view head, std::string_view tail)
{
    // At least one character must lie between head and tail; nine digits at most keep the number
    // inside a 32-bit pid_t, and 0 is refused, so "FMap<prefix>123Text" with tail "Text" gives
    // 123.
    if (!name.starts_with(head) || !name.ends_with(tail) || name.size() <= head.size() + tail.size())
        return std::nullopt;
    const std::string_view digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    if (digits.size() > 9)
        return std::nullopt;
    long pid = 0;
    for (char digit : digits) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        pid = pid * 10 + (digit - '0');
    }
    return pid > 0 ? std::optional<long>(pid) : std::nullopt;
}

bool processGone(long pid)
{
    // Signal 0 only tests for the process; ESRCH means none has that id, while EPERM means one
    // runs that may not be signalled, and it counts as alive.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

bool DebugRecord::Create(const std::string& name, int32_t peerProcessId, MatchDebugFalg mode,
                         const std::vector<ScriptBreakpoint>& breakpoints)
{
    Remove();
    // O_EXCL with one retry after unlinking replaces an object left under the name with a new one,
    // readable and writable only by its owner.
    int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno == EEXIST) {
        ::shm_unlink(name.c_str());
        fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    }
    if (fd < 0)
        return false;
    void* view = MAP_FAILED;
    // ftruncate fills the new object with zeros, so slots not written stay empty and each copied
    // path, shorter than its field, keeps a terminating zero.
    if (::ftruncate(fd, sizeof(CMyDebugInfor)) == 0)
        view = ::mmap(nullptr, sizeof(CMyDebugInfor), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (view == MAP_FAILED) {
        ::shm_unlink(name.c_str());
        return false;
    }
    m_name = name;
    m_record = static_cast<CMyDebugInfor*>(view);
    m_record->peerProcessId = peerProcessId;
    m_record->nextMode = mode;
    int32_t count = 0;
    for (const ScriptBreakpoint& breakpoint : breakpoints) {
        if (count == CMyDebugInfor::kBreakPointSlots)
            break;
        if (breakpoint.path.empty() || breakpoint.path.size() >= CMyDebugInfor::kFileNameUnits || breakpoint.line <= 0
            || breakpoint.path.find(u'\0') != std::u16string::npos)
            continue;
        CMyDebugInfor::BreakPoint& entry = m_record->breakPoints[count++];
        std::memcpy(entry.fileName, breakpoint.path.data(), breakpoint.path.size() * sizeof(char16_t));
        entry.lineNum = breakpoint.line;
    }
    // The count is stored last with release order, so a reader that loads it with acquire sees the
    // entries it counts.
    storeShared(m_record->breakPointCount, count);
    return true;
}

void DebugRecord::Remove()
{
    if (!m_record)
        return;
    ::munmap(m_record, sizeof(CMyDebugInfor));
    m_record = nullptr;
    ::shm_unlink(m_name.c_str());
    m_name.clear();
}

void DebugRecord::SetNextMode(MatchDebugFalg mode)
{
    if (m_record)
        storeShared(m_record->nextMode, mode);
}

std::optional<DebugPlace> DebugRecord::CurrentPlace() const
{
    if (!m_record)
        return std::nullopt;
    // Copied first: the runner may write the field again later.
    char16_t file[CMyDebugInfor::kFileNameUnits];
    std::memcpy(file, m_record->currentFile, sizeof file);
    const int32_t line = loadShared(m_record->currentLine);
    const char16_t* end = std::find(file, file + CMyDebugInfor::kFileNameUnits, u'\0');
    if (end == file + CMyDebugInfor::kFileNameUnits || end == file || line <= 0)
        return std::nullopt;
    return DebugPlace{std::u16string(file, static_cast<std::size_t>(end - file)), line};
}

uint32_t DebugRecord::TextLength() const
{
    return m_record ? static_cast<uint32_t>(loadShared(reinterpret_cast<const int32_t&>(m_record->textLength))) : 0;
}

int32_t DebugRecord::BreakPointCount() const
{
    return m_record ? loadShared(m_record->breakPointCount) : 0;
}

std::optional<std::u16string> ReadDebugText(const std::string& name, uint32_t expectedLength)
{
    // UTF-16 text has an even number of bytes; a length of 10 bytes becomes 5 units.
    if (expectedLength > kMaxDebugTextBytes || expectedLength % 2 != 0)
        return std::nullopt;
    const int fd = ::shm_open(name.c_str(), O_RDONLY, 0);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    const std::size_t needed = sizeof(CMyDebugTextHeader) + expectedLength;
    // The object must hold the header and the whole text before it is mapped, so the copy never
    // reads past its end.
    if (::fstat(fd, &status) != 0 || status.st_size < static_cast<off_t>(needed)) {
        ::close(fd);
        return std::nullopt;
    }
    void* view = ::mmap(nullptr, needed, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (view == MAP_FAILED)
        return std::nullopt;
    const auto* bytes = static_cast<const unsigned char*>(view);
    CMyDebugTextHeader header{};
    std::memcpy(&header, bytes, sizeof header);
    std::optional<std::u16string> text;
    // A header length other than the record's means the object holds a different text than the
    // record announced, and nothing is returned.
    if (header.textLength == expectedLength) {
        text.emplace(expectedLength / 2, u'\0');
        std::memcpy(text->data(), bytes + sizeof header, expectedLength);
    }
    ::munmap(view, needed);
    return text;
}

std::vector<std::string> RemoveStaleDebugLinks(const std::filesystem::path& objectFolder)
{
    const std::string id(scriv::kDebugIdPrefix);
    std::vector<std::string> removed;
    std::error_code error;
    // The error_code form turns a missing or unreadable folder into an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(objectFolder, error)) {
        const std::string name = entry.path().filename().string();
        std::optional<long> pid;
        bool semaphore = false;
        for (const char* head : {"sem.LibE", "sem.WinE"}) {
            if (!pid && (pid = processIdIn(name, head + id, "")))
                semaphore = true;
        }
        for (const char* tail : {"", "Text"}) {
            if (!pid)
                pid = processIdIn(name, "FMap" + id, tail);
        }
        if (!pid || *pid == ::getpid() || !processGone(*pid))
            continue;
        // A semaphore's file carries "sem." before its POSIX name, so "sem.LibE<prefix>42" is
        // unlinked as "/LibE<prefix>42"; shared objects keep their file name.
        const std::string posixName = "/" + (semaphore ? name.substr(4) : name);
        const int result = semaphore ? ::sem_unlink(posixName.c_str()) : ::shm_unlink(posixName.c_str());
        if (result == 0)
            removed.push_back(posixName);
    }
    return removed;
}
