/*
 * Builds placed error messages. placedError leaves a message that already carries the placed
 * prefix as it is, so nested statements keep the innermost file and line.
 */
#include "runtime/StatementErrors.h"

#include <scrivcore/FormatWide.h>
#include <scrivcore/TString.h>

namespace scriv {

MyException placedError(const char16_t* message, const char16_t* file, int32_t line)
{
    if (TString::startsWith(message, u"错误文件:"))
        return MyException(message);
    return placedErrorAlways(message, file, line);
}

MyException placedErrorAlways(const char16_t* message, const char16_t* file, int32_t line)
{
    return MyException(formatWideString(u"错误文件:%s,错误行号:%d行,错误信息:%s", file, line, message).c_str());
}

} // namespace scriv
