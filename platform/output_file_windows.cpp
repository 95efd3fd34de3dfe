// Output files on Windows: a named temporary beside the target, marked for
// deletion until complete, then moved over the target with MoveFileExA.

#include "platform/output_file.hpp"

#include "platform/output_file_system.hpp"
#include "platform/path_text.hpp"

#include <windows.h>

namespace korvane::platform {

namespace {

// What a replacement keeps of the file it replaces; read-only targets are
// refused before this matters.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Whether no process of number `process` runs: none can be opened under it
// (the system gives ERROR_INVALID_PARAMETER for a number no process has), or
// the one that can has exited and is only kept by someone's handle.
bool Ended(std::uint64_t process)
{
    if (process > MAXDWORD)
        return false;
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
    if (handle == nullptr)
        return GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool exited = GetExitCodeProcess(handle, &code) != 0 && code != STILL_ACTIVE;
    CloseHandle(handle);
    return exited;
}

} // namespace

std::uint64_t temporary::ThisProcess()
{
    return GetCurrentProcessId();
}

std::vector<LeftTemporary> RemoveLeftTemporaries(const std::string& folder)
{
    std::vector<LeftTemporary> removed;
    WIN32_FIND_DATAA found{};
    HANDLE find = FindFirstFileA(InFolder(folder.empty() ? "." : folder, ".korvane-*.tmp").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return removed;
    std::vector<std::pair<std::string, std::uint64_t>> candidates;
    do {
        // A plain file only: no folder, and no link (a reparse point), whose
        // file would stay anyway.
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
            continue;
        if (const std::optional<std::uint64_t> process = temporary::ProcessOf(found.cFileName))
            candidates.emplace_back(found.cFileName, *process);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    for (const auto& [name, process] : candidates) {
        if (process == temporary::ThisProcess() || !Ended(process))
            continue;
        const std::string path = InFolder(folder, name);
        if (DeleteFileA(path.c_str()))
            removed.push_back({path, process});
    }
    return removed;
}

bool OutputFile::OpenSystemFile(const OutputFileOptions&)
{
    const std::string& path = named_;
    // A folder or a read-only file at the target is refused, as opening it for
    // writing would be; the move alone would fail later, or not at all.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // The reason is the one Windows gives when either is opened for writing.
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        return Fail(ERROR_ACCESS_DENIED);

    // Opening the target for writing, without changing it, shows whether it
    // could be written at all (access, a program holding it, a missing folder).
    HANDLE probe =
        CreateFileA(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            return Fail(static_cast<int>(error));
    } else {
        const bool disk = GetFileType(probe) == FILE_TYPE_DISK;
        const bool link = exists && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (!disk || link) {
            // A device (NUL, CON) or a link: written in place, since replacing
            // it would change what it is. A linked file is emptied first.
            if (disk && !SetEndOfFile(probe)) {
                const DWORD error = GetLastError();
                CloseHandle(probe);
                return Fail(static_cast<int>(error));
            }
            handle_ = probe;
            inPlace_ = true;
            return true;
        }
        CloseHandle(probe);
    }

    const DWORD create =
        exists && (attributes & kKeptAttributes) != 0 ? attributes & kKeptAttributes : FILE_ATTRIBUTE_NORMAL;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string temp = temporary::PathFor(path, attempt);
        // Delete sharing lets the console handler remove the file while it is
        // open here; no one may read or write it meanwhile.
        HANDLE h =
            CreateFileA(temp.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, create, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            // Marked for deletion until it is complete, so that it goes when
            // its handle closes, also when the process is ended from outside.
            FILE_DISPOSITION_INFO dispose{};
            dispose.DeleteFile = TRUE;
            deletePending_ = SetFileInformationByHandle(h, FileDispositionInfo, &dispose, sizeof dispose) != 0;
            handle_ = h;
            temp_ = std::move(temp);
            live_.Register(temp_.c_str());
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return Fail(static_cast<int>(error));
    }
    return Fail(ERROR_FILE_EXISTS);
}

void OutputFile::WriteRaw(const std::uint8_t* bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size && !failed_) {
        // WriteFile takes a 32-bit count.
        const DWORD chunk =
            static_cast<DWORD>(size - done < (std::size_t{1} << 30) ? size - done : (std::size_t{1} << 30));
        DWORD written = 0;
        const bool ok = WriteFile(static_cast<HANDLE>(handle_), bytes + done, chunk, &written, nullptr) != 0;
        if (!ok || written == 0) {
            Fail(ok ? ERROR_WRITE_FAULT : LastErrorCode());
            failed_ = true;
        } else
            done += written;
    }
}

bool OutputFile::Commit()
{
    if (handle_ == nullptr)
        return false;
    Flush();
    if (!failed_ && deletePending_) {
        // Complete: it is to stay after all.
        FILE_DISPOSITION_INFO keep{};
        keep.DeleteFile = FALSE;
        if (!SetFileInformationByHandle(static_cast<HANDLE>(handle_), FileDispositionInfo, &keep, sizeof keep)) {
            Fail(LastErrorCode());
            failed_ = true;
        }
    }
    deletePending_ = false;
    const bool closed = CloseHandle(static_cast<HANDLE>(handle_)) != 0;
    if (!closed)
        Fail(LastErrorCode());
    handle_ = nullptr;
    if (failed_ || !closed) {
        failed_ = true;
        if (!inPlace_)
            DeleteFileA(temp_.c_str());
        live_.Unregister();
        temp_.clear();
        return false;
    }
    // Only now does the target change: the complete file takes its place.
    if (!inPlace_ && !MoveFileExA(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        Fail(LastErrorCode());
        DeleteFileA(temp_.c_str());
        live_.Unregister();
        temp_.clear();
        return false;
    }
    live_.Unregister();
    temp_.clear();
    return true;
}

void OutputFile::Abandon()
{
    if (handle_ != nullptr) {
        // A file marked for deletion goes with its handle; one that could not
        // be marked is removed by name.
        CloseHandle(static_cast<HANDLE>(handle_));
        handle_ = nullptr;
        if (!inPlace_)
            DeleteFileA(temp_.c_str());
    }
    deletePending_ = false;
    live_.Unregister();
    temp_.clear();
    used_ = 0;
}

} // namespace korvane::platform
