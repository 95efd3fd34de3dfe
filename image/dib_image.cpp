#include "image/dib_image.hpp"

#include "image/byte_source.hpp"
#include "image/png_reader.hpp"
#include "image/rle_decode.hpp"
#include "platform/input_file.hpp"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

namespace korvane {

using namespace platform;
using namespace bmp;

namespace {

// Info headers this loader reads: the 40-byte one and its longer successors
// (52, 56, 108 and 124 bytes), whose extra fields it skips.
constexpr std::uint32_t kMaxInfoHeaderSize = 124;
constexpr std::size_t kMaskBytes = 12; // red, green and blue masks

bool IsSupportedBitCount(unsigned bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The alpha mask the header names for its pixels, or 0. Only a header of
// 56 bytes or more has one, and only one that fits the pixel counts: at 32
// bits the byte that no colour takes (`fourthByte` in the file; the record's
// rows hold it fourth, so 0xFF000000 is returned), at 16 bits bits that no
// colour mask takes. A 40-byte header says nothing of alpha, so the fourth
// byte of its 32-bit pixels is no alpha (writers leave it 0).
std::uint32_t AlphaMaskOf(const BITMAPINFOHEADER& h, const std::uint8_t* infoHeader, bool bitfields,
                          std::uint32_t fourthByte)
{
    if (h.biSize < kAlphaMaskHeaderSize || (h.biBitCount != 16 && h.biBitCount != 32))
        return 0;
    const std::uint32_t alpha = ReadLe32(infoHeader + kAlphaMaskOffset);
    if (h.biBitCount == 32)
        return alpha == fourthByte ? 0xFF000000 : 0;
    const std::uint32_t colours = bitfields ? ReadLe32(infoHeader + kInfoHeaderSize) |
                                                  ReadLe32(infoHeader + kInfoHeaderSize + 4) |
                                                  ReadLe32(infoHeader + kInfoHeaderSize + 8)
                                            : kRgb555Masks[0] | kRgb555Masks[1] | kRgb555Masks[2];
    return alpha <= 0xFFFF && (alpha & colours) == 0 ? alpha : 0;
}

// Where red, green, blue and the fourth byte lie in a 32-bit pixel: the byte
// each of the three masks takes, and the one left. Nothing unless the masks
// are three different whole bytes.
struct ByteOrder32 {
    std::uint8_t red = 2, green = 1, blue = 0, fourth = 3; // the usual order: blue, green, red, fourth

    bool Usual() const { return red == 2 && green == 1 && blue == 0; }
    std::uint32_t FourthMask() const { return std::uint32_t{0xFF} << (8 * fourth); }
};

std::optional<ByteOrder32> ByteOrderOf(const std::uint8_t* masks)
{
    const auto byteOf = [](std::uint32_t mask) -> int {
        for (int i = 0; i < 4; ++i) {
            if (mask == std::uint32_t{0xFF} << (8 * i))
                return i;
        }
        return -1;
    };
    const int red = byteOf(ReadLe32(masks));
    const int green = byteOf(ReadLe32(masks + 4));
    const int blue = byteOf(ReadLe32(masks + 8));
    if (red < 0 || green < 0 || blue < 0 || red == green || red == blue || green == blue)
        return std::nullopt;
    return ByteOrder32{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                       static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(6 - red - green - blue)};
}

// 32-bit rows of another byte order (RGBA, as our own "_F.bmp" and many
// programs write them) put into the usual one, which every reader of the
// record takes: blue, green, red, then the fourth byte.
void PutInUsualOrder(std::uint8_t* rows, std::uint64_t bytes, const ByteOrder32& order)
{
    for (std::uint8_t* p = rows; p + 4 <= rows + bytes; p += 4) {
        const std::uint8_t pixel[4] = {p[0], p[1], p[2], p[3]};
        p[0] = pixel[order.blue];
        p[1] = pixel[order.green];
        p[2] = pixel[order.red];
        p[3] = pixel[order.fourth];
    }
}

} // namespace

std::uint64_t CappedPixelBlockSize(std::uint64_t width, std::uint64_t height, unsigned bits)
{
    // Both sides are below 2^32, so neither product can overflow.
    if (width * height > kMaxPixelCount)
        return 0;
    const std::uint64_t blockSize = bmp::RowStride(static_cast<std::int64_t>(width), bits) * height;
    return blockSize <= kMaxPixelBlockBytes ? blockSize : 0;
}

void CDibImage::Reset()
{
    Release();
    // A header cut short must not keep fields of a picture loaded earlier.
    m_fileHeader = BITMAPFILEHEADER();
    m_infoHeader = BITMAPINFOHEADER();
    m_nColorTableOffset = kInfoHeaderSize;
    m_alphaMask = 0;
    m_oversize.reset();
    m_loadError = FileError{};
}

int CDibImage::Load(const char* path, std::uint64_t maxPixels)
{
    Reset();
    InputFile file;
    if (path != nullptr && file.Open(path)) {
        FileSource source(file);
        m_bLoaded = LoadFrom(source, maxPixels);
    }
    if (m_bLoaded)
        m_sourceStamp = file.Stamp();
    else
        m_loadError = file.Error();
    return m_bLoaded;
}

int CDibImage::Load(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels)
{
    Reset();
    MemorySource source(bytes);
    m_bLoaded = LoadFrom(source, maxPixels);
    return m_bLoaded;
}

int CDibImage::LoadFrom(ByteSource& source, std::uint64_t maxPixels)
{
    std::uint8_t fileHeader[kFileHeaderSize] = {};
    const std::int64_t headerBytes = source.Read(fileHeader, sizeof fileHeader);
    if (headerBytes < 0)
        return 0;
    // A PNG is known by its signature, whatever the file's name.
    if (IsPngSignature(fileHeader, static_cast<std::size_t>(headerBytes)))
        return LoadPng(source, fileHeader, maxPixels);
    m_fileHeader = BITMAPFILEHEADER::Decode(fileHeader);
    if (m_fileHeader.bfType != kBmpSignature)
        return 0;

    // Bytes a file does not supply stay zero, here as in every block below.
    std::uint8_t infoHeader[kMaxInfoHeaderSize] = {};
    if (source.Read(infoHeader, kInfoHeaderSize) < 0)
        return 0;
    m_infoHeader = BITMAPINFOHEADER::Decode(infoHeader);
    BITMAPINFOHEADER& h = m_infoHeader;

    if (h.biSize < kInfoHeaderSize || h.biSize > kMaxInfoHeaderSize)
        return 0;
    if (h.biSize > kInfoHeaderSize && source.Read(infoHeader + kInfoHeaderSize, h.biSize - kInfoHeaderSize) < 0)
        return 0;

    // Sizes are checked in 64 bits before anything is allocated.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT_MIN || !IsSupportedBitCount(h.biBitCount))
        return 0;
    const bool topDown = h.biHeight < 0;
    const std::int32_t height = topDown ? -h.biHeight : h.biHeight;
    const unsigned bits = h.biBitCount;
    const bool rle = h.biCompression == kBiRle8 || h.biCompression == kBiRle4;
    const bool bitfields = h.biCompression == kBiBitfields;
    if (h.biCompression != kBiRgb && !rle && !bitfields)
        return 0;
    if (rle && (topDown || (h.biCompression == kBiRle8 ? bits != 8 : bits != 4)))
        return 0;
    if (bitfields && bits != 16 && bits != 32)
        return 0;
    // Bit-field masks sit inside a longer header, or right behind a 40-byte one.
    if (bitfields && h.biSize > kInfoHeaderSize && h.biSize < kInfoHeaderSize + kMaskBytes)
        return 0;
    // The caller's limit before the caps, so that a picture refused for its
    // size says so; the caps hold whatever limit the caller gave.
    const std::uint64_t pixels = static_cast<std::uint64_t>(h.biWidth) * static_cast<std::uint64_t>(height);
    if (pixels > maxPixels) {
        m_oversize =
            OversizePicture{static_cast<std::uint32_t>(h.biWidth), static_cast<std::uint32_t>(height), maxPixels};
        return 0;
    }
    const std::uint64_t blockSize =
        CappedPixelBlockSize(static_cast<std::uint64_t>(h.biWidth), static_cast<std::uint64_t>(height), bits);
    if (blockSize == 0)
        return 0;
    const std::uint64_t stride = bmp::RowStride(h.biWidth, bits);

    std::uint32_t colours = 0;
    if (bits < 24) {
        if (h.biClrUsed > 256)
            return 0;
        // At 16 bits there is no implied table: only biClrUsed entries.
        colours = h.biClrUsed != 0 ? h.biClrUsed : (bits == 16 ? 0 : 1u << bits);
    }
    m_bNoColorTable = bits >= 24 ? 1 : 0;

    // The blocks are the record's only once the whole picture is read: a way
    // out before that gives them back with their owners.
    //
    // The BITMAPINFO a face draws with: a 40-byte header, the masks when the
    // rows are bit fields, then the colour table (4 zero bytes without one).
    const std::size_t maskBytes = bitfields ? kMaskBytes : 0;
    m_nColorTableOffset = static_cast<std::uint32_t>(kInfoHeaderSize + maskBytes);
    const std::size_t infoSize =
        m_nColorTableOffset + (bits < 24 ? kRgbQuadSize * colours : (bitfields ? 0 : kRgbQuadSize));
    MemoryBlock info(infoSize);
    if (!info)
        return 0;
    std::optional<ByteOrder32> order; // of 32-bit bit-field rows

    if (bitfields) {
        if (h.biSize == kInfoHeaderSize) {
            if (source.Read(info.get() + kInfoHeaderSize, kMaskBytes) < 0)
                return 0;
        } else {
            std::memcpy(info.get() + kInfoHeaderSize, infoHeader + kInfoHeaderSize, kMaskBytes);
        }
        // At 32 bits each colour is a whole byte, in any order; the rows are
        // put into the usual one once read, and the masks then say so.
        if (bits == 32) {
            order = ByteOrderOf(info.get() + kInfoHeaderSize);
            if (!order)
                return 0;
            std::uint8_t* masks = info.get() + kInfoHeaderSize;
            WriteLe32(masks, 0x00FF0000);
            WriteLe32(masks + 4, 0x0000FF00);
            WriteLe32(masks + 8, 0x000000FF);
        }
    }
    const std::uint32_t alphaMask = AlphaMaskOf(h, infoHeader, bitfields, order.value_or(ByteOrder32{}).FourthMask());
    if (colours > 0 && source.Read(info.get() + m_nColorTableOffset, kRgbQuadSize * colours) < 0)
        return 0;

    // The rows start at bfOffBits when that lies past the table and inside
    // the file; otherwise they follow the table at once.
    const std::uint64_t tableEnd = kFileHeaderSize + h.biSize + (h.biSize == kInfoHeaderSize ? maskBytes : 0) +
                                   (bits < 24 ? std::uint64_t{kRgbQuadSize} * colours : 0);
    if (m_fileHeader.bfOffBits > tableEnd && m_fileHeader.bfOffBits < source.Size() &&
        !source.Seek(m_fileHeader.bfOffBits))
        return 0;

    // Plain rows are read straight into the block, so only the bytes that a
    // file cut short does not supply are cleared; the run-length decoder
    // writes only the pixels its codes give and needs a cleared block.
    MemoryBlock rows(static_cast<std::size_t>(blockSize), rle ? Fill::kZero : Fill::kAny);
    if (!rows)
        return 0;
    if (rle) {
        if (!DecodeRle(source, bits, h.biWidth, height, stride, rows.get()))
            return 0;
    } else {
        const std::int64_t got = source.Read(rows.get(), static_cast<std::size_t>(blockSize));
        if (got < 0)
            return 0;
        std::memset(rows.get() + got, 0, static_cast<std::size_t>(blockSize) - static_cast<std::size_t>(got));
    }

    // The record always holds plain rows, bottom row first, with a positive height.
    if (topDown) {
        std::uint8_t* data = rows.get();
        for (std::int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(data + top * stride, data + (top + 1) * stride, data + bottom * stride);
        h.biHeight = height;
    }
    if (rle) {
        h.biCompression = kBiRgb;
        h.biSizeImage = static_cast<std::uint32_t>(blockSize);
    }
    if (order && !order->Usual())
        PutInUsualOrder(rows.get(), blockSize, *order);

    // Every check a maker of drawing objects would refuse a header for has
    // been made above (sizes, bit counts, compressions, masks, table); what
    // the faces are handed describes exactly the rows held.
    BITMAPINFOHEADER handed = h;
    handed.biSize = kInfoHeaderSize;
    handed.biSizeImage = static_cast<std::uint32_t>(blockSize);
    handed.Encode(info.get());
    m_pBitmapInfo = std::move(info);
    m_pBits = std::move(rows);
    m_alphaMask = alphaMask;
    return 1;
}

void CDibImage::Release()
{
    if (!m_bLoaded)
        return;
    m_pBits = MemoryBlock();
    m_pBitmapInfo = MemoryBlock();
    m_alpha = MemoryBlock();
    m_bLoaded = 0;
    m_sourceStamp.reset();
}

int CDibImage::ColorCount() const
{
    if (!m_bLoaded || m_bNoColorTable)
        return 0;
    if (m_infoHeader.biClrUsed != 0)
        return static_cast<int>(m_infoHeader.biClrUsed);
    return m_infoHeader.biBitCount == 16 ? 0 : 1 << m_infoHeader.biBitCount;
}

bool CDibImage::GetColorTableEntry(int i, RGBQUAD& entry) const
{
    if (i < 0 || i >= ColorCount())
        return false;
    const std::uint8_t* q = m_pBitmapInfo.get() + m_nColorTableOffset + kRgbQuadSize * static_cast<std::size_t>(i);
    entry = RGBQUAD{q[0], q[1], q[2], q[3]};
    return true;
}

int CDibImage::GetPixelIndex(int x, int y) const
{
    if (!m_bLoaded || x < 0 || x >= m_infoHeader.biWidth || y < 0 || y >= m_infoHeader.biHeight)
        return -1;
    const std::uint8_t* row = GetRow(y);
    switch (m_infoHeader.biBitCount) {
    case 8:
        return row[x];
    case 4:
        return (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    default:
        return -1;
    }
}

std::uint8_t CDibImage::GetPixelAlpha(int x, int y) const
{
    if (!m_bLoaded || x < 0 || x >= m_infoHeader.biWidth || y < 0 || y >= m_infoHeader.biHeight)
        return 255;
    if (m_alpha)
        return m_alpha.get()[static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(m_infoHeader.biWidth) +
                             static_cast<std::uint64_t>(x)];
    if (m_alphaMask == 0)
        return 255;
    const std::uint8_t* p = GetRow(y) + static_cast<std::size_t>(x) * m_infoHeader.biBitCount / 8;
    return MaskedComponent(m_infoHeader.biBitCount == 32 ? ReadLe32(p) : ReadLe16(p), m_alphaMask);
}

std::uint32_t CDibImage::GetPixelColor(int x, int y) const
{
    if (!m_bLoaded || x < 0 || x >= m_infoHeader.biWidth || y < 0 || y >= m_infoHeader.biHeight)
        return 0;
    const unsigned bits = m_infoHeader.biBitCount;
    if (bits >= 24) {
        const std::uint8_t* p = GetRow(y) + static_cast<std::size_t>(x) * bits / 8;
        return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
    }
    if (bits == 8 || bits == 4) {
        RGBQUAD entry;
        if (!GetColorTableEntry(GetPixelIndex(x, y), entry))
            return 0;
        return entry.rgbBlue | (std::uint32_t{entry.rgbGreen} << 8) | (std::uint32_t{entry.rgbRed} << 16) |
               (std::uint32_t{entry.rgbReserved} << 24);
    }
    return 0;
}

std::uint32_t EntryColour(const CDibImage& image, int i)
{
    RGBQUAD entry;
    if (!image.GetColorTableEntry(i, entry))
        return 0;
    return entry.rgbBlue | (std::uint32_t{entry.rgbGreen} << 8) | (std::uint32_t{entry.rgbRed} << 16);
}

} // namespace korvane
