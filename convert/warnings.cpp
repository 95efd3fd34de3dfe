#include "convert/warnings.hpp"

#include "format/palette_word.hpp"
#include "image/dib_image.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace korvane {

namespace {

constexpr int kIndices = 256;
constexpr int kFourBitEntries = 16;  // what a nibble or the "_16.PAL" holds
constexpr int kMaxTextEntries = 240; // the longest ".PAL"

// A loss of the pixels of census range `r`, whose indices are `range`; none
// when no pixel lies in it.
std::optional<Warning> RangeLoss(Kind kind, Loss loss, int limit, IndexRange range, std::size_t r,
                                 const CDibImage& image, const IndexCensus& census)
{
    if (census.InRange(r) == 0)
        return std::nullopt;
    const auto first = census.FirstInRange(image, r);
    return Warning{.kind = kind,
                   .loss = loss,
                   .pixels = census.InRange(r),
                   .x = (*first)[0],
                   .y = (*first)[1],
                   .limit = limit,
                   .indices = range.Indices()};
}

// The colour a source entry shows: the table's, or black past it, as the
// record's GetPixelColor gives it.
std::uint32_t EntryColour(const CDibImage& image, int entry)
{
    bmp::RGBQUAD quad;
    if (!image.GetColorTableEntry(entry, quad))
        return 0;
    return quad.rgbBlue | (std::uint32_t{quad.rgbGreen} << 8) | (std::uint32_t{quad.rgbRed} << 16);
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

// Whether entries 0 to entries − 1 hold two of different colours that give
// one palette word: only then does a kind need to know each index used.
// Asked by every kind of every picture, so it allocates nothing: the entries
// sorted by word, then each word's run looked at.
bool SharesWords(const CDibImage& image, int entries)
{
    std::array<std::uint32_t, kIndices> byWord{}; // word << 8 | entry
    std::array<std::uint32_t, kIndices> colours{};
    for (int i = 0; i < entries; ++i) {
        byWord[static_cast<std::size_t>(i)] =
            (std::uint32_t{PaletteWordOf(image, i)} << 8) | static_cast<std::uint32_t>(i);
        colours[static_cast<std::size_t>(i)] = EntryColour(image, i);
    }
    const auto end = byWord.begin() + entries;
    std::sort(byWord.begin(), end);
    for (auto run = byWord.begin(); run != end;) {
        const auto next = std::find_if(run, end, [&](std::uint32_t key) { return key >> 8 != *run >> 8; });
        const std::uint32_t colour = colours[*run & 0xFF];
        if (std::any_of(run, next, [&](std::uint32_t key) { return colours[key & 0xFF] != colour; }))
            return true;
        run = next;
    }
    return false;
}

// Entries 0 to entries − 1 that the picture uses and that give one palette
// word although their colours differ: each such word's entries, rising.
// Entries of one colour are no loss: the source shows them alike too.
std::optional<Warning> SharedWords(Kind kind, int entries, const CDibImage& image, const IndexCensus& census)
{
    if (!census.CountsEachIndex())
        return std::nullopt; // no two entries of different colours share a word
    std::map<std::uint16_t, std::vector<int>> used;
    for (const auto& [word, group] : ByWord(image, entries)) {
        for (const int entry : group) {
            if (census.Count(entry) > 0)
                used[word].push_back(entry);
        }
    }
    Warning warning{.kind = kind, .loss = Loss::kSharedWord};
    for (auto& [word, group] : used) {
        if (group.size() < 2 || !DifferInColour(image, group))
            continue;
        for (const int entry : group) {
            warning.indices.set(static_cast<std::size_t>(entry));
            warning.pixels += census.Count(entry);
        }
        warning.groups.push_back(std::move(group));
    }
    if (warning.groups.empty())
        return std::nullopt;
    std::sort(warning.groups.begin(), warning.groups.end());
    const auto first = census.First(image, warning.indices);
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

IndexCensus CensusFor(Kind kind, const CDibImage& image, int paletteEntries)
{
    const int entries = std::min(paletteEntries, kIndices);
    switch (kind) {
    case Kind::kFlat16:
    case Kind::kRl16:
        return IndexCensus({kPastSixteen}, SharesWords(image, entries));
    case Kind::kTextRl:
        return IndexCensus({kPastMaxText, IndexRange{entries, kMaxTextEntries}}, SharesWords(image, entries));
    case Kind::kFlat256:
    case Kind::kRl256:
        return IndexCensus({}, SharesWords(image, entries));
    case Kind::kTransBmp:
        break;
    }
    return IndexCensus({}, false);
}

std::vector<Warning> FindWarnings(Kind kind, const CDibImage& image, const IndexCensus& census, int paletteEntries)
{
    std::vector<Warning> warnings;
    switch (kind) {
    case Kind::kFlat16:
        AddIfAny(warnings, RangeLoss(kind, Loss::kNoWordPastSixteen, kFourBitEntries, kPastSixteen, 0, image, census));
        break;
    case Kind::kRl16:
        AddIfAny(warnings, RangeLoss(kind, Loss::kNibbleOverflow, kFourBitEntries, kPastSixteen, 0, image, census));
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
        AddIfAny(warnings, RangeLoss(kind, Loss::kPastTextPaletteMax, kMaxTextEntries, kPastMaxText, 0, image, census));
        AddIfAny(warnings, RangeLoss(kind, Loss::kPastTextPalette, paletteEntries,
                                     IndexRange{paletteEntries, kMaxTextEntries}, 1, image, census));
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
