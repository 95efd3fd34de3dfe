// Memory blocks on Windows: the C heap.

#include "platform/block_memory.hpp"

#include <cstdlib>

namespace korvane::platform {

// calloc(0) may give NULL, so a block always has at least one byte.
std::uint8_t* AllocateBlock(std::size_t bytes, Fill fill)
{
    const std::size_t size = bytes == 0 ? 1 : bytes;
    return static_cast<std::uint8_t*>(fill == Fill::kZero ? std::calloc(size, 1) : std::malloc(size));
}

void FreeBlock(std::uint8_t* memory, std::size_t)
{
    std::free(memory);
}

BlockReuse::BlockReuse() = default;
BlockReuse::~BlockReuse() = default;

void KeepBuffersInTheHeap() {}

} // namespace korvane::platform
