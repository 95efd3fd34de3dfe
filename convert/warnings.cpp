#include "convert/warnings.hpp"

#include "format/palette_word.hpp"
#include "image/dib_image.hpp"

#include <algorithm>
#include <map>
#include <optional>

namespace korvane {

namespace {

constexpr int kIndices = 256;
constexpr int kFourBitEntries = 16;  // what a nibble or the "_16.PAL" holds
constexpr int kMaxTextEntries = 240; // the longest ".PAL"

// A loss of the pixels whose indices lie in `range`; none when no pixel does.
std::optional<Warning> RangeLoss(Kind kind, Loss loss, int limit, IndexRange range, const IndexCensus& census)
{
    const std::uint64_t pixels = census.InRange(range);
    if (pixels == 0)
        return std::nullopt;
    const auto first = census.FirstInRange(range);
    return Warning{.kind = kind,
                   .loss = loss,
                   .pixels = pixels,
                   .x = (*first)[0],
                   .y = (*first)[1],
                   .limit = limit,
                   .indices = range.Indices()};
}

// Entries 0 to entries − 1 grouped by the palette word they give.
std::map<std::uint16_t, std::vector<int>> ByWord(const CDibImage& image, int entries)
{
    std::map<std::uint16_t, std::vector<int>> byWord;
    for (int i = 0; i < entries; ++i)
        byWord[PaletteWordOf(image, i)].push_back(i);
    return byWord;
}

bool DifferInColour(const CDibImage& image, const std::vector<int>& group)
{
    const std::uint32_t colour = EntryColour(image, group.front());
    return std::any_of(group.begin(), group.end(), [&](int entry) { return EntryColour(image, entry) != colour; });
}

// Entries 0 to entries − 1 that the picture uses and that give one palette
// word although their colours differ: each such word's entries, rising.
// Entries of one colour are no loss: the source shows them alike too.
std::optional<Warning> SharedWords(Kind kind, int entries, const CDibImage& image, const IndexCensus& census)
{
    if (!census.SharesWords(entries))
        return std::nullopt; // no two entries of different colours share a word
    Warning warning{.kind = kind, .loss = Loss::kSharedWord};
    for (const auto& [word, group] : ByWord(image, entries)) {
        // A word of one colour loses nothing, whichever of its entries are
        // used; the census counts only the entries of the others.
        if (group.size() < 2 || !DifferInColour(image, group))
            continue;
        std::vector<int> used;
        for (const int entry : group) {
            if (census.Count(entry) > 0)
                used.push_back(entry);
        }
        if (used.size() < 2 || !DifferInColour(image, used))
            continue;
        for (const int entry : used) {
            warning.indices.set(static_cast<std::size_t>(entry));
            warning.pixels += census.Count(entry);
        }
        warning.groups.push_back(std::move(used));
    }
    if (warning.groups.empty())
        return std::nullopt;
    std::sort(warning.groups.begin(), warning.groups.end());
    const auto first = census.First(warning.indices);
    warning.x = (*first)[0];
    warning.y = (*first)[1];
    return warning;
}

// The ranges of indices each kind loses whatever its palette holds.
constexpr IndexRange kPastSixteen{kFourBitEntries, kIndices};
constexpr IndexRange kPastMaxText{kMaxTextEntries, kIndices};

void AddIfAny(std::vector<Warning>& warnings, std::optional<Warning> warning)
{
    if (warning)
        warnings.push_back(std::move(*warning));
}

} // namespace

IndexCensus CensusFor(const CDibImage& image)
{
    // Every range a kind loses starts or ends at one of these: past a
    // nibble (or the "_16.PAL"), the ".PAL"'s entry count, past the longest
    // ".PAL".
    return IndexCensus(image, {kFourBitEntries, TextPaletteEntries(image), kMaxTextEntries});
}

std::vector<Warning> FindWarnings(Kind kind, const CDibImage& image, const IndexCensus& census, int paletteEntries)
{
    std::vector<Warning> warnings;
    switch (kind) {
    case Kind::kFlat16:
        AddIfAny(warnings, RangeLoss(kind, Loss::kNoWordPastSixteen, kFourBitEntries, kPastSixteen, census));
        break;
    case Kind::kRl16:
        AddIfAny(warnings, RangeLoss(kind, Loss::kNibbleOverflow, kFourBitEntries, kPastSixteen, census));
        if (image.GetWidth() % 2 != 0) {
            warnings.push_back(Warning{.kind = kind,
                                       .loss = Loss::kOddWidth,
                                       .pixels = static_cast<std::uint64_t>(image.GetHeight()),
                                       .x = image.GetWidth() - 1,
                                       .y = 0,
                                       .limit = image.GetWidth()});
        }
        break;
    case Kind::kTextRl:
        AddIfAny(warnings, RangeLoss(kind, Loss::kPastTextPaletteMax, kMaxTextEntries, kPastMaxText, census));
        AddIfAny(warnings, RangeLoss(kind, Loss::kPastTextPalette, paletteEntries,
                                     IndexRange{paletteEntries, kMaxTextEntries}, census));
        break;
    case Kind::kFlat256:
    case Kind::kRl256:
    case Kind::kTransBmp:
        break;
    }
    if (kind != Kind::kTransBmp)
        AddIfAny(warnings, SharedWords(kind, std::min(paletteEntries, kIndices), image, census));
    return warnings;
}

namespace {

// One more pixel `warning` names, at (x, y) in reading order.
void NamePixel(Warning& warning, int x, int y)
{
    if (warning.pixels++ == 0) {
        warning.x = x;
        warning.y = y;
    }
}

} // namespace

std::vector<Warning> TransparentWarnings(const CDibImage& image)
{
    std::vector<Warning> warnings;
    const int bits = image.GetBitCount();
    if (bits == 1 || bits == 16) {
        Warning warning{.kind = Kind::kTransBmp, .loss = Loss::kNoColours, .limit = bits};
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                if (ShowsColour(image, x, y))
                    NamePixel(warning, x, y);
            }
        }
        if (warning.pixels != 0)
            warnings.push_back(warning);
    }
    if (image.HasAlpha()) {
        // The kind's transparency is index 0's; a source with an alpha of its
        // own may say otherwise (reduction gives its transparent pixels index
        // 0, so a reduced picture agrees).
        Warning clear{.kind = Kind::kTransBmp, .loss = Loss::kTransparentWrittenOpaque};
        Warning opaque{.kind = Kind::kTransBmp, .loss = Loss::kOpaqueWrittenTransparent};
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                const bool shown = ShownTransparent(image, x, y);
                if (shown != WrittenTransparent(image, x, y))
                    NamePixel(shown ? clear : opaque, x, y);
            }
        }
        for (const Warning& warning : {clear, opaque}) {
            if (warning.pixels != 0)
                warnings.push_back(warning);
        }
    }
    return warnings;
}

