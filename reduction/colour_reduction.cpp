#include "reduction/colour_reduction.hpp"

#include "reduction/mapping.hpp"
#include "reduction/refinement.hpp"
#include "reduction/shown_grid.hpp"
#include "reduction/wu_split.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace korvane {

using namespace reduction;

namespace {

// Up to `count` shown colours for the opaque pixels counted.
std::vector<Levels> ChooseColours(const ColourHistogram& histogram, int count)
{
    std::vector<Sample> samples;
    const std::vector<ColourHistogram::Cell>& cells = histogram.Cells();
    for (int i = 0; i < kCells; ++i) {
        const ColourHistogram::Cell& c = cells[static_cast<std::size_t>(i)];
        if (c.count == 0)
            continue;
        const auto n = static_cast<double>(c.count);
        samples.push_back(
            {i,
             n,
             {static_cast<double>(c.red) / n, static_cast<double>(c.green) / n, static_cast<double>(c.blue) / n}});
    }
    std::vector<Levels> entries;
    if (count <= 0)
        return entries;
    if (samples.size() <= static_cast<std::size_t>(count)) {
        // Each pixel can have the shown colour nearest its own.
        for (const Sample& s : samples)
            entries.push_back(LevelsOfCell(s.cell));
        return entries;
    }
    std::vector<bool> taken(kCells, false);
    for (const Point& mean : WuMeans(histogram, count)) {
        const Levels l = Snap(mean);
        const auto cell = static_cast<std::size_t>(l.Cell());
        if (!taken[cell])
            entries.push_back(l);
        taken[cell] = true;
    }
    return Refine(samples, std::move(entries));
}

} // namespace

ReductionError BuildPalette(const ColourHistogram& histogram, const ReductionOptions& options, Palette& out)
{
    if (options.colours < kMinReducedColours || options.colours > kMaxReducedColours)
        return ReductionError::kBadColourCount;
    const bool reserve = histogram.TransparentPixels() > 0;
    std::vector<Levels> entries = ChooseColours(histogram, options.colours - (reserve ? 1 : 0));
    std::sort(entries.begin(), entries.end(),
              [](const Levels& a, const Levels& b) { return MakePaletteWord(a.Quad()) < MakePaletteWord(b.Quad()); });
    out.colours.clear();
    out.zeroIsKey = reserve;
    if (reserve) {
        bmp::RGBQUAD key;
        if (options.keyColour) {
            key.rgbRed = options.keyColour->red;
            key.rgbGreen = options.keyColour->green;
            key.rgbBlue = options.keyColour->blue;
        }
        out.colours.push_back(key); // as given: its word is its shown colour's word all the same
    }
    for (const Levels& l : entries)
        out.colours.push_back(l.Quad());
    if (out.colours.empty())
        out.colours.emplace_back(); // no pixels at all: one black entry
    return ReductionError::kNone;
}

ReductionError ReduceColours(const RgbaPicture& picture, const ReductionOptions& options, ReducedPicture& out)
{
    if (!IsWellFormed(picture))
        return ReductionError::kBadPicture;
    return ReduceColours(RgbaRows(picture), options, out);
}

ReductionError ReduceColours(const ColourRows& rows, const ReductionOptions& options, ReducedPicture& out)
{
    if (rows.Width() < 1 || rows.Height() < 1)
        return ReductionError::kBadPicture;
    ColourHistogram histogram;
    histogram.Add(rows, options.keyColour);
    Palette palette;
    if (const ReductionError error = BuildPalette(histogram, options, palette); error != ReductionError::kNone)
        return error;
    // The histogram counted the transparent pixels: no pass looks for them again.
    if (const ReductionError error = MapRows(rows, palette, options, histogram.TransparentPixels() > 0, out);
        error != ReductionError::kNone)
        return error;

    // Entries no pixel took are dropped; the reserved one stays.
    std::vector<bool> used(out.picture.colours.size(), false);
    for (const std::uint8_t index : out.picture.indices)
        used[index] = true;
    if (out.zeroTransparent)
        used[0] = true;
    std::array<std::uint8_t, 256> renumber{};
    std::vector<bmp::RGBQUAD> kept;
    for (std::size_t e = 0; e < used.size(); ++e)
        if (used[e]) {
            renumber[e] = static_cast<std::uint8_t>(kept.size());
            kept.push_back(out.picture.colours[e]);
        }
    out.picture.colours = std::move(kept);
    for (std::uint8_t& index : out.picture.indices)
        index = renumber[index];
    return ReductionError::kNone;
}

bool KeepsOwnIndices(std::span<const std::uint8_t> indices, int colours)
{
    return std::all_of(indices.begin(), indices.end(), [colours](std::uint8_t i) { return i < colours; });
}

} // namespace korvane
