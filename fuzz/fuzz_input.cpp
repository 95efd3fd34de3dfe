#include "fuzz/fuzz_input.hpp"

#include "image/picture_size.hpp"
#include "image/png_reader.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace korvane::fuzz {

namespace fs = std::filesystem;

const std::string& WorkFolder()
{
    // Never destroyed, so the clean-up at exit can still name it.
    static const std::string* folder = [] {
        const fs::path path = fs::temp_directory_path() / ("korvane-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(path);
        // Gone again when the run ends normally; a crash leaves it to look at.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(WorkFolder(), ec);
        });
        return new std::string(path.string());
    }();
    return *folder;
}

std::string WriteInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = WorkFolder() + "/input.bmp";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
    return path;
}

std::string FreshOutputFolder()
{
    const fs::path folder = fs::path(WorkFolder()) / "out";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    return folder.string();
}

void RequireNoTemporaryFiles(const std::string& folder)
{
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".korvane-", 0) == 0) {
            std::fprintf(stderr, "fuzz: temporary file left behind: %s\n", name.c_str());
            std::abort();
        }
    }
    // An unnamed file still open shows as a descriptor whose path lies in
    // the folder ("FOLDER/#1234 (deleted)").
    const std::string inside = fs::path(folder).lexically_normal().string() + "/";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
        const fs::path named = fs::read_symlink(entry.path(), ec);
        if (!ec && named.string().rfind(inside, 0) == 0) {
            std::fprintf(stderr, "fuzz: output file left open: %s\n", named.string().c_str());
            std::abort();
        }
    }
}

bool IsRealWork(const std::uint8_t* data, std::size_t size, std::uint64_t maxPixels)
{
    std::uint64_t pixels = 0;
    if (size >= 24 && IsPngSignature(data, size)) {
        // A PNG declares its size in its IHDR chunk, big-endian, at 16 and 20.
        const auto be32 = [data](std::size_t at) {
            return (std::uint64_t{data[at]} << 24) | (std::uint64_t{data[at + 1]} << 16) |
                   (std::uint64_t{data[at + 2]} << 8) | std::uint64_t{data[at + 3]};
        };
        pixels = be32(16) * be32(20);
    } else {
        if (size < 26)
            return false;
        const auto le32 = [data](std::size_t at) {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(data[at]) | (std::uint32_t{data[at + 1]} << 8) |
                                             (std::uint32_t{data[at + 2]} << 16) | (std::uint32_t{data[at + 3]} << 24));
        };
        const auto magnitude = [](std::int32_t v) { return v < 0 ? -static_cast<std::int64_t>(v) : std::int64_t{v}; };
        pixels = static_cast<std::uint64_t>(magnitude(le32(18))) * static_cast<std::uint64_t>(magnitude(le32(22)));
    }
    return pixels > maxPixels && pixels <= kDefaultMaxPixels;
}

} // namespace korvane::fuzz