bool WrittenTransparent(const CDibImage& image, int x, int y)
{
    return image.GetPixelIndex(x, y) == 0;
}

bool ShownTransparent(const CDibImage& image, int x, int y)
{
    return image.HasAlpha() && image.GetPixelAlpha(x, y) < 128;
}

bool ShowsColour(const CDibImage& image, int x, int y)
{
    const std::uint8_t* row = image.GetRow(y);
    switch (image.GetBitCount()) {
    case 1: {
        bmp::RGBQUAD entry;
        const int index = (row[x / 8] >> (7 - x % 8)) & 1;
        return image.GetColorTableEntry(index, entry) && (entry.rgbBlue | entry.rgbGreen | entry.rgbRed) != 0;
    }
    case 16: {
        // 5 bits each of red, green and blue unless bit fields say otherwise.
        std::uint32_t colourBits = 0x7FFF;
        if (image.m_infoHeader.biCompression == bmp::kBiBitfields) {
            const std::uint8_t* masks = image.m_pBitmapInfo.get() + bmp::kInfoHeaderSize;
            colourBits = bmp::ReadLe32(masks) | bmp::ReadLe32(masks + 4) | bmp::ReadLe32(masks + 8);
        }
        return (bmp::ReadLe16(row + 2 * static_cast<std::size_t>(x)) & colourBits) != 0;
    }
    default:
        return (image.GetPixelColor(x, y) & 0x00FFFFFF) != 0;
    }
}

} // namespace korvane
