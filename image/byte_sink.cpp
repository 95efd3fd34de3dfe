#include "image/byte_sink.hpp"

#include <algorithm>

namespace korvane {

void ByteSink::WriteBeyond(const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const std::size_t piece = std::min(size, kMaxAppend);
        std::memcpy(Append(piece), data, piece);
        data += piece;
        size -= piece;
    }
}

MemorySink::MemorySink(std::size_t expected)
{
    bytes_.resize(expected);
    SetWindow(bytes_.data(), bytes_.data() + bytes_.size());
}

std::vector<std::uint8_t> MemorySink::Take()
{
    const std::size_t used = static_cast<std::size_t>(WindowStart() - bytes_.data()) + Held();
    bytes_.resize(used);
    std::vector<std::uint8_t> taken = std::move(bytes_);
    bytes_.clear();
    SetWindow(nullptr, nullptr);
    return taken;
}

void MemorySink::Drain(std::size_t size)
{
    // Doubling keeps the copies of a growing file to about its own size.
    const std::size_t used = static_cast<std::size_t>(WindowStart() - bytes_.data()) + Held();
    bytes_.resize(std::max({used + size, 2 * bytes_.size(), std::size_t{4096}}));
    SetWindow(bytes_.data() + used, bytes_.data() + bytes_.size());
}

void MemorySink::WriteBeyond(const std::uint8_t* data, std::size_t size)
{
    Drain(size); // room for all of them at once
    Write(data, size);
}

DiscardSink::DiscardSink() : window_(new std::uint8_t[kMaxAppend])
{
    SetWindow(window_.get(), window_.get() + kMaxAppend);
}

void DiscardSink::Drain(std::size_t)
{
    SetWindow(window_.get(), window_.get() + kMaxAppend); // the bytes held are dropped
}

// The window holds more than OutputFile's buffer and more than any one
// Append, so whenever it is handed over for room it holds at least a whole
// buffer's worth. Every hand-over, the last and smaller one too, goes to the
// file straight from the window, never copied into OutputFile's buffer.
constexpr std::size_t kFileWindow = ByteSink::kMaxAppend + platform::OutputFile::kBufferSize;

FileSink::FileSink(platform::OutputFile& file) : file_(file), buffer_(new std::uint8_t[kFileWindow])
{
    SetWindow(buffer_.get(), buffer_.get() + kFileWindow);
}

void FileSink::HandOver()
{
    file_.WriteStraight(WindowStart(), Held());
    SetWindow(buffer_.get(), buffer_.get() + kFileWindow);
}

void FileSink::Drain(std::size_t)
{
    HandOver();
}

void FileSink::WriteBeyond(const std::uint8_t* data, std::size_t size)
{
    HandOver();
    if (size >= platform::OutputFile::kBufferSize) {
        file_.WriteStraight(data, size);
        return;
    }
    Write(data, size); // the empty window has room for it
}

bool FileSink::Commit()
{
    HandOver();
    return file_.Commit();
}

} // namespace korvane
