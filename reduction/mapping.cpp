// Pixels to their nearest entries: plain, with an ordered threshold, or with
// the error diffused. Each reads the picture a row at a time.

#include "reduction/mapping.hpp"

#include "reduction/nearest_entry.hpp"
#include "reduction/shown_grid.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace korvane {

using namespace reduction;

namespace {

// The 8 × 8 Bayer matrix: thresholds 0 to 63, neighbours far apart in value.
constexpr std::array<std::array<std::uint8_t, 8>, 8> kBayer = {{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};

// A row's worth of RGBA bytes, for rows that are read rather than held.
std::vector<std::uint8_t> RowBuffer(const ColourRows& rows)
{
    return std::vector<std::uint8_t>(4 * static_cast<std::size_t>(rows.Width()));
}

// Whether any pixel is transparent (`transparent`) or any is opaque.
bool HasPixel(const ColourRows& rows, const std::optional<RgbColour>& key, bool transparent)
{
    std::vector<std::uint8_t> buffer = RowBuffer(rows);
    for (int y = 0; y < rows.Height(); ++y) {
        const std::uint8_t* px = rows.Row(y, buffer.data());
        for (int x = 0; x < rows.Width(); ++x, px += 4)
            if (IsTransparent(px, key) == transparent)
                return true;
    }
    return false;
}

// Maps pixels to the usable entries, remembering for each cell of the grid
// the entry nearest its shown colour as the next search's starting guess
// (when there are pixels enough to index the entries).
class PixelMapper {
public:
    PixelMapper(const std::vector<Point>& entries, std::vector<int> usable, std::size_t pixels)
        : nearest_(entries, std::move(usable), pixels)
    {
        if (nearest_.Indexed())
            guesses_.assign(kCells, -1);
    }

    int Find(const Point& p)
    {
        if (!nearest_.Indexed())
            return nearest_.Find(p, -1);
        const int cell = CellOf(Component(p.red), Component(p.green), Component(p.blue));
        int& guess = guesses_[static_cast<std::size_t>(cell)];
        if (guess < 0)
            guess = nearest_.Find(PointOf(LevelsOfCell(cell)), -1);
        return nearest_.Find(p, guess);
    }

    const NearestEntry& Nearest() const { return nearest_; }

    // With kept entries, a pixel whose shown colour is an entry's takes it,
    // the lowest of equals, whatever dithering would do: `shown` are the
    // entries' colours, `usable` in ascending order.
    void TakeEqualColours(const std::vector<bmp::RGBQUAD>& shown, const std::vector<int>& usable)
    {
        equal_.assign(kCells, -1);
        for (auto e = usable.rbegin(); e != usable.rend(); ++e)
            equal_[WordKey(shown[static_cast<std::size_t>(*e)])] = static_cast<std::int16_t>(*e);
    }
    // The entry whose shown colour is the pixel's, or −1.
    int Equal(const std::uint8_t* px) const
    {
        if (equal_.empty())
            return -1;
        bmp::RGBQUAD colour;
        colour.rgbRed = px[0];
        colour.rgbGreen = px[1];
        colour.rgbBlue = px[2];
        return equal_[WordKey(colour)];
    }

private:
    static std::size_t WordKey(const bmp::RGBQUAD& colour) { return MakePaletteWord(colour) >> 1; }

    static int Component(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); }

    NearestEntry nearest_;
    std::vector<int> guesses_;
    std::vector<std::int16_t> equal_;
};

// Sets each pixel's index, in reading order: 0 for a transparent pixel,
// `map(px, x, y)` for an opaque one.
template <typename Map>
void MapEachPixel(const ColourRows& rows, const std::optional<RgbColour>& key, std::vector<std::uint8_t>& indices,
                  Map map)
{
    std::vector<std::uint8_t> buffer = RowBuffer(rows);
    std::size_t i = 0;
    for (int y = 0; y < rows.Height(); ++y) {
        const std::uint8_t* px = rows.Row(y, buffer.data());
        for (int x = 0; x < rows.Width(); ++x, ++i, px += 4)
            indices[i] = IsTransparent(px, key) ? std::uint8_t{0} : map(px, x, y);
    }
}

void MapPlain(const ColourRows& rows, const std::optional<RgbColour>& key, PixelMapper& mapper,
              std::vector<std::uint8_t>& indices)
{
    std::uint32_t lastColour = 0;
    std::uint8_t lastIndex = 0;
    bool haveLast = false;
    MapEachPixel(rows, key, indices, [&](const std::uint8_t* px, int, int) {
        // Runs of one colour are common in pictures drawn by hand.
        const std::uint32_t colour = static_cast<std::uint32_t>(px[0]) | (static_cast<std::uint32_t>(px[1]) << 8) |
                                     (static_cast<std::uint32_t>(px[2]) << 16);
        if (!haveLast || colour != lastColour) {
            const int equal = mapper.Equal(px);
            lastIndex = static_cast<std::uint8_t>(
                equal >= 0 ? equal
                           : mapper.Find(
                                 {static_cast<double>(px[0]), static_cast<double>(px[1]), static_cast<double>(px[2])}));
            lastColour = colour;
            haveLast = true;
        }
        return lastIndex;
    });
}

void MapOrdered(const ColourRows& rows, const std::optional<RgbColour>& key, PixelMapper& mapper,
                std::vector<std::uint8_t>& indices)
{
    // The threshold moves all three components by up to half the palette's
    // typical spacing (along the grey diagonal) either way, so a colour
    // between two entries shows as a mix of both in proportion: with black
    // and white alone, 25 % grey gets a quarter of white pixels.
    const double spread = mapper.Nearest().MeanSpacing() / std::sqrt(3.0);
    MapEachPixel(rows, key, indices, [&](const std::uint8_t* px, int x, int y) {
        if (const int equal = mapper.Equal(px); equal >= 0)
            return static_cast<std::uint8_t>(equal);
        const double offset =
            ((kBayer[static_cast<std::size_t>(y & 7)][static_cast<std::size_t>(x & 7)] + 0.5) / 64.0 - 0.5) * spread;
        return static_cast<std::uint8_t>(
            mapper.Find({std::clamp(px[0] + offset, 0.0, 255.0), std::clamp(px[1] + offset, 0.0, 255.0),
                         std::clamp(px[2] + offset, 0.0, 255.0)}));
    });
}

void MapDiffused(const ColourRows& rows, const std::optional<RgbColour>& key, const std::vector<Point>& shown,
                 PixelMapper& mapper, std::vector<std::uint8_t>& indices)
{
    const auto width = static_cast<std::size_t>(rows.Width());
    const auto height = static_cast<std::size_t>(rows.Height());
    // The errors owed to this row and the next, with a pixel of margin each side.
    std::vector<Point> current(width + 2);
    std::vector<Point> below(width + 2);
    // The row being mapped and the one below it, whose transparent pixels
    // take no error: row y is read into buffer y mod 2.
    std::vector<std::uint8_t> buffers[2] = {RowBuffer(rows), RowBuffer(rows)};
    const auto opaqueAt = [&](const std::uint8_t* row, std::size_t x) { return !IsTransparent(row + 4 * x, key); };
    const std::uint8_t* row = rows.Row(0, buffers[0].data());
    for (std::size_t y = 0; y < height; ++y) {
        const bool rightward = y % 2 == 0; // serpentine: no drift to one side
        const bool lastRow = y + 1 == height;
        const std::uint8_t* next = lastRow ? nullptr : rows.Row(static_cast<int>(y + 1), buffers[(y + 1) % 2].data());
        for (std::size_t step = 0; step < width; ++step) {
            const std::size_t x = rightward ? step : width - 1 - step;
            const std::size_t i = y * width + x;
            const std::uint8_t* px = row + 4 * x;
            if (IsTransparent(px, key)) {
                indices[i] = 0; // neither dithered nor passing error on
                continue;
            }
            const Point& owed = current[x + 1];
            const Point want{std::clamp(px[0] + owed.red, 0.0, 255.0), std::clamp(px[1] + owed.green, 0.0, 255.0),
                             std::clamp(px[2] + owed.blue, 0.0, 255.0)};
            const int equal = mapper.Equal(px);
            const int entry = equal >= 0 ? equal : mapper.Find(want);
            indices[i] = static_cast<std::uint8_t>(entry);
            const Point& got = shown[static_cast<std::size_t>(entry)];
            const Point error{want.red - got.red, want.green - got.green, want.blue - got.blue};
            const auto give = [&](std::vector<Point>& owedRow, std::size_t at, double share) {
                owedRow[at].red += error.red * share;
                owedRow[at].green += error.green * share;
                owedRow[at].blue += error.blue * share;
            };
            // Floyd–Steinberg's shares 7, 3, 5, 1 (of 16), to opaque pixels only.
            const std::size_t ahead = rightward ? x + 1 : x - 1; // may wrap: checked against width
            const std::size_t behind = rightward ? x - 1 : x + 1;
            if (ahead < width && opaqueAt(row, ahead))
                give(current, ahead + 1, 7.0 / 16);
            if (!lastRow) {
                if (behind < width && opaqueAt(next, behind))
                    give(below, behind + 1, 3.0 / 16);
                if (opaqueAt(next, x))
                    give(below, x + 1, 5.0 / 16);
                if (ahead < width && opaqueAt(next, ahead))
                    give(below, ahead + 1, 1.0 / 16);
            }
        }
        row = next;
        std::swap(current, below);
        std::fill(below.begin(), below.end(), Point{});
    }
}

} // namespace

