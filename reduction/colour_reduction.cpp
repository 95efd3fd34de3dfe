#include "reduction/colour_reduction.hpp"

#include "reduction/mapping.hpp"
#include "reduction/nearest_entry.hpp"
#include "reduction/refinement.hpp"
#include "reduction/shown_grid.hpp"
#include "reduction/wu_split.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace korvane {

using namespace reduction;

namespace {

// 0.299 R + 0.587 G + 0.114 B of a shown colour, in thousandths: exact, so
// that ties are ties on every machine.
long Luminance(const bmp::RGBQUAD& c)
{
    return 299L * c.rgbRed + 587L * c.rgbGreen + 114L * c.rgbBlue;
}

// The occupied cells of the histogram, as k-means sees them.
std::vector<Sample> SamplesOf(const ColourHistogram& histogram)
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
    return samples;
}

// Up to `count` shown colours for the opaque pixels counted.
std::vector<Levels> ChooseColours(const ColourHistogram& histogram, int count)
{
    const std::vector<Sample> samples = SamplesOf(histogram);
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

Levels LevelsOf(const bmp::RGBQUAD& shown)
{
    return {static_cast<unsigned>(shown.rgbRed >> 3), static_cast<unsigned>(shown.rgbGreen >> 3),
            static_cast<unsigned>(shown.rgbBlue >> 3)};
}

// Up to `count` shown colours for the opaque pixels counted besides the
// `fixed` ones, which pixels may take as well: the cells no fixed colour
// shows when they are few enough, else Wu's split of those cells refined
// around the fixed colours.
std::vector<Levels> ChooseColoursAround(const ColourHistogram& histogram, const std::vector<Levels>& fixed, int count)
{
    std::vector<Levels> entries;
    if (count <= 0)
        return entries;
    std::vector<bool> taken(kCells, false);
    ColourHistogram rest = histogram;
    for (const Levels& l : fixed) {
        taken[static_cast<std::size_t>(l.Cell())] = true;
        rest.Drop(l.Cell());
    }
    const std::vector<Sample> restSamples = SamplesOf(rest);
    if (restSamples.size() <= static_cast<std::size_t>(count)) {
        for (const Sample& s : restSamples)
            entries.push_back(LevelsOfCell(s.cell));
        return entries;
    }
    entries = fixed;
    for (const Point& mean : WuMeans(rest, count)) {
        const Levels l = Snap(mean);
        const auto cell = static_cast<std::size_t>(l.Cell());
        if (!taken[cell])
            entries.push_back(l);
        taken[cell] = true;
    }
    entries = Refine(SamplesOf(histogram), std::move(entries), fixed.size());
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(fixed.size()));
    return entries;
}

// The entries of `colours` in `order`: for each new index, the old one; the
// reserved entry 0 stays first. `pixels` are each entry's (for kUse). Ties
// keep the order they had: the quantiser's.
std::vector<std::size_t> NewOrder(const std::vector<bmp::RGBQUAD>& colours, bool reserved, PaletteOrder order,
                                  const std::vector<std::uint64_t>& pixels)
{
    std::vector<std::size_t> entries(colours.size());
    for (std::size_t e = 0; e < entries.size(); ++e)
        entries[e] = e;
    const auto first = entries.begin() + (reserved && !entries.empty() ? 1 : 0);
    if (order == PaletteOrder::kLuminance)
        std::stable_sort(first, entries.end(), [&](std::size_t a, std::size_t b) {
            return Luminance(ShownColour(colours[a])) < Luminance(ShownColour(colours[b]));
        });
    else if (order == PaletteOrder::kUse)
        std::stable_sort(first, entries.end(), [&](std::size_t a, std::size_t b) { return pixels[a] > pixels[b]; });
    return entries;
}

