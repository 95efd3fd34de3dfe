#include "convert/warnings.hpp"

#include "convert/palette_word.hpp"
#include "image/dib_image.hpp"

#include <algorithm>
#include <cassert>
#include <map>

namespace korvane {

namespace {

constexpr int kIndices = 256;
constexpr int kFourBitEntries = 16;  // what a nibble or the "_16.PAL" holds
constexpr int kMaxTextEntries = 240; // the longest ".PAL"

std::uint32_t ReadLe16(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadLe32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::bitset<kIndices> IndicesFrom(int first, int end)
{
    std::bitset<kIndices> indices;
    for (int i = first; i < end; ++i)
        indices.set(static_cast<std::size_t>(i));
    return indices;
}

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
                   .indices = IndicesFrom(range.first, range.end)};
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

// Entries 0 to entries − 1 that the picture uses and that give one palette
// word although their colours differ: each such word's entries, rising.
// Entries of one colour are no loss: the source shows them alike too.
std::optional<Warning> SharedWords(Kind kind, int entries, const CDibImage& image, const IndexCensus& census)
{
    if (!census.SharesWords(entries))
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
    const auto first = census.First(warning.indices);
    warning.x = (*first)[0];
    warning.y = (*first)[1];
    return warning;
}

// The ranges of indices each kind loses whatever its palette holds.
constexpr IndexRange kPastSixteen{kFourBitEntries, kIndices};
constexpr IndexRange kPastMaxText{kMaxTextEntries, kIndices};

void Add(std::vector<Warning>& warnings, std::optional<Warning> warning)
{
    if (warning)
        warnings.push_back(std::move(*warning));
}

// Adds to `counts` the pixels among `pixels` whose index is at least each
// of `thresholds`. Each threshold is one comparison a pixel into a byte
// counter, which the compiler makes sixteen or more pixels at a time; a
// counter is added up after 240 pixels, before it can overflow, and the
// runs of 240 have a fixed length, which the compiler makes into straight
// code.
void CountAtLeast(const std::uint8_t* pixels, std::size_t count, const std::array<std::uint8_t, 3>& thresholds,
                  std::array<std::uint64_t, 3>& counts)
{
    constexpr std::size_t kRun = 240;
    const auto run = [&](const std::uint8_t* p, std::size_t n) {
        std::uint8_t a = 0;
        std::uint8_t b = 0;
        std::uint8_t c = 0;
        for (std::size_t i = 0; i < n; ++i) {
            a = static_cast<std::uint8_t>(a + (p[i] >= thresholds[0] ? 1 : 0));
            b = static_cast<std::uint8_t>(b + (p[i] >= thresholds[1] ? 1 : 0));
            c = static_cast<std::uint8_t>(c + (p[i] >= thresholds[2] ? 1 : 0));
        }
        counts[0] += a;
        counts[1] += b;
        counts[2] += c;
    };
    std::size_t done = 0;
    for (; done + kRun <= count; done += kRun)
        run(pixels + done, kRun);
    run(pixels + done, count - done);
}

} // namespace

IndexCensus::IndexCensus(const CDibImage& image, std::initializer_list<int> boundaries) : image_(image)
{
    for (const int boundary : boundaries) {
        const auto end = boundaries_.begin() + static_cast<std::ptrdiff_t>(boundaryCount_);
        if (boundary > 0 && boundary < kIndices && boundaryCount_ < kMaxBoundaries &&
            std::find(boundaries_.begin(), end, boundary) == end)
            boundaries_[boundaryCount_++] = boundary;
    }
    std::sort(boundaries_.begin(), boundaries_.begin() + static_cast<std::ptrdiff_t>(boundaryCount_));
    bandFrom_.fill(-1);
    firstStretch_.fill(-1);
}

void IndexCensus::CountBands() const
{
    bandsCounted_ = true;
    if (boundaryCount_ == 0)
        return;
    // Unused thresholds repeat the highest boundary; their counts are not read.
    std::array<std::uint8_t, kMaxBoundaries> thresholds{};
    for (std::size_t b = 0; b < kMaxBoundaries; ++b)
        thresholds[b] = static_cast<std::uint8_t>(boundaries_[std::min(b, boundaryCount_ - 1)]);
    // The rows in the order they lie in memory, the bottom row first, which
    // the processor's prefetching follows best, in stretches of about
    // kStretchPixels: where no padding lies between the rows, a stretch is
    // one run of pixels, so a narrow picture costs no more a pixel than a
    // wide one. The topmost stretch of a band, the last seen, holds its
    // first pixel in reading order.
    const int width = image_.GetWidth();
    const bool contiguous = image_.RowStride() == static_cast<std::uint64_t>(width);
    const int rowsAtOnce =
        contiguous ? std::max(1, static_cast<int>(kStretchPixels / static_cast<std::uint64_t>(width))) : 1;
    for (int end = image_.GetHeight(), top = 0; end > 0; end = top) {
        top = std::max(0, end - rowsAtOnce);
        // Rows end − 1 up to top, one after the other from the lowest.
        std::array<std::uint64_t, kMaxBoundaries> atLeast{};
        CountAtLeast(image_.GetRow(end - 1), static_cast<std::size_t>(width) * static_cast<std::size_t>(end - top),
                     thresholds, atLeast);
        for (std::size_t b = 0; b < boundaryCount_; ++b) {
            // The band from boundary b up to the next one: at least this one, not the next.
            const std::uint64_t n = atLeast[b] - (b + 1 < boundaryCount_ ? atLeast[b + 1] : 0);
            if (n > 0)
                bandFrom_[b] = top;
            inBand_[b] += n;
        }
    }
}

unsigned IndexCensus::BandsIn(IndexRange range) const
{
    const auto bounds = [this](int index) {
        return index == kIndices ||
               std::find(boundaries_.begin(), boundaries_.begin() + static_cast<std::ptrdiff_t>(boundaryCount_),
                         index) != boundaries_.begin() + static_cast<std::ptrdiff_t>(boundaryCount_);
    };
    assert(range.first >= range.end || (bounds(range.first) && bounds(range.end)));
    static_cast<void>(bounds);
    unsigned bands = 0;
    for (std::size_t b = 0; b < boundaryCount_; ++b) {
        const int end = b + 1 < boundaryCount_ ? boundaries_[b + 1] : kIndices;
        if (boundaries_[b] >= range.first && end <= range.end)
            bands |= 1u << b;
    }
    return bands;
}

std::uint64_t IndexCensus::InRange(IndexRange range) const
{
    if (!bandsCounted_)
        CountBands();
    const unsigned bands = BandsIn(range);
    std::uint64_t pixels = 0;
    for (std::size_t b = 0; b < boundaryCount_; ++b) {
        if ((bands >> b) & 1u)
            pixels += inBand_[b];
    }
    return pixels;
}

std::optional<std::array<int, 2>> IndexCensus::FirstInRange(IndexRange range) const
{
    if (!bandsCounted_)
        CountBands();
    const unsigned bands = BandsIn(range);
    int row = -1;
    for (std::size_t b = 0; b < boundaryCount_; ++b) {
        if (((bands >> b) & 1u) && inBand_[b] > 0)
            row = row < 0 ? bandFrom_[b] : std::min(row, bandFrom_[b]);
    }
    if (row < 0)
        return std::nullopt;
    return FirstFrom(row, IndicesFrom(range.first, range.end));
}

bool IndexCensus::SharesWords(int entries) const
{
    if (sharingEntries_ < 0) {
        sharingEntries_ = kIndices + 1;
        std::array<std::uint32_t, kIndices> byWord{}; // word << 8 | entry
        std::array<std::uint32_t, kIndices> colours{};
        // Most palettes give each entry a word of its own, and then nothing
        // needs sorting. Bit 0 of a word is always 0.
        std::bitset<(1 << 15)> seen;
        bool repeated = false;
        for (int i = 0; i < kIndices; ++i) {
            const std::uint16_t word = PaletteWordOf(image_, i);
            byWord[static_cast<std::size_t>(i)] = (std::uint32_t{word} << 8) | static_cast<std::uint32_t>(i);
            colours[static_cast<std::size_t>(i)] = EntryColour(image_, i);
            repeated = repeated || seen.test(word >> 1);
            seen.set(word >> 1);
        }
        // Entries sorted by word, then by entry; within each word's run, the
        // first entry whose colour differs from the run's first makes the
        // run share a word once the palette reaches it.
        if (repeated)
            std::sort(byWord.begin(), byWord.end());
        for (auto run = byWord.begin(); repeated && run != byWord.end();) {
            const auto next = std::find_if(run, byWord.end(), [&](std::uint32_t key) { return key >> 8 != *run >> 8; });
            const std::uint32_t colour = colours[*run & 0xFF];
            const auto other =
                std::find_if(run, next, [&](std::uint32_t key) { return colours[key & 0xFF] != colour; });
            if (other != next)
                sharingEntries_ = std::min(sharingEntries_, static_cast<int>(*other & 0xFF) + 1);
            run = next;
        }
    }
    return entries >= sharingEntries_;
}

void IndexCensus::CountEachIndex() const
{
    eachCounted_ = true;
    // Four tables, so that a run of one index does not wait on its own last
    // increment; a picture has fewer than 2^31 pixels.
    std::array<std::array<std::uint32_t, kIndices>, 4> partial{};
    const auto closeStretch = [&](int stretchStart) {
        for (std::size_t i = 0; i < kIndices; ++i) {
            if (firstStretch_[i] < 0 && (partial[0][i] | partial[1][i] | partial[2][i] | partial[3][i]) != 0)
                firstStretch_[i] = stretchStart;
        }
    };
    const int width = image_.GetWidth();
    int stretchStart = 0;
    std::uint64_t pixelsInStretch = 0;
    for (int y = 0; y < image_.GetHeight(); ++y) {
        const std::uint8_t* row = image_.GetRow(y);
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            ++partial[0][row[x]];
            ++partial[1][row[x + 1]];
            ++partial[2][row[x + 2]];
            ++partial[3][row[x + 3]];
        }
        for (; x < width; ++x)
            ++partial[0][row[x]];
        pixelsInStretch += static_cast<std::uint64_t>(width);
        if (pixelsInStretch >= kStretchPixels) {
            closeStretch(stretchStart); // the stretch ends with this row
            stretchStart = y + 1;
            pixelsInStretch = 0;
        }
    }
    closeStretch(stretchStart);
    for (std::size_t i = 0; i < kIndices; ++i)
        count_[i] = std::uint64_t{partial[0][i]} + partial[1][i] + partial[2][i] + partial[3][i];
}

