#pragma once
// Zero-filled memory blocks for image records. A block is a handle: copies
// share the memory, which goes back when the last of them lets go, so no
// holder of a copy can outlive the rows it reads.

#include "platform/block_memory.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace korvane::platform {

class GlobalBlock {
public:
    GlobalBlock() = default;

    std::uint8_t* get() const { return data_.get(); }
    std::size_t size() const { return size_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    friend GlobalBlock GlobalAlloc(std::size_t bytes, Fill fill);
    std::shared_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
};

// Returns a block of `bytes` bytes, zero-filled unless `fill` says otherwise,
// or an empty block when the memory cannot be had. The memory comes from
// AllocateBlock (block_memory.hpp).
GlobalBlock GlobalAlloc(std::size_t bytes, Fill fill = Fill::kZero);

// Drops this owner's share of the block; the memory goes back once no other
// copy holds it.
inline void GlobalFree(GlobalBlock& block)
{
    block = GlobalBlock();
}

} // namespace korvane::platform
