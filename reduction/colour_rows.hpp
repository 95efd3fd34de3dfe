#pragma once
// The pixels colour reduction reads: straight 8-bit RGBA rows, top row
// first, from a picture held in memory or from a loaded record a row at a
// time, so that reducing a record never holds all its colours at once.

#include "image/dib_image.hpp"
#include "image/picture_pixels.hpp"
#include "image/rgba_picture.hpp"

#include <cstddef>
#include <cstdint>

namespace korvane {

class ColourRows {
public:
    virtual ~ColourRows() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Row y (0 to Height() − 1): 4 × Width() bytes, red, green, blue and
    // alpha a pixel, in the picture itself or read into `buffer`, which
    // holds that many.
    virtual const std::uint8_t* Row(int y, std::uint8_t* buffer) const = 0;
};

// A well-formed picture in memory (IsWellFormed); it must outlive the rows.
class RgbaRows final : public ColourRows {
public:
    explicit RgbaRows(const RgbaPicture& picture) : picture_(picture) {}
    int Width() const override { return picture_.width; }
    int Height() const override { return picture_.height; }
    const std::uint8_t* Row(int y, std::uint8_t*) const override
    {
        return picture_.pixels.data() + 4 * static_cast<std::size_t>(picture_.width) * static_cast<std::size_t>(y);
    }

private:
    const RgbaPicture& picture_;
};

// A loaded record's colours, as ReadColours gives them; the record must
// outlive the rows.
class RecordRows final : public ColourRows {
public:
    explicit RecordRows(const CDibImage& image) : reader_(image) {}
    int Width() const override { return reader_.Width(); }
    int Height() const override { return reader_.Height(); }
    const std::uint8_t* Row(int y, std::uint8_t* buffer) const override
    {
        reader_.Read(y, buffer);
        return buffer;
    }

private:
    ColourRowReader reader_;
};

} // namespace korvane
