#pragma once
// Between file_watch.cpp, which chooses a way of watching and holds the
// polling way, and each system's file, which holds the system's own way.

#include "platform/file_watch.hpp"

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

} // namespace watch

} // namespace korvane::platform
