#pragma once
// A picture of palette indices with its colours, as decoding a written file
// gives it back, and the 8-bit BMP writer for it.

#include "image/dib_format.hpp"
#include "platform/file_error.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace korvane {

struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices; // width × height, top row first
    std::vector<bmp::RGBQUAD> colours; // 1 to 256 entries; every index used has one
};

// Whether `picture` keeps the contract above: a size, an index for each
// pixel, 1 to 256 colours and one for every index used. The writers refuse
// any other.
inline bool IsWritable(const IndexedPicture& picture)
{
    if (picture.width < 1 || picture.height < 1 || picture.colours.empty() || picture.colours.size() > 256)
        return false;
    if (picture.indices.size() !=
        static_cast<std::uint64_t>(picture.width) * static_cast<std::uint64_t>(picture.height))
        return false;
    return *std::max_element(picture.indices.begin(), picture.indices.end()) < picture.colours.size();
}

// Writes `picture` as an uncompressed 8-bit BMP: 40-byte info header, a colour
// table of exactly its colours (biClrUsed), rows bottom row first, each padded
// to 4 bytes. Returns 1 when the whole file was written; 0 when the picture
// is not IsWritable, the file would pass the format's 32-bit size
// field, or it could not be written (the target then keeps what it held);
// then `error`, when given, receives why the system refused the file.
int WriteIndexedBmp(const IndexedPicture& picture, const char* path, platform::FileError* error = nullptr);

} // namespace korvane
