// WriteIndexedPng: the codec makes the file in memory, the sink takes it.

#include "image/png_writer.hpp"

namespace korvane {

namespace {

// The file's bytes, made before any file is opened; false when the picture
// cannot be written.
bool Encode(const IndexedPicture& picture, bool zeroTransparent, std::vector<std::uint8_t>& png)
{
    return IsWritable(picture) && EncodeIndexedPng(picture, zeroTransparent, png);
}

} // namespace

int WriteIndexedPng(const IndexedPicture& picture, ByteSink& sink)
{
    return WriteIndexedPng(picture, sink, IndexedPngOptions{});
}

int WriteIndexedPng(const IndexedPicture& picture, ByteSink& sink, const IndexedPngOptions& options)
{
    std::vector<std::uint8_t> png;
    if (!Encode(picture, options.zeroTransparent, png))
        return 0;
    sink.Write(png.data(), png.size());
    return 1;
}

int WriteIndexedPng(const IndexedPicture& picture, const char* path, platform::FileError* error)
{
    return WriteIndexedPng(picture, path, error, IndexedPngOptions{});
}

int WriteIndexedPng(const IndexedPicture& picture, const char* path, platform::FileError* error,
                    const IndexedPngOptions& options)
{
    std::vector<std::uint8_t> png;
    if (!Encode(picture, options.zeroTransparent, png))
        return 0;
    return WriteThroughFile(path, error, [&png](ByteSink& sink) {
        sink.Write(png.data(), png.size());
        return 1;
    });
}

} // namespace korvane
