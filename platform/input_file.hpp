#pragma once
// Sequential reading of a source file. On Windows the file is opened without
// sharing, so a file that another program holds open cannot be read.

#include "platform/file_error.hpp"
#include "platform/file_identity.hpp"

#include <cstddef>
#include <cstdint>

namespace korvane::platform {

class InputFile {
public:
    InputFile() = default;
    ~InputFile() { Close(); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Returns false when the file cannot be opened for reading.
    bool Open(const char* path);
    void Close();

    // Reads up to `size` bytes, fewer only at the end of the file. Returns the
    // count read, or -1 when reading fails (a folder, an I/O error).
    std::int64_t Read(void* buffer, std::size_t size);

    // Moves the read position to `offset` bytes from the start.
    bool Seek(std::uint64_t offset);

    // The file's size in bytes when it was opened.
    std::uint64_t Size() const { return size_; }
    // The file's stamp when it was opened; nothing for anything but a
    // regular file.
    const std::optional<FileStamp>& Stamp() const { return stamp_; }

    // Why Open or Read failed last; empty when neither has.
    const FileError& Error() const { return error_; }

private:
#if defined(_WIN32)
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
    std::uint64_t size_ = 0;
    std::optional<FileStamp> stamp_;
    std::string path_;
    FileError error_;
};

} // namespace korvane::platform
