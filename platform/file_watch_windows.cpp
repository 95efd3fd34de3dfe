// Watching folders on Windows: ReadDirectoryChangesW tells of a file added,
// changed or renamed; the file counts as written once it can be opened
// sharing it with readers but not with writers, which fails while its writer
// still holds it open.

#include "platform/file_watch_system.hpp"
#include "platform/path_text.hpp"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <set>

namespace korvane::platform {

namespace {

constexpr DWORD kNotify = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;
constexpr DWORD kBufferBytes = 64 * 1024;
// How often a file still held open by its writer is tried again.
constexpr DWORD kRetryMilliseconds = 50;

struct Folder {
    std::string path;
    std::size_t number = 0;
    HANDLE handle = INVALID_HANDLE_VALUE;
    OVERLAPPED overlapped{};
    std::unique_ptr<DWORD[]> buffer{new DWORD[kBufferBytes / sizeof(DWORD)]}; // DWORD-aligned, as the call wants
    bool reading = false;

    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder()
    {
        if (handle != INVALID_HANDLE_VALUE) {
            CancelIoEx(handle, &overlapped);
            if (reading) {
                DWORD ignored = 0;
                GetOverlappedResult(handle, &overlapped, &ignored, TRUE);
            }
            CloseHandle(handle);
        }
        if (overlapped.hEvent != nullptr)
            CloseHandle(overlapped.hEvent);
    }

    bool Read()
    {
        ResetEvent(overlapped.hEvent);
        reading = ReadDirectoryChangesW(handle, buffer.get(), kBufferBytes, FALSE, kNotify, nullptr, &overlapped,
                                        nullptr) != 0;
        return reading;
    }
};

// The name as the ANSI code page spells it; nothing when it cannot, without
// a best-fit look-alike that could name another file.
std::optional<std::string> AnsiName(const wchar_t* name, DWORD bytes)
{
    const int length = static_cast<int>(bytes / sizeof(wchar_t));
    BOOL lossy = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name, length, nullptr, 0, nullptr, &lossy);
    if (size <= 0 || lossy)
        return std::nullopt;
    std::string ansi(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name, length, ansi.data(), size, nullptr, nullptr);
    return ansi;
}

class DirectoryChangesWay final : public FileWatch::Way {
public:
    bool Watch(const std::string& folder, std::size_t number, FileError& error) override
    {
        auto watched = std::make_unique<Folder>();
        watched->path = folder;
        watched->number = number;
        watched->handle =
            CreateFileA(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        if (watched->handle == INVALID_HANDLE_VALUE) {
            error = LastError(folder);
            return false;
        }
        watched->overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (watched->overlapped.hEvent == nullptr || !watched->Read()) {
            error = LastError(folder);
            return false;
        }
        folders_.push_back(std::move(watched));
        return true;
    }

    void Wait(int milliseconds, std::vector<FileChange>& changes) override
    {
        // Written files waiting for their writer are tried again soon.
        const DWORD timeout = pending_.empty() ? static_cast<DWORD>(milliseconds)
                                               : std::min(static_cast<DWORD>(milliseconds), kRetryMilliseconds);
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
        TryPending(changes);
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
            bytes = 0; // a failed read: as if too much had changed
        }
        if (bytes == 0) {
            // More changes than the buffer held: any file may have changed.
            changes.push_back({folder.number, {}});
        } else {
            const auto* at = reinterpret_cast<const std::uint8_t*>(folder.buffer.get());
            for (;;) {
                const auto* notice = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(at);
                if (notice->Action == FILE_ACTION_ADDED || notice->Action == FILE_ACTION_MODIFIED ||
                    notice->Action == FILE_ACTION_RENAMED_NEW_NAME) {
                    if (std::optional<std::string> name = AnsiName(notice->FileName, notice->FileNameLength))
                        pending_.insert({folder.number, *name});
                    else
                        changes.push_back({folder.number, {}});
                }
                if (notice->NextEntryOffset == 0)
                    break;
                at += notice->NextEntryOffset;
            }
        }
        if (!folder.Read())
            changes.push_back({folder.number, {}}); // watched no more; tell of the folder once
    }

    // A pending file that can now be opened without sharing it with writers
    // has no writer. Readers, and a rename or deletion meanwhile, are let be.
    void TryPending(std::vector<FileChange>& changes)
    {
        for (auto it = pending_.begin(); it != pending_.end();) {
            const auto& [number, name] = *it;
            const auto folder =
                std::find_if(folders_.begin(), folders_.end(), [n = number](const auto& f) { return f->number == n; });
            const std::string path = InFolder((*folder)->path, name);
            HANDLE alone = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (alone == INVALID_HANDLE_VALUE) {
                const DWORD error = GetLastError();
                if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
                    ++it; // still being written
                    continue;
                }
                // Gone again, or a folder: nothing to report.
            } else {
                CloseHandle(alone);
                changes.push_back({number, name});
            }
            it = pending_.erase(it);
        }
    }

    std::vector<std::unique_ptr<Folder>> folders_;
    std::set<std::pair<std::size_t, std::string>> pending_; // folder number, name
};

} // namespace

std::unique_ptr<FileWatch::Way> watch::SystemWay()
{
    return std::make_unique<DirectoryChangesWay>();
}

} // namespace korvane::platform
