#include "platform/output_file.hpp"

#include <cstring>

namespace korvane::platform {

OutputFile::OutputFile() = default;

OutputFile::~OutputFile()
{
    Abandon();
}

bool OutputFile::Open(const std::string& path, const OutputFileOptions& options)
{
    Abandon();
    failed_ = false;
    used_ = 0;
    named_ = path;
    target_ = path;
    error_ = {};
    inPlace_ = false;
    return OpenSystemFile(options);
}

void OutputFile::Write(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (size >= kBufferSize) {
        // A large block goes straight to the file rather than through the buffer.
        WriteStraight(bytes, size);
        return;
    }
    if (room_ - used_ < size)
        MakeRoom();
    std::memcpy(buffer_.get() + used_, bytes, size);
    used_ += size;
}

void OutputFile::WriteStraight(const void* data, std::size_t size)
{
    Flush();
    WriteRaw(static_cast<const std::uint8_t*>(data), size);
}

void OutputFile::Flush()
{
    WriteRaw(buffer_.get(), used_);
    used_ = 0;
}

void OutputFile::MakeRoom()
{
    if (!buffer_) {
        buffer_.reset(new std::uint8_t[kBufferSize]);
        room_ = kBufferSize;
        return;
    }
    Flush();
}

bool OutputFile::Fail(int code)
{
    // The first reason counts: clean-up after it may fail for its own.
    if (!error_)
        error_ = FileError{named_, code, {}};
    return false;
}

} // namespace korvane::platform
