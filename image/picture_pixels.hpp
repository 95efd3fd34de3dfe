#pragma once
// A loaded picture's pixels as plain values, whatever its kind and file: its
// colours with alpha, which colour reduction takes, or the palette indices
// of an indexed picture, one a byte, which such a picture keeps when its
// indices fit.

#include "image/dib_image.hpp"
#include "image/rgba_picture.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace korvane {

// Whether `image` is loaded and holds palette indices: 1, 4 or 8 bits (a
// palette PNG loads as 8 bits).
bool IsIndexed(const CDibImage& image);

// The palette index of every pixel of an indexed picture, top row first, one
// a byte; false, leaving `indices` empty, for any other picture.
bool ReadIndices(const CDibImage& image, std::vector<std::uint8_t>& indices);

// The colour and alpha of every pixel, straight (not premultiplied): at 1, 4
// and 8 bits the colour-table entry of its index (black past the table); at
// 16 bits the components the masks pick out (five bits each without bit
// fields), each widened to 8 bits as MaskedComponent does; at 24 and 32 bits
// the stored blue, green and red. The alpha is GetPixelAlpha's. False,
// leaving `picture` empty, when the record is not loaded.
bool ReadColours(const CDibImage& image, RgbaPicture& picture);

// A loaded picture's colours a row at a time, as ReadColours gives them, so
// that a large picture is read without holding all its colours at once. The
// record must outlive the reader.
class ColourRowReader {
public:
    explicit ColourRowReader(const CDibImage& image);
    int Width() const { return image_.GetWidth(); }
    int Height() const { return image_.GetHeight(); }
    // Row y (from the top) as straight RGBA: 4 × Width() bytes into `out`.
    void Read(int y, std::uint8_t* out) const;

private:
    const CDibImage& image_;
    unsigned bits_ = 0;
    // Each table entry as red, green, blue, opaque; an index past the table
    // is black, as GetPixelColor gives it.
    std::array<std::array<std::uint8_t, 4>, 256> table_{};
    std::array<std::uint32_t, 3> masks_{}; // of 16-bit rows
};

} // namespace korvane
