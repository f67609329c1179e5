// How the engine's fuzz targets run out of memory: as a normal build does.
// There an allocation the system cannot make throws std::bad_alloc, which
// the engine reports as its "内存不足" error (a script like
// var q = array[1862861687] asks for tens of gigabytes). Under the
// sanitizers the same request would end the run as a finding: the address
// sanitizer's operator new aborts instead of throwing, and libFuzzer stops
// at any single allocation above its malloc limit (its RSS limit, 2048 MB,
// unless set).
//
// So here an allocation above 1024 MB, or any once the process holds more
// than 1536 MB, fails (below libFuzzer's limits, so the engine sees the
// failure first), malloc then returns null, and operator new turns a null
// into std::bad_alloc. Options given in ASAN_OPTIONS still win. Every
// unaligned form of new and delete is replaced, the nothrow ones too
// (libFuzzer itself allocates with those), so that the sanitizer sees
// malloc and free on both sides; the aligned forms stay the sanitizer's.

#include <cstdlib>
#include <new>

extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1:max_allocation_size_mb=1024:soft_rss_limit_mb=1536";
}

namespace {

void* allocateOrThrow(std::size_t size)
{
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return allocateOrThrow(size);
}

void* operator new[](std::size_t size)
{
    return allocateOrThrow(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size ? size : 1);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size ? size : 1);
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

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