std::uint64_t IndexCensus::Count(int index) const
{
    if (!eachCounted_)
        CountEachIndex();
    return count_[static_cast<std::size_t>(index)];
}

std::optional<std::array<int, 2>> IndexCensus::First(const std::bitset<256>& indices) const
{
    if (!eachCounted_)
        CountEachIndex();
    int from = -1;
    for (std::size_t i = 0; i < kIndices; ++i) {
        if (indices.test(i) && count_[i] > 0)
            from = from < 0 ? firstStretch_[i] : std::min(from, firstStretch_[i]);
    }
    if (from < 0)
        return std::nullopt;
    return FirstFrom(from, indices);
}

std::optional<std::array<int, 2>> IndexCensus::FirstFrom(int row, const std::bitset<256>& indices) const
{
    const int width = image_.GetWidth();
    for (int y = row; y < image_.GetHeight(); ++y) {
        const std::uint8_t* pixels = image_.GetRow(y);
        for (int x = 0; x < width; ++x) {
            if (indices.test(pixels[x]))
                return std::array<int, 2>{x, y};
        }
    }
    return std::nullopt;
}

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
        Add(warnings, RangeLoss(kind, Loss::kNoWordPastSixteen, kFourBitEntries, kPastSixteen, census));
        break;
    case Kind::kRl16:
        Add(warnings, RangeLoss(kind, Loss::kNibbleOverflow, kFourBitEntries, kPastSixteen, census));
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
        Add(warnings, RangeLoss(kind, Loss::kPastTextPaletteMax, kMaxTextEntries, kPastMaxText, census));
        Add(warnings, RangeLoss(kind, Loss::kPastTextPalette, paletteEntries,
                                IndexRange{paletteEntries, kMaxTextEntries}, census));
        break;
    case Kind::kFlat256:
    case Kind::kRl256:
    case Kind::kTransBmp:
        break;
    }
    if (kind != Kind::kTransBmp)
        Add(warnings, SharedWords(kind, std::min(paletteEntries, kIndices), image, census));
    return warnings;
}

