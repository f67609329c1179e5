/*
 * Registers a module's exported functions for a build. registerTllModule splits the module text
 * into its three encoded parts, deciphers only the export list and passes it to
 * parseTllExportList. That function reads the list line by line, checks each name against native
 * functions, other modules and the run manager, and adds it to the shared TLL-function list. Any
 * failure writes a formatted message into the caller's buffer and returns false.
 */
#include "compiler/TllModuleReader.h"

#include "compiler/TRunManagerList.h"
#include "compiler/TllModuleFormat.h"

#include <scrivcore/CMyJsonParse.h>
#include <scrivcore/FormatWide.h>
#include <scrivcore/TRunManager.h>

#include <string>

namespace {

const char16_t* pathText(const char16_t* path)
{
    // A null path is quoted as an empty text, so every message format still gets a string for its
    // path.
    return path ? path : u"";
}

template <typename... Args>
bool fail(char16_t* errorBuffer, std::size_t errorBufferSize, std::u16string_view format, const Args&... args)
{
    // The message is written only when there is a buffer with room, but false comes back either
    // way, so callers can end with `return fail(...)`.
    if (errorBuffer && errorBufferSize > 0)
        formatWide(errorBuffer, errorBufferSize, format, args...);
    return false;
}

// The message for a name that is in use already, or empty when it is free.
// Native functions are asked first, then the other modules, then the program.
std::u16string_view nameClashFormat(std::u16string_view name, const TRunManager* runManager)
{
    // The first check that matches picks the message. Each format takes the clashing name first
    // and the path second, in the order the call below passes them.
    if (CMyJsonParse::validateFuncName(name))
        return u"功能名在原生功能中已经使用:%s ,tll模块出现重复命名的接口:%s";
    if (tllList().findTllFunction(name, nullptr))
        return u"功能名已经被其他tll定义:%s ,tll模块出现重复命名的接口:%s";
    if (runManager && runManager->findFuncBlockByName(name))
        return u"功能名已经被其他功能使用:%s ,tll模块出现重复命名的接口:%s";
    return {};
}

} // namespace

bool parseTllExportList(const char16_t* path, char16_t* errorBuffer, std::size_t errorBufferSize,
                        TRunManager* runManager, std::u16string_view exportText)
{
    std::size_t position = 0;
    tllmodule::ExportLine line;
    // Each Line result moves position past its LF, so the loop advances. It ends only on End, a
    // malformed line or a clash, which can leave earlier lines registered.
    for (;;) {
        switch (tllmodule::readExportLine(exportText, position, line)) {
        case tllmodule::ExportLineResult::End:
            return true;
        case tllmodule::ExportLineResult::Malformed:
            return fail(errorBuffer, errorBufferSize, u"错误格式的tll文件:%s", pathText(path));
        case tllmodule::ExportLineResult::Line:
            break;
        }
        const std::u16string_view clash = nameClashFormat(line.name, runManager);
        if (!clash.empty())
            return fail(errorBuffer, errorBufferSize, clash, line.name, pathText(path));
        tllList().addTllFunction(line.name, line.parameters);
    }
}

bool registerTllModule(const char16_t* path, char16_t* errorBuffer, std::size_t errorBufferSize,
                       TRunManager* runManager, std::u16string_view text)
{
    const std::optional<tllmodule::ModuleParts> parts = tllmodule::splitModule(text);
    if (!parts)
        return fail(errorBuffer, errorBufferSize, u"错误格式的tll模块:%s", pathText(path));
    // The description is for the IDE; a build needs only the export list.
    const std::optional<std::u16string> exportText = tllmodule::decodeHead(parts->exports);
    if (!exportText)
        return fail(errorBuffer, errorBufferSize, u"错误格式的tll文件:%s", pathText(path));
    // The decoded text outlives the parse, which matters because the name and parameter views of
    // each line point into it.
    return parseTllExportList(path, errorBuffer, errorBufferSize, runManager, *exportText);
}
