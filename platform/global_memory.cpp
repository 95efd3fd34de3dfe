/*
 * Wraps memory from AllocateBlock in a shared handle whose deleter remembers the byte count, since
 * FreeBlock needs it back.
 */
#include "platform/global_memory.hpp"

namespace korvane::platform {

GlobalBlock GlobalAlloc(std::size_t bytes, Fill fill)
{
    GlobalBlock block;
    std::uint8_t* memory = AllocateBlock(bytes, fill);
    if (memory == nullptr)
        return block;
    block.data_ = std::shared_ptr<std::uint8_t[]>(memory, [bytes](std::uint8_t* p) { FreeBlock(p, bytes); });
    block.size_ = bytes;
    return block;
}

} // namespace korvane::platform
