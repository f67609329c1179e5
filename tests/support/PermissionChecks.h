#pragma once

// Root passes every permission check through the capabilities below; while
// they are lowered, a file's or a folder's mode bits hold for root as for
// anyone else, so a test can make a file that cannot be written whoever
// runs it. access(2) would give root back all its permitted capabilities
// for its check; the secure bit that stops this is set meanwhile too.
// Capabilities and secure bits belong to the calling thread, so the rest
// of the test process keeps them.

#include <linux/capability.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <initializer_list>

namespace supporttest {

class PermissionChecksForRoot {
public:
    PermissionChecksForRoot()
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        savedBits_ = ::prctl(PR_GET_SECUREBITS);
        if (savedBits_ >= 0 && ::prctl(PR_SET_SECUREBITS, savedBits_ | SECBIT_NO_SETUID_FIXUP) != 0)
            savedBits_ = -1;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            lowered[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
        active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~PermissionChecksForRoot()
    {
        if (active_)
            ::syscall(SYS_capset, &header_, saved_);
        if (savedBits_ >= 0)
            ::prctl(PR_SET_SECUREBITS, savedBits_);
    }
    PermissionChecksForRoot(const PermissionChecksForRoot&) = delete;
    PermissionChecksForRoot& operator=(const PermissionChecksForRoot&) = delete;
    bool active() const { return active_ || ::geteuid() != 0; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    int savedBits_ = -1;
    bool active_ = false;
};

} // namespace supporttest
