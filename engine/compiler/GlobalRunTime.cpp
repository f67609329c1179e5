// The engine's facade, the whole of GlobalRunTime: its process-wide state
// (the stop request, the host's program slot, the script-thread registry),
// set-up and tear-down, the build entry points, and the module-file and
// codec entry points, which hand over to the compiler's helpers.

#include <scrivcore/GlobalRunTime.h>

#include "compiler/FolderBuild.h"
#include "compiler/SourceFile.h"
#include "compiler/TRunManagerList.h"
#include "compiler/TllCodecs.h"
#include "compiler/TllModuleFormat.h"
#include "compiler/TllModuleReader.h"
#include "compiler/TllModuleWriter.h"
#include "program/Blocks.h"

#include "support/text/FileErrorCause.h"

#include <scrivcore/FormatWide.h>
#include <scrivcore/TRunManager.h>
#include <scrivcore/TString.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

std::atomic<bool> GlobalRunTime::fStop{false};
TRunManager* GlobalRunTime::g_RunManager = nullptr;
bool GlobalRunTime::g_needdowncpu = false;
uint32_t GlobalRunTime::g_helpdowncpu = 1;
CMyThreadsNode GlobalRunTime::fThreadManager[GlobalRunTime::kThreadSlots] = {};
int32_t GlobalRunTime::g_CurrentThreadCount = 0;
int32_t GlobalRunTime::g_MaxThreadCount = 4;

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



// Exists from first use on, whether or not the engine was initialised.
std::mutex& registryLock()
{
    static std::mutex lock;
    return lock;
}

// The number of entries that may be used: the host may raise the maximum,
// but never past the registry's slots.
int32_t usableSlots()
{
    return std::clamp(GlobalRunTime::g_MaxThreadCount, 0, GlobalRunTime::kThreadSlots);
}

std::u16string_view viewOf(const char16_t* text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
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
            // The cause first: a full disk is the user's to mend.
            const std::u16string cause = support::FileErrorCause(errno);
            report(errorBuffer, u"写入tll模块文件失败:%s (%s)", outputPath, cause);
            return false;
        }
        return true;
    } catch (...) {
        report(errorBuffer, u"未知错误");
        return false;
    }
}

// --- module files and codecs ---------------------------------------------------

bool GlobalRunTime::writeTll(const char16_t* path, std::u16string_view text)
{
    return tllmodule::writeModuleFile(path, text);
}

bool GlobalRunTime::writeTll(const char16_t* path, const char16_t* text)
{
    return tllmodule::writeModuleFile(path, viewOf(text));
}

bool GlobalRunTime::loadTllInfo(TRunManager* runManager, const char16_t* path, char16_t* errorBuffer,
                                std::size_t errorBufferSize)
{
    return registerTllModule(path, errorBuffer, errorBufferSize, runManager, readUtf8TSrcFile(path));
}

bool GlobalRunTime::loadTll(TRunManager*, const char16_t*, char16_t*)
{
    // Module programs are never loaded: a module's functions are known to
    // a build by their exports only.
    return true;
}

std::u16string GlobalRunTime::readUtf8TSrcFile(const char16_t* path)
{
    if (!path)
        return {};
    return sourcefile::readText(std::filesystem::path(TString::toUtf8(path))).value_or(std::u16string());
}

std::u16string GlobalRunTime::TllHeadEncode(std::u16string_view text)
{
    return tllcodec::headEncode(text);
}

std::u16string GlobalRunTime::TllHeadEncode(const char16_t* text)
{
    return tllcodec::headEncode(viewOf(text));
}

std::u16string GlobalRunTime::TllHeadDecode(std::u16string_view text)
{
    return tllcodec::headDecode(text);
}

std::u16string GlobalRunTime::TllHeadDecode(const char16_t* text)
{
    return tllcodec::headDecode(viewOf(text));
}

std::u16string GlobalRunTime::TllBodyEncode(std::u16string_view text)
{
    return tllcodec::bodyEncode(text);
}

std::u16string GlobalRunTime::TllBodyEncode(const char16_t* text)
{
    return tllcodec::bodyEncode(viewOf(text));
}

// --- the script-thread registry -------------------------------------------------

int32_t GlobalRunTime::BeginThread(TRunManager* runManager, const char16_t*, const TValue*)
{
    const std::lock_guard<std::mutex> guard(registryLock());
    if (!runManager || !runManager->getOpenThread() || g_CurrentThreadCount >= usableSlots())
        return 0;
    return 1;
}

void GlobalRunTime::addNewThreadInfor(int32_t threadId)
{
    const std::lock_guard<std::mutex> guard(registryLock());
    if (g_CurrentThreadCount < 0 || g_CurrentThreadCount >= usableSlots())
        return;
    CMyThreadsNode& entry = fThreadManager[g_CurrentThreadCount++];
    entry.threadId = threadId;
    entry.state = 0;
    entry.stopRequested = false;
}

bool GlobalRunTime::Endthread(int32_t threadId, bool)
{
    const std::lock_guard<std::mutex> guard(registryLock());
    const int32_t used = std::clamp(g_CurrentThreadCount, 0, kThreadSlots);
    for (int32_t i = 0; i < used; ++i) {
        if (fThreadManager[i].threadId == threadId) {
            fThreadManager[i].stopRequested = true;
            fThreadManager[i].state = 0;
            return true;
        }
    }
    return false;
}

void GlobalRunTime::removeThreadInfor(int32_t threadId)
{
    const std::lock_guard<std::mutex> guard(registryLock());
    const int32_t used = std::clamp(g_CurrentThreadCount, 0, kThreadSlots);
    for (int32_t i = 0; i < used; ++i) {
        if (fThreadManager[i].threadId != threadId)
            continue;
        std::copy(fThreadManager + i + 1, fThreadManager + used, fThreadManager + i);
        fThreadManager[used - 1] = CMyThreadsNode{};
        g_CurrentThreadCount = used - 1;
        return;
    }
}
