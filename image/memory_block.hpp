#pragma once
// The memory of one picture-sized block: a record's colour table and pixel
// rows, a converter's working buffers. It comes from AllocateBlock, so a
// large block is taken in large pages and, while a BlockReuse lives, kept
// for the next converter (block_memory.hpp); it goes back when its only
// owner goes, on every way out.

#include "platform/block_memory.hpp"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace korvane {

class MemoryBlock {
public:
    MemoryBlock() = default;
    // `bytes` bytes, zero-filled unless `fill` says otherwise; an empty block
    // when the memory cannot be had.
    explicit MemoryBlock(std::size_t bytes, platform::Fill fill = platform::Fill::kZero)
        : data_(platform::AllocateBlock(bytes, fill)), size_(data_ != nullptr ? bytes : 0)
    {
    }
    ~MemoryBlock() { platform::FreeBlock(data_, size_); }
    MemoryBlock(MemoryBlock&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
    {
    }
    MemoryBlock& operator=(MemoryBlock&& other) noexcept
    {
        if (this != &other) {
            platform::FreeBlock(data_, size_);
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    MemoryBlock(const MemoryBlock&) = delete;
    MemoryBlock& operator=(const MemoryBlock&) = delete;

    std::uint8_t* get() const { return data_; }
    std::size_t size() const { return size_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace korvane
