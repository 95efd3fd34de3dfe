// The exact histogram of a picture's pixels over the grid of shown colours.

#include "reduction/colour_reduction.hpp"
#include "reduction/shown_grid.hpp"

namespace korvane {

using namespace reduction;

// Every cell exists from the start, so a cell number indexes cells_ directly and adding, merging
// or dropping never resizes it.
ColourHistogram::ColourHistogram() : cells_(kCells) {}

void ColourHistogram::Add(const RgbaPicture& picture, const std::optional<RgbColour>& key)
{
    AddPixels(picture.pixels.data(), picture.pixels.size() / 4, key);
}

void ColourHistogram::Add(const ColourRows& rows, const std::optional<RgbColour>& key)
{
    const auto width = static_cast<std::size_t>(rows.Width());
    // One buffer serves every row: AddPixels has summed a row before the next Row call can
    // overwrite it.
    std::vector<std::uint8_t> buffer(4 * width);
    for (int y = 0; y < rows.Height(); ++y)
        AddPixels(rows.Row(y, buffer.data()), width, key);
}

void ColourHistogram::AddPixels(const std::uint8_t* px, std::size_t count, const std::optional<RgbColour>& key)
{
    for (; count > 0; --count, px += 4) {
        if (IsTransparent(px, key)) {
            ++transparent_;
            continue;
        }
        Cell& cell = cells_[static_cast<std::size_t>(CellOf(px[0], px[1], px[2]))];
        ++cell.count;
        cell.red += px[0];
        cell.green += px[1];
        cell.blue += px[2];
        // With the component sums, this gives a cell's squared error about its mean without its
        // pixels: squares − (red² + green² + blue²) / count. A pixel adds at most 3 × 255² =
        // 195,075, which fits the int arithmetic.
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

void ColourHistogram::Drop(int cell)
{
    Cell& c = cells_[static_cast<std::size_t>(cell)];
    // The count is taken off before the cell is cleared, so that opaque_ stays the sum of the
    // cells' counts.
    opaque_ -= c.count;
    c = Cell{};
}

} // namespace korvane
