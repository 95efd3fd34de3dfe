// Watching folders on Windows: ReadDirectoryChangesW tells of a file added,
// changed or renamed; the file counts as written once it has stayed the same
// for a moment and no writer holds it without sharing it. The file is only
// ever opened sharing reading, writing and deleting, so that the watch never
// keeps a writer out: a writer that shares its file cannot be told from a
// finished one, and it is its staying the same that counts. A folder is
// looked at now and then to learn whether it is still there under its name
// (deleted, or renamed away, it would say nothing more).

#include "platform/file_watch_system.hpp"
#include "platform/path_text.hpp"
#include "platform/path_text_windows.hpp"

#include <windows.h>

#include <algorithm>
#include <memory>

namespace korvane::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kNotify = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;
constexpr DWORD kBufferBytes = 64 * 1024;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// How often each watched folder is checked to be still there.
constexpr std::chrono::milliseconds kCheckFolders{500};

struct Folder {
    std::string path;
    std::size_t number = 0;
    std::optional<FileIdentity> identity; // of the folder watched
    HANDLE handle = INVALID_HANDLE_VALUE; // none while the folder is gone
    OVERLAPPED overlapped{};
    std::unique_ptr<DWORD[]> buffer{new DWORD[kBufferBytes / sizeof(DWORD)]}; // DWORD-aligned, as the call wants
    bool reading = false;

    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder()
    {
        Close();
        if (overlapped.hEvent != nullptr)
            CloseHandle(overlapped.hEvent);
    }

    // Opens the folder and starts reading its changes; false, with the
    // system's reason left for GetLastError, when it cannot.
    bool Open()
    {
        handle = CreateFileA(path.c_str(), FILE_LIST_DIRECTORY, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        if (overlapped.hEvent == nullptr)
            overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (overlapped.hEvent == nullptr || !Read()) {
            const DWORD error = GetLastError();
            Close();
            SetLastError(error);
            return false;
        }
        identity = IdentifyFile(path);
        return true;
    }

    // Stops watching: the folder's name is free again at once, as a folder
    // deleted while open stays until its last handle closes.
    void Close()
    {
        if (handle == INVALID_HANDLE_VALUE)
            return;
        CancelIoEx(handle, &overlapped);
        if (reading) {
            DWORD ignored = 0;
            GetOverlappedResult(handle, &overlapped, &ignored, TRUE);
        }
        reading = false;
        CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }

    bool Read()
    {
        ResetEvent(overlapped.hEvent);
        reading = ReadDirectoryChangesW(handle, buffer.get(), kBufferBytes, FALSE, kNotify, nullptr, &overlapped,
                                        nullptr) != 0;
        return reading;
    }

    // Whether its name still names the folder watched.
    bool StillThere() const { return identity && IdentifyFile(path) == identity; }
};

// The name as the ANSI code page spells it; nothing when it cannot, without
// a best-fit look-alike that could name another file.
std::optional<std::string> AnsiName(const wchar_t* name, DWORD bytes)
{
    bool complete = false;
    std::string ansi = AnsiFromWide(std::wstring_view(name, bytes / sizeof(wchar_t)), complete);
    if (ansi.empty() || !complete)
        return std::nullopt;
    return ansi;
}

// Whether a writer holds the file without sharing reading: then an open that
// shares everything fails. Such an open keeps no writer that shares out.
bool HeldWithoutSharing(const std::string& path)
{
    HANDLE h =
        CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    }
    CloseHandle(h);
    return false;
}

class DirectoryChangesWay final : public FileWatch::Way {
public:
    bool Watch(const std::string& folder, std::size_t number, FileError& error) override
    {
        auto watched = std::make_unique<Folder>();
        watched->path = folder;
        watched->number = number;
        if (!watched->Open()) {
            error = LastError(folder);
            return false;
        }
        folders_.push_back(std::move(watched));
        return true;
    }

