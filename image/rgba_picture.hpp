#pragma once
// A true-colour picture to reduce: what the loader gives for pictures that
// are not 8-bit (true colour, grey, 16/24/32-bit BMPs, alpha), and what an
// indexed picture using too many indices is expanded to.

#include <cstdint>
#include <vector>

namespace korvane {

struct RgbaPicture {
    int width = 0;
    int height = 0;
    // Straight (not premultiplied) 8-bit red, green, blue, alpha for each
    // pixel, top row first: 4 × width × height bytes.
    std::vector<std::uint8_t> pixels;
};

// Whether `picture` has a size and exactly the bytes its size needs.
inline bool IsWellFormed(const RgbaPicture& picture)
{
    return picture.width >= 1 && picture.height >= 1 &&
           picture.pixels.size() ==
               4 * static_cast<std::uint64_t>(picture.width) * static_cast<std::uint64_t>(picture.height);
}

// One colour of 8-bit components, as --key-colour RRGGBB names it.
struct RgbColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const RgbColour&, const RgbColour&) = default;
};

} // namespace korvane
