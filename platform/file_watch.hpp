#pragma once
// Learning that files in some folders have been written, for korvane --watch.
// A file counts once its writer has finished with it: closed after writing,
// or moved into the folder (how most editors save), so that a file is never
// read half-written. Linux tells this through inotify (close after writing,
// a move in); on Windows ReadDirectoryChangesW tells of a change, and the
// file counts once no one holds it open for writing. Elsewhere, or when asked
// for, the folders are listed once a second, and a changed file counts once
// it has stayed the same from one look to the next.

#include "platform/file_error.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane::platform {

struct FileWatchOptions {
    // Listing the folders once a second even where the system would tell of
    // changes: the way of systems that cannot, for the tests of that way.
    bool polling = false;
};

// A file of a watched folder that has been written.
struct FileChange {
    std::size_t folder = 0; // as Watch returned it
    // The file's name in that folder (8-bit, the system's code page); empty
    // when changes may have been missed (too many at once, or a name the code
    // page cannot spell), and every file of the folder may have changed.
    std::string name;
    friend bool operator==(const FileChange&, const FileChange&) = default;
};

class FileWatch {
public:
    explicit FileWatch(const FileWatchOptions& options = {});
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Starts watching the files directly inside `folder` (not in its
    // subfolders). Returns its number for FileChange::folder, or nothing with
    // `error` set when it cannot be watched.
    std::optional<std::size_t> Watch(const std::string& folder, FileError& error);

    // Waits at most `milliseconds` for written files and returns those found
    // since the last call (none when the time ran out), each once. On Linux a
    // signal that is caught ends the wait early.
    std::vector<FileChange> Wait(int milliseconds);

    // Whether the folders are listed once a second rather than watched.
    bool Polling() const;

    // What each way of watching does: one a system (or none), and polling.
    class Way;

private:
    std::unique_ptr<Way> way_;
    bool polling_ = false;
    std::size_t folders_ = 0; // watched so far
};

} // namespace korvane::platform
