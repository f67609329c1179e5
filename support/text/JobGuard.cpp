/*
 * Runs a job so that nothing it throws escapes, and turns what it threw into a reason a row can
 * show. RunCatching catches everything; FailureReason rethrows the captured exception to learn its
 * type.
 */
#include "support/text/JobGuard.h"

#include "support/text/PathHelpers.h"
#include "support/text/Utf8Codec.h"

#include <cstdio>
#include <filesystem>
#include <new>

namespace support {

std::u16string FailureReason(const std::exception_ptr& failure)
{
    try {
        // The handlers are tried from the most specific type down, so a filesystem_error never
        // falls into the plain std::exception wording.
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return u"内存不足";
    } catch (const std::filesystem::filesystem_error& error) {
        return u"文件操作失败:" + FromFileSystemPath(error.path1());
    } catch (const std::exception& error) {
        return FromUtf8(error.what());
    } catch (...) {
        return u"未知错误";
    }
}

bool RunCatching(const std::function<void()>& job, const std::function<void(std::u16string_view reason)>& failed) noexcept
{
    try {
        job();
        return true;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // Building and passing the reason can throw in turn, so reporting has its own try. An
        // empty failed skips reporting, but false is still returned.
        try {
            if (failed)
                failed(FailureReason(failure));
        } catch (...) {
            std::fputs("a job failed and its failure could not be reported\n", stderr);
        }
        return false;
    }
}

} // namespace support
