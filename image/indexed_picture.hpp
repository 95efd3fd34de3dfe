#pragma once
// A picture of palette indices with its colours, as decoding a written file
// gives it back. Its writers: bmp8_writer.hpp, png_writer.hpp.

#include "image/dib_format.hpp"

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

} // namespace korvane
