#include "reduction/colour_reduction.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace korvane {
namespace {

constexpr int kLevels = 32;
constexpr int kCells = kLevels * kLevels * kLevels;

// k-means passes after Wu's split. Each pass costs a search per occupied cell;
// on photographs the error stops improving after about this many.
constexpr int kKMeansPasses = 10;
// A pass that lowers the error by less than this share ends them: the
// palette has settled, and further passes would move entries by a level now
// and then.
constexpr double kSettled = 1e-3;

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
constexpr std::array<std::uint8_t, 256> kNearestLevel = MakeNearestLevels();

int CellOf(int red, int green, int blue)
{
    return (kNearestLevel[static_cast<std::size_t>(red)] * kLevels + kNearestLevel[static_cast<std::size_t>(green)]) *
               kLevels +
           kNearestLevel[static_cast<std::size_t>(blue)];
}

// The level whose shown value lies nearest a real component value; ties go
// to the lower level.
unsigned NearestLevel(double x)
{
    const double clamped = std::clamp(x, 0.0, 255.0);
    const int guess = static_cast<int>(std::lround(clamped * (kLevels - 1) / 255.0));
    int best = -1;
    double bestD = 0;
    for (int v = std::max(0, guess - 1); v <= std::min(kLevels - 1, guess + 1); ++v) {
        const double d = std::abs(clamped - ExpandLevel(static_cast<unsigned>(v)));
        if (best < 0 || d < bestD) {
            best = v;
            bestD = d;
        }
    }
    return static_cast<unsigned>(best);
}

// A colour the target can show, as its three levels.
struct Levels {
    unsigned red = 0;
    unsigned green = 0;
    unsigned blue = 0;

    friend bool operator==(const Levels&, const Levels&) = default;

    bmp::RGBQUAD Quad() const
    {
        bmp::RGBQUAD quad;
        quad.rgbRed = ExpandLevel(red);
        quad.rgbGreen = ExpandLevel(green);
        quad.rgbBlue = ExpandLevel(blue);
        return quad;
    }
};

Levels LevelsOfCell(int cell)
{
    return {static_cast<unsigned>(cell / (kLevels * kLevels)), static_cast<unsigned>(cell / kLevels % kLevels),
            static_cast<unsigned>(cell % kLevels)};
}

struct Point {
    double red = 0;
    double green = 0;
    double blue = 0;
};

double Distance2(const Point& a, const Point& b)
{
    const double dr = a.red - b.red;
    const double dg = a.green - b.green;
    const double db = a.blue - b.blue;
    return dr * dr + dg * dg + db * db;
}

Point PointOf(const bmp::RGBQUAD& quad)
{
    return {static_cast<double>(quad.rgbRed), static_cast<double>(quad.rgbGreen), static_cast<double>(quad.rgbBlue)};
}

// The nearest of a set of entries to any point; of equally near ones, the
// lowest entry. For many searches the entries are indexed: each one's
// neighbours in order of distance, so that a search from a guess visits the
// guess's neighbours nearest first and stops where the triangle inequality
// rules out every entry further on. Exact, and fast when the guess is near (a
// pixel's cell, the previous pass of k-means). For few searches (a small
// picture) building that index would cost more than it saves, and each
// search looks at every entry.
class NearestEntry {
public:
    // `usable` lists the entries pixels may take, in ascending order;
    // `searches` is about how many Find calls will follow.
    NearestEntry(const std::vector<Point>& entries, std::vector<int> usable, std::size_t searches)
        : entries_(entries), usable_(std::move(usable))
    {
        if (searches <= kSearchesPerEntryToIndex * usable_.size())
            return;
        neighbours_.resize(entries_.size());
        for (const int i : usable_) {
            std::vector<Neighbour>& list = neighbours_[static_cast<std::size_t>(i)];
            for (const int j : usable_) {
                if (j == i)
                    continue;
                const double d = Distance2(At(i), At(j));
                list.push_back({d, std::sqrt(d), j});
            }
            std::sort(list.begin(), list.end(), [](const Neighbour& a, const Neighbour& b) {
                return a.distance2 != b.distance2 ? a.distance2 < b.distance2 : a.entry < b.entry;
            });
        }
    }

    bool Indexed() const { return !neighbours_.empty(); }