namespace {

// One more pixel `warning` names, at (x, y) in reading order.
void Count(Warning& warning, int x, int y)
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
                    Count(warning, x, y);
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
                    Count(shown ? clear : opaque, x, y);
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
            colourBits = ReadLe32(masks) | ReadLe32(masks + 4) | ReadLe32(masks + 8);
        }
        return (ReadLe16(row + 2 * static_cast<std::size_t>(x)) & colourBits) != 0;
    }
    default:
        return (image.GetPixelColor(x, y) & 0x00FFFFFF) != 0;
    }
}

NamedPixels::NamedPixels(const CDibImage& image, std::span<const Warning> warnings) : image_(image)
{
    for (const Warning& warning : warnings) {
        indices_ |= warning.indices;
        lastColumn_ = lastColumn_ || warning.loss == Loss::kOddWidth;
        coloured_ = coloured_ || warning.loss == Loss::kNoColours;
        lostClear_ = lostClear_ || warning.loss == Loss::kTransparentWrittenOpaque;
        lostOpaque_ = lostOpaque_ || warning.loss == Loss::kOpaqueWrittenTransparent;
    }
    any_ = indices_.any() || lastColumn_ || coloured_ || lostClear_ || lostOpaque_;
}

bool NamedPixels::Names(int x, int y) const
{
    if (lastColumn_ && x == image_.GetWidth() - 1)
        return true;
    if (coloured_ && ShowsColour(image_, x, y))
        return true;
    if (lostClear_ || lostOpaque_) {
        const bool shown = ShownTransparent(image_, x, y);
        if (shown != WrittenTransparent(image_, x, y) && (shown ? lostClear_ : lostOpaque_))
            return true;
    }
    if (indices_.none() || image_.GetBitCount() != 8)
        return false;
    return indices_.test(image_.GetRow(y)[x]);
}

} // namespace korvane
