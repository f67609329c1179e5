// Building a folder and calling its functions: the input is the source of
// the folder's files (a NUL byte starts the next file, at most three).
// When the build succeeds, the globals are defined and every function is
// called without arguments, each under a watchdog that requests a stop
// after a short while, so that endless loops end. A build or a run may
// fail with the engine's error; anything else is a finding.

#include "FuzzTarget.h"

#include "program/Blocks.h"

#include <scrivcore/GlobalRunTime.h>
#include <scrivcore/MyException.h>
#include <scrivcore/TRunManager.h>
#include <scrivcore/TValue.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr auto kRunTime = std::chrono::milliseconds(40);

// Requests a stop when a run takes longer than kRunTime.
class Watchdog {
public:
    Watchdog()
        : thread_([this] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!wake_.wait_for(lock, kRunTime, [this] { return done_; }))
                  GlobalRunTime::setStop(true);
          })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
        GlobalRunTime::setStop(false);
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

void writeSources(const uint8_t* data, std::size_t size)
{
    const std::filesystem::path folder = fuzzing::scratchFolder();
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (const char* name : {"a.t", "b.t", "c.t"}) {
        const std::size_t end = rest.find('\0');
        fuzzing::writeFile(folder / name, rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
}

std::vector<std::u16string> functionNames(TRunManager& program)
{
    std::vector<std::u16string> names;
    for (const BaseBlock* block = program.getGlobalList()->head(); block; block = block->next()) {
        if (block->kind() == StatementKind::Function)
            names.push_back(static_cast<const CallableBlock*>(block)->name());
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    writeSources(data, size);
    const std::u16string folder = fuzzing::scratchFolder().u16string();
    TRunManager program;
    std::vector<char16_t> error(GlobalRunTime::kErrorBufferSize, 0);
    if (!GlobalRunTime::compileProgram(folder.c_str(), program, error.data()))
        return 0;
    try {
        const Watchdog watchdog;
        program.initialGlobalVar();
    } catch (const MyException&) {
        return 0;
    }
    for (const std::u16string& name : functionNames(program)) {
        try {
            const Watchdog watchdog;
            TValue result;
            program.execute(name.c_str(), &result);
        } catch (const MyException&) {
            // the engine's error for a failing run
        }
    }
    return 0;
}
