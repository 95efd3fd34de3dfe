/*
 * Builds the preview's pixels by nearest-pixel sampling of a loaded record or an RGBA picture,
 * both read through PreviewSource. SampleKindView runs the whole path for a kind's view: sample,
 * blend over the checkerboard, then mark the pixels named by warnings. The later two steps change
 * the sampled buffer in place. Marks are sampled with the same SourcePixelOf rule as the colours,
 * which is what lines them up.
 */
#include "ui/preview.hpp"

#include "convert/warnings.hpp"
#include "image/dib_image.hpp"
#include "image/rgba_picture.hpp"
#include "inspect/kind_view.hpp"
#include "inspect/marks.hpp"

namespace korvane::ui {

int DibPreviewSource::Width() const
{
    return image_.GetWidth();
}

int DibPreviewSource::Height() const
{
    return image_.GetHeight();
}

Rgba DibPreviewSource::ColourAt(int x, int y) const
{
    const std::uint32_t colour = image_.GetPixelColor(x, y); // 0x??RRGGBB
    // The casts keep the low byte of each shift, so 0x00336699 becomes 33, 66, 99 in hex; the top
    // byte is dropped and alpha is set to opaque.
    return Rgba{static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                static_cast<std::uint8_t>(colour), 0xFF};
}

int RgbaPreviewSource::Width() const
{
    return picture_.width;
}

int RgbaPreviewSource::Height() const
{
    return picture_.height;
}

Rgba RgbaPreviewSource::ColourAt(int x, int y) const
{
    // Four bytes a pixel, rows without padding: in a picture 512 wide, (3, 2) starts at 4 × (2 ×
    // 512 + 3) = 4108. The casts keep the product out of int range limits.
    const std::uint8_t* p =
        picture_.pixels.data() +
        4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture_.width) + static_cast<std::size_t>(x));
    return Rgba{p[0], p[1], p[2], p[3]};
}

// Drawing 1024 columns into 512 shows the even ones: d = 511 gives 1022. The result stays below
// sourceSize as long as d is below previewSize, which must not be 0.
int SourcePixelOf(int d, int sourceSize, int previewSize)
{
    // In 64 bits: d × sourceSize passes 2^31 for a tall picture.
    return static_cast<int>(static_cast<std::int64_t>(d) * sourceSize / previewSize);
}

PreviewPixels SamplePreview(const PreviewSource& source, int width, int height)
{
    const int sourceWidth = source.Width();
    const int sourceHeight = source.Height();
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return PreviewPixels{};
    // The column mapping is the same for each row, so its divisions are done once.
    std::vector<int> columns(static_cast<std::size_t>(width));
    for (int dx = 0; dx < width; ++dx)
        columns[static_cast<std::size_t>(dx)] = SourcePixelOf(dx, sourceWidth, width);

    PreviewPixels preview{width, height, {}};
    preview.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int dy = 0; dy < height; ++dy) {
        const int sy = SourcePixelOf(dy, sourceHeight, height);
        for (const int sx : columns)
            preview.pixels.push_back(source.ColourAt(sx, sy));
    }
    return preview;
}

void ShowOverCheckerboard(PreviewPixels& preview)
{
    for (int y = 0; y < preview.height; ++y) {
        for (int x = 0; x < preview.width; ++x) {
            Rgba& pixel = preview.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(preview.width) +
                                         static_cast<std::size_t>(x)];
            if (pixel.alpha == 0xFF)
                continue;
            // Pixel (8, 0) falls in square 1 + 0 and is white; (8, 8) falls in 1 + 1 and is light
            // again.
            const Rgba board = (x / kCheckerSquare + y / kCheckerSquare) % 2 == 0 ? kCheckerLight : kCheckerWhite;
            // Straight alpha over the opaque board, rounded.
            const auto over = [&](std::uint8_t c, std::uint8_t b) {
                // Adding 127 rounds the division by 255: black at alpha 128 over 204 gives (204 ×
                // 127 + 127) / 255 = 102.
                return static_cast<std::uint8_t>((c * pixel.alpha + b * (255 - pixel.alpha) + 127) / 255);
            };
            // The lambda reads pixel.alpha by reference; the new value is complete before it is
            // assigned, so all three channels blend with the old alpha.
            pixel =
                Rgba{over(pixel.red, board.red), over(pixel.green, board.green), over(pixel.blue, board.blue), 0xFF};
        }
    }
}

Rgba MarkColour(Rgba colour)
{
    // ITU-R BT.601 luma, in thousandths.
    const int luma = 299 * colour.red + 587 * colour.green + 114 * colour.blue;
    // Pure green reaches 587 × 255 = 149685 and gets black; pure red reaches 76245 and gets white.
    return luma >= 128 * 1000 ? Rgba{0, 0, 0, 0xFF} : Rgba{0xFF, 0xFF, 0xFF, 0xFF};
}

void MarkPixels(PreviewPixels& preview, const std::vector<std::uint8_t>& marks)
{
    const int w = preview.width;
    const int h = preview.height;
    // marks is indexed by preview position, so a list of another size is ignored instead of being
    // read out of bounds.
    if (marks.size() != preview.pixels.size())
        return;
    // Positions outside the preview count as unmarked, which makes marked pixels on the border
    // edges without a special case.
    const auto marked = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h &&
               marks[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] != 0;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!marked(x, y))
                continue;
            const bool edge = !marked(x - 1, y) || !marked(x + 1, y) || !marked(x, y - 1) || !marked(x, y + 1);
            if (edge || (x + y) % 4 == 0) {
                Rgba& pixel = preview.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                             static_cast<std::size_t>(x)];
                // Only the preview changes, never marks, so the edge tests of later pixels are
                // unaffected.
                pixel = MarkColour(pixel);
            }
        }
    }
}

PreviewPixels SampleKindView(const KindView& view, const CDibImage& picture, int width, int height)
{
    if (view.shown.pixels.empty())
        return PreviewPixels{};
    PreviewPixels preview = SamplePreview(RgbaPreviewSource(view.shown), width, height);
    // Blending comes before marking because MarkColour ignores alpha and has to judge the colour
    // that is really seen.
    ShowOverCheckerboard(preview);
    const NamedPixels named(picture, view.warnings);
    if (named.Any()) {
        // Names is asked in picture's coordinates while the colours came from view.shown, so marks
        // and colours line up when both have the same size.
        MarkPixels(preview, SampleMarks(picture.GetWidth(), picture.GetHeight(), width, height,
                                        [&named](int x, int y) { return named.Names(x, y); }));
    }
    return preview;
}

} // namespace korvane::ui
