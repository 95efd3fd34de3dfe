#pragma once
// Zero-filled memory for picture-sized blocks: the record's blocks and the
// converters' working buffers. Large blocks are taken in the system's large
// pages where it offers them (see zeroed_memory.cpp for why).

#include <cstddef>
#include <cstdint>

namespace korvane::platform {

// Returns `bytes` zero-filled bytes (at least one), or nullptr when the memory
// cannot be had. Give it back with FreeZeroed and the same size.
std::uint8_t* AllocateZeroed(std::size_t bytes);
void FreeZeroed(std::uint8_t* memory, std::size_t bytes);

// The only owner of one such block; empty when default-made or when the
// memory could not be had.
class ZeroedBuffer {
public:
    ZeroedBuffer() = default;
    explicit ZeroedBuffer(std::size_t bytes) : data_(AllocateZeroed(bytes)), size_(data_ ? bytes : 0) {}
    ~ZeroedBuffer() { FreeZeroed(data_, size_); }
    ZeroedBuffer(ZeroedBuffer&& other) noexcept : data_(other.data_), size_(other.size_)
    {
        other.data_ = nullptr;
        other.size_ = 0;
    }
    ZeroedBuffer& operator=(ZeroedBuffer&& other) noexcept
    {
        if (this != &other) {
            FreeZeroed(data_, size_);
            data_ = other.data_;
            size_ = other.size_;
            other.data_ = nullptr;
            other.size_ = 0;
        }
        return *this;
    }
    ZeroedBuffer(const ZeroedBuffer&) = delete;
    ZeroedBuffer& operator=(const ZeroedBuffer&) = delete;

    std::uint8_t* get() const { return data_; }
    std::size_t size() const { return size_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace korvane::platform
