// Until the core takes bytes, the page's bytes go through Emscripten's
// in-memory file system: the picture is written to a file there, the
// converters run on its path as they do on a disk, and their files are read
// back and removed. This file is the only one of the page that knows it.

#include "ui/web/picture_run.hpp"

#include "convert/convert_command.hpp"
#include "convert/message_sink.hpp"

#include <emscripten/em_asm.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace korvane::web {

namespace {

// Memory, not a disk: the worker's file system lives as long as its page.
const std::filesystem::path kFolder = "/korvane";
const std::filesystem::path kSource = kFolder / "source";
const std::filesystem::path kOutFolder = kFolder / "out";

// Writes `bytes` to a fresh `path`; false, with nothing left there, when the
// file system cannot hold them.
bool WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (file)
        return true;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return false;
}

// The whole file at `path`, if there is one.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    return bytes;
}

// The memory file system grows a file by an eighth once it holds 1 MiB, so
// the bytes of a large file are copied about eight times over while it is
// written, and that took half of a large picture's conversion. Here a file
// doubles, by 64 MiB at most, so that its bytes are copied about once and
// no file holds more than 64 MiB it does not use.
void GrowFilesByDoubling()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    EM_ASM({
        const memfs = FS.filesystems.MEMFS;
        if (!memfs || typeof memfs.expandFileStorage != "function")
            return;
        memfs.expandFileStorage = function(node, capacity)
        {
            const previous = node.contents ? node.contents.length : 0;
            if (previous >= capacity)
                return;
            const contents = new Uint8Array(Math.max(capacity, Math.min(previous * 2, previous + 0x4000000)));
            if (node.usedBytes > 0)
                contents.set(node.contents.subarray(0, node.usedBytes));
            node.contents = contents;
        };
    });
}

// An empty folder for the source and one for the files of one run.
void ClearFolders()
{
    GrowFilesByDoubling();
    std::error_code ignored;
    std::filesystem::remove_all(kFolder, ignored);
    std::filesystem::create_directories(kOutFolder, ignored);
}

// Keeps what the dialog's message boxes would show, and the size refusal.
class RunSink final : public MessageSink {
public:
    explicit RunSink(PictureRun& run) : run_(run) {}
    void ShowMessage(std::string_view text) override { run_.messages.push_back({std::nullopt, std::string(text)}); }
    void ReportFailure(const Failure& failure) override
    {
        if (!failure.quiet)
            run_.messages.push_back({failure.kind, std::string(failure.message)});
    }
    // Every kind tries the source again and is refused again; once is enough.
    void ShowOversize(const OversizePicture& picture) override
    {
        if (!run_.oversize)
            run_.oversize = picture;
    }

private:
    PictureRun& run_;
};

} // namespace

int LoadPicture(std::span<const std::uint8_t> bytes, CDibImage& image)
{
    ClearFolders();
    if (!WriteFile(kSource, bytes)) {
        image.Release();
        return 0;
    }
    const int loaded = image.Load(kSource.c_str());
    ClearFolders();
    return loaded;
}

PictureRun RunPicture(std::span<const std::uint8_t> bytes, const ConversionRequest& kinds, const std::string& baseName,
                      const FileSink& files)
{
    ClearFolders();
    ConversionRequest request = kinds;
    request.m_strBmpPath = kSource;
    request.m_strOutFolder = kOutFolder;
    request.m_strBaseName = baseName;
    request.inputs = {};
    // A source the file system could not hold is no file: every kind says
    // it cannot read it.
    WriteFile(kSource, bytes);

    PictureRun run;
    RunSink sink(run);
    run.lastResult = RunConverters(request, sink).lastResult;

    for (const Kind kind : kKindsInOrder) {
        if (!(request.*KindFlag(kind)))
            continue;
        for (const std::string_view suffix : KindSuffixes(kind)) {
            const std::string name = baseName + std::string(suffix);
            if (std::find(run.files.begin(), run.files.end(), name) != run.files.end())
                continue;
            const std::filesystem::path path = kOutFolder / name;
            if (const std::optional<std::vector<std::uint8_t>> written = ReadFile(path)) {
                std::error_code ignored;
                std::filesystem::remove(path, ignored); // the file system's copy goes at once
                files(name, *written);
                run.files.push_back(name);
            }
        }
    }
    ClearFolders();
    return run;
}

} // namespace korvane::web
