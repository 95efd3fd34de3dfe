// WriteIndexedPng: the codec makes the file in memory, OutputFile writes it.

#include "image/png_writer.hpp"

#include "platform/output_file.hpp"

namespace korvane {

int WriteIndexedPng(const IndexedPicture& picture, const char* path, platform::FileError* error)
{
    std::vector<std::uint8_t> png;
    if (!IsWritable(picture) || path == nullptr || !EncodeIndexedPng(picture, png))
        return 0;
    platform::OutputFile out;
    if (out.Open(path)) {
        out.Write(png.data(), png.size());
        if (out.Commit())
            return 1;
    }
    if (error != nullptr)
        *error = out.Error();
    return 0;
}

} // namespace korvane
