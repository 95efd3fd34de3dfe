#pragma once
// The cases every face of the dialog is tested with, so the faces are held to
// the same decisions: which picked files the browse button keeps and what it
// says of the others, and which messages the convert button shows in which
// order.

#include "convert/messages.hpp"
#include "language/language.hpp"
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
                                    res::kIdTextRl,   res::kIdTransBmp,  res::kIdView};

// The items of 表示, UTF-8: the picture, then each kind by its label.
inline const std::vector<std::string> kViewItems = {"元の画像", "16色ベタ",   "256色ベタ", "16色RL",
                                                    "256色RL",  "テキストRL", "透過BMP"};
// The items of 減色, UTF-8: none, 16 and 256 colours.
inline const std::vector<std::string> kReductionItemTexts = {"しない", "16色", "256色"};
// The same in English.
inline const std::vector<std::string> kEnglishViewItems = {"Original picture", "Flat 16", "Flat 256",       "RL 16",
                                                           "RL 256",           "Text RL", "Transparent BMP"};
inline const std::vector<std::string> kEnglishReductionItems = {"No", "To 16 colours", "To 256 colours"};

// The items of drop-down list `id` when the dialog opens, the first chosen,
// in the language in use.
inline const std::vector<std::string>& DropDownItems(int id)
{
    if (language::LanguageInUse() == "en")
        return id == res::kIdReduction ? kEnglishReductionItems : kEnglishViewItems;
    return id == res::kIdReduction ? kReductionItemTexts : kViewItems;
}

// Puts `language` in use for as long as it lives (for a dialog made in it),
// then the texts as written again, as every test runs.
class LanguageScope {
public:
    explicit LanguageScope(std::string_view language) { language::UseLanguage(language); }
    ~LanguageScope() { language::UseLanguage(""); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;
};

// A picture 512 pixels wide (shown one to one) that every kind but the
// transparent pair loses something of, in bands of 16 rows:
//   rows  0-15  indices 0 to 15, 32 columns each (index 0: transparent)
//   rows 16-31  indices 16 to 47, 16 columns each; entries 20 and 21 have
//               different colours of one palette word
//   rows 32-47  index 100 on the left half, 245 on the right: black entries,
//               past the ".PAL" (its last colour is entry 47) and past 240
//   rows 48-63  indices 0 to 15 again, in a diagonal pattern
// Entries 48 to 255 are black, as entry 0 is, so they share its word without
// a loss; entries 1 to 47 differ in their words but for 20 and 21.
inline BmpSpec LossyBmp()
{
    BmpSpec spec;
    spec.width = 512;
    spec.height = 64;
    spec.palette.assign(256, Rgb{});
    for (int i = 1; i < 48; ++i) {
        spec.palette[static_cast<std::size_t>(i)] =
            Rgb{static_cast<std::uint8_t>(8 * (i % 32)), static_cast<std::uint8_t>(8 * (i / 32) + 96),
                static_cast<std::uint8_t>(255 - 5 * i), 0};
    }
    spec.palette[21] = Rgb{static_cast<std::uint8_t>(spec.palette[20].red + 3), spec.palette[20].green,
                           static_cast<std::uint8_t>(spec.palette[20].blue + 2), 0};
    for (int y = 0; y < spec.height; ++y) {
        for (int x = 0; x < spec.width; ++x) {
            int index = 0;
            if (y < 16)
                index = x / 32;
            else if (y < 32)
                index = 16 + x / 16;
            else if (y < 48)
                index = x < 256 ? 100 : 245;
            else
                index = (x + 3 * y) % 16;
            spec.pixels.push_back(static_cast<std::uint32_t>(index));
        }
    }
    return spec;
}

// A 24-bit picture 512 pixels wide of 40 colours in short runs, which 256色
// keeps as 40 entries, so the 16-colour kinds lose the pixels whose reduced
// index is 16 or more.
inline BmpSpec ReducibleBmp()
{
    BmpSpec spec;
    spec.width = 512;
    spec.height = 32;
    spec.bitCount = 24;
    for (int y = 0; y < spec.height; ++y) {
        for (int x = 0; x < spec.width; ++x) {
            const auto i = static_cast<std::uint32_t>((x / 8 + 7 * y) % 40);
            spec.pixels.push_back((i * 6) << 16 | (255 - i * 6) << 8 | (i % 4) * 80);
        }
    }
    return spec;
}

// Whether a kind's warnings name the pixels of index `index` in LossyBmp, by
// the picture's design above. `item` is the kind's item of 表示 (1 to 6).
inline bool LossyNames(int item, std::uint32_t index)
{
    switch (item) {
    case 1: // 16色ベタ
    case 3: // 16色RL
        return index >= 16;
    case 2: // 256色ベタ
    case 4: // 256色RL
        return index == 20 || index == 21;
    case 5: // テキストRL: past the ".PAL"'s 48 entries and past 240, and the shared word
        return index >= 48 || index == 20 || index == 21;
    default:
        return false;
    }
}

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
