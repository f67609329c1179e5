#pragma once

// The edge of a job that runs on a worker thread (or in a window's
// command): whatever the job throws ends the job, never the program. An
// exception that leaves a thread's function calls std::terminate, so every
// job catches here and hands the reason to its caller, which turns it into
// a row or a message.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace support {

// Why a job that threw stopped, in words a row can show: "内存不足" for
// std::bad_alloc, "文件操作失败:<path>" for a std::filesystem::filesystem_error,
// the message of any other std::exception, "未知错误" for anything else.
std::u16string FailureReason(const std::exception_ptr& failure);

// Runs job; when it throws, failed receives the reason and RunCatching
// returns false. Nothing leaves it: a failed that throws in turn (memory
// still short) is written to the standard error instead.
bool RunCatching(const std::function<void()>& job, const std::function<void(std::u16string_view reason)>& failed) noexcept;

} // namespace support
