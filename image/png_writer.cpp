// WriteIndexedPng: the codec makes the file in memory, the sink takes it.

#include "image/png_writer.hpp"

namespace korvane {

namespace {

// The file's bytes, made before any file is opened; false when the picture
// cannot be written.
bool Encode(const IndexedPicture& picture, std::vector<std::uint8_t>& png)
{
    return IsWritable(picture) && EncodeIndexedPng(picture, png);
}

} // namespace

int WriteIndexedPng(const IndexedPicture& picture, ByteSink& sink)
{
    std::vector<std::uint8_t> png;
    if (!Encode(picture, png))
        return 0;
    sink.Write(png.data(), png.size());
    return 1;
}

int WriteIndexedPng(const IndexedPicture& picture, const char* path, platform::FileError* error)
{
    std::vector<std::uint8_t> png;
    if (!Encode(picture, png))
        return 0;
    return WriteThroughFile(path, error, [&png](ByteSink& sink) {
        sink.Write(png.data(), png.size());
        return 1;
    });
}

} // namespace korvane
