#include "reduction/wu_split.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvane::reduction {

namespace {

// Wu's colour quantiser over the histogram's grid: cumulative moments, so
// that any box's count, sums and sum of squares take eight look-ups, and a
// greedy split of the box whose variance is largest, at the plane that
// leaves the two halves' summed variance least.
class WuSplit {
public:
    explicit WuSplit(const ColourHistogram& histogram) : moments_(kSide * kSide * kSide)
    {
        const std::vector<ColourHistogram::Cell>& cells = histogram.Cells();
        for (int r = 0; r < kLevels; ++r)
            for (int g = 0; g < kLevels; ++g)
                for (int b = 0; b < kLevels; ++b) {
                    const ColourHistogram::Cell& c = cells[static_cast<std::size_t>((r * kLevels + g) * kLevels + b)];
                    Moment& m = At(r + 1, g + 1, b + 1);
                    m = {static_cast<std::int64_t>(c.count), static_cast<std::int64_t>(c.red),
                         static_cast<std::int64_t>(c.green), static_cast<std::int64_t>(c.blue),
                         static_cast<std::int64_t>(c.squares)};
                }
        for (int r = 1; r < kSide; ++r)
            for (int g = 1; g < kSide; ++g)
                for (int b = 1; b < kSide; ++b)
                    At(r, g, b) += At(r, g, b - 1);
        for (int r = 1; r < kSide; ++r)
            for (int g = 1; g < kSide; ++g)
                for (int b = 1; b < kSide; ++b)
                    At(r, g, b) += At(r, g - 1, b);
        for (int r = 1; r < kSide; ++r)
            for (int g = 1; g < kSide; ++g)
                for (int b = 1; b < kSide; ++b)
                    At(r, g, b) += At(r - 1, g, b);
    }

    // Up to `count` boxes' mean colours, each at least one pixel's.
    std::vector<Point> Means(int count)
    {
        std::vector<Box> boxes{Box{}};
        std::vector<double> variance{Variance(boxes[0])};
        while (static_cast<int>(boxes.size()) < count) {
            std::size_t next = 0;
            for (std::size_t i = 1; i < boxes.size(); ++i)
                if (variance[i] > variance[next])
                    next = i;
            if (variance[next] <= 0)
                break;
            Box other;
            if (!Cut(boxes[next], other)) {
                variance[next] = 0;
                continue;
            }
            boxes.push_back(other);
            variance[next] = Variance(boxes[next]);
            variance.push_back(Variance(other));
        }
        std::vector<Point> means;
        for (const Box& box : boxes) {
            const Moment m = Volume(box);
            const auto n = static_cast<double>(m.count);
            means.push_back(
                {static_cast<double>(m.red) / n, static_cast<double>(m.green) / n, static_cast<double>(m.blue) / n});
        }
        return means;
    }

private:
    static constexpr int kSide = kLevels + 1;

    struct Moment {
        std::int64_t count = 0;
        std::int64_t red = 0;
        std::int64_t green = 0;
        std::int64_t blue = 0;
        std::int64_t squares = 0;

        Moment& operator+=(const Moment& o)
        {
            count += o.count;
            red += o.red;
            green += o.green;
            blue += o.blue;
            squares += o.squares;
            return *this;
        }
        friend Moment operator-(Moment a, const Moment& b)
        {
            a.count -= b.count;
            a.red -= b.red;
            a.green -= b.green;
            a.blue -= b.blue;
            a.squares -= b.squares;
            return a;
        }
        friend Moment operator+(Moment a, const Moment& b) { return a += b; }
        // |sum|² / count: what the sum of squares exceeds the summed squared
        // distances from the mean by, so the larger, the less the spread.
        double Spread() const
        {
            const auto r = static_cast<double>(red);
            const auto g = static_cast<double>(green);
            const auto b = static_cast<double>(blue);
            return (r * r + g * g + b * b) / static_cast<double>(count);
        }
    };

    // Cells (lower, upper] on each axis.
    struct Box {
        std::array<int, 3> lower{0, 0, 0};
        std::array<int, 3> upper{kLevels, kLevels, kLevels};
        int CellCount() const { return (upper[0] - lower[0]) * (upper[1] - lower[1]) * (upper[2] - lower[2]); }
    };

    Moment& At(int r, int g, int b) { return moments_[static_cast<std::size_t>((r * kSide + g) * kSide + b)]; }
    const Moment& At(int r, int g, int b) const
    {
        return moments_[static_cast<std::size_t>((r * kSide + g) * kSide + b)];
    }

    Moment Volume(const Box& x) const
    {
        const int r0 = x.lower[0], r1 = x.upper[0], g0 = x.lower[1], g1 = x.upper[1], b0 = x.lower[2], b1 = x.upper[2];
        return At(r1, g1, b1) - At(r1, g1, b0) - At(r1, g0, b1) + At(r1, g0, b0) - At(r0, g1, b1) + At(r0, g1, b0) +
               At(r0, g0, b1) - At(r0, g0, b0);
    }

    // What the box's pixels are off their mean, squared and summed; 0 for a
    // box of one cell, which no cut can split.
    double Variance(const Box& box) const
    {
        if (box.CellCount() <= 1)
            return 0;
        const Moment m = Volume(box);
        if (m.count == 0)
            return 0;
        return static_cast<double>(m.squares) - m.Spread();
    }

    // Splits `box` into itself and `other` at the best plane of the best
    // axis; false when no plane leaves pixels on both sides.
    bool Cut(Box& box, Box& other) const
    {
        const Moment whole = Volume(box);
        double bestScore = -1;
        int bestAxis = -1;
        int bestAt = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const auto a = static_cast<std::size_t>(axis);
            for (int at = box.lower[a] + 1; at < box.upper[a]; ++at) {
                Box half = box;
                half.upper[a] = at;
                const Moment low = Volume(half);
                const Moment high = whole - low;
                if (low.count == 0 || high.count == 0)
                    continue;
                const double score = low.Spread() + high.Spread();
                if (score > bestScore) {
                    bestScore = score;
                    bestAxis = axis;
                    bestAt = at;
                }
            }
        }
        if (bestAxis < 0)
            return false;
        const auto a = static_cast<std::size_t>(bestAxis);
        other = box;
        box.upper[a] = bestAt;
        other.lower[a] = bestAt;
        return true;
    }

    std::vector<Moment> moments_;
};

} // namespace

std::vector<Point> WuMeans(const ColourHistogram& histogram, int count)
{
    return WuSplit(histogram).Means(count);
}

} // namespace korvane::reduction
