#include "convert/index_census.hpp"

#include "format/palette_word.hpp"
#include "image/dib_image.hpp"

#include <algorithm>
#include <cassert>

namespace korvane {

namespace {

constexpr int kIndices = 256;

// Counts over runs of 240 pixels into byte counters, which the compiler
// makes sixteen or more pixels at a time; a counter is added up after 240
// pixels, before it can overflow, and the runs have a fixed length, which
// the compiler makes into straight code. `count(p, n)` counts n ≤ 240 pixels.
template <typename CountRun> void InRuns(const std::uint8_t* pixels, std::size_t count, CountRun countRun)
{
    constexpr std::size_t kRun = 240;
    std::size_t done = 0;
    for (; done + kRun <= count; done += kRun)
        countRun(pixels + done, kRun);
    countRun(pixels + done, count - done);
}

// Adds to `counts` the pixels among `pixels` whose index is at least each
// of `thresholds`: one comparison a pixel for each.
void CountAtLeast(const std::uint8_t* pixels, std::size_t count, const std::array<std::uint8_t, 3>& thresholds,
                  std::array<std::uint64_t, 3>& counts)
{
    InRuns(pixels, count, [&](const std::uint8_t* p, std::size_t n) {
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
    });
}

// The pixels among `pixels` whose index is `index`.
std::uint64_t CountEqual(const std::uint8_t* pixels, std::size_t count, std::uint8_t index)
{
    std::uint64_t total = 0;
    InRuns(pixels, count, [&](const std::uint8_t* p, std::size_t n) {
        std::uint8_t a = 0;
        for (std::size_t i = 0; i < n; ++i)
            a = static_cast<std::uint8_t>(a + (p[i] == index ? 1 : 0));
        total += a;
    });
    return total;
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

template <typename Add, typename Close> void IndexCensus::WalkStretches(Add add, Close close) const
{
    // The rows in the order they lie in memory, the bottom row first, which
    // the processor's prefetching follows best. Where no padding lies
    // between the rows, a stretch is one run of pixels, so a narrow picture
    // costs no more a pixel than a wide one.
    const int width = image_.GetWidth();
    const bool contiguous = image_.RowStride() == static_cast<std::uint64_t>(width);
    const int rowsAtOnce = std::max(1, static_cast<int>(kStretchPixels / static_cast<std::uint64_t>(width)));
    for (int end = image_.GetHeight(), top = 0; end > 0; end = top) {
        top = std::max(0, end - rowsAtOnce);
        if (contiguous) {
            // Rows end − 1 up to top, one after the other from the lowest.
            add(image_.GetRow(end - 1), static_cast<std::size_t>(width) * static_cast<std::size_t>(end - top));
        } else {
            for (int y = end - 1; y >= top; --y)
                add(image_.GetRow(y), static_cast<std::size_t>(width));
        }
        close(top);
    }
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
    std::array<std::uint64_t, kMaxBoundaries> atLeast{}; // in the stretch
    WalkStretches(
        [&](const std::uint8_t* pixels, std::size_t count) { CountAtLeast(pixels, count, thresholds, atLeast); },
        [&](int top) {
            for (std::size_t b = 0; b < boundaryCount_; ++b) {
                // The band from boundary b up to the next one: at least this one, not the next.
                const std::uint64_t n = atLeast[b] - (b + 1 < boundaryCount_ ? atLeast[b + 1] : 0);
                if (n > 0)
                    bandFrom_[b] = top; // the last stretch seen is the topmost
                inBand_[b] += n;
            }
            atLeast = {};
        });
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
    return FirstFrom(row, range.Indices());
}

void IndexCensus::FindSharing() const
{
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
    if (!repeated)
        return;
    // Entries sorted by word, then by entry. A word's run whose entries
    // differ in colour shares its word once the palette reaches its first
    // entry of another colour than the run's first; all its entries are
    // the census's to count.
    std::sort(byWord.begin(), byWord.end());
    std::bitset<kIndices> sharing;
    for (auto run = byWord.begin(); run != byWord.end();) {
        const auto next = std::find_if(run, byWord.end(), [&](std::uint32_t key) { return key >> 8 != *run >> 8; });
        const std::uint32_t colour = colours[*run & 0xFF];
        const auto other = std::find_if(run, next, [&](std::uint32_t key) { return colours[key & 0xFF] != colour; });
        if (other != next) {
            sharingEntries_ = std::min(sharingEntries_, static_cast<int>(*other & 0xFF) + 1);
            for (auto key = run; key != next; ++key)
                sharing.set(*key & 0xFF);
        }
        run = next;
    }
    for (std::size_t i = 0; i < kIndices; ++i) {
        if (sharing.test(i))
            sharing_[sharingCount_++] = static_cast<std::uint8_t>(i);
    }
}

bool IndexCensus::SharesWords(int entries) const
{
    if (sharingEntries_ < 0)
        FindSharing();
    return entries >= sharingEntries_;
}

void IndexCensus::CountSharing() const
{
    sharingCounted_ = true;
    if (sharingEntries_ < 0)
        FindSharing();
    if (sharingCount_ <= kMaxCountedOneByOne) {
        // One comparison a pixel for each entry.
        std::array<std::uint64_t, kMaxCountedOneByOne> inStretch{};
        WalkStretches(
            [&](const std::uint8_t* pixels, std::size_t count) {
                for (std::size_t s = 0; s < sharingCount_; ++s)
                    inStretch[s] += CountEqual(pixels, count, sharing_[s]);
            },
            [&](int top) {
                for (std::size_t s = 0; s < sharingCount_; ++s) {
                    if (inStretch[s] > 0)
                        firstStretch_[sharing_[s]] = top; // the last stretch seen is the topmost
                    count_[sharing_[s]] += inStretch[s];
                }
                inStretch = {};
            });
        return;
    }
    // Too many to compare each: a table of every index, in four parts so
    // that a run of one index does not wait on its own last increment. A
    // picture has fewer than 2^31 pixels.
    std::array<std::array<std::uint32_t, kIndices>, 4> partial{};
    std::array<std::uint64_t, kIndices> before{}; // the counts before the stretch
    WalkStretches(
        [&](const std::uint8_t* pixels, std::size_t count) {
            std::size_t x = 0;
            for (; x + 4 <= count; x += 4) {
                ++partial[0][pixels[x]];
                ++partial[1][pixels[x + 1]];
                ++partial[2][pixels[x + 2]];
                ++partial[3][pixels[x + 3]];
            }
            for (; x < count; ++x)
                ++partial[0][pixels[x]];
        },
        [&](int top) {
            for (std::size_t i = 0; i < kIndices; ++i) {
                const std::uint64_t now = std::uint64_t{partial[0][i]} + partial[1][i] + partial[2][i] + partial[3][i];
                if (now != before[i])
                    firstStretch_[i] = top; // the last stretch seen is the topmost
                before[i] = now;
            }
        });
    count_ = before;
}

std::uint64_t IndexCensus::Count(int index) const
{
    if (!sharingCounted_)
        CountSharing();
    assert(std::find(sharing_.begin(), sharing_.begin() + static_cast<std::ptrdiff_t>(sharingCount_), index) !=
           sharing_.begin() + static_cast<std::ptrdiff_t>(sharingCount_));
    return count_[static_cast<std::size_t>(index)];
}

std::optional<std::array<int, 2>> IndexCensus::First(const std::bitset<256>& indices) const
{
    if (!sharingCounted_)
        CountSharing();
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

} // namespace korvane
