#pragma once
// The cases every face of the dialog is tested with, so the faces are held to
// the same decisions: which picked files the browse button keeps and what it
// says of the others, and which messages the convert button shows in which
// order.

#include "convert/messages.hpp"
#include "res/resource_ids.hpp"
#include "res/texts.hpp"
#include "support/bmp_builder.hpp"
#include "support/png_builder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::test {

inline BmpSpec PlainBmp(int width, int height, std::uint16_t bitCount)
{
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitCount = bitCount;
    if (bitCount <= 8)
        spec.palette = GreyPalette(1 << bitCount);
    return spec;
}

// An 8-bit picture of 16 colours, which a PNG packs 4 bits a pixel.
inline BmpSpec SixteenColours(int width, int height)
{
    BmpSpec spec = PlainBmp(width, height, 8);
    spec.palette.resize(16);
    spec.clrUsed = 16;
    return spec;
}

// The picture of `spec` as a PNG: a palette PNG of the fewest bits a pixel
// that hold its palette at 8 bits, a colour PNG at 24.
inline std::vector<std::uint8_t> PngOf(const BmpSpec& spec)
{
    PngSpec png;
    png.width = static_cast<std::uint32_t>(spec.width);
    png.height = static_cast<std::uint32_t>(spec.height);
    png.pixels = spec.pixels;
    if (spec.bitCount == 24) {
        png.colourType = 2;
    } else {
        png.palette = spec.palette;
        while (png.bitDepth > 1 && spec.palette.size() <= (1u << (png.bitDepth / 2)))
            png.bitDepth = static_cast<std::uint8_t>(png.bitDepth / 2);
    }
    return BuildPng(png);
}

// What is written as the picked file: the case's picture as a BMP or as a
// PNG, a damaged PNG of it (a wrong CRC), or a text.
enum class Written { kBmp, kPng, kDamagedPng, kText };

struct BrowseCase {
    const char* name;
    BmpSpec spec; // the picture picked
    Written written;
    const char* message; // nullptr: accepted without a word
    // When set, the header declares this height while the file holds only
    // the rows of `spec`, as a forged header does.
    std::int32_t declaredHeight = 0;
    friend void PrintTo(const BrowseCase& c, std::ostream* out) { *out << c.name; }
};

inline const BrowseCase kBrowseCases[] = {
    {"TwentyFourBit", PlainBmp(512, 4, 24), Written::kBmp, res::texts::kNot256Colours},
    {"FourBit", PlainBmp(512, 4, 4), Written::kBmp, res::texts::kNot256Colours},
    {"Width640", PlainBmp(640, 4, 8), Written::kBmp, res::texts::kWidthNot512Or1024},
    {"Width513", PlainBmp(513, 4, 8), Written::kBmp, res::texts::kWidthNot512Or1024},
    {"NotABmp", {}, Written::kText, res::texts::kBmpReadFailed},
    {"Width512Height2000", PlainBmp(512, 2000, 8), Written::kBmp, nullptr},
    {"Width1024Height1", PlainBmp(1024, 1, 8), Written::kBmp, nullptr},
    // 1024 × 65537 is past the loader's pixel limit: refused as unreadable.
    {"OverThePixelLimit", PlainBmp(1024, 1, 8), Written::kBmp, res::texts::kBmpReadFailed, 65537},
    // A palette PNG is an 8-bit picture, whatever its bits a pixel; any
    // other PNG a picture of colours.
    {"PalettePng4Bits512", SixteenColours(512, 4), Written::kPng, nullptr},
    {"PalettePng8Bits1024", PlainBmp(1024, 2, 8), Written::kPng, nullptr},
    {"PalettePngWidth640", SixteenColours(640, 4), Written::kPng, res::texts::kWidthNot512Or1024},
    {"ColourPng512", PlainBmp(512, 4, 24), Written::kPng, res::texts::kNot256Colours},
    {"DamagedPng512", PlainBmp(512, 4, 8), Written::kDamagedPng, res::texts::kBmpReadFailed},
    {"PngOverThePixelLimit", PlainBmp(1024, 1, 8), Written::kPng, res::texts::kBmpReadFailed, 65537},
};

