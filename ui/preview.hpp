#pragma once
// The preview's pixels, the same for every face: which pixel of a picture
// each pixel of the preview shows, given as rows of RGBA pixels that a face
// paints one to one (a QImage over them in Qt, a 32-bit DIB in Win32). Any
// picture that gives a colour at (x, y) can be shown: a loaded record (the
// picture or its reduced picture), or what a kind's files show (its view).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvane {
class CDibImage;
struct KindView;
struct RgbaPicture;
} // namespace korvane

namespace korvane::ui {

// One preview pixel: red, green, blue and alpha, a byte each in that order in
// memory (Qt's RGBA8888; a DIB reads it through bit-field masks). Alpha 255
// is opaque.
struct Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};
static_assert(sizeof(Rgba) == 4, "rows of Rgba are painted as 32-bit pixels");

// A picture the preview can show: its size and the colour of each pixel.
class PreviewSource {
public:
    virtual ~PreviewSource() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The colour of pixel (x, y), x from the left and y from the top; asked
    // only inside the picture.
    virtual Rgba ColourAt(int x, int y) const = 0;
};

// A loaded record as a preview source: the colours GetPixelColor gives (4-,
// 8-, 24- and 32-bit pictures), opaque; the colour table's reserved byte is
// no alpha. The record must outlive the source.
class DibPreviewSource final : public PreviewSource {
public:
    explicit DibPreviewSource(const CDibImage& image) : image_(image) {}
    int Width() const override;
    int Height() const override;
    Rgba ColourAt(int x, int y) const override;

private:
    const CDibImage& image_;
};

// An RGBA picture as a preview source: its pixels as they are, alpha too.
// The picture must outlive the source.
class RgbaPreviewSource final : public PreviewSource {
public:
    explicit RgbaPreviewSource(const RgbaPicture& picture) : picture_(picture) {}
    int Width() const override;
    int Height() const override;
    Rgba ColourAt(int x, int y) const override;

private:
    const RgbaPicture& picture_;
};

// A preview: width × height pixels, top row first, the rows back to back.
struct PreviewPixels {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    bool IsEmpty() const { return pixels.empty(); }
    const Rgba* Row(int y) const
    {
        return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }
    Rgba At(int x, int y) const { return Row(y)[x]; }
};

// The source column (or row) that preview column (or row) `d` shows when
// `sourceSize` pixels are drawn into `previewSize`: the one under the
// preview pixel's left (top) edge, d × sourceSize / previewSize, rounded
// down. 0 for d = 0; always inside the source.
int SourcePixelOf(int d, int sourceSize, int previewSize);

// `source` drawn into `width` × `height` pixels, each one the colour of the
// source pixel SourcePixelOf picks across and down. Asks only for the pixels
// it shows, so a very tall picture costs no more than the preview. Empty when
// either size, or the source's, is not positive.
PreviewPixels SamplePreview(const PreviewSource& source, int width, int height);

// Pixels that are not opaque, drawn over a checkerboard of light and white
// squares of kCheckerSquare pixels (the top-left one light), so that
// transparency shows on every face; afterwards every pixel is opaque.
inline constexpr int kCheckerSquare = 8;
inline constexpr Rgba kCheckerLight{0xCC, 0xCC, 0xCC, 0xFF};
inline constexpr Rgba kCheckerWhite{0xFF, 0xFF, 0xFF, 0xFF};
void ShowOverCheckerboard(PreviewPixels& preview);

// Which preview pixels show a source pixel that `named(x, y)` names, picked
// as SamplePreview picks them: one byte a preview pixel, 1 for marked.
template <typename Named>
std::vector<std::uint8_t> SampleMarks(int sourceWidth, int sourceHeight, int width, int height, Named named)
{
    std::vector<std::uint8_t> marks;
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return marks;
    marks.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int dy = 0; dy < height; ++dy) {
        const int sy = SourcePixelOf(dy, sourceHeight, height);
        for (int dx = 0; dx < width; ++dx)
            marks.push_back(named(SourcePixelOf(dx, sourceWidth, width), sy) ? 1 : 0);
    }
    return marks;
}

// The colour that stands out on `colour`: black on a light one, white on a
// dark one (by its luma), opaque.
Rgba MarkColour(Rgba colour);

// Marks the pixels of `marks` (from SampleMarks, the preview's size) so they
// stand out on any colour without hiding it: the edge of each marked area
// and a diagonal hatch across it, every fourth diagonal, are drawn in
// MarkColour of the pixel beneath; the pixels between keep their colours.
// An edge is a marked pixel beside an unmarked one or the preview's border,
// so a lone marked pixel is drawn whole and nothing unmarked is covered.
void MarkPixels(PreviewPixels& preview, const std::vector<std::uint8_t>& marks);

// What a preview of `width` × `height` pixels shows of `view`, what a kind
// makes of `picture` (the record it converted): the kind's picture sampled as
// `picture` would be, its transparent pixels over the checkerboard and the
// pixels its warnings name marked. Every face that shows a kind's view (the
// dialog, the web page) draws this. Empty when the view holds no picture.
PreviewPixels SampleKindView(const KindView& view, const CDibImage& picture, int width, int height);

} // namespace korvane::ui
