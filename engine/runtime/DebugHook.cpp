#include "runtime/DebugHook.h"

#include "program/Blocks.h"
#include "runtime/DebugLinkState.h"

#include <scrivcore/CMyDebugManager.h>
#include <scrivcore/FormatWide.h>
#include <scrivcore/GlobalRunTime.h>

#include <mutex>
#include <string>

namespace scriv {
namespace {

// Whether the statement pauses in this mode. A pause at a breakpoint makes
// the calling thread the one that step mode follows.
bool pauseIsDue(int32_t mode, const BaseBlock& statement)
{
    const std::u16string& file = statement.fileName();
    const int32_t thread = CMyDebugManager::getCurrentThreadID();
    bool due = false;
    if (mode == MatchDebugBreakPoint)
        due = !CMyDebugManager::isEmpty() && CMyDebugManager::isExist(file, statement.line()) &&
              CMyDebugManager::fileExist(file);
    else if (mode == MatchDebugStep)
        due = static_cast<uint32_t>(thread) == CMyDebugManager::fDebugCurrentThreadID.load() &&
              CMyDebugManager::fileExist(file);
    if (!due)
        return false;
    // The record holds at most 259 units of a path: a longer one would
    // reach the IDE cut, so the statement runs on instead.
    if (file.size() >= CMyDebugInfor::kFileNameUnits) {
        CMyDebugManager::report(
            formatWideString(u"调试无法暂停:文件路径超过%d个字符:%s", static_cast<int32_t>(CMyDebugInfor::kFileNameUnits - 1), file));
        return false;
    }
    if (mode == MatchDebugBreakPoint)
        CMyDebugManager::fDebugCurrentThreadID.store(static_cast<uint32_t>(thread));
    return true;
}

void pause(const BaseBlock& statement, const VisibleVariables& visible)
{
    if (!CMyDebugManager::setCurrentBPTransport(statement.fileName().c_str(), statement.line()))
        return;
    CMyDebugManager::varListTransport(visible);
    CMyDebugManager::setWinEvent();
    switch (CMyDebugManager::wait()) {
    case CMyDebugManager::WaitResumed:
    case CMyDebugManager::WaitNoEvent:
        debugMode.store(CMyDebugManager::nextMode());
        return;
    case CMyDebugManager::WaitPeerGone:
        debugMode.store(MatchDebugOff);
        CMyDebugManager::report(u"调试器已断开,调试结束");
        return;
    case CMyDebugManager::WaitStopped:
    case CMyDebugManager::WaitClosing:
        return;
    }
}

} // namespace

// One pause at a time: the paused thread keeps the lock while it waits,
// and any other script thread that meets the hook waits for it. The mode
// is read again under the lock, so a thread that queued behind a pause
// obeys the mode that pause left (0 after cleanUp or a closing IDE).
void pauseAtStatement(const BaseBlock& statement, const VisibleVariables& visible)
{
    std::lock_guard lock(debugLinkMutex());
    const int32_t mode = debugMode.load();
    if (mode == MatchDebugOff)
        return;
    if (!CMyDebugManager::isOpen()) {
        // A mode without a record: nothing to pause with.
        debugMode.store(MatchDebugOff);
        return;
    }
    if (GlobalRunTime::isStop() || !pauseIsDue(mode, statement))
        return;
    pause(statement, visible);
}

} // namespace scriv
