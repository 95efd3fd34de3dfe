#pragma once
// Between file_watch.cpp, which chooses a way of watching and holds the
// polling way and what the ways share, and each system's file, which holds
// the system's own way.

#include "platform/file_identity.hpp"
#include "platform/file_watch.hpp"

#include <chrono>
#include <map>
#include <utility>

namespace korvane::platform {

class FileWatch::Way {
public:
    virtual ~Way() = default;
    // The folder is numbered `number` in FileChange::folder.
    virtual bool Watch(const std::string& folder, std::size_t number, FileError& error) = 0;
    virtual void Wait(int milliseconds, std::vector<FileChange>& changes) = 0;
};

namespace watch {

// The system's own way of learning of changes; nullptr where it has none
// (or it cannot be had now), and the folders are listed instead.
std::unique_ptr<FileWatch::Way> SystemWay();

// How long a file must stay the same to count where nothing tells that its
// writer is done (a file linked in, or a change on Windows), and how soon
// such a file, or a folder that is gone, is looked at again.
inline constexpr std::chrono::milliseconds kQuiet{200};
inline constexpr std::chrono::milliseconds kLookAgain{50};

// Files that have changed and may still be written: each counts once its
// stamp has stayed the same for kQuiet while nothing held it.
class SettlingFiles {
public:
    // `name` of folder `folder`, at `path`, has changed: its wait starts
    // again.
    void Changed(std::size_t folder, const std::string& name, const std::string& path);
    // While held (a writer is known to have it open) a file does not count,
    // however long it stays the same; let go, its wait starts again.
    void Hold(std::size_t folder, const std::string& name, bool held);
    // Every file of `path`, folder `folder`, as changed: a folder that is
    // back holds files no one has told of, some perhaps still written.
    void ChangedAll(std::size_t folder, const std::string& path);
    void Forget(std::size_t folder, const std::string& name);
    void ForgetFolder(std::size_t folder);
    bool Has(std::size_t folder, const std::string& name) const;
    bool Empty() const { return files_.empty(); }

    // The files that have stayed the same long enough, into `changes`, but
    // none that `stillWritten` (where given) says a writer still holds; a file
    // gone meanwhile is forgotten.
    void Collect(std::vector<FileChange>& changes, bool (*stillWritten)(const std::string& path) = nullptr);

private:
    using Clock = std::chrono::steady_clock;
    struct File {
        std::string path;
        std::optional<FileStamp> stamp;
        Clock::time_point since; // when it last changed, or was let go
        bool held = false;
    };
    std::map<std::pair<std::size_t, std::string>, File> files_;
};

} // namespace watch

} // namespace korvane::platform
