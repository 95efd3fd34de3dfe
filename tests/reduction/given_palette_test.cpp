// Palette files given to map pictures to: each format read from its bytes,
// told apart by content, and damaged files refused with the exact reason.

#include "cli/reduction_options.hpp"
#include "reduction/given_palette.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace korvane::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Colours = std::vector<std::tuple<int, int, int>>;

// Builds the file images from literals. The view made from a plain literal ends at its first zero
// byte, so a case that needs zeros inside must spell out its bytes, as the Png row does.
// Characters above 0x7F keep their bit pattern, so "\xEF\xBB\xBF" arrives as the bytes EF BB BF.
Bytes Text(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// An Adobe table: `count` colours (i, 255 − i, i / 2) then zeros, with a
// count field when `withCount` is not negative.
Bytes Adobe(int count, int withCount)
{
    // Room for exactly 256 colours of three bytes. The loop does no bounds check, so `count` must
    // not exceed 256: i = 255 writes the last byte, 3 * 255 + 2 = 767.
    Bytes bytes(768, 0);
    for (int i = 0; i < count; ++i) {
        bytes[static_cast<std::size_t>(3 * i)] = static_cast<std::uint8_t>(i);
        bytes[static_cast<std::size_t>(3 * i + 1)] = static_cast<std::uint8_t>(255 - i);
        // Integer division: colours 0 and 1 both get blue 0, and colour 2 becomes (2, 253, 1), the
        // third entry the Adobe768 row expects.
        bytes[static_cast<std::size_t>(3 * i + 2)] = static_cast<std::uint8_t>(i / 2);
    }
    // Four bytes more make the 772-byte form. The count goes high byte first: 16 is written as 00
    // 10 and 257 as 01 01. It is independent of `count`, so a table can hold 256 filled entries
    // and announce 16, 0 or 257. With -1 the file stays at 768 bytes.
    if (withCount >= 0)
        bytes.insert(bytes.end(),
                     {static_cast<std::uint8_t>(withCount >> 8), static_cast<std::uint8_t>(withCount), 0xFF, 0xFF});
    return bytes;
}

// Palette words high byte first: `first`, then zero words up to `count`.
Bytes Words(std::initializer_list<std::uint16_t> first, std::size_t count)
{
    // `count` is in words and the file is twice that in bytes. It must be at least the length of
    // `first`, because the loop below writes without checking.
    Bytes bytes(2 * count, 0);
    std::size_t at = 0;
    for (const std::uint16_t word : first) {
        // Splitting by shifts fixes the byte order whatever the machine's own: 0x87C0 is stored as
        // 87 then C0.
        bytes[at++] = static_cast<std::uint8_t>(word >> 8);
        bytes[at++] = static_cast<std::uint8_t>(word);
    }
    return bytes;
}

// Turns the colours read into tuples that can be compared with ==. The order is red, green, blue,
// the order in which the rows write them, and the fourth byte of RGBQUAD is left out of the
// comparison.
Colours ColoursOf(const PaletteFileResult& result)
{
    // The components widen to int, so a failed comparison prints plain numbers and not characters.
    Colours colours;
    for (const bmp::RGBQUAD& c : result.colours)
        colours.emplace_back(c.rgbRed, c.rgbGreen, c.rgbBlue);
    return colours;
}

// One readable file and what must come out of it.
struct GoodFile {
    // Becomes the end of the test's name through the lambda after the table, so it must be unique
    // within the table and made of letters and digits only, as GoogleTest requires.
    const char* name;
    Bytes bytes;
    PaletteFormat format;
    // The number of colours the reader must return, which is not always the number stored:
    // Adobe772 holds 256 entries but its count field says 16, so 16 are expected.
    std::size_t count;
    // It may be shorter than `count`; entries past its end are not compared. Words256 shows a
    // value worked out: each word is 0x4242, whose bits from the top are 01000 (green 8), 01001
    // (red 9), 00001 (blue 1) and a zero bit. The expected (74, 66, 8) agrees with 8v + v / 4,
    // rounded down, for each level v.
    Colours first; // the first entries
};

class ReadsPaletteFile : public testing::TestWithParam<GoodFile> {};

TEST_P(ReadsPaletteFile, FormatAndColours)
{
    const GoodFile& file = GetParam();
    // Detection is checked on its own and again through the format in the result, so the two entry
    // points cannot drift apart unnoticed.
    EXPECT_EQ(DetectPaletteFormat(file.bytes), file.format);
    const PaletteFileResult result = ReadPaletteFile(file.bytes);
    // An assertion and not an expectation: after a refusal the checks below would only add noise.
    // The message shows the reason as the command line words it.
    ASSERT_EQ(result.error, PaletteFileError::kNone) << cli::DescribePaletteFileError(result);
    EXPECT_EQ(result.format, file.format);
    EXPECT_EQ(result.colours.size(), file.count);
    Colours first = ColoursOf(result);
    // Cuts the colours read down to the expected prefix but never lengthens them. A plain resize
    // to the expected length would pad a short result with (0, 0, 0), which could pass for a real
    // black entry, as in the Words48 row.
    first.resize(std::min(first.size(), file.first.size()));
    EXPECT_EQ(first, file.first);
}

// Korvane's words are high byte first: green, red, blue levels, shown as the
// target shows them. 0x87C0 is red 255, green 128; 0xFFFE white.
INSTANTIATE_TEST_SUITE_P(
    Formats, ReadsPaletteFile,
    testing::Values(
        GoodFile{"Jasc",
                 Text("JASC-PAL\r\n0100\r\n3\r\n255 0 0\r\n0 128 7\r\n1 2 3\r\n"),
                 PaletteFormat::kJasc,
                 3,
                 {{255, 0, 0}, {0, 128, 7}, {1, 2, 3}}},
        GoodFile{"JascLfBomBlankEnd",
                 Text("\xEF\xBB\xBFJASC-PAL\n0100\n1\n  9\t8  7 \n\n\n"),
                 PaletteFormat::kJasc,
                 1,
                 {{9, 8, 7}}},
        GoodFile{"Gimp",
                 Text("GIMP Palette\nName: Sprites\nColumns: 16\n#\n# comment\n  0   0   0\tBlack\n255 255 "
                      "255\tWhite smoke\n\n 12 34 56\n"),
                 PaletteFormat::kGimp,
                 3,
                 {{0, 0, 0}, {255, 255, 255}, {12, 34, 56}}},
        GoodFile{"GimpCrLf", Text("GIMP Palette\r\n1 2 3 Untitled\r\n"), PaletteFormat::kGimp, 1, {{1, 2, 3}}},
        GoodFile{
            "Hex", Text("ff0000\n#00Ff80\n\n010203"), PaletteFormat::kHex, 3, {{255, 0, 0}, {0, 255, 128}, {1, 2, 3}}},
        GoodFile{"HexBomCrLf", Text("\xEF\xBB\xBF\r\n  0a0b0c\r\n"), PaletteFormat::kHex, 1, {{10, 11, 12}}},
        // The alpha is not read: transparency is the pictures' own.
        GoodFile{"PaintNet",
                 Text("; paint.net Palette File\r\n;comment\r\nFFFF0000\r\n0000ff80\r\n\r\n;end\r\n"),
                 PaletteFormat::kPaintNet,
                 2,
                 {{255, 0, 0}, {0, 255, 128}}},
        GoodFile{"PaintNetNoComment", Text("ff102030\n"), PaletteFormat::kPaintNet, 1, {{16, 32, 48}}},
        GoodFile{"Adobe768", Adobe(256, -1), PaletteFormat::kAdobe, 256, {{0, 255, 0}, {1, 254, 0}, {2, 253, 1}}},
        GoodFile{"Adobe772", Adobe(256, 16), PaletteFormat::kAdobe, 16, {{0, 255, 0}, {1, 254, 0}}},
        GoodFile{"Adobe772All", Adobe(256, 256), PaletteFormat::kAdobe, 256, {{0, 255, 0}}},
        GoodFile{"Words16",
                 Words({0x87C0, 0xFFFE, 0x0000, 0x0002}, 16),
                 PaletteFormat::kWords,
                 16,
                 {{255, 132, 0}, {255, 255, 255}, {0, 0, 0}, {0, 0, 8}}},
        // A text-plane palette: 16 to 240 words in steps of 16.
        GoodFile{"Words48", Words({0x003E}, 48), PaletteFormat::kWords, 48, {{0, 0, 255}, {0, 0, 0}}},
        GoodFile{"Words240", Words({}, 240), PaletteFormat::kWords, 240, {{0, 0, 0}}},
        // 512 bytes: 256 words, although its size could hold text or a picture.
        GoodFile{"Words256", Bytes(512, 0x42), PaletteFormat::kWords, 256, {{74, 66, 8}}}),
    [](const testing::TestParamInfo<GoodFile>& param) { return std::string(param.param.name); });

// One file to refuse, with both the error code and the whole sentence shown for it. The name
// follows the same rule as in GoodFile.
struct BadFile {
    const char* name;
    Bytes bytes;
    PaletteFileError error;
    std::string reason;
};

class RefusesPaletteFile : public testing::TestWithParam<BadFile> {};

TEST_P(RefusesPaletteFile, WithTheReason)
{
    const PaletteFileResult result = ReadPaletteFile(GetParam().bytes);
    EXPECT_EQ(result.error, GetParam().error);
    // The description is made from the result alone, so the size, line number, word index or
    // counts it mentions must have been stored there by the reader. The text is compared whole, so
    // any change of wording has to be made in this table too.
    EXPECT_EQ(cli::DescribePaletteFileError(result), GetParam().reason);
    EXPECT_TRUE(result.colours.empty());
}

// A valid file with one thing changed, and files of no format.
Bytes Jasc(std::string_view colours, std::string_view count = "2", std::string_view version = "0100")
{
    return Text("JASC-PAL\r\n" + std::string(version) + "\r\n" + std::string(count) + "\r\n" + std::string(colours));
}

// Begins in the middle of the sentence because each row puts the opening and its own file size in
// front: "is not a palette file (13" and then this.
const std::string kNotAPalette =
    " bytes): not a JASC-PAL, GIMP, hexadecimal (RRGGBB) or paint.net (AARRGGBB) text palette, not an Adobe colour "
    "table (768 or 772 bytes), not Korvane's palette words (16 to 256 words in whole blocks of 16: 32 to 512 bytes "
    "in steps of 32)";
// Rows put "line N: " before this text and the next one.
const std::string kHexLine = "a colour must be six hexadecimal digits RRGGBB, with or without a # before them";
const std::string kPaintNetLine = "a line must be a comment (;) or a colour as eight hexadecimal digits AARRGGBB";

std::string Repeat(std::string_view line, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += line;
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, RefusesPaletteFile,
    testing::Values(
        BadFile{"Empty", {}, PaletteFileError::kEmpty, "is empty"},
        BadFile{"Png", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0}, PaletteFileError::kPicture,
                "is a picture, not a palette file"},
        BadFile{"Bmp", Text("BM\x36\x04"), PaletteFileError::kPicture, "is a picture, not a palette file"},
        BadFile{"OddSize", Text("hello, world!"), PaletteFileError::kNotAPalette,
                "is not a palette file (13" + kNotAPalette},
        BadFile{"OddWords", Bytes(31, 0), PaletteFileError::kNotAPalette, "is not a palette file (31" + kNotAPalette},
        // Even sizes that are no whole blocks of 16 words: a short text, a
        // lone word, 15 or 17 words.
        BadFile{"TwelveBytesOfText", Text("hello world\n"), PaletteFileError::kNotAPalette,
                "is not a palette file (12" + kNotAPalette},
        BadFile{"OneWord", Bytes{0x00, 0x3E}, PaletteFileError::kNotAPalette,
                "is not a palette file (2" + kNotAPalette},
        BadFile{"FifteenWords", Bytes(30, 0), PaletteFileError::kNotAPalette,
                "is not a palette file (30" + kNotAPalette},
        BadFile{"SeventeenWords", Bytes(34, 0), PaletteFileError::kNotAPalette,
                "is not a palette file (34" + kNotAPalette},
        BadFile{"TooManyWords", Bytes(544, 0), PaletteFileError::kNotAPalette,
                "is not a palette file (544" + kNotAPalette},
        BadFile{"WordWithBitZero", Words({0x0000, 0x0000, 0x0003}, 16), PaletteFileError::kWordBitSet,
                "is not a palette file of Korvane's: word 2 has bit 0 set, which no palette word has"},
        BadFile{"TextOfWordsSize", Text(Repeat("0123456789abcdef", 2)), PaletteFileError::kWordBitSet,
                "is not a palette file of Korvane's: word 0 has bit 0 set, which no palette word has"},
        BadFile{"AdobeOneShort", Bytes(767, 0), PaletteFileError::kNotAPalette,
                "is not a palette file (767" + kNotAPalette},
        BadFile{"AdobeCountZero", Adobe(256, 0), PaletteFileError::kAdobeCount,
                "is an Adobe colour table of 0 colours; it must name 1 to 256"},
        BadFile{"AdobeCountTooLarge", Adobe(256, 257), PaletteFileError::kAdobeCount,
                "is an Adobe colour table of 257 colours; it must name 1 to 256"},
        BadFile{"JascVersion", Jasc("1 2 3\r\n4 5 6\r\n", "2", "0200"), PaletteFileError::kJascVersion,
                "line 2: a JASC-PAL palette must have the version 0100 here"},
        BadFile{"JascOnlySignature", Text("JASC-PAL\n"), PaletteFileError::kJascVersion,
                "line 2: a JASC-PAL palette must have the version 0100 here"},
        BadFile{"JascCountZero", Jasc("", "0"), PaletteFileError::kJascCount,
                "line 3: a JASC-PAL palette must have its number of colours here, 1 to 256"},
        BadFile{"JascCount257", Jasc("1 2 3\r\n", "257"), PaletteFileError::kJascCount,
                "line 3: a JASC-PAL palette must have its number of colours here, 1 to 256"},
        BadFile{"JascCountWord", Jasc("1 2 3\r\n", "two"), PaletteFileError::kJascCount,
                "line 3: a JASC-PAL palette must have its number of colours here, 1 to 256"},
        BadFile{"JascComponent256", Jasc("1 2 3\r\n4 256 6\r\n"), PaletteFileError::kColourLine,
                "line 5: a colour must be three numbers from 0 to 255 (red, green, blue)"},
        BadFile{"JascTwoComponents", Jasc("1 2\r\n4 5 6\r\n"), PaletteFileError::kColourLine,
                "line 4: a colour must be three numbers from 0 to 255 (red, green, blue)"},
        BadFile{"JascNegative", Jasc("1 -2 3\r\n4 5 6\r\n"), PaletteFileError::kColourLine,
                "line 4: a colour must be three numbers from 0 to 255 (red, green, blue)"},
        BadFile{"JascFourValues", Jasc("1 2 3 4\r\n4 5 6\r\n"), PaletteFileError::kColourLine,
                "line 4: a colour must be three numbers from 0 to 255 (red, green, blue)"},
        BadFile{"JascCutShort", Jasc("1 2 3\r\n", "3"), PaletteFileError::kJascMissingColours,
                "ends after 1 of its 3 colours"},
        BadFile{"JascExtraColour", Jasc("1 2 3\r\n4 5 6\r\n7 8 9\r\n"), PaletteFileError::kJascExtraLine,
                "line 6: more colours than the 2 it announces"},
        BadFile{"GimpNoColours", Text("GIMP Palette\nName: empty\nColumns: 0\n#\n"), PaletteFileError::kGimpNoColours,
                "is a GIMP palette of no colours"},
        BadFile{"GimpBadLine", Text("GIMP Palette\n1 2 3 ok\n4 5 x six\n"), PaletteFileError::kColourLine,
                "line 3: a colour must be three numbers from 0 to 255 (red, green, blue)"},
        BadFile{"GimpGluedName", Text("GIMP Palette\n1 2 3red\n"), PaletteFileError::kColourLine,
                "line 2: a colour must be three numbers from 0 to 255 (red, green, blue)"},
        BadFile{"Gimp257", Text("GIMP Palette\n" + Repeat("1 2 3\n", 257)), PaletteFileError::kTooManyColours,
                "line 258: more than 256 colours; a palette holds at most 256"},
        BadFile{"HexBadDigit", Text("ff0000\n\n00gg00\n"), PaletteFileError::kHexLine, "line 3: " + kHexLine},
        BadFile{"HexFiveDigits", Text("#ff0000\n#ff000\n"), PaletteFileError::kHexLine, "line 2: " + kHexLine},
        BadFile{"HexComment", Text("ff0000\n; a comment\n"), PaletteFileError::kHexLine, "line 2: " + kHexLine},
        BadFile{"Hex257", Text(Repeat("#102030\n", 257)), PaletteFileError::kTooManyColours,
                "line 257: more than 256 colours; a palette holds at most 256"},
        BadFile{"PaintNetSixDigits", Text(";x\nff102030\n102030\n"), PaletteFileError::kPaintNetLine,
                "line 3: " + kPaintNetLine},
        BadFile{"PaintNetNoColours", Text("; paint.net Palette File\n;\n"), PaletteFileError::kTextNoColours,
                "is a text palette of no colours"},
        BadFile{"PaintNet257", Text(";\n" + Repeat("ff102030\n", 257)), PaletteFileError::kTooManyColours,
                "line 258: more than 256 colours; a palette holds at most 256"}),
    [](const testing::TestParamInfo<BadFile>& param) { return std::string(param.param.name); });

