#pragma once
// Where the loader reads a picture's bytes from: an open file, read in
// sequence as before, or bytes already in memory (a fuzzer's input, a file
// a browser handed over). The loader and the PNG and run-length decoders
// read through this and nothing else, so both take every rule alike.

#include "platform/input_file.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace korvane {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `size` bytes, fewer only at the end. Returns the count
    // read, or -1 when reading fails.
    virtual std::int64_t Read(void* buffer, std::size_t size) = 0;
    // Moves the read position to `offset` bytes from the start; false when
    // the source cannot move there.
    virtual bool Seek(std::uint64_t offset) = 0;
    // The bytes in all; 0 when that is not known (a pipe).
    virtual std::uint64_t Size() const = 0;
};

// Bytes the caller keeps alive while they are read. Past the end every read
// gives nothing, as at the end of a file.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::int64_t Read(void* buffer, std::size_t size) override
    {
        const std::size_t n = std::min(size, bytes_.size() - at_);
        if (n > 0)
            std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        return static_cast<std::int64_t>(n);
    }
    bool Seek(std::uint64_t offset) override
    {
        at_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, bytes_.size()));
        return true;
    }
    std::uint64_t Size() const override { return bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// A file the caller opened and closes; why a read failed stays with it.
class FileSource final : public ByteSource {
public:
    explicit FileSource(platform::InputFile& file) : file_(file) {}

    std::int64_t Read(void* buffer, std::size_t size) override { return file_.Read(buffer, size); }
    bool Seek(std::uint64_t offset) override { return file_.Seek(offset); }
    std::uint64_t Size() const override { return file_.Size(); }

private:
    platform::InputFile& file_;
};

} // namespace korvane