inline std::vector<std::uint8_t> BrowseCaseBytes(const BrowseCase& c)
{
    switch (c.written) {
    case Written::kText:
        return {'n', 'o', 't', ' ', 'a', ' ', 'B', 'M', 'P'};
    case Written::kPng:
    case Written::kDamagedPng: {
        std::vector<std::uint8_t> png = PngOf(c.spec);
        if (c.written == Written::kDamagedPng)
            png[PngChunkAt(png, "IDAT") + 9] ^= 0x01;
        if (c.declaredHeight != 0) { // IHDR's height, big-endian, and the chunk's CRC
            for (std::size_t i = 0; i < 4; ++i)
                png[20 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(c.declaredHeight) >> (24 - 8 * i));
            FixPngCrc(png, 8);
        }
        return png;
    }
    default:
        break;
    }
    std::vector<std::uint8_t> bytes = BuildBmp(c.spec);
    if (c.declaredHeight != 0) {
        for (std::size_t i = 0; i < 4; ++i)
            bytes[22 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(c.declaredHeight) >> (8 * i));
    }
    return bytes;
}

struct FinalCase {
    const char* name;
    std::uint16_t bitCount; // of a source 8 pixels wide, which the text-plane kind refuses
    std::vector<int> boxes;
    std::vector<std::string_view> shown;
    const char* sourceName = "source.bmp"; // the main name is "OUT"
    friend void PrintTo(const FinalCase& c, std::ostream* out) { *out << c.name; }
};

// A 24-bit source is refused by the five palette kinds and taken by the
// transparent pair; an 8-bit one 8 pixels wide is refused by the text-plane kind.
inline const FinalCase kFinalCases[] = {
    {"NoneTicked", 8, {}, {messages::kConvertFailed}},
    {"OnlyAFailingKind", 24, {res::kIdFlat16}, {messages::kNot256ColourBmp, messages::kConvertFailed}},
    {"FailureThenSuccess",
     24,
     {res::kIdFlat16, res::kIdTransBmp},
     {messages::kNot256ColourBmp, messages::kConvertDone}},
    {"SuccessThenFailure",
     8,
     {res::kIdFlat16, res::kIdTextRl},
     {messages::kWidthNotMultipleOf16, messages::kConvertFailed}},
    // The picture is named as the transparent pair's first file: that kind
    // refuses to replace it, the flat kind before it writes its files.
    {"SourceNamedLikeATarget",
     8,
     {res::kIdFlat16, res::kIdTransBmp},
     {messages::kOutputIsSource, messages::kConvertFailed},
     "OUT_F.bmp"},
};

inline BmpSpec FinalCaseSource(const FinalCase& c)
{
    return PlainBmp(8, 2, c.bitCount);
}

// The check boxes of the six kinds, in the template's order.
inline constexpr int kKindBoxes[] = {res::kIdFlat16, res::kIdFlat256, res::kIdRl16,
                                     res::kIdRl256,  res::kIdTextRl,  res::kIdTransBmp};

// The nine files all six kinds write for main name "SAMPLE", sorted.
inline const std::vector<std::string> kAllKindsFiles = {"SAMPLE.GRP",    "SAMPLE.PAL",   "SAMPLE.TRL",
                                                        "SAMPLE_16.PAL", "SAMPLE_16.RL", "SAMPLE_256.PAL",
                                                        "SAMPLE_256.RL", "SAMPLE_F.bmp", "SAMPLE_F_a.bmp"};

// An 8-bit picture in four quadrants of palette indices 1 (top left), 2 (top
// right), 3 (bottom left) and 4 (bottom right), with kQuadrantColours
// (0xAARRGGBB), for finding the picture in a picture of the dialog.
inline constexpr std::uint32_t kQuadrantColours[4] = {0xFFE02828, 0xFF28B43C, 0xFF325ADC, 0xFFFAD228};

