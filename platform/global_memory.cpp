#include "platform/global_memory.hpp"

#include "platform/zeroed_memory.hpp"

namespace korvane::platform {

GlobalBlock GlobalAlloc(std::size_t bytes)
{
    GlobalBlock block;
    std::uint8_t* memory = AllocateZeroed(bytes);
    if (memory == nullptr)
        return block;
    block.data_ = std::shared_ptr<std::uint8_t[]>(memory, [bytes](std::uint8_t* p) { FreeZeroed(p, bytes); });
    block.size_ = bytes;
    return block;
}

} // namespace korvane::platform