// The pixels of the histogram nearest each usable entry (from `first`).
std::vector<std::uint64_t> PixelsNearest(const ColourHistogram& histogram, const std::vector<bmp::RGBQUAD>& colours,
                                         std::size_t first)
{
    std::vector<Point> points;
    for (const bmp::RGBQUAD& c : colours)
        points.push_back(PointOf(c));
    std::vector<int> usable = EntriesBelow(points.size());
    usable.erase(usable.begin(), usable.begin() + static_cast<std::ptrdiff_t>(first));
    std::vector<std::uint64_t> pixels(colours.size(), 0);
    if (usable.empty())
        return pixels;
    const std::vector<Sample> samples = SamplesOf(histogram);
    const NearestEntry nearest(points, std::move(usable), samples.size());
    for (const Sample& s : samples)
        pixels[static_cast<std::size_t>(nearest.Find(s.mean, -1))] += static_cast<std::uint64_t>(s.count);
    return pixels;
}

std::vector<bmp::RGBQUAD> Reordered(const std::vector<bmp::RGBQUAD>& colours, const std::vector<std::size_t>& order)
{
    std::vector<bmp::RGBQUAD> out;
    for (const std::size_t e : order)
        out.push_back(colours[e]);
    return out;
}

} // namespace

ReductionError BuildPalette(const ColourHistogram& histogram, const ReductionOptions& options, Palette& out)
{
    if (options.colours < kMinReducedColours || options.colours > kMaxReducedColours)
        return ReductionError::kBadColourCount;
    const bool reserve = histogram.TransparentPixels() > 0;
    const bool keep = !options.kept.empty();
    if (keep && options.kept.size() > static_cast<std::size_t>(options.colours))
        return ReductionError::kBadColourCount;
    std::vector<Levels> fixed;
    for (std::size_t e = reserve ? 1 : 0; e < options.kept.size(); ++e)
        fixed.push_back(LevelsOf(options.kept[e]));
    std::vector<Levels> entries =
        keep ? ChooseColoursAround(histogram, fixed, options.colours - static_cast<int>(options.kept.size()))
             : ChooseColours(histogram, options.colours - (reserve ? 1 : 0));
    std::sort(entries.begin(), entries.end(),
              [](const Levels& a, const Levels& b) { return MakePaletteWord(a.Quad()) < MakePaletteWord(b.Quad()); });
    out.colours.clear();
    out.zeroIsKey = reserve;
    if (keep) {
        // The kept entries as they are, entry 0 too: it is the file's colour
        // even where transparent pixels hold it.
        out.colours = options.kept;
    } else if (reserve) {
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
    if (options.order != PaletteOrder::kNone && !keep)
        out.colours = Reordered(out.colours, NewOrder(out.colours, reserve, options.order,
                                                      options.order == PaletteOrder::kUse
                                                          ? PixelsNearest(histogram, out.colours, reserve ? 1 : 0)
                                                          : std::vector<std::uint64_t>()));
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
    std::vector<std::uint64_t> pixels(out.picture.colours.size(), 0);
    for (const std::uint8_t index : out.picture.indices)
        ++pixels[index];
    for (std::size_t e = 0; e < used.size(); ++e)
        used[e] = pixels[e] > 0 || e < options.kept.size();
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
    if (options.order == PaletteOrder::kUse && options.kept.empty()) {
        // By the pixels each entry took, which dithering moves from the
        // nearest entry that BuildPalette counted.
        std::vector<std::uint64_t> keptPixels;
        for (std::size_t e = 0; e < used.size(); ++e)
            if (used[e])
                keptPixels.push_back(pixels[e]);
        const std::vector<std::size_t> order =
            NewOrder(out.picture.colours, out.zeroTransparent, PaletteOrder::kUse, keptPixels);
        std::array<std::uint8_t, 256> position{};
        for (std::size_t e = 0; e < order.size(); ++e)
            position[order[e]] = static_cast<std::uint8_t>(e);
        for (std::uint8_t& index : renumber)
            index = position[index];
        out.picture.colours = Reordered(out.picture.colours, order);
    }
    for (std::uint8_t& index : out.picture.indices)
        index = renumber[index];
    return ReductionError::kNone;
}

bool KeepsOwnIndices(std::span<const std::uint8_t> indices, int colours)
{
    return std::all_of(indices.begin(), indices.end(), [colours](std::uint8_t i) { return i < colours; });
}

} // namespace korvane
