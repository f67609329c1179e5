#include "runtime/DebugTextChannel.h"

#include <scrivcore/CMyDebugManager.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scriv {
namespace {

constexpr std::size_t kInitialTextCapacity = 4096;

} // namespace

bool DebugTextChannel::create(const std::string& name)
{
    close();
    int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno == EEXIST) {
        ::shm_unlink(name.c_str());
        fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    }
    if (fd < 0)
        return false;
    fd_ = fd;
    name_ = name;
    pauseNumber_ = 0;
    if (!resize(kTextOffset + kInitialTextCapacity)) {
        close();
        return false;
    }
    writeHeader(0);
    return true;
}

// Grows the object and maps all of it again; the IDE maps it afresh at
// every pause, so moving the view is harmless.
bool DebugTextChannel::resize(std::size_t size)
{
    if (size <= viewSize_)
        return true;
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
        return false;
    void* view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (view == MAP_FAILED)
        return false;
    if (view_)
        ::munmap(view_, viewSize_);
    view_ = static_cast<uint8_t*>(view);
    viewSize_ = size;
    return true;
}

void DebugTextChannel::writeHeader(uint32_t length)
{
    const CMyDebugTextHeader header{length, pauseNumber_};
    std::memcpy(view_, &header, sizeof header);
}

bool DebugTextChannel::publish(const uint8_t* text, uint32_t size)
{
    if (!isOpen())
        return false;
    ++pauseNumber_;
    const std::size_t needed = kTextOffset + static_cast<std::size_t>(size);
    // Grow by half again at least, so that a text growing by small steps
    // does not remap the object at every pause.
    if (needed > viewSize_ && !resize(std::max(needed, viewSize_ + viewSize_ / 2))) {
        writeHeader(0);
        return false;
    }
    if (size)
        std::memcpy(view_ + kTextOffset, text, size);
    writeHeader(size);
    return true;
}

void DebugTextChannel::close()
{
    if (view_)
        ::munmap(view_, viewSize_);
    view_ = nullptr;
    viewSize_ = 0;
    if (fd_ >= 0) {
        ::close(fd_);
        ::shm_unlink(name_.c_str());
    }
    fd_ = -1;
    name_.clear();
}

} // namespace scriv
