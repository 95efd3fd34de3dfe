#include "convert/index_census.hpp"

#include "image/dib_image.hpp"

#include <algorithm>

namespace korvane {

namespace {

constexpr int kIndices = 256;

} // namespace

IndexCensus::IndexCensus(std::initializer_list<IndexRange> ranges, bool eachIndex) : eachIndex_(eachIndex)
{
    for (const IndexRange& range : ranges) {
        if (rangeCount_ < kMaxRanges)
            ranges_[rangeCount_++] = range;
    }
    firstRowInRange_.fill(-1);
    firstStretch_.fill(-1);
}

std::uint64_t IndexCensus::CountInRange(const std::uint8_t* row, int width, IndexRange range)
{
    if (range.first >= range.end)
        return 0;
    // One unsigned comparison a pixel, index − first < end − first, which
    // the compiler makes many pixels at a time.
    const auto first = static_cast<std::uint8_t>(range.first);
    const auto span = static_cast<unsigned>(range.end - range.first);
    std::uint32_t count = 0;
    for (int x = 0; x < width; ++x)
        count += static_cast<std::uint8_t>(row[x] - first) < span ? 1u : 0u;
    return count;
}

void IndexCensus::AddToTable(const std::uint8_t* row, int width)
{
    int x = 0;
    // Four tables, so that a run of one index does not wait on its own last
    // increment.
    for (; x + 4 <= width; x += 4) {
        ++partial_[0][row[x]];
        ++partial_[1][row[x + 1]];
        ++partial_[2][row[x + 2]];
        ++partial_[3][row[x + 3]];
    }
    for (; x < width; ++x)
        ++partial_[0][row[x]];
    pixelsInStretch_ += static_cast<std::uint64_t>(width);
    if (pixelsInStretch_ >= kStretchPixels)
        CloseStretch();
}

void IndexCensus::AddPicture(const CDibImage& image)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        AddRow(image.GetRow(y), image.GetWidth());
}

void IndexCensus::CloseStretch()
{
    // The stretch ends with the row now being added.
    for (int i = 0; i < kIndices; ++i) {
        if (firstStretch_[static_cast<std::size_t>(i)] < 0 && Count(i) > 0)
            firstStretch_[static_cast<std::size_t>(i)] = stretchStart_;
    }
    stretchStart_ = rows_ + 1;
    pixelsInStretch_ = 0;
}

std::uint64_t IndexCensus::Count(int index) const
{
    const auto i = static_cast<std::size_t>(index);
    return std::uint64_t{partial_[0][i]} + partial_[1][i] + partial_[2][i] + partial_[3][i];
}

std::optional<std::array<int, 2>> IndexCensus::FirstInRange(const CDibImage& image, std::size_t r) const
{
    if (inRange_[r] == 0)
        return std::nullopt;
    return FirstFrom(image, firstRowInRange_[r], ranges_[r].Indices());
}

std::optional<std::array<int, 2>> IndexCensus::First(const CDibImage& image, const std::bitset<256>& indices) const
{
    // An index counted but not yet placed was first seen in the stretch
    // still open.
    int from = -1;
    for (int i = 0; i < kIndices; ++i) {
        if (!indices.test(static_cast<std::size_t>(i)) || Count(i) == 0)
            continue;
        const int stretch = firstStretch_[static_cast<std::size_t>(i)] >= 0 ? firstStretch_[static_cast<std::size_t>(i)]
                                                                            : stretchStart_;
        from = from < 0 ? stretch : std::min(from, stretch);
    }
    if (from < 0)
        return std::nullopt;
    return FirstFrom(image, from, indices);
}

std::optional<std::array<int, 2>> IndexCensus::FirstFrom(const CDibImage& image, int row,
                                                         const std::bitset<256>& indices) const
{
    const int width = image.GetWidth();
    for (int y = row; y < rows_; ++y) {
        const std::uint8_t* pixels = image.GetRow(y);
        for (int x = 0; x < width; ++x) {
            if (indices.test(pixels[x]))
                return std::array<int, 2>{x, y};
        }
    }
    return std::nullopt;
}

} // namespace korvane