    // The entry nearest `p`; `guess` is a usable entry near it, or −1.
    int Find(const Point& p, int guess) const
    {
        if (neighbours_.empty() || guess < 0) {
            int best = usable_.front();
            double bestD = Distance2(p, At(best));
            for (const int e : usable_) {
                const double d = Distance2(p, At(e));
                if (d < bestD) {
                    best = e;
                    bestD = d;
                }
            }
            return best;
        }
        const double guessD = Distance2(p, At(guess));
        const double guessRoot = std::sqrt(guessD);
        int best = guess;
        double bestD = guessD;
        for (const Neighbour& n : neighbours_[static_cast<std::size_t>(guess)]) {
            // |p − n| ≥ |guess − n| − |p − guess|: past this point no entry
            // can come as near as the best (the margin keeps ties, whatever
            // the square roots round to).
            if (n.distance > guessRoot + std::sqrt(bestD) + kRootMargin)
                break;
            const double d = Distance2(p, At(n.entry));
            if (d < bestD || (d == bestD && n.entry < best)) {
                best = n.entry;
                bestD = d;
            }
        }
        return best;
    }

    // The distance from each entry to its nearest neighbour, averaged: how
    // far apart the palette's colours lie.
    double MeanSpacing() const
    {
        if (usable_.size() < 2)
            return 0;
        double sum = 0;
        for (const int i : usable_) {
            double nearest = std::numeric_limits<double>::infinity();
            for (const int j : usable_)
                if (j != i)
                    nearest = std::min(nearest, Distance2(At(i), At(j)));
            sum += std::sqrt(nearest);
        }
        return sum / static_cast<double>(usable_.size());
    }

private:
    // Building the index costs about a full search per entry and sorting;
    // it pays back over many searches.
    static constexpr std::size_t kSearchesPerEntryToIndex = 16;
    static constexpr double kRootMargin = 1e-6;

    struct Neighbour {
        double distance2;
        double distance;
        int entry;
    };

    const Point& At(int entry) const { return entries_[static_cast<std::size_t>(entry)]; }

