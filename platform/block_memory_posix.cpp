// Memory blocks on POSIX systems: large pages for picture-sized blocks on
// Linux, the C heap elsewhere.

#include "platform/block_memory.hpp"

#include <cstdlib>
#include <cstring>

// Under AddressSanitizer the mapped blocks are marked for it by hand (it
// watches only the C heap by itself): the bytes past a request's end, and
// whole blocks while they are kept.
#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANE_ASAN 1
#endif
#endif
#if defined(KORVANE_ASAN)
#include <sanitizer/asan_interface.h>
#define KORVANE_POISON(memory, size) ASAN_POISON_MEMORY_REGION(memory, size)
#define KORVANE_UNPOISON(memory, size) ASAN_UNPOISON_MEMORY_REGION(memory, size)
#else
#define KORVANE_POISON(memory, size) ((void)(memory), (void)(size))
#define KORVANE_UNPOISON(memory, size) ((void)(memory), (void)(size))
#endif

#if defined(__linux__)
#include <array>
#include <cstdint>
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace korvane::platform {

namespace {

// Small blocks come from the C heap; calloc(0) may give NULL, so a block
// always has at least one byte.
std::uint8_t* AllocateSmall(std::size_t bytes, Fill fill)
{
    const std::size_t size = bytes == 0 ? 1 : bytes;
    return static_cast<std::uint8_t*>(fill == Fill::kZero ? std::calloc(size, 1) : std::malloc(size));
}

} // namespace

#if defined(__linux__)

namespace {

// Blocks of a large page or more are mapped on their own, aligned to the large
// page and marked for large pages. Every first touch of a 4 KiB page costs a
// fault: 4096 of them for a 16 MiB picture, which on a virtual machine took
// about 60 ms, longer than reading and writing the picture's bytes. A large
// page costs one fault for 2 MiB. The mark is a hint: where the system gives
// no large pages the block works the same, page by page.
constexpr std::size_t kLargePage = std::size_t{2} << 20;

std::size_t MappedSize(std::size_t bytes)
{
    return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

// A fresh mapping is zero-filled by the system, page by page as it is first
// touched; that clearing, of every page of every block of every converter,
// was a sixth of a conversion's time. So while a BlockReuse lives, blocks
// given back are kept (the few most recent ones, enough for the largest
// converter's three) and a request of the same mapped size takes one back;
// only a request for zero bytes clears it, and only the bytes it asked for.
constexpr std::size_t kMaxKept = 4;

struct KeptBlock {
    std::uint8_t* memory;
    std::size_t mapped;
};

struct Keeper {
    int scopes = 0;
    std::array<KeptBlock, kMaxKept> blocks{};
    std::size_t count = 0; // blocks[0] is the oldest
};

// Each thread keeps its own blocks: the command line converts pictures on
// several threads at once, each running converters one after the other as
// the dialog does, and one shared set of four would be too few for all and
// handed back and forth under a lock.
Keeper& TheKeeper()
{
    thread_local Keeper keeper;
    return keeper;
}

// Takes back a kept block of `mapped` bytes, the most recent first; nullptr when none fits.
std::uint8_t* TakeKept(std::size_t mapped)
{
    Keeper& k = TheKeeper();
    for (std::size_t i = k.count; i-- > 0;) {
        if (k.blocks[i].mapped == mapped) {
            std::uint8_t* memory = k.blocks[i].memory;
            for (std::size_t j = i + 1; j < k.count; ++j)
                k.blocks[j - 1] = k.blocks[j];
            --k.count;
            return memory;
        }
    }
    return nullptr;
}

std::uint8_t* MapLarge(std::size_t size)
{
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

// The sanitizer's marks must not outlive the mapping: the system may map the
// same addresses again for anything else.
void Unmap(std::uint8_t* memory, std::size_t mapped)
{
    KORVANE_UNPOISON(memory, mapped);
    ::munmap(memory, mapped);
}

} // namespace

std::uint8_t* AllocateBlock(std::size_t bytes, Fill fill)
{
    if (bytes < kLargePage)
        return AllocateSmall(bytes, fill);
    if (bytes > SIZE_MAX - 2 * kLargePage)
        return nullptr;
    const std::size_t mapped = MappedSize(bytes);
    std::uint8_t* memory = TakeKept(mapped);
    const bool kept = memory != nullptr;
    if (!kept)
        memory = MapLarge(mapped); // zero-filled by the system
    if (memory == nullptr)
        return nullptr;
    KORVANE_UNPOISON(memory, bytes);
    KORVANE_POISON(memory + bytes, mapped - bytes);
    if (kept && fill == Fill::kZero)
        std::memset(memory, 0, bytes);
    return memory;
}

void FreeBlock(std::uint8_t* memory, std::size_t bytes)
{
    if (memory == nullptr)
        return;
    if (bytes < kLargePage) {
        std::free(memory);
        return;
    }
    const std::size_t mapped = MappedSize(bytes);
    Keeper& k = TheKeeper();
    if (k.scopes == 0) {
        Unmap(memory, mapped);
        return;
    }
    KORVANE_POISON(memory, mapped); // nothing may touch a kept block
    KeptBlock oldest{};
    if (k.count == kMaxKept) {
        oldest = k.blocks[0];
        for (std::size_t j = 1; j < k.count; ++j)
            k.blocks[j - 1] = k.blocks[j];
        --k.count;
    }
    k.blocks[k.count++] = KeptBlock{memory, mapped};
    if (oldest.memory != nullptr)
        Unmap(oldest.memory, oldest.mapped);
}

BlockReuse::BlockReuse()
{
    ++TheKeeper().scopes;
}

BlockReuse::~BlockReuse()
{
    Keeper& k = TheKeeper();
    if (--k.scopes > 0)
        return;
    for (std::size_t i = 0; i < k.count; ++i)
        Unmap(k.blocks[i].memory, k.blocks[i].mapped);
    k.count = 0;
}

#else

std::uint8_t* AllocateBlock(std::size_t bytes, Fill fill)
{
    return AllocateSmall(bytes, fill);
}

void FreeBlock(std::uint8_t* memory, std::size_t)
{
    std::free(memory);
}

BlockReuse::BlockReuse() = default;
BlockReuse::~BlockReuse() = default;

#endif

// By default glibc maps buffers from 128 KiB on afresh and gives the top of
// its heap back after each file, so every file of a run faults the same pages
// in again (14000 faults for 400 small pictures, a quarter of the run's CPU
// time on a virtual machine). Kept in the heap, they are faulted in once.
void KeepBuffersInTheHeap()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

} // namespace korvane::platform
