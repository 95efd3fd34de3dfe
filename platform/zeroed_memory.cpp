#include "platform/zeroed_memory.hpp"

#include <cstdlib>

#if defined(__linux__)
#include <cstdint>
#include <sys/mman.h>
#endif

namespace korvane::platform {

#if defined(__linux__)

namespace {

// Blocks of a large page or more are mapped on their own, aligned to the large
// page and marked for large pages. Every first touch of a 4 KiB page costs a
// fault: 4096 of them for a 16 MiB picture, which on a virtual machine took
// about 60 ms, longer than reading and writing the picture's bytes. A large
// page costs one fault for 2 MiB. The mark is a hint: where the system gives
// no large pages the block works the same, page by page. Fresh mappings are
// zero-filled by the system.
constexpr std::size_t kLargePage = std::size_t{2} << 20;

std::size_t MappedSize(std::size_t bytes)
{
    return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

} // namespace

std::uint8_t* AllocateZeroed(std::size_t bytes)
{
    if (bytes < kLargePage)
        return static_cast<std::uint8_t*>(std::calloc(bytes == 0 ? 1 : bytes, 1)); // calloc(0) may give NULL
    if (bytes > SIZE_MAX - 2 * kLargePage)
        return nullptr;
    const std::size_t size = MappedSize(bytes);
    // One large page more than needed, so that an aligned start lies inside.
    void* raw = ::mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kLargePage - 1) & ~std::uintptr_t{kLargePage - 1};
    if (aligned > start)
        ::munmap(raw, aligned - start);
    const std::uintptr_t tail = start + size + kLargePage - (aligned + size);
    if (tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<std::uint8_t*>(aligned);
}

void FreeZeroed(std::uint8_t* memory, std::size_t bytes)
{
    if (memory == nullptr)
        return;
    if (bytes < kLargePage)
        std::free(memory);
    else
        ::munmap(memory, MappedSize(bytes));
}

#else

std::uint8_t* AllocateZeroed(std::size_t bytes)
{
    return static_cast<std::uint8_t*>(std::calloc(bytes == 0 ? 1 : bytes, 1)); // calloc(0) may give NULL
}

void FreeZeroed(std::uint8_t* memory, std::size_t)
{
    std::free(memory);
}

#endif

} // namespace korvane::platform
