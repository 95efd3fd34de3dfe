#include "platform/global_memory.hpp"

#include <cstdlib>

namespace korvane::platform {

GlobalBlock GlobalAlloc(std::size_t bytes)
{
    GlobalBlock block;
    // calloc(0) may give NULL; a block always has at least one byte.
    void* memory = std::calloc(bytes == 0 ? 1 : bytes, 1);
    if (memory == nullptr)
        return block;
    block.data_ = std::shared_ptr<std::uint8_t[]>(static_cast<std::uint8_t*>(memory), [](std::uint8_t* p) { std::free(p); });
    block.size_ = bytes;
    return block;
}

} // namespace korvane::platform
