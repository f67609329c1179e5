/*
 * Keeps one process-wide table of native function names and their parameter texts behind a
 * reader-writer lock. Each change takes the exclusive lock and bumps the generation counter that
 * generation() reads, while lookups share the lock. The name-only check and the C-string variant
 * both go through the same view lookup.
 */
#include <scrivcore/CMyJsonParse.h>
#include "program/NativeTableGeneration.h"
#include <scrivcore/TString.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <shared_mutex>

// Constant-initialised apart from the table: every call in a running
// script reads it.
constinit std::atomic<uint64_t> scriv::nativeTableGeneration{1};

namespace {

using Table = std::map<std::u16string, std::u16string, std::less<>>;

// The table and its lock exist from first use on.
struct NativeTable {
    std::shared_mutex lock;
    // The transparent comparator lets find take a string view without building a string first.
    Table functions;
};

NativeTable& nativeTable()
{
    // A function-local static, so the table is built on the first call, from whichever thread
    // makes it.
    static NativeTable table;
    return table;
}

} // namespace

void CMyJsonParse::AddDataToMap(const char16_t* name, const char16_t* params)
{
    if (!name)
        return;
    NativeTable& table = nativeTable();
    const std::unique_lock guard(table.lock);
    // emplace leaves an existing name's parameter text as it is; the counter is bumped either way.
    table.functions.emplace(name, params ? params : u"");
    scriv::nativeTableGeneration.fetch_add(1);
}

void CMyJsonParse::clear()
{
    NativeTable& table = nativeTable();
    const std::unique_lock guard(table.lock);
    table.functions.clear();
    scriv::nativeTableGeneration.fetch_add(1);
}

void CMyJsonParse::replaceAll(std::map<std::u16string, std::u16string> functions)
{
    // The argument's map has another comparator type, so its entries are moved over before the
    // lock is taken. After the swap, the old entries are freed once the guard is released, since
    // incoming outlives it.
    Table incoming(std::make_move_iterator(functions.begin()), std::make_move_iterator(functions.end()));
    NativeTable& table = nativeTable();
    const std::unique_lock guard(table.lock);
    table.functions.swap(incoming);
    scriv::nativeTableGeneration.fetch_add(1);
}

uint64_t CMyJsonParse::generation()
{
    return scriv::nativeTableGeneration.load();
}

bool CMyJsonParse::validateFuncName(std::u16string_view name, std::u16string* prototype)
{
    NativeTable& table = nativeTable();
    const std::shared_lock guard(table.lock);
    const auto it = table.functions.find(name);
    if (it == table.functions.end())
        return false;
    if (prototype)
        *prototype = it->second;
    return true;
}

bool CMyJsonParse::validateFuncName(const char16_t* name, char16_t* prototype, std::size_t size)
{
    if (!name)
        return false;
    std::u16string found;
    if (!validateFuncName(std::u16string_view(name), &found))
        return false;
    if (prototype && size)
        TString::copyString(prototype, size, found.c_str());
    return true;
}
