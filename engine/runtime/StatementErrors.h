#pragma once

// How a failing statement reports: one message that names the file and
// line of the innermost statement that failed.

#include <scrivcore/MyException.h>

#include <cstdint>
#include <new>
#include <utility>

namespace scriv {

// The error to raise for a failure with this message in the statement at
// file:line. A message that is already placed passes unchanged.
MyException placedError(const char16_t* message, const char16_t* file, int32_t line);
// The same, placing also a message that is placed already.
MyException placedErrorAlways(const char16_t* message, const char16_t* file, int32_t line);

// Runs the statement's work; whatever fails leaves as a placed error
// (a failure that is no engine error as "未知异常!"), except running out
// of memory, which passes unchanged. place() gives the
// statement's file and line; it is asked only when something failed.
template <typename Place, typename Work>
void runPlacedWhere(Place&& place, Work&& work)
{
    try {
        std::forward<Work>(work)();
    } catch (const MyException& error) {
        const auto [file, line] = place();
        throw placedError(error.getMessage(), file, line);
    } catch (const std::bad_alloc&) {
        throw; // no message is made without memory: the run's caller reports it
    } catch (...) {
        const auto [file, line] = place();
        throw placedError(u"未知异常!", file, line);
    }
}

template <typename Work>
void runPlaced(const char16_t* file, int32_t line, Work&& work)
{
    runPlacedWhere([file, line] { return std::pair{file, line}; }, std::forward<Work>(work));
}

} // namespace scriv