ReductionError reduction::MapRows(const ColourRows& rows, const Palette& palette, const ReductionOptions& options,
                                  bool transparent, ReducedPicture& out)
{
    const bool reserve = palette.zeroIsKey || transparent;
    const std::size_t pixelCount = static_cast<std::size_t>(rows.Width()) * static_cast<std::size_t>(rows.Height());
    if (reserve && palette.colours.size() == 1 && HasPixel(rows, options.keyColour, false))
        return ReductionError::kNoOpaqueEntry;

    std::vector<Point> shown;
    out.picture.colours.clear();
    for (const bmp::RGBQUAD& c : palette.colours) {
        out.picture.colours.push_back(ShownColour(c));
        shown.push_back(PointOf(out.picture.colours.back()));
    }
    // The key colour stays as it was given: the transparent kind's colour
    // file shows entry 0's colour on the transparent pixels. No opaque pixel
    // takes that entry, so its distance plays no part.
    if (palette.zeroIsKey)
        out.picture.colours.front() = palette.colours.front();
    std::vector<int> usable = EntriesBelow(shown.size());
    if (reserve)
        usable.erase(usable.begin());
    out.picture.width = rows.Width();
    out.picture.height = rows.Height();
    out.picture.indices.assign(pixelCount, 0);
    out.zeroTransparent = reserve;
    if (usable.empty())
        return ReductionError::kNone; // every pixel is transparent

    PixelMapper mapper(shown, usable, pixelCount);
    if (!options.kept.empty())
        mapper.TakeEqualColours(out.picture.colours, usable);
    switch (options.dither) {
    case Dither::kNone:
        MapPlain(rows, options.keyColour, mapper, out.picture.indices);
        break;
    case Dither::kOrdered:
        MapOrdered(rows, options.keyColour, mapper, out.picture.indices);
        break;
    case Dither::kDiffusion:
        MapDiffused(rows, options.keyColour, shown, mapper, out.picture.indices);
        break;
    }
    return ReductionError::kNone;
}

ReductionError MapToPalette(const ColourRows& rows, const Palette& palette, const ReductionOptions& options,
                            ReducedPicture& out)
{
    if (rows.Width() < 1 || rows.Height() < 1)
        return ReductionError::kBadPicture;
    if (palette.colours.empty() || palette.colours.size() > static_cast<std::size_t>(kMaxReducedColours))
        return ReductionError::kBadPalette;
    return MapRows(rows, palette, options, HasPixel(rows, options.keyColour, true), out);
}

ReductionError MapToPalette(const RgbaPicture& picture, const Palette& palette, const ReductionOptions& options,
                            ReducedPicture& out)
{
    if (!IsWellFormed(picture))
        return ReductionError::kBadPicture;
    return MapToPalette(RgbaRows(picture), palette, options, out);
}

} // namespace korvane
