#pragma once
// Where the writers and the converters put a file's bytes: a file, written
// through OutputFile as it grows, or a buffer in memory (a preview, a fuzzer,
// a page that zips the files). The bytes go into a window of memory that the
// sink hands out, inline; the sink itself is called only when the window is
// full, so a byte costs no more than it did when it went to OutputFile.

#include "platform/file_error.hpp"
#include "platform/output_file.hpp"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace korvane {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    void Put(std::uint8_t byte)
    {
        if (next_ == end_)
            Drain(1);
        *next_++ = byte;
    }
    void Write(const void* data, std::size_t size)
    {
        if (size > Room()) {
            WriteBeyond(static_cast<const std::uint8_t*>(data), size);
            return;
        }
        if (size > 0)
            std::memcpy(next_, data, size);
        next_ += size;
    }
    // Room for the next `size` bytes (at most kMaxAppend), which the caller
    // fills before it calls any other member: bytes made straight in the
    // window need no buffer of the caller's and no copy.
    std::uint8_t* Append(std::size_t size)
    {
        assert(size <= kMaxAppend);
        if (size > Room())
            Drain(size);
        std::uint8_t* room = next_;
        next_ += size;
        return room;
    }

    static constexpr std::size_t kMaxAppend = std::size_t{1} << 18;

protected:
    ByteSink() = default;

    // Called when the window has room for fewer than `size` bytes: takes the
    // bytes held (from WindowStart(), Held() of them) and sets a window with
    // room for at least `size`.
    virtual void Drain(std::size_t size) = 0;
    // Bytes more than the room left; by default through the window, a piece
    // at a time.
    virtual void WriteBeyond(const std::uint8_t* data, std::size_t size);

    void SetWindow(std::uint8_t* begin, std::uint8_t* end)
    {
        begin_ = next_ = begin;
        end_ = end;
    }
    const std::uint8_t* WindowStart() const { return begin_; }
    std::size_t Held() const { return static_cast<std::size_t>(next_ - begin_); }

private:
    std::size_t Room() const { return static_cast<std::size_t>(end_ - next_); }

    std::uint8_t* begin_ = nullptr;
    std::uint8_t* next_ = nullptr;
    std::uint8_t* end_ = nullptr;
};

// The bytes in memory, for the caller to take when the file is complete.
class MemorySink final : public ByteSink {
public:
    // `expected`: the size the file will have, when known, so that its
    // memory is taken once.
    explicit MemorySink(std::size_t expected = 0);
    // The bytes put so far; the sink is empty again afterwards.
    std::vector<std::uint8_t> Take();

private:
    void Drain(std::size_t size) override;
    void WriteBeyond(const std::uint8_t* data, std::size_t size) override;

    std::vector<std::uint8_t> bytes_; // the window is its end, past the bytes put
};

// Bytes made and dropped at once: for a kind run only for what it reports
// of a picture, so that nothing of a file's size is held.
class DiscardSink final : public ByteSink {
public:
    DiscardSink();

private:
    void Drain(std::size_t size) override;

    std::unique_ptr<std::uint8_t[]> window_;
};

// The bytes go to an OutputFile the caller opened, in blocks large enough to
// go straight to the file rather than through its buffer.
class FileSink final : public ByteSink {
public:
    explicit FileSink(platform::OutputFile& file);
    // Hands over the bytes held and commits the file. False when a write or
    // the close failed; the target then keeps its old bytes, and the file's
    // Error() says why.
    bool Commit();

private:
    void Drain(std::size_t size) override;
    void WriteBeyond(const std::uint8_t* data, std::size_t size) override;
    void HandOver();

    platform::OutputFile& file_;
    std::unique_ptr<std::uint8_t[]> buffer_;
};

// The file-level form of a writer into a sink: opens `path` through an
// OutputFile, lets `write` fill it, and commits the file only when `write`
// gave 1, so a target holds either all its new bytes or what it held
// before. Returns 1 when the file was written; 0 when `write` refused (the
// target untouched) or the system did (`error`, when given, learns why).
template <typename WriteInto> int WriteThroughFile(const char* path, platform::FileError* error, WriteInto write)
{
    platform::OutputFile file;
    if (path != nullptr && file.Open(path)) {
        FileSink sink(file);
        if (write(static_cast<ByteSink&>(sink)) == 0)
            return 0;
        if (sink.Commit())
            return 1;
    }
    if (error != nullptr)
        *error = file.Error();
    return 0;
}

} // namespace korvane