// Korvane's words never have bit 0 set, so none of the signatures can start
// a palette it wrote; a word file beginning like text stays words only when
// no signature line follows.
TEST(PaletteFormatPrecedence, SignaturesBeforeSizes)
{
    Bytes jasc = Jasc("1 2 3\r\n4 5 6\r\n");
    // 512 bytes is also the size of 256 palette words, so only the signature can decide here.
    jasc.resize(512, '\n'); // a 512-byte text palette: still text
    EXPECT_EQ(DetectPaletteFormat(jasc), PaletteFormat::kJasc);
    // The padding adds hundreds of empty lines after the second colour; they must not be counted
    // as colours beyond the two announced.
    EXPECT_EQ(ReadPaletteFile(jasc).error, PaletteFileError::kNone);

    Bytes gimp = Text("GIMP Palette\n");
    gimp.resize(768, '\n'); // the size of an Adobe table: still text
    // Only detection is checked: this file has a signature but no colour line, and reading such a
    // palette is refused with kGimpNoColours.
    EXPECT_EQ(DetectPaletteFormat(gimp), PaletteFormat::kGimp);

    // Shares its first eight characters with the real signature, but the line goes on. At 12 bytes
    // it is not a whole block of 32 either, so no format is left.
    Bytes notJasc = Text("JASC-PALETTE"); // no signature line, and no words either
    EXPECT_EQ(DetectPaletteFormat(notJasc), PaletteFormat::kUnknown);

    Bytes bmpSized = Text("BM");
    // Exactly the size of an Adobe table, whose first colour would be (66, 77, 0). The two letters
    // at the start must win over the size.
    bmpSized.resize(768, 0);
    EXPECT_EQ(DetectPaletteFormat(bmpSized), PaletteFormat::kPicture);
}

} // namespace
} // namespace korvane::test
