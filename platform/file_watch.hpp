#pragma once
// Learning that files in some folders have been written, for korvane --watch.
// A file counts once its writer has finished with it, so that a file is never
// read half-written, however it came: written in place, created, linked in
// (as Korvane's own output files are), or moved into the folder (how most
// editors save). Linux tells this through inotify: a close after writing or a
// move in at once; a file that was only created or linked counts once it
// stays the same, unless someone opened it, who must close it first. On
// Windows ReadDirectoryChangesW tells of a change, and the file counts once
// it stays the same and no writer holds it without sharing it; it is only
// ever opened sharing everything, so that no writer is kept out. Elsewhere,
// or when asked for, the folders are listed once a second, and a changed file
// counts once it has stayed the same from one look to the next. A watched
// folder that goes (deleted, renamed away) is said to be gone, and watched
// again, said to be back, once a folder of its name is there again.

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

// A file of a watched folder that has been written, or the folder itself
// gone or back.
struct FileChange {
    enum class Kind {
        kWritten,    // the file `name` (or, when empty, any file of the folder)
        kFolderGone, // the folder is no longer there; nothing more of it until it is back
        kFolderBack, // a folder of its name is there again and watched; its files follow as written ones
    };
    std::size_t folder = 0; // as Watch returned it
    // The file's name in that folder (8-bit, the system's code page); empty
    // when changes may have been missed (too many at once, or a name the code
    // page cannot spell), and every file of the folder may have changed, and
    // for the folder's own changes.
    std::string name;
    Kind kind = Kind::kWritten;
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

    // Waits at most `milliseconds` for written files (and folders gone or
    // back) and returns those found since the last call (none when the time
    // ran out), each once, in the order found. On Linux a signal that is
    // caught ends the wait early.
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
