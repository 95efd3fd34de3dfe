#pragma once
// The grid of the colours the target shows: 32 levels a channel, each shown
// as ExpandLevel gives it. Colour reduction chooses its palettes on this grid
// and counts pixels in its cells (a cell for each shown colour, the nearest
// one to each pixel).

#include "format/palette_word.hpp"
#include "image/dib_format.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvane::reduction {

inline constexpr int kLevels = 32;
inline constexpr int kCells = kLevels * kLevels * kLevels;

// The level whose shown value lies nearest each 8-bit value; ties go to the
// lower level.
constexpr std::array<std::uint8_t, 256> MakeNearestLevels()
{
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        int best = 0;
        for (int v = 1; v < kLevels; ++v) {
            const int d = c - ExpandLevel(static_cast<unsigned>(v));
            const int bestD = c - ExpandLevel(static_cast<unsigned>(best));
            if (d * d < bestD * bestD)
                best = v;
        }
        table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(best);
    }
    return table;
}
inline constexpr std::array<std::uint8_t, 256> kNearestLevel = MakeNearestLevels();

// The cell of an 8-bit colour: its nearest shown colour, at
// (red × 32 + green) × 32 + blue of the levels.
inline int CellOf(int red, int green, int blue)
{
    return (kNearestLevel[static_cast<std::size_t>(red)] * kLevels + kNearestLevel[static_cast<std::size_t>(green)]) *
               kLevels +
           kNearestLevel[static_cast<std::size_t>(blue)];
}

// The level whose shown value lies nearest a real component value; ties go
// to the lower level.
unsigned NearestLevel(double x);

// A colour the target can show, as its three levels.
struct Levels {
    unsigned red = 0;
    unsigned green = 0;
    unsigned blue = 0;

    friend bool operator==(const Levels&, const Levels&) = default;

    int Cell() const { return static_cast<int>((red * kLevels + green) * kLevels + blue); }
    bmp::RGBQUAD Quad() const
    {
        bmp::RGBQUAD quad;
        quad.rgbRed = ExpandLevel(red);
        quad.rgbGreen = ExpandLevel(green);
        quad.rgbBlue = ExpandLevel(blue);
        return quad;
    }
};

inline Levels LevelsOfCell(int cell)
{
    return {static_cast<unsigned>(cell / (kLevels * kLevels)), static_cast<unsigned>(cell / kLevels % kLevels),
            static_cast<unsigned>(cell % kLevels)};
}

// A colour of real components, 0 to 255 each: a mean, a pixel with an error
// carried to it.
struct Point {
    double red = 0;
    double green = 0;
    double blue = 0;
};

inline double Distance2(const Point& a, const Point& b)
{
    const double dr = a.red - b.red;
    const double dg = a.green - b.green;
    const double db = a.blue - b.blue;
    return dr * dr + dg * dg + db * db;
}

inline Point PointOf(const bmp::RGBQUAD& quad)
{
    return {static_cast<double>(quad.rgbRed), static_cast<double>(quad.rgbGreen), static_cast<double>(quad.rgbBlue)};
}

inline Point PointOf(const Levels& l)
{
    return {static_cast<double>(ExpandLevel(l.red)), static_cast<double>(ExpandLevel(l.green)),
            static_cast<double>(ExpandLevel(l.blue))};
}

// The shown colour nearest `p`, component by component.
inline Levels Snap(const Point& p)
{
    return {NearestLevel(p.red), NearestLevel(p.green), NearestLevel(p.blue)};
}

} // namespace korvane::reduction
