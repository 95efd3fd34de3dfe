#include "platform/output_file.hpp"

#include "platform/output_file_system.hpp"
#include "platform/path_text.hpp"

#include <cstring>

namespace korvane::platform {

namespace {

constexpr std::string_view kTemporaryStart = ".korvane-";
constexpr std::string_view kTemporaryEnd = ".tmp";

// A decimal number of at most 19 digits without leading zeros, from the start
// of `text` up to `end`; what is left after it.
std::optional<std::uint64_t> TakeNumber(std::string_view& text, char end)
{
    const std::size_t length = text.find(end);
    if (length == 0 || length == std::string_view::npos || length > 19 || (text[0] == '0' && length > 1))
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text.substr(0, length)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    text.remove_prefix(length + 1);
    return value;
}

} // namespace

std::string temporary::PathFor(const std::string& target, unsigned attempt)
{
    return target.substr(0, FolderPartLength(target)) + std::string(kTemporaryStart) + std::to_string(ThisProcess()) +
           "-" + std::to_string(attempt) + std::string(kTemporaryEnd);
}

std::optional<std::uint64_t> temporary::ProcessOf(std::string_view name)
{
    if (!name.starts_with(kTemporaryStart) || !name.ends_with(kTemporaryEnd))
        return std::nullopt;
    name.remove_prefix(kTemporaryStart.size());
    name.remove_suffix(kTemporaryEnd.size() - 1); // keeps the "." that ends the attempt's number
    const std::optional<std::uint64_t> process = TakeNumber(name, '-');
    if (!process || !TakeNumber(name, '.') || !name.empty())
        return std::nullopt;
    return process;
}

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