inline BmpSpec QuadrantBmp(int width, int height)
{
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.palette = GreyPalette(256);
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t c = kQuadrantColours[i];
        spec.palette[static_cast<std::size_t>(i + 1)] =
            Rgb{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c), 0};
    }
    spec.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned quadrant = (y < height / 2 ? 0u : 2u) + (x < width / 2 ? 0u : 1u);
            spec.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                quadrant + 1;
        }
    }
    return spec;
}

// The quadrants as a 24-bit BMP, which 減色 reduces to their colours as the
// target shows them (kQuadrantShownColours): four colours of 16 or 256.
inline BmpSpec QuadrantTrueColour(int width, int height)
{
    BmpSpec spec = QuadrantBmp(width, height);
    for (std::uint32_t& pixel : spec.pixels)
        pixel = kQuadrantColours[pixel - 1] & 0xFFFFFF;
    spec.bitCount = 24;
    spec.palette.clear();
    return spec;
}

// The colour the target shows nearest to `argb` (0xAARRGGBB), component by
// component: the 5-bit level v whose (v << 3) | (v >> 2) is nearest, the
// lower of two as near.
inline std::uint32_t NearestShown(std::uint32_t argb)
{
    std::uint32_t shown = argb & 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        const int c = static_cast<int>((argb >> shift) & 0xFF);
        int best = 0;
        for (int v = 0; v < 32; ++v) {
            const int e = (v << 3) | (v >> 2), b = (best << 3) | (best >> 2);
            if (std::abs(c - e) < std::abs(c - b))
                best = v;
        }
        shown |= static_cast<std::uint32_t>((best << 3) | (best >> 2)) << shift;
    }
    return shown;
}

inline const std::uint32_t kQuadrantShownColours[4] = {
    NearestShown(kQuadrantColours[0]), NearestShown(kQuadrantColours[1]), NearestShown(kQuadrantColours[2]),
    NearestShown(kQuadrantColours[3])};

// A true-colour PNG with alpha, `width` × `height`: 600 colours in bands on
// a transparent border (alpha 0) one pixel wide.
inline std::vector<std::uint8_t> SpritePng(std::uint32_t width, std::uint32_t height)
{
    PngSpec png;
    png.width = width;
    png.height = height;
    png.colourType = 6;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const bool border = x == 0 || y == 0 || x + 1 == width || y + 1 == height;
            const std::uint32_t i = (x / 4 + y * 7) % 600;
            png.pixels.push_back((border ? 0u : 0xFF000000u) | ((i * 3 % 256) << 16) | ((i / 3) << 8) |
                                 (255 - i % 256));
        }
    return BuildPng(png);
}

// The quadrants as a palette PNG of 4 bits a pixel (a PLTE of 5 entries).
inline std::vector<std::uint8_t> QuadrantPng(int width, int height)
{
    BmpSpec quadrants = QuadrantBmp(width, height);
    quadrants.palette.resize(5);
    return PngOf(quadrants);
}

// The template's tab stops in tab order.
inline constexpr int kTabOrder[] = {res::kIdBmpPath,  res::kIdBrowseBmp, res::kIdOutFolder, res::kIdBrowseFolder,
                                    res::kIdBaseName, res::kIdReduction, res::kIdConvert,   res::kIdCancel,
                                    res::kIdFlat16,   res::kIdFlat256,   res::kIdRl16,      res::kIdRl256,
                                    res::kIdTextRl,   res::kIdTransBmp};

struct PictureSize {
    const char* name;
    int width;
    int height;
    friend void PrintTo(const PictureSize& c, std::ostream* out) { *out << c.name; }
};

// Wider, taller, square, and a height whose scaled size is truncated.
inline const PictureSize kPictureSizes[] = {
    {"512x512", 512, 512}, {"1024x512", 1024, 512}, {"512x2000", 512, 2000}, {"512x561", 512, 561}};

template <typename Case> std::string CaseName(const ::testing::TestParamInfo<Case>& param)
{
    return std::string(param.param.name);
}

} // namespace korvane::test