    std::vector<Point> entries_;
    std::vector<int> usable_;
    std::vector<std::vector<Neighbour>> neighbours_; // empty when not indexed
};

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
        // Sum of squared distances from the mean, less the squares: −|sum|²/count.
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

// An occupied cell of the histogram, as k-means sees it.
struct Sample {
    int cell;
    double count;
    Point mean;
};

Levels Snap(const Point& p)
{
    return {NearestLevel(p.red), NearestLevel(p.green), NearestLevel(p.blue)};
}

Point PointOf(const Levels& l)
{
    return {static_cast<double>(ExpandLevel(l.red)), static_cast<double>(ExpandLevel(l.green)),
            static_cast<double>(ExpandLevel(l.blue))};
}

std::vector<int> AllOf(std::size_t count)
{
    std::vector<int> all(count);
    for (std::size_t i = 0; i < count; ++i)
        all[i] = static_cast<int>(i);
    return all;
}

// Lloyd's passes over the occupied cells, each entry kept on the target's
// colours: a cluster's best entry is the shown colour nearest its mean,
// component by component, since its error is count × |mean − entry|² plus
// what no entry can change. An entry left without cells, or landing on
// another's colour, moves to the cell that costs most. Returns the best
// palette any pass had.
std::vector<Levels> Refine(const std::vector<Sample>& samples, std::vector<Levels> entries)
{
    std::vector<int> assigned(samples.size(), -1);
    std::vector<Levels> best = entries;
    double bestError = std::numeric_limits<double>::infinity();
    for (int pass = 0; pass < kKMeansPasses; ++pass) {
        std::vector<Point> points;
        for (const Levels& e : entries)
            points.push_back(PointOf(e));
        const NearestEntry nearest(points, AllOf(points.size()), samples.size());
        double error = 0;
        std::vector<double> cost(samples.size());
        for (std::size_t s = 0; s < samples.size(); ++s) {
            assigned[s] = nearest.Find(samples[s].mean, assigned[s]);
            cost[s] = samples[s].count * Distance2(samples[s].mean, points[static_cast<std::size_t>(assigned[s])]);
            error += cost[s];
        }
        if (error >= bestError)
            break;
        const bool settled = error > bestError * (1 - kSettled);
        bestError = error;
        best = entries;
        if (settled || pass + 1 == kKMeansPasses)
            break;

        std::vector<Point> sums(entries.size());
        std::vector<double> counts(entries.size(), 0);
        for (std::size_t s = 0; s < samples.size(); ++s) {
            const auto e = static_cast<std::size_t>(assigned[s]);
            counts[e] += samples[s].count;
            sums[e].red += samples[s].count * samples[s].mean.red;
            sums[e].green += samples[s].count * samples[s].mean.green;
            sums[e].blue += samples[s].count * samples[s].mean.blue;
        }
        std::vector<bool> taken(kCells, false);
        std::vector<std::size_t> orphans;
        std::vector<Levels> moved = entries;
        for (std::size_t e = 0; e < entries.size(); ++e) {
            if (counts[e] > 0)
                moved[e] = Snap({sums[e].red / counts[e], sums[e].green / counts[e], sums[e].blue / counts[e]});
            const int cell = static_cast<int>((moved[e].red * kLevels + moved[e].green) * kLevels + moved[e].blue);
            if (counts[e] == 0 || taken[static_cast<std::size_t>(cell)])
                orphans.push_back(e);
            else
                taken[static_cast<std::size_t>(cell)] = true;
        }
        if (!orphans.empty()) {
            std::vector<std::size_t> order(samples.size());
            for (std::size_t s = 0; s < order.size(); ++s)
                order[s] = s;
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return cost[a] > cost[b]; });
            std::size_t o = 0;
            for (const std::size_t s : order) {
                if (o == orphans.size() || cost[s] <= 0)
                    break;
                const Levels l = Snap(samples[s].mean);
                const auto cell = static_cast<std::size_t>((l.red * kLevels + l.green) * kLevels + l.blue);
                if (taken[cell])
                    continue;
                taken[cell] = true;
                moved[orphans[o++]] = l;
            }
            // Orphans nothing could take are dropped: the palette is smaller.
            if (o < orphans.size()) {
                std::vector<Levels> kept;
                std::vector<bool> dropped(moved.size(), false);
                for (std::size_t i = o; i < orphans.size(); ++i)
                    dropped[orphans[i]] = true;
                for (std::size_t e = 0; e < moved.size(); ++e)
                    if (!dropped[e])
                        kept.push_back(moved[e]);
                moved = std::move(kept);
                std::fill(assigned.begin(), assigned.end(), -1);
            }
        }
        if (moved == entries)
            break;
        entries = std::move(moved);
    }
    return best;
}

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
    for (const Point& mean : WuSplit(histogram).Means(count)) {
        const Levels l = Snap(mean);
        const auto cell = static_cast<std::size_t>((l.red * kLevels + l.green) * kLevels + l.blue);
        if (!taken[cell])
            entries.push_back(l);
        taken[cell] = true;
    }
    return Refine(samples, std::move(entries));
}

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

bool HasTransparentPixel(const RgbaPicture& picture, const std::optional<RgbColour>& key)
{
    for (std::size_t i = 0; i < picture.pixels.size(); i += 4)
        if (IsTransparent(picture.pixels.data() + i, key))
            return true;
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

private:
    static int Component(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); }

    NearestEntry nearest_;
    std::vector<int> guesses_;
};

void MapPlain(const RgbaPicture& picture, const std::optional<RgbColour>& key, PixelMapper& mapper,
              std::vector<std::uint8_t>& indices)
{
    const std::uint8_t* px = picture.pixels.data();
    std::uint32_t lastColour = 0;
    std::uint8_t lastIndex = 0;
    bool haveLast = false;
    for (std::size_t i = 0; i < indices.size(); ++i, px += 4) {
        if (IsTransparent(px, key)) {
            indices[i] = 0;
            continue;
        }
        // Runs of one colour are common in pictures drawn by hand.
        const std::uint32_t colour = static_cast<std::uint32_t>(px[0]) | (static_cast<std::uint32_t>(px[1]) << 8) |
                                     (static_cast<std::uint32_t>(px[2]) << 16);
        if (!haveLast || colour != lastColour) {
            lastIndex = static_cast<std::uint8_t>(
                mapper.Find({static_cast<double>(px[0]), static_cast<double>(px[1]), static_cast<double>(px[2])}));
            lastColour = colour;
            haveLast = true;
        }
        indices[i] = lastIndex;
    }
}

