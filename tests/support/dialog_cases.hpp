#pragma once
// The cases every face of the dialog is tested with, so the faces are held to
// the same decisions: which picked files the browse button keeps and what it
// says of the others, and which messages the convert button shows in which
// order.

#include "convert/messages.hpp"
#include "res/resource_ids.hpp"
#include "res/texts.hpp"
#include "support/bmp_builder.hpp"

#include <gtest/gtest.h>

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

struct BrowseCase {
    const char* name;
    BmpSpec spec;        // written as the picked file
    bool notABmp;        // write text instead of the BMP
    const char* message; // nullptr: accepted without a word
    // When set, the header declares this height while the file holds only
    // the rows of `spec`, as a forged header does.
    std::int32_t declaredHeight = 0;
    friend void PrintTo(const BrowseCase& c, std::ostream* out) { *out << c.name; }
};

inline const BrowseCase kBrowseCases[] = {
    {"TwentyFourBit", PlainBmp(512, 4, 24), false, res::texts::kNot256Colours},
    {"FourBit", PlainBmp(512, 4, 4), false, res::texts::kNot256Colours},
    {"Width640", PlainBmp(640, 4, 8), false, res::texts::kWidthNot512Or1024},
    {"Width513", PlainBmp(513, 4, 8), false, res::texts::kWidthNot512Or1024},
    {"NotABmp", {}, true, res::texts::kBmpReadFailed},
    {"Width512Height2000", PlainBmp(512, 2000, 8), false, nullptr},
    {"Width1024Height1", PlainBmp(1024, 1, 8), false, nullptr},
    // 1024 × 65537 is past the loader's pixel limit: refused as unreadable.
    {"OverThePixelLimit", PlainBmp(1024, 1, 8), false, res::texts::kBmpReadFailed, 65537},
};

inline std::vector<std::uint8_t> BrowseCaseBytes(const BrowseCase& c)
{
    if (c.notABmp)
        return {'n', 'o', 't', ' ', 'a', ' ', 'B', 'M', 'P'};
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

// The template's tab stops in tab order.
inline constexpr int kTabOrder[] = {res::kIdBmpPath,  res::kIdBrowseBmp, res::kIdOutFolder, res::kIdBrowseFolder,
                                    res::kIdBaseName, res::kIdConvert,   res::kIdCancel,    res::kIdFlat16,
                                    res::kIdFlat256,  res::kIdRl16,      res::kIdRl256,     res::kIdTextRl,
                                    res::kIdTransBmp};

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
