#pragma once
// The preview's pixels, the same for every face: which pixel of a picture
// each pixel of the preview shows, given as rows of RGBA pixels that a face
// paints one to one (a QImage over them in Qt, a 32-bit DIB in Win32). Any
// picture that gives a colour at (x, y) can be shown: the dialog's record
// today, decoded and reduced pictures tomorrow.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvane {
class CDibImage;
}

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

} // namespace korvane::ui