void MapOrdered(const RgbaPicture& picture, const std::optional<RgbColour>& key, PixelMapper& mapper,
                std::vector<std::uint8_t>& indices)
{
    // The threshold moves all three components by up to half the palette's
    // typical spacing (along the grey diagonal) either way, so a colour
    // between two entries shows as a mix of both in proportion: with black
    // and white alone, 25 % grey gets a quarter of white pixels.
    const double spread = mapper.Nearest().MeanSpacing() / std::sqrt(3.0);
    const std::uint8_t* px = picture.pixels.data();
    std::size_t i = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x, ++i, px += 4) {
            if (IsTransparent(px, key)) {
                indices[i] = 0;
                continue;
            }
            const double offset =
                ((kBayer[static_cast<std::size_t>(y & 7)][static_cast<std::size_t>(x & 7)] + 0.5) / 64.0 - 0.5) *
                spread;
            indices[i] = static_cast<std::uint8_t>(
                mapper.Find({std::clamp(px[0] + offset, 0.0, 255.0), std::clamp(px[1] + offset, 0.0, 255.0),
                             std::clamp(px[2] + offset, 0.0, 255.0)}));
        }
}

void MapDiffused(const RgbaPicture& picture, const std::optional<RgbColour>& key, const std::vector<Point>& shown,
                 PixelMapper& mapper, std::vector<std::uint8_t>& indices)
{
    const auto width = static_cast<std::size_t>(picture.width);
    // The errors owed to this row and the next, with a pixel of margin each side.
    std::vector<Point> current(width + 2);
    std::vector<Point> below(width + 2);
    const auto opaqueAt = [&](std::size_t x, std::size_t y) {
        return !IsTransparent(picture.pixels.data() + 4 * (y * width + x), key);
    };
    for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
        const bool rightward = y % 2 == 0; // serpentine: no drift to one side
        const bool lastRow = y + 1 == static_cast<std::size_t>(picture.height);
        for (std::size_t step = 0; step < width; ++step) {
            const std::size_t x = rightward ? step : width - 1 - step;
            const std::size_t i = y * width + x;
            const std::uint8_t* px = picture.pixels.data() + 4 * i;
            if (IsTransparent(px, key)) {
                indices[i] = 0; // neither dithered nor passing error on
                continue;
            }
            const Point& owed = current[x + 1];
            const Point want{std::clamp(px[0] + owed.red, 0.0, 255.0), std::clamp(px[1] + owed.green, 0.0, 255.0),
                             std::clamp(px[2] + owed.blue, 0.0, 255.0)};
            const int entry = mapper.Find(want);
            indices[i] = static_cast<std::uint8_t>(entry);
            const Point& got = shown[static_cast<std::size_t>(entry)];
            const Point error{want.red - got.red, want.green - got.green, want.blue - got.blue};
            const auto give = [&](std::vector<Point>& row, std::size_t at, double share) {
                row[at].red += error.red * share;
                row[at].green += error.green * share;
                row[at].blue += error.blue * share;
            };
            // Floyd–Steinberg's shares 7, 3, 5, 1 (of 16), to opaque pixels only.
            const std::size_t ahead = rightward ? x + 1 : x - 1; // may wrap: checked against width
            const std::size_t behind = rightward ? x - 1 : x + 1;
            if (ahead < width && opaqueAt(ahead, y))
                give(current, ahead + 1, 7.0 / 16);
            if (!lastRow) {
                if (behind < width && opaqueAt(behind, y + 1))
                    give(below, behind + 1, 3.0 / 16);
                if (opaqueAt(x, y + 1))
                    give(below, x + 1, 5.0 / 16);
                if (ahead < width && opaqueAt(ahead, y + 1))
                    give(below, ahead + 1, 1.0 / 16);
            }
        }
        std::swap(current, below);
        std::fill(below.begin(), below.end(), Point{});
    }
}

} // namespace

ColourHistogram::ColourHistogram() : cells_(kCells) {}

void ColourHistogram::Add(const RgbaPicture& picture, const std::optional<RgbColour>& key)
{
    const std::uint8_t* px = picture.pixels.data();
    const std::uint8_t* end = px + picture.pixels.size();
    for (; px + 4 <= end; px += 4) {
        if (IsTransparent(px, key)) {
            ++transparent_;
            continue;
        }
        Cell& cell = cells_[static_cast<std::size_t>(CellOf(px[0], px[1], px[2]))];
        ++cell.count;
        cell.red += px[0];
        cell.green += px[1];
        cell.blue += px[2];
        cell.squares += static_cast<std::uint64_t>(px[0] * px[0] + px[1] * px[1] + px[2] * px[2]);
        ++opaque_;
    }
}

