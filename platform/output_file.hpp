#pragma once
// Every output file goes through OutputFile, so that a target holds either its
// complete new bytes or what it held before: the bytes go to a temporary file
// beside the target, which replaces the target only when every write and the
// close succeeded. A target that is not a plain file (a device, a pipe) is
// written in place, since replacing it would change what it is.
//
// The temporary file does not outlive the process. On Linux it has no name
// until it is complete (O_TMPFILE). Elsewhere, and on file systems that
// refuse unnamed files, it is named and registered as a LiveTemporary, which
// SIGINT, SIGTERM and SIGHUP remove; on Windows it is also marked for
// deletion while it is written, so that it goes with its handle however the
// process ends. Between taking its temporary name and replacing the old
// target, a finished file is registered in the same way. What no process can
// catch (SIGKILL, a process terminated on Windows, a power cut) may come in
// that moment, when the complete file has a temporary name and no system
// lets it replace a file without one: RemoveLeftTemporaries is then how the
// next run in that folder clears it away.

#include "platform/live_temporaries.hpp"

#include "platform/file_error.hpp"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane::platform {

struct OutputFileOptions {
    // Make the temporary file named from the start, as on a system without
    // unnamed files (Windows always does): for the tests of that way.
    bool namedTemporary = false;
};

class OutputFile {
public:
    OutputFile();
    ~OutputFile(); // abandons a file that was not committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Returns false, changing nothing, when the target cannot be written: a
    // missing folder, a folder or a read-only file at the target, no access.
    bool Open(const std::string& path, const OutputFileOptions& options = {});

    void Put(std::uint8_t byte)
    {
        if (used_ == room_)
            MakeRoom();
        buffer_[used_++] = byte;
    }
    void Write(const void* data, std::size_t size);
    // Writes `size` bytes to the file straight from `data`, after the bytes
    // the buffer holds: for a caller that gathers blocks of its own, whose
    // last block would only be copied into the buffer to be written again.
    void WriteStraight(const void* data, std::size_t size);
    // Room for the next `size` bytes of the file (at most kBufferSize), which
    // the caller fills before it calls any other member. Bytes made straight
    // in the buffer need no buffer of the caller's and no copy.
    std::uint8_t* Append(std::size_t size)
    {
        assert(size <= kBufferSize);
        if (room_ - used_ < size)
            MakeRoom();
        std::uint8_t* room = buffer_.get() + used_;
        used_ += size;
        return room;
    }

    // Finishes the file. Returns false when a write or the close failed; the
    // temporary file is then removed and the old target keeps its bytes.
    bool Commit();

    // Why the last Open or Commit failed: the target as the caller named it
    // and the system's error code. Empty after a success.
    const FileError& Error() const { return error_; }

    static constexpr std::size_t kBufferSize = std::size_t{1} << 18;

private:
    bool OpenSystemFile(const OutputFileOptions& options); // Open's part that differs between systems
    void Flush();
    // An empty buffer: the bytes held written, or the buffer made at its
    // first use (a caller that writes only WriteStraight's blocks has none).
    void MakeRoom();
    void WriteRaw(const std::uint8_t* bytes, std::size_t size); // sets failed_ on error
    void Abandon();
    bool Fail(int code); // keeps `code` as the reason for the target; returns false

    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t room_ = 0; // kBufferSize once the buffer is made
    std::size_t used_ = 0;
    bool failed_ = false;
    bool inPlace_ = false;
    std::string named_; // the target as the caller named it
    std::string target_;
    FileError error_;
    std::string temp_; // the temporary's name while it has one
    LiveTemporary live_;
#if defined(_WIN32)
    void* handle_ = nullptr;
    bool deletePending_ = false; // the file goes when its handle closes
#else
    bool OpenUnnamed(const std::string& folder);
    bool GiveName();
    int fd_ = -1;
    bool unnamed_ = false;
#endif
};

// A temporary that OutputFile gave a name and that its process, ended from
// outside, left behind.
struct LeftTemporary {
    std::string path;          // in the folder as the caller named it
    std::uint64_t process = 0; // the process that made it
};

// Removes from `folder` the temporaries of processes that are no longer
// running, and returns them so that a run can say so. Only what is surely
// such a temporary goes: a name of exactly OutputFile's pattern
// (".korvane-PID-N.tmp"), a plain file (not a link, whose file would stay
// anyway, nor a folder or anything else), on POSIX one owned by the user
// running this, never this process's own, and only when the system says no
// process of that number runs (one of another user's still running counts as
// running). A folder that cannot be read gives nothing.
std::vector<LeftTemporary> RemoveLeftTemporaries(const std::string& folder);

} // namespace korvane::platform
