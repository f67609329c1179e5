// A run that runs out of memory: whatever allocation fails, execute leaves
// only with the engine's error, and the program can run again.
//
// This binary replaces the global allocation functions so that a test can
// make every allocation of its own thread fail from a chosen one on, or
// once it has asked for a chosen number of bytes.

#include "../internal/ProgramFixture.h"
#include "FailingAllocation.h"
#include "runtime/Variables.h"

#include <scrivcore/MyException.h>
#include <scrivcore/TRunManager.h>
#include <scrivcore/TString.h>
#include <scrivcore/TValue.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace memorytest {
thread_local long allocationsLeft = -1;
thread_local long long bytesLeft = -1;
} // namespace memorytest

namespace {

using memorytest::allocationsLeft;
using memorytest::bytesLeft;

void* allocate(std::size_t size)
{
    if (allocationsLeft == 0 || (bytesLeft >= 0 && size > static_cast<unsigned long long>(bytesLeft)))
        throw std::bad_alloc();
    if (allocationsLeft > 0)
        --allocationsLeft;
    if (bytesLeft >= 0)
        bytesLeft -= static_cast<long long>(size);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

constexpr const char* kOutOfMemory = "错误文件:,错误行号:0行,错误信息:内存不足";

// What execute did with allocations failing from the given one on: "done",
// the engine error's message, or "other exception".
std::string runFailingFrom(TRunManager& program, const char16_t* function, long allowed)
{
    std::string outcome;
    allocationsLeft = allowed;
    try {
        program.execute(function);
        allocationsLeft = -1;
        outcome = "done";
    } catch (const MyException& error) {
        allocationsLeft = -1;
        outcome = TString::toUtf8(error.getMessage());
    } catch (...) {
        allocationsLeft = -1;
        outcome = "other exception";
    }
    return outcome;
}

const char* const kSource = "var kept = array(1, 2)\n"
                            "function grow()\n"
                            "  var a = array()\n"
                            "  var s = \"x\"\n"
                            "  var n = 0\n"
                            "  while (1)\n"
                            "    s = s & \"xxxxxxxx\" & n\n"
                            "    a[n] = s\n"
                            "    kept[n] = array(s, n)\n"
                            "    n++\n"
                            "  end\n"
                            "end\n"
                            "function small()\n"
                            "  return 1 + 2\n"
                            "end\n";

TEST(OutOfMemoryTest, OnlyTheEngineErrorLeavesExecute)
{
    const auto compiled = testprogram::compile(kSource);
    ASSERT_EQ(compiled->error, "");
    TRunManager& program = *compiled->program;
    for (long allowed : {0L, 1L, 2L, 3L, 5L, 8L, 13L, 21L, 34L, 55L, 89L, 144L, 233L, 377L, 610L, 987L, 1597L, 4181L}) {
        program.initialGlobalVar();
        EXPECT_EQ(runFailingFrom(program, u"grow", allowed), kOutOfMemory) << "after " << allowed << " allocations";
        // The globals were let go; the program runs again.
        EXPECT_EQ(program.getGlobalVarList()->at(0).value.type(), TVAR_NULL) << allowed;
        TValue result;
        ASSERT_TRUE(program.execute(u"small", &result));
        EXPECT_EQ(result.getInt(), 3);
    }
}

// What initialGlobalVar did with allocations limited as set: "done", the
// engine error's message, or "other exception". The limits end before the
// outcome is written down.
std::string defineGlobalsLimited(TRunManager& program)
{
    const auto unlimit = [] {
        allocationsLeft = -1;
        bytesLeft = -1;
    };
    try {
        program.initialGlobalVar();
        unlimit();
        return "done";
    } catch (const MyException& error) {
        unlimit();
        return TString::toUtf8(error.getMessage());
    } catch (...) {
        unlimit();
        return "other exception";
    }
}

// A definition that runs out of memory is named like any failing one: its
// file and line; the globals are let go.
TEST(OutOfMemoryTest, DefiningAGlobalNamesTheDefinition)
{
    const struct {
        std::vector<testprogram::SourceFile> files;
        const char* expected;
    } table[] = {
        {{{"/p/main.t", "var kept = array(1, 2)\nvar q = array[1862861687]\n"}},
         "错误文件:/p/main.t,错误行号:2行,错误信息:内存不足"},
        {{{"/p/a.t", "var kept = array(1, 2)\n"}, {"/p/b.t", "\n// huge\nvar 大 = 数组[1862861687]\n"}},
         "错误文件:/p/b.t,错误行号:3行,错误信息:内存不足"},
    };
    for (const auto& row : table) {
        const auto compiled = testprogram::compile(row.files);
        ASSERT_EQ(compiled->error, "");
        TRunManager& program = *compiled->program;
        bytesLeft = 1 << 20;
        EXPECT_EQ(defineGlobalsLimited(program), row.expected) << row.files.back().text;
        EXPECT_EQ(program.getGlobalVarList()->at(0).value.type(), TVAR_NULL) << row.files.back().text;
    }
}

// With no memory at all not even the message can be made: the prepared
// unplaced error goes.
TEST(OutOfMemoryTest, DefiningGlobalsWithoutAnyMemoryReportsThePreparedError)
{
    const auto compiled = testprogram::compile(kSource);
    ASSERT_EQ(compiled->error, "");
    allocationsLeft = 0;
    EXPECT_EQ(defineGlobalsLimited(*compiled->program), kOutOfMemory);
}

} // namespace
