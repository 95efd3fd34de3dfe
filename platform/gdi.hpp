#pragma once
// A small stand-in for the drawing objects an image record makes: a device
// context, a device-dependent bitmap and a logical palette. The device is a
// true-colour one (32 bits a pixel, as every current display is), so a bitmap
// turns palette indices into colours only when it is drawn; making one copies
// the header and colour table and shares the pixel rows.

#include "platform/dib_format.hpp"
#include "platform/global_memory.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvane::platform {

// What a bitmap is made for. Every context here is the true-colour screen's.
class DeviceContext {
public:
    static constexpr int kBitsPerPixel = 32;
};

// Takes and gives back the screen's context, on every way out of a scope.
class ScopedDC {
public:
    ScopedDC() = default;
    ScopedDC(const ScopedDC&) = delete;
    ScopedDC& operator=(const ScopedDC&) = delete;
    const DeviceContext& get() const { return dc_; }

private:
    DeviceContext dc_;
};

class Bitmap {
public:
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The picture as a true-colour device shows it: 0xFFRRGGBB per pixel,
    // top row first, Width() × Height() values.
    std::vector<std::uint32_t> ToArgb32() const;

private:
    friend Bitmap* CreateDIBitmap(const DeviceContext&, const BITMAPINFOHEADER&, const GlobalBlock&,
                                  const std::uint8_t*, std::size_t);
    int width_ = 0;
    int height_ = 0;
    unsigned bitCount_ = 0;
    std::uint64_t stride_ = 0;
    std::uint32_t masks_[3] = {0, 0, 0}; // red, green, blue at 16 and 32 bits
    std::vector<std::uint32_t> colours_; // 0xFFRRGGBB, from the colour table
    GlobalBlock bits_;                   // shared with the record
};

struct PALETTEENTRY {
    std::uint8_t peRed = 0;
    std::uint8_t peGreen = 0;
    std::uint8_t peBlue = 0;
    std::uint8_t peFlags = 0;
};

class Palette {
public:
    const std::vector<PALETTEENTRY>& Entries() const { return entries_; }

private:
    friend Palette* CreatePalette(const std::uint8_t*, std::size_t);
    std::vector<PALETTEENTRY> entries_;
};

// Makes a bitmap from an uncompressed (or bit-field) info header, the pixel
// rows bottom row first, and the BITMAPINFO block (header, masks when the
// compression is bit fields, colour table). Returns nullptr when the header
// claims more than the blocks hold or describes a layout it cannot show.
Bitmap* CreateDIBitmap(const DeviceContext& dc, const BITMAPINFOHEADER& header, const GlobalBlock& bits,
                       const std::uint8_t* bitmapInfo, std::size_t bitmapInfoSize);

// Makes a palette from a LOGPALETTE block (version, entry count, entries).
// Returns nullptr when the block is shorter than its count claims.
Palette* CreatePalette(const std::uint8_t* logPalette, std::size_t size);

inline void DeleteObject(Bitmap* bitmap)
{
    delete bitmap;
}
inline void DeleteObject(Palette* palette)
{
    delete palette;
}

} // namespace korvane::platform
