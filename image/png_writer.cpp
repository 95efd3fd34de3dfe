// WriteIndexedPng: the codec makes the file in memory, OutputFile writes it.

#include "image/png_writer.hpp"

#include "platform/output_file.hpp"

namespace korvane {

int WriteIndexedPng(const IndexedPicture& picture, const char* path)
{
    std::vector<std::uint8_t> png;
    if (!IsWritable(picture) || path == nullptr || !EncodeIndexedPng(picture, png))
        return 0;
    platform::OutputFile out;
    if (!out.Open(path))
        return 0;
    out.Write(png.data(), png.size());
    return out.Commit() ? 1 : 0;
}

} // namespace korvane