    void Wait(int milliseconds, std::vector<FileChange>& changes) override
    {
        // Files settling and folders gone are looked at again soon.
        const bool gone = std::any_of(folders_.begin(), folders_.end(),
                                      [](const auto& f) { return f->handle == INVALID_HANDLE_VALUE; });
        const DWORD timeout = !settling_.Empty() || gone ? std::min(static_cast<DWORD>(milliseconds),
                                                                    static_cast<DWORD>(watch::kLookAgain.count()))
                                                         : static_cast<DWORD>(milliseconds);
        std::vector<HANDLE> events;
        for (const auto& folder : folders_) {
            if (folder->reading && events.size() < MAXIMUM_WAIT_OBJECTS)
                events.push_back(folder->overlapped.hEvent);
        }
        if (events.empty())
            Sleep(timeout);
        else
            WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), FALSE, timeout);
        for (const auto& folder : folders_)
            Collect(*folder, changes);
        CheckFolders(changes);
        settling_.Collect(changes, HeldWithoutSharing);
    }

private:
    // The notices that have come for `folder`, if any; then it is read again.
    void Collect(Folder& folder, std::vector<FileChange>& changes)
    {
        if (!folder.reading)
            return;
        DWORD bytes = 0;
        if (!GetOverlappedResult(folder.handle, &folder.overlapped, &bytes, FALSE)) {
            if (GetLastError() == ERROR_IO_INCOMPLETE)
                return;
            bytes = 0; // a failed read (the folder deleted?): as if too much had changed
        }
        folder.reading = false;
        if (bytes == 0) {
            if (!folder.StillThere()) {
                Gone(folder, changes);
                return;
            }
            // More changes than the buffer held: any file may have changed.
            changes.push_back({folder.number, {}});
        } else {
            const auto* at = reinterpret_cast<const std::uint8_t*>(folder.buffer.get());
            for (;;) {
                const auto* notice = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(at);
                if (notice->Action == FILE_ACTION_ADDED || notice->Action == FILE_ACTION_MODIFIED ||
                    notice->Action == FILE_ACTION_RENAMED_NEW_NAME) {
                    if (std::optional<std::string> name = AnsiName(notice->FileName, notice->FileNameLength))
                        settling_.Changed(folder.number, *name, InFolder(folder.path, *name));
                    else
                        changes.push_back({folder.number, {}});
                }
                if (notice->NextEntryOffset == 0)
                    break;
                at += notice->NextEntryOffset;
            }
        }
        if (!folder.Read())
            Gone(folder, changes); // it cannot be read any more: watched again from its name
    }

    // Now and then, whether each folder is still there under its name; one
    // that is gone is watched again once its name is a folder again.
    void CheckFolders(std::vector<FileChange>& changes)
    {
        const bool due = Clock::now() >= nextCheck_;
        if (due)
            nextCheck_ = Clock::now() + kCheckFolders;
        for (const auto& folder : folders_) {
            if (folder->handle == INVALID_HANDLE_VALUE) {
                if (folder->Open()) {
                    changes.push_back({folder->number, {}, FileChange::Kind::kFolderBack});
                    settling_.ChangedAll(folder->number, folder->path);
                }
            } else if (due && !folder->StillThere()) {
                Gone(*folder, changes);
            }
        }
    }

    void Gone(Folder& folder, std::vector<FileChange>& changes)
    {
        folder.Close();
        settling_.ForgetFolder(folder.number);
        changes.push_back({folder.number, {}, FileChange::Kind::kFolderGone});
    }

    std::vector<std::unique_ptr<Folder>> folders_;
    watch::SettlingFiles settling_;
    Clock::time_point nextCheck_ = Clock::now() + kCheckFolders;
};

} // namespace

std::unique_ptr<FileWatch::Way> watch::SystemWay()
{
    return std::make_unique<DirectoryChangesWay>();
}

} // namespace korvane::platform
