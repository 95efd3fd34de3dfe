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
// changed it.
class PollingWay final : public FileWatch::Way {
public:
    bool Watch(const std::string& folder, std::size_t number, FileError& error) override
    {
        std::vector<std::string> names;
        if (!ListFiles(folder, names, error))
            return false;
        Folder& watched = folders_.emplace_back(Folder{folder, number, {}});
        for (const std::string& name : names)
            watched.files[name] = {StampFile(InFolder(folder, name)), false};
        return true;
    }

    void Wait(int milliseconds, std::vector<FileChange>& changes) override
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
        if (nextLook_ > deadline) {
            std::this_thread::sleep_until(deadline);
            return;
        }
        std::this_thread::sleep_until(nextLook_);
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
    };

    static void Look(Folder& folder, std::vector<FileChange>& changes)
    {
        std::vector<std::string> names;
        FileError error;
        if (!ListFiles(folder.path, names, error))
            return; // gone for now; its files count again when it is back
        std::map<std::string, File> now;
        for (std::string& name : names) {
            File file{StampFile(InFolder(folder.path, name)), false};
            const auto before = folder.files.find(name);
            if (before == folder.files.end() || before->second.stamp != file.stamp)
                file.pending = true;
            else if (before->second.pending)
                changes.push_back({folder.number, name});
            now.emplace(std::move(name), file);
        }
        folder.files = std::move(now);
    }

    std::vector<Folder> folders_;
    Clock::time_point nextLook_ = Clock::now() + kInterval;
};

} // namespace

FileWatch::FileWatch(const FileWatchOptions& options)
{
    if (!options.polling)
        way_ = watch::SystemWay();
    polling_ = way_ == nullptr;
    if (polling_)
        way_ = std::make_unique<PollingWay>();
}

FileWatch::~FileWatch() = default;

std::optional<std::size_t> FileWatch::Watch(const std::string& folder, FileError& error)
{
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
