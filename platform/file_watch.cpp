/*
 * Chooses how folders are watched, passes Watch and Wait on to that way, and strips repeats from
 * what a wait brought. The polling way compares stamps from one listing to the next. SettlingFiles
 * serves ways driven by events: they enter a file with Changed, pause it with Hold, and Collect
 * reports it once its stamp has been quiet long enough. Looks and settling happen inside Wait, so
 * the caller has to keep calling it.
 */
#include "platform/file_watch.hpp"

#include "platform/file_identity.hpp"
#include "platform/file_watch_system.hpp"
#include "platform/folder_list.hpp"
#include "platform/path_text.hpp"

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

namespace korvane::platform {

namespace {

using Clock = std::chrono::steady_clock;

// Once a second, a look at every file of each folder. A file whose stamp is
// new or changed since the last look is pending; it counts as written when it
// looks the same at the next look, as a writer still at work would have
// changed it. A folder that cannot be listed is gone until it can again.
class PollingWay final : public FileWatch::Way {
public:
    bool Watch(const std::string& folder, std::size_t number, FileError& error) override
    {
        std::vector<std::string> names;
        if (!ListFiles(folder, names, error))
            return false;
        Folder& watched = folders_.emplace_back(Folder{folder, number, {}, true});
        // Files already there start as not pending, so they are not reported until they change.
        for (const std::string& name : names)
            watched.files[name] = {StampFile(InFolder(folder, name)), false};
        return true;
    }

    void Wait(int milliseconds, std::vector<FileChange>& changes) override
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
        // Short waits do not bring looks closer together: with waits of 300 ms, the first look
        // falls in the fourth, at 1000 ms.
        if (nextLook_ > deadline) {
            std::this_thread::sleep_until(deadline);
            return;
        }
        std::this_thread::sleep_until(nextLook_);
        // Counted from now, so a caller that comes late gets one look, not a burst to catch up.
        nextLook_ = Clock::now() + kInterval;
        for (Folder& folder : folders_)
            Look(folder, changes);
    }

private:
    static constexpr std::chrono::seconds kInterval{1};

    struct File {
        std::optional<FileStamp> stamp;
        bool pending = false; // changed at the last look
    };
    struct Folder {
        std::string path;
        std::size_t number = 0;
        std::map<std::string, File> files;
        bool present = true;
    };

    static void Look(Folder& folder, std::vector<FileChange>& changes)
    {
        std::vector<std::string> names;
        FileError error;
        if (!ListFiles(folder.path, names, error)) {
            if (folder.present)
                changes.push_back({folder.number, {}, FileChange::Kind::kFolderGone});
            folder.present = false;
            folder.files.clear(); // all new when it is back
            return;
        }
        if (!folder.present)
            changes.push_back({folder.number, {}, FileChange::Kind::kFolderBack});
        folder.present = true;
        std::map<std::string, File> now;
        for (std::string& name : names) {
            File file{StampFile(InFolder(folder.path, name)), false};
            const auto before = folder.files.find(name);
            // Changed at look 2, a file is pending; the same at look 3, it is reported and stored
            // as not pending, so look 4 says nothing.
            if (before == folder.files.end() || before->second.stamp != file.stamp)
                file.pending = true;
            else if (before->second.pending)
                changes.push_back({folder.number, name});
            now.emplace(std::move(name), file);
        }
        // Names no longer listed drop out here; a deleted file that returns is new again.
        folder.files = std::move(now);
    }

    std::vector<Folder> folders_;
    Clock::time_point nextLook_ = Clock::now() + kInterval;
};

} // namespace

void watch::SettlingFiles::Changed(std::size_t folder, const std::string& name, const std::string& path)
{
    // Makes the entry if there is none; an existing one keeps its held flag, so a change does not
    // release a file still open.
    File& file = files_[{folder, name}];
    file.path = path;
    file.stamp = StampFile(path);
    file.since = Clock::now();
}

void watch::SettlingFiles::ChangedAll(std::size_t folder, const std::string& path)
{
    std::vector<std::string> names;
    FileError error;
    if (ListFiles(path, names, error)) {
        for (const std::string& name : names)
            Changed(folder, name, InFolder(path, name));
    }
}

void watch::SettlingFiles::Hold(std::size_t folder, const std::string& name, bool held)
{
    const auto it = files_.find({folder, name});
    // Opening or closing a file that has not changed must not enter it, or mere reading would get
    // it reported.
    if (it == files_.end())
        return;
    it->second.held = held;
    it->second.since = Clock::now();
}

void watch::SettlingFiles::Forget(std::size_t folder, const std::string& name)
{
    files_.erase({folder, name});
}

void watch::SettlingFiles::ForgetFolder(std::size_t folder)
{
    std::erase_if(files_, [folder](const auto& entry) { return entry.first.first == folder; });
}

bool watch::SettlingFiles::Has(std::size_t folder, const std::string& name) const
{
    return files_.contains({folder, name});
}

void watch::SettlingFiles::Collect(std::vector<FileChange>& changes, bool (*stillWritten)(const std::string& path))
{
    const Clock::time_point now = Clock::now();
    for (auto it = files_.begin(); it != files_.end();) {
        File& file = it->second;
        const std::optional<FileStamp> stamp = StampFile(file.path);
        if (!stamp) {
            it = files_.erase(it); // gone again (renamed away, deleted): nothing to tell
            continue;
        }
        // A new stamp restarts the wait: entered at 0 ms and seen changed at 150, a file counts at
        // 350 at the earliest. stillWritten comes last, so it is asked about quiet files only;
        // when it says yes, the entry stays for the next call.
        if (stamp != file.stamp) {
            file.stamp = stamp;
            file.since = now;
        } else if (!file.held && now - file.since >= kQuiet && (stillWritten == nullptr || !stillWritten(file.path))) {
            changes.push_back({it->first.first, it->first.second});
            it = files_.erase(it);
            continue;
        }
        ++it;
    }
}

FileWatch::FileWatch(const FileWatchOptions& options)
{
    if (!options.polling)
        way_ = watch::SystemWay();
    // Also true when the system's way was wanted but could not be had.
    polling_ = way_ == nullptr;
    if (polling_)
        way_ = std::make_unique<PollingWay>();
}

// Defined here because destroying way_ needs the complete Way, which the public header only
// declares.
FileWatch::~FileWatch() = default;

std::optional<std::size_t> FileWatch::Watch(const std::string& folder, FileError& error)
{
    // The count so far is the new folder's number; a failed call leaves it unused for the next.
    if (!way_->Watch(folder, folders_, error))
        return std::nullopt;
    return folders_++;
}

std::vector<FileChange> FileWatch::Wait(int milliseconds)
{
    std::vector<FileChange> changes;
    way_->Wait(milliseconds, changes);
    // Each once, in the order first reported.
    std::vector<FileChange> once;
    for (FileChange& change : changes) {
        if (std::find(once.begin(), once.end(), change) == once.end())
            once.push_back(std::move(change));
    }
    return once;
}

bool FileWatch::Polling() const
{
    return polling_;
}

} // namespace korvane::platform
