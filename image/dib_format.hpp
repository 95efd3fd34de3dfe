#pragma once
// The BMP file's two headers and the little-endian helpers that read and write
// them. Headers are decoded field by field rather than overlaid on the bytes,
// so the layout never depends on the compiler's packing or the host's byte order.

#include <bit>
#include <cstddef>
#include <cstdint>

namespace korvane::bmp {

inline constexpr std::uint16_t kBmpSignature = 0x4D42; // "BM"
inline constexpr std::size_t kFileHeaderSize = 14;
inline constexpr std::size_t kInfoHeaderSize = 40;
inline constexpr std::size_t kRgbQuadSize = 4;

// biCompression values.
inline constexpr std::uint32_t kBiRgb = 0;
inline constexpr std::uint32_t kBiRle8 = 1;
inline constexpr std::uint32_t kBiRle4 = 2;
inline constexpr std::uint32_t kBiBitfields = 3;

// An info header of 56 bytes or more (the third version and its successors,
// V4 and V5) holds an alpha mask after the red, green and blue masks.
inline constexpr std::uint32_t kAlphaMaskHeaderSize = 56;
inline constexpr std::size_t kAlphaMaskOffset = 52;
// The masks of 16-bit rows without bit fields: five bits each of red, green
// and blue, the top bit unused.
inline constexpr std::uint32_t kRgb555Masks[3] = {0x7C00, 0x03E0, 0x001F};

inline std::uint16_t ReadLe16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t ReadLe32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void WriteLe16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void WriteLe32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

struct BITMAPFILEHEADER {
    std::uint16_t bfType = 0;
    std::uint32_t bfSize = 0;
    std::uint16_t bfReserved1 = 0;
    std::uint16_t bfReserved2 = 0;
    std::uint32_t bfOffBits = 0;

    static BITMAPFILEHEADER Decode(const std::uint8_t (&bytes)[kFileHeaderSize]);
    void Encode(std::uint8_t (&bytes)[kFileHeaderSize]) const;
};

struct BITMAPINFOHEADER {
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::uint16_t biPlanes = 0;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;

    static BITMAPINFOHEADER Decode(const std::uint8_t* bytes); // reads kInfoHeaderSize bytes
    void Encode(std::uint8_t* bytes) const;                    // writes kInfoHeaderSize bytes
};

// One colour-table entry as the file stores it.
struct RGBQUAD {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;
};

// The component that `mask` picks out of `pixel`, as 8 bits: its bits
// repeated from the top down to fill the byte, as the target shows a 5-bit
// level ((v << 3) | (v >> 2)) and a 1-bit alpha of 1 gives 255; a component
// wider than 8 bits keeps its top 8. 0 for an empty mask.
inline std::uint8_t MaskedComponent(std::uint32_t pixel, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t value = (pixel & mask) >> shift;
    const int bits = std::bit_width(mask >> shift);
    if (bits >= 8)
        return static_cast<std::uint8_t>(value >> (bits - 8));
    std::uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += bits)
        out |= (value << (8 - bits)) >> filled;
    return static_cast<std::uint8_t>(out);
}

// Bytes of one stored pixel row: width × bits rounded up to whole 32-bit words.
// Computed in 64 bits; callers keep width and bits within the loader's caps.
inline std::uint64_t RowStride(std::int64_t width, unsigned bitCount)
{
    return ((static_cast<std::uint64_t>(width) * bitCount + 31) / 32) * 4;
}

inline BITMAPFILEHEADER BITMAPFILEHEADER::Decode(const std::uint8_t (&b)[kFileHeaderSize])
{
    BITMAPFILEHEADER h;
    h.bfType = ReadLe16(b + 0);
    h.bfSize = ReadLe32(b + 2);
    h.bfReserved1 = ReadLe16(b + 6);
    h.bfReserved2 = ReadLe16(b + 8);
    h.bfOffBits = ReadLe32(b + 10);
    return h;
}

inline void BITMAPFILEHEADER::Encode(std::uint8_t (&b)[kFileHeaderSize]) const
{
    WriteLe16(b + 0, bfType);
    WriteLe32(b + 2, bfSize);
    WriteLe16(b + 6, bfReserved1);
    WriteLe16(b + 8, bfReserved2);
    WriteLe32(b + 10, bfOffBits);
}

inline BITMAPINFOHEADER BITMAPINFOHEADER::Decode(const std::uint8_t* b)
{
    BITMAPINFOHEADER h;
    h.biSize = ReadLe32(b + 0);
    h.biWidth = static_cast<std::int32_t>(ReadLe32(b + 4));
    h.biHeight = static_cast<std::int32_t>(ReadLe32(b + 8));
    h.biPlanes = ReadLe16(b + 12);
    h.biBitCount = ReadLe16(b + 14);
    h.biCompression = ReadLe32(b + 16);
    h.biSizeImage = ReadLe32(b + 20);
    h.biXPelsPerMeter = static_cast<std::int32_t>(ReadLe32(b + 24));
    h.biYPelsPerMeter = static_cast<std::int32_t>(ReadLe32(b + 28));
    h.biClrUsed = ReadLe32(b + 32);
    h.biClrImportant = ReadLe32(b + 36);
    return h;
}

inline void BITMAPINFOHEADER::Encode(std::uint8_t* b) const
{
    WriteLe32(b + 0, biSize);
    WriteLe32(b + 4, static_cast<std::uint32_t>(biWidth));
    WriteLe32(b + 8, static_cast<std::uint32_t>(biHeight));
    WriteLe16(b + 12, biPlanes);
    WriteLe16(b + 14, biBitCount);
    WriteLe32(b + 16, biCompression);
    WriteLe32(b + 20, biSizeImage);
    WriteLe32(b + 24, static_cast<std::uint32_t>(biXPelsPerMeter));
    WriteLe32(b + 28, static_cast<std::uint32_t>(biYPelsPerMeter));
    WriteLe32(b + 32, biClrUsed);
    WriteLe32(b + 36, biClrImportant);
}

} // namespace korvane::bmp