void ColourHistogram::Merge(const ColourHistogram& other)
{
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        Cell& c = cells_[i];
        const Cell& o = other.cells_[i];
        c.count += o.count;
        c.red += o.red;
        c.green += o.green;
        c.blue += o.blue;
        c.squares += o.squares;
    }
    opaque_ += other.opaque_;
    transparent_ += other.transparent_;
}

ReductionError BuildPalette(const ColourHistogram& histogram, const ReductionOptions& options, Palette& out)
{
    if (options.colours < kMinReducedColours || options.colours > kMaxReducedColours)
        return ReductionError::kBadColourCount;
    const bool reserve = histogram.TransparentPixels() > 0;
    std::vector<Levels> entries = ChooseColours(histogram, options.colours - (reserve ? 1 : 0));
    std::sort(entries.begin(), entries.end(),
              [](const Levels& a, const Levels& b) { return MakePaletteWord(a.Quad()) < MakePaletteWord(b.Quad()); });
    out.colours.clear();
    out.zeroReserved = reserve;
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

ReductionError MapToPalette(const RgbaPicture& picture, const Palette& palette, const ReductionOptions& options,
                            ReducedPicture& out)
{
    if (!IsWellFormed(picture))
        return ReductionError::kBadPicture;
    if (palette.colours.empty() || palette.colours.size() > static_cast<std::size_t>(kMaxReducedColours))
        return ReductionError::kBadPalette;
    const bool transparent = HasTransparentPixel(picture, options.keyColour);
    const bool reserve = palette.zeroReserved || transparent;
    const std::size_t pixelCount = picture.pixels.size() / 4;
    if (reserve && palette.colours.size() == 1) {
        for (std::size_t i = 0; i < picture.pixels.size(); i += 4)
            if (!IsTransparent(picture.pixels.data() + i, options.keyColour))
                return ReductionError::kNoOpaqueEntry;
    }

    std::vector<Point> shown;
    out.picture.colours.clear();
    for (const bmp::RGBQUAD& c : palette.colours) {
        out.picture.colours.push_back(ShownColour(c));
        shown.push_back(PointOf(out.picture.colours.back()));
    }
    // The key colour stays as it was given: the transparent kind's colour
    // file shows entry 0's colour on the transparent pixels. No opaque pixel
    // takes that entry, so its distance plays no part.
    if (palette.zeroReserved)
        out.picture.colours.front() = palette.colours.front();
    std::vector<int> usable = AllOf(shown.size());
    if (reserve)
        usable.erase(usable.begin());
    out.picture.width = picture.width;
    out.picture.height = picture.height;
    out.picture.indices.assign(pixelCount, 0);
    out.zeroReserved = reserve;
    if (usable.empty())
        return ReductionError::kNone; // every pixel is transparent

    PixelMapper mapper(shown, std::move(usable), pixelCount);
    switch (options.dither) {
    case Dither::kNone:
        MapPlain(picture, options.keyColour, mapper, out.picture.indices);
        break;
    case Dither::kOrdered:
        MapOrdered(picture, options.keyColour, mapper, out.picture.indices);
        break;
    case Dither::kDiffusion:
        MapDiffused(picture, options.keyColour, shown, mapper, out.picture.indices);
        break;
    }
    return ReductionError::kNone;
}

ReductionError ReduceColours(const RgbaPicture& picture, const ReductionOptions& options, ReducedPicture& out)
{
    if (!IsWellFormed(picture))
        return ReductionError::kBadPicture;
    ColourHistogram histogram;
    histogram.Add(picture, options.keyColour);
    Palette palette;
    if (const ReductionError error = BuildPalette(histogram, options, palette); error != ReductionError::kNone)
        return error;
    if (const ReductionError error = MapToPalette(picture, palette, options, out); error != ReductionError::kNone)
        return error;

    // Entries no pixel took are dropped; the reserved one stays.
    std::vector<bool> used(out.picture.colours.size(), false);
    for (const std::uint8_t index : out.picture.indices)
        used[index] = true;
    if (out.zeroReserved)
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
