#include "image/rle_decode.hpp"

#include <cstddef>
#include <memory>

namespace korvane {

namespace {

// Hands out the compressed bytes one at a time from a buffer of the source.
class ByteReader {
public:
    explicit ByteReader(ByteSource& source) : source_(source), buffer_(new std::uint8_t[kSize]) {}

    // False at the end of the file or when reading fails (see failed()).
    bool Next(std::uint8_t& byte)
    {
        if (pos_ == end_) {
            if (eof_)
                return false;
            const std::int64_t got = source_.Read(buffer_.get(), kSize);
            if (got <= 0) {
                failed_ = got < 0;
                eof_ = true;
                return false;
            }
            pos_ = 0;
            end_ = static_cast<std::size_t>(got);
        }
        byte = buffer_[pos_++];
        return true;
    }
    bool failed() const { return failed_; }

private:
    static constexpr std::size_t kSize = 1 << 16;
    ByteSource& source_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    bool failed_ = false;
};

// The cursor of the decoder: x from the left, row from the bottom.
class Canvas {
public:
    Canvas(unsigned bitCount, int width, int height, std::uint64_t stride, std::uint8_t* rows)
        : bitCount_(bitCount), width_(width), height_(height), stride_(stride), rows_(rows)
    {
    }

    void Put(unsigned index)
    {
        if (x_ < width_ && row_ < height_) {
            std::uint8_t* row = rows_ + static_cast<std::uint64_t>(row_) * stride_;
            if (bitCount_ == 8)
                row[x_] = static_cast<std::uint8_t>(index);
            else if (x_ % 2 == 0)
                row[x_ / 2] = static_cast<std::uint8_t>((row[x_ / 2] & 0x0F) | (index << 4));
            else
                row[x_ / 2] = static_cast<std::uint8_t>((row[x_ / 2] & 0xF0) | (index & 0x0F));
        }
        // Pixels past the row's end are dropped; the count only needs to stay bounded.
        if (x_ <= width_)
            ++x_;
    }
    void EndOfLine()
    {
        x_ = 0;
        ++row_;
    }
    void Move(unsigned dx, unsigned dy)
    {
        x_ = x_ + static_cast<std::int64_t>(dx) > width_ ? width_ + 1 : x_ + dx;
        row_ += dy;
    }
    // Nothing more can land once the cursor is above the top row.
    bool Done() const { return row_ >= height_; }

private:
    unsigned bitCount_;
    std::int64_t width_;
    std::int64_t height_;
    std::uint64_t stride_;
    std::uint8_t* rows_;
    std::int64_t x_ = 0;
    std::int64_t row_ = 0;
};

} // namespace

bool DecodeRle(ByteSource& source, unsigned bitCount, int width, int height, std::uint64_t stride, std::uint8_t* rows)
{
    ByteReader in(source);
    Canvas canvas(bitCount, width, height, stride, rows);
    std::uint8_t count = 0;
    std::uint8_t value = 0;
    while (!canvas.Done() && in.Next(count) && in.Next(value)) {
        if (count > 0) {
            // Encoded run: `count` pixels of one byte (RLE4: its two nibbles in turn).
            for (unsigned i = 0; i < count; ++i)
                canvas.Put(bitCount == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F));
            continue;
        }
        switch (value) {
        case 0: // end of line
            canvas.EndOfLine();
            break;
        case 1: // end of picture
            return true;
        case 2: { // delta: move right and up
            std::uint8_t dx = 0;
            std::uint8_t dy = 0;
            if (!in.Next(dx) || !in.Next(dy))
                return !in.failed();
            canvas.Move(dx, dy);
            break;
        }
        default: { // absolute run of `value` pixels, padded to a 16-bit boundary
            const unsigned pixels = value;
            const unsigned bytes = bitCount == 8 ? pixels : (pixels + 1) / 2;
            std::uint8_t byte = 0;
            for (unsigned i = 0; i < bytes; ++i) {
                if (!in.Next(byte))
                    return !in.failed();
                if (bitCount == 8) {
                    canvas.Put(byte);
                } else {
                    canvas.Put(byte >> 4);
                    if (2 * i + 1 < pixels)
                        canvas.Put(byte & 0x0F);
                }
            }
            if (bytes % 2 != 0 && !in.Next(byte))
                return !in.failed();
            break;
        }
        }
    }
    return !in.failed();
}

} // namespace korvane
