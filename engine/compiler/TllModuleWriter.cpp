// Writing a module file. The new module goes to a temporary file beside
// the target, which is renamed over the target only once it is complete:
// a full disk or a failed write never leaves a cut module behind, and
// never loses the module that was there before. A target that is a
// symbolic link stays one: the file it leads to is rewritten, and a file
// that existed keeps its permissions.

#include <scrivcore/TString.h>

#include "compiler/TllModuleWriter.h"

#include "support/text/LinkChain.h"

#include <atomic>
#include <cerrno>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor and removes the temporary file unless the write
// was committed.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) : path_(uniqueNameBeside(target))
    {
        // 0666 before the umask: others may read a new module, as with any
        // file the user creates; a module rewritten keeps its old mode.
        descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        struct stat existing {};
        if (descriptor_ >= 0 && ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
            ::fchmod(descriptor_, existing.st_mode & 07777);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        if (!committed_)
            ::unlink(path_.c_str());
    }

    bool isOpen() const { return descriptor_ >= 0; }

    bool writeAll(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }

    // Makes the content durable, closes the file and puts it in the
    // target's place.
    bool commitAs(const std::string& target)
    {
        if (::fsync(descriptor_) != 0)
            return false;
        const int descriptor = descriptor_;
        descriptor_ = -1;
        if (::close(descriptor) != 0)
            return false;
        if (::rename(path_.c_str(), target.c_str()) != 0)
            return false;
        committed_ = true;
        return true;
    }

private:
    // In the target's folder, so that the rename stays on one file system;
    // the process id and a counter keep concurrent writers apart.
    static std::string uniqueNameBeside(const std::string& target)
    {
        static std::atomic<unsigned> counter{0};
        return target + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
    }

    std::string path_;
    int descriptor_ = -1;
    bool committed_ = false;
};

} // namespace

bool tllmodule::writeModuleFile(const char16_t* path, std::u16string_view text)
{
    if (!path || !*path) {
        errno = ENOENT;
        return false;
    }
    const std::string target = FollowLinkChain(TString::toUtf8(path));
    if (target.empty()) {
        errno = ELOOP;
        return false;
    }
    int error = 0;
    {
        TemporaryFile file(target);
        if (file.isOpen() && file.writeAll(TString::toUtf8(text)) && file.commitAs(target))
            return true;
        error = errno;
    }
    // Removing the temporary file must not hide why the write failed.
    errno = error;
    return false;
}
