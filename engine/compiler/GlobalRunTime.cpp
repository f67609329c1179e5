// The engine's facade: set-up and tear-down, and the build entry points.

#include <scrivcore/GlobalRunTime.h>

#include "compiler/FolderBuild.h"
#include "compiler/TRunManagerList.h"
#include "compiler/TllModuleFormat.h"
#include "program/Blocks.h"

#include <scrivcore/FormatWide.h>
#include <scrivcore/TRunManager.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>

TRunManager* GlobalRunTime::g_RunManager = nullptr;
bool GlobalRunTime::g_needdowncpu = false;
uint32_t GlobalRunTime::g_helpdowncpu = 1;

namespace {

// One build at a time. The lock also guards the TLL-function map during a
// build. It exists from its first use on and is never deleted, so no
// caller can find it missing or lose it while a build holds it.
std::mutex& compileLock()
{
    static std::mutex lock;
    return lock;
}

template <typename... Args>
void report(char16_t* errorBuffer, std::u16string_view format, const Args&... args)
{
    if (errorBuffer)
        formatWide(errorBuffer, GlobalRunTime::kErrorBufferSize, format, args...);
}

// The common start of every build: the previous build's module functions
// are forgotten.
std::unique_lock<std::mutex> beginBuild()
{
    std::unique_lock<std::mutex> guard(compileLock());
    tllList().clear();
    return guard;
}

} // namespace

void GlobalRunTime::initialize()
{
    // The locks are made on first use; making the compile lock here only
    // spares the first build that moment.
    compileLock();
}

void GlobalRunTime::cleanUp()
{
    setStop(true);
    std::unique_ptr<TRunManager> program(std::exchange(g_RunManager, nullptr));
}

bool GlobalRunTime::compilerCheck(const char16_t*, char16_t*)
{
    const std::lock_guard<std::mutex> guard(compileLock());
    tllList().clear();
    return true;
}

bool GlobalRunTime::compiler(const char16_t* sourceFolder, char16_t* errorBuffer)
{
    const auto guard = beginBuild();
    TRunManager program;
    return FolderBuild(sourceFolder, program, errorBuffer).run();
}

bool GlobalRunTime::compileProgram(const char16_t* sourceFolder, TRunManager& program, char16_t* errorBuffer)
{
    const auto guard = beginBuild();
    return FolderBuild(sourceFolder, program, errorBuffer).run();
}

bool GlobalRunTime::compilerTll(const char16_t* sourceFolder, const char16_t* description, const char16_t* outputPath,
                                char16_t* errorBuffer)
{
    const auto guard = beginBuild();
    try {
        TRunManager program;
        std::u16string sources;
        FolderBuild build(sourceFolder, program, errorBuffer);
        build.collectSources(&sources);
        if (!build.run())
            return false;

        const BlockList* exports = program.getTllExportList();
        if (!exports || !exports->head()) {
            report(errorBuffer, u"tll模块没有导出任何功能!");
            return false;
        }
        if (!outputPath)
            return true;

        const std::u16string module =
            tllmodule::composeModule(description ? description : u"", tllmodule::exportTextOf(program), sources);
        if (!writeTll(outputPath, module)) {
            report(errorBuffer, u"写入tll模块文件失败:%s", outputPath);
            return false;
        }
        return true;
    } catch (...) {
        report(errorBuffer, u"未知错误");
        return false;
    }
}
