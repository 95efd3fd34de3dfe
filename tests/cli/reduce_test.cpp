// Colour reduction on the command line, the built program run as a separate
// process on real files, on Linux and (as korvane.exe) under Wine: --colors
// and its options on the convert command, and `korvane reduce`, which writes
// what the convert command converts.

#include "image/dib_image.hpp"
#include "platform/path_text.hpp"
#include "support/bmp_builder.hpp"
#include "support/png_builder.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;
using Args = std::vector<std::string>;

test::ProgramRun Korvane(Args args, const std::string& cwd = {})
{
    args.insert(args.begin(), KORVANE_EXE);
    return test::RunProgram(args, cwd);
}

// The nine files --all writes for the main name NAME, in the kinds' order.
Names AllFiles(const std::string& name)
{
    Names files;
    for (const char* suffix :
         {".GRP", "_16.PAL", "_256.PAL", "_16.RL", "_256.RL", ".TRL", ".PAL", "_F.bmp", "_F_a.bmp"})
        files.push_back(name + suffix);
    return files;
}

// A 48 × 20 true-colour sprite with alpha: a body of 300 colours on a
// background whose alpha is 0 or 127 (transparent), soft edges of alpha 128
// (opaque), and `seed` moving its colours.
test::PngSpec Sprite(std::uint32_t seed = 0)
{
    test::PngSpec png;
    png.width = 48;
    png.height = 20;
    png.colourType = 6;
    for (std::uint32_t y = 0; y < png.height; ++y)
        for (std::uint32_t x = 0; x < png.width; ++x) {
            const bool body = x >= 8 && x < 40 && y >= 2 && y < 18;
            const bool edge = body && (x == 8 || x == 39);
            const std::uint32_t alpha = body ? (edge ? 128 : 255) : ((x + y) % 2 == 0 ? 0 : 127);
            const std::uint32_t r = (x * 7 + seed * 40) % 256, g = (y * 13 + x) % 256, b = (x * y + seed * 9) % 256;
            png.pixels.push_back((alpha << 24) | (r << 16) | (g << 8) | b);
        }
    return png;
}

bool IsTransparent(const test::PngSpec& png, std::size_t i)
{
    return (png.pixels[i] >> 24) < 128;
}

class ReduceCli : public testing::Test {
protected:
    ReduceCli()
    {
        std::filesystem::create_directory(dir / "out");
        test::WriteFile(sprite, test::BuildPng(Sprite()));
    }

    test::TempDir dir;
    const std::string sprite = dir / "sprite.png";
    const std::string out = dir / "out";
};

// The case that made --colors worth having: a true-colour sprite with alpha, all six kinds, at
// most 16 colours, and index 0 exactly on its transparent pixels (the
// ".GRP" holds each pixel's index in its low byte).
TEST_F(ReduceCli, AllKindsOfATrueColourSpriteWithIndexZeroOnItsTransparentPixels)
{
    const test::ProgramRun r = Korvane({"--all", "--colors", "16", "-o", out, sprite});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Names expected = AllFiles("sprite");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(test::ListFolder(out), expected);

    const test::PngSpec png = Sprite();
    const Bytes grp = test::ReadFile(dir / "out/sprite.GRP");
    ASSERT_EQ(grp.size(), 2 * png.pixels.size());
    int highest = 0;
    for (std::size_t i = 0; i < png.pixels.size(); ++i) {
        ASSERT_EQ(grp[2 * i], 0);
        EXPECT_EQ(grp[2 * i + 1] == 0, IsTransparent(png, i)) << "pixel " << i;
        highest = std::max<int>(highest, grp[2 * i + 1]);
    }
    EXPECT_LE(highest, 15);

    // The mask of the transparent pair (32-bit pixels, bottom row first) is
    // black exactly there too.
    const Bytes mask = test::ReadFile(dir / "out/sprite_F_a.bmp");
    ASSERT_GT(mask.size(), 14u);
    const std::size_t rows = mask[10] | (mask[11] << 8);
    ASSERT_EQ(mask.size(), rows + 4 * png.pixels.size());
    for (std::size_t i = 0; i < png.pixels.size(); ++i) {
        const std::size_t x = i % png.width, y = i / png.width;
        const std::uint8_t* pixel = mask.data() + rows + 4 * ((png.height - 1 - y) * png.width + x);
        EXPECT_EQ(pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0, IsTransparent(png, i)) << "pixel " << i;
    }
}

struct Options {
    const char* name;
    Args args;
    friend void PrintTo(const Options& o, std::ostream* out) { *out << o.name; }
};

class ReduceThenConvert : public ReduceCli, public testing::WithParamInterface<Options> {};

// `korvane reduce` writes the indices and palette the convert command
// converts with the same options: its file, converted without them, gives
// every kind's bytes of the source converted with them.
TEST_P(ReduceThenConvert, GivesTheFilesOfConvertingWithTheOptions)
{
    test::WriteFile(dir / "given.pal", {'J', 'A',  'S', 'C',  '-', 'P', 'A', 'L',  '\n', '0', '1', '0', '0', '\n',
                                        '3', '\n', '0', ' ',  '0', ' ', '0', '\n', '2',  '5', '5', ' ', '2', '5',
                                        '5', ' ',  '0', '\n', '9', ' ', '9', '0',  ' ',  '2', '0', '0', '\n'});
    Args options = GetParam().args;
    for (std::string& arg : options)
        if (arg == "GIVEN")
            arg = dir / "given.pal";
    for (const bool bmp : {false, true}) {
        std::filesystem::create_directories(dir / "direct");
        std::filesystem::create_directories(dir / "reduced");
        std::filesystem::create_directories(dir / "again");
        Args direct = {"--all", "-o", dir / "direct", sprite};
        direct.insert(direct.begin(), options.begin(), options.end());
        const test::ProgramRun converted = Korvane(direct);
        ASSERT_EQ(converted.status, 0) << converted.err;

        Args reduce = {"reduce", "-o", dir / "reduced", sprite};
        reduce.insert(reduce.begin() + 1, options.begin(), options.end());
        if (bmp)
            reduce.insert(reduce.begin() + 1, "--bmp");
        const test::ProgramRun reduced = Korvane(reduce);
        ASSERT_EQ(reduced.status, 0) << reduced.err;
        const std::string file = dir / (bmp ? "reduced/sprite.bmp" : "reduced/sprite.png");
        const test::ProgramRun again = Korvane({"--all", "-o", dir / "again", file});
        ASSERT_EQ(again.status, 0) << again.err;

        for (const std::string& name : AllFiles("sprite")) {
            const Bytes expected = test::ReadFile(dir / "direct/" + name);
            ASSERT_FALSE(expected.empty()) << name;
            EXPECT_EQ(test::ReadFile(dir / "again/" + name), expected) << name << (bmp ? " from the BMP" : "");
        }
        std::filesystem::remove_all(dir / "direct");
        std::filesystem::remove_all(dir / "reduced");
        std::filesystem::remove_all(dir / "again");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Options, ReduceThenConvert,
    testing::Values(Options{"Colours16", {"--colors", "16"}}, Options{"Colours2", {"--colors", "2"}},
                    Options{"Colours256Diffused", {"--colors", "256", "--dither", "diffusion"}},
                    Options{"Colours9OrderedKeyed", {"--colors", "9", "--dither", "ordered", "--key-colour", "000000"}},
                    Options{"GivenPalette", {"--palette", "GIVEN"}}),
    [](const testing::TestParamInfo<Options>& param) { return std::string(param.param.name); });

// The reduced PNG: its palette is the reduced one, entry 0 transparent
// through tRNS, index 0 exactly on the transparent pixels.
TEST_F(ReduceCli, ReducedPngIsIndexedWithEntryZeroTransparent)
{
    const test::ProgramRun r = Korvane({"reduce", "--colors", "16", "-o", out, sprite});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, out + std::string(1, platform::kPathSeparator) +
                         "sprite.png: 48 x 20, 16 colours, index 0 transparent\n");
    CDibImage image;
    ASSERT_EQ(image.Load((dir / "out/sprite.png").c_str()), 1);
    EXPECT_EQ(image.GetBitCount(), 8);
    EXPECT_LE(image.ColorCount(), 16);
    const test::PngSpec png = Sprite();
    for (std::size_t i = 0; i < png.pixels.size(); ++i) {
        const int x = static_cast<int>(i % png.width), y = static_cast<int>(i / png.width);
        EXPECT_EQ(image.GetPixelIndex(x, y) == 0, IsTransparent(png, i)) << "pixel " << i;
        EXPECT_EQ(image.GetPixelAlpha(x, y), IsTransparent(png, i) ? 0 : 255) << "pixel " << i;
    }
}

// --shared-palette: every picture's palette files are identical, and every
// file is the same with one thread and four.
TEST_F(ReduceCli, SharedPaletteIsOneForTheRunAndTheSameForEveryJ)
{
    std::filesystem::create_directory(dir / "frames");
    for (std::uint32_t seed = 0; seed < 5; ++seed)
        test::WriteFile(dir / ("frames/f" + std::to_string(seed) + ".png"), test::BuildPng(Sprite(seed)));
    std::vector<Names> lists;
    for (const char* jobs : {"-j1", "-j4"}) {
        const std::string folder = dir / jobs;
        std::filesystem::create_directory(folder);
        const test::ProgramRun r = Korvane(
            {"--flat256", "--rl16", "--colors", "16", "--shared-palette", jobs, "-q", "-o", folder, dir / "frames"});
        ASSERT_EQ(r.status, 0) << r.err;
        const test::ProgramRun reduced =
            Korvane({"reduce", "--colors", "16", "--shared-palette", jobs, "-q", "-o", folder, dir / "frames"});
        ASSERT_EQ(reduced.status, 0) << reduced.err;
        EXPECT_EQ(reduced.out, "");
    }
    const Bytes palette = test::ReadFile(dir / "-j1/f0_256.PAL");
    ASSERT_EQ(palette.size(), 512u);
    for (std::uint32_t seed = 0; seed < 5; ++seed) {
        const std::string f = "f" + std::to_string(seed);
        EXPECT_EQ(test::ReadFile(dir / ("-j1/" + f + "_256.PAL")), palette) << f;
        for (const std::string& name : {f + ".GRP", f + "_256.PAL", f + "_16.RL", f + ".png"})
            EXPECT_EQ(test::ReadFile(dir / ("-j1/" + name)), test::ReadFile(dir / ("-j4/" + name))) << name;
    }
}

// An 8-bit BMP gives exactly its bytes without --colors when its indices all
// lie below N.
TEST_F(ReduceCli, EightBitBmpGivesTheSameBytes)
{
    test::BmpSpec spec;
    spec.width = 32;
    spec.height = 3;
    spec.palette = test::GreyPalette(256);
    for (int i = 0; i < 96; ++i)
        spec.pixels.push_back(static_cast<std::uint32_t>(i * 37 % 256));
    test::WriteFile(dir / "pic.bmp", test::BuildBmp(spec));
    for (const std::string& folder : {dir / "plain", dir / "colours"})
        std::filesystem::create_directory(folder);
    ASSERT_EQ(Korvane({"--all", "-o", dir / "plain", dir / "pic.bmp"}).status, 0);
    ASSERT_EQ(Korvane({"--all", "--colors", "256", "-o", dir / "colours", dir / "pic.bmp"}).status, 0);
    for (const std::string& name : AllFiles("pic"))
        EXPECT_EQ(test::ReadFile(dir / ("colours/" + name)), test::ReadFile(dir / ("plain/" + name))) << name;
}

struct Usage {
    const char* name;
    Args args;
    std::string error; // the first line; TEXT stands for the palette file's path
    friend void PrintTo(const Usage& u, std::ostream* out) { *out << u.name; }
};

class ReduceUsage : public ReduceCli, public testing::WithParamInterface<Usage> {};

// A bad value or combination: one line naming the option or the file and
// why, exit 2, nothing written; on both commands.
TEST_P(ReduceUsage, OneLineExitTwoNothingWritten)
{
    test::WriteFile(dir / "text.pal", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'});
    const Usage& u = GetParam();
    for (const char* command : {"korvane", "korvane reduce"}) {
        Args args = u.args;
        for (std::string& arg : args)
            if (arg == "TEXT")
                arg = dir / "text.pal";
        args.insert(args.end(), {"-o", out, sprite});
        const bool reduce = std::string(command) == "korvane reduce";
        args.insert(args.begin(), reduce ? "reduce" : "--all");
        const test::ProgramRun r = Korvane(args);
        EXPECT_EQ(r.status, 2) << command;
        std::string error = u.error;
        if (const std::size_t at = error.find("TEXT"); at != std::string::npos)
            error.replace(at, 4, dir / "text.pal");
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), std::string(command) + ": " + error) << command;
        EXPECT_TRUE(test::ListFolder(out).empty()) << command;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ReduceUsage,
    testing::Values(
        Usage{"ColoursOne", {"--colors", "1"}, "option '--colors' wants a number of colours from 2 to 256, not '1'"},
        Usage{
            "Colours257", {"--colors", "257"}, "option '--colors' wants a number of colours from 2 to 256, not '257'"},
        Usage{"ColoursWord",
              {"--colors", "many"},
              "option '--colors' wants a number of colours from 2 to 256, not 'many'"},
        Usage{"DitherUnknown",
              {"--colors", "16", "--dither", "random"},
              "option '--dither' wants none, ordered or diffusion, not 'random'"},
        Usage{"KeyColourShort",
              {"--colors", "16", "--key-colour", "ff00f"},
              "option '--key-colour' wants a colour as six hexadecimal digits RRGGBB (ff00ff for magenta), not "
              "'ff00f'"},
        Usage{"KeyColourNotHex",
              {"--colors", "16", "--key-colour", "gg0000"},
              "option '--key-colour' wants a colour as six hexadecimal digits RRGGBB (ff00ff for magenta), not "
              "'gg0000'"},
        Usage{"ColoursAndPalette",
              {"--colors", "16", "--palette", "TEXT"},
              "options '--colors' and '--palette' exclude each other: reduce to N colours, or map to FILE's"},
        Usage{"SharedWithPalette",
              {"--palette", "TEXT", "--shared-palette"},
              "option '--shared-palette' needs '--colors N'"},
        Usage{"PaletteNotAPalette",
              {"--palette", "TEXT"},
              "TEXT: --palette: is not a palette file (12 bytes): not a JASC-PAL or GIMP text palette, not an "
              "Adobe colour table (768 or 772 bytes), not Korvane's palette words (16 to 256 words in whole "
              "blocks of 16: 32 to 512 bytes in steps of 32)"}),
    [](const testing::TestParamInfo<Usage>& param) { return std::string(param.param.name); });

// The convert command alone: --dither, --key-colour and --shared-palette
// need --colors (reduce takes 256 colours by default).
TEST_F(ReduceCli, ReductionOptionsWithoutColoursOnTheConvertCommand)
{
    const std::pair<Args, std::string> cases[] = {
        {{"--dither", "ordered"}, "korvane: option '--dither' needs '--colors N' or '--palette FILE'"},
        {{"--key-colour", "ff00ff"}, "korvane: option '--key-colour' needs '--colors N' or '--palette FILE'"},
        {{"--shared-palette"}, "korvane: option '--shared-palette' needs '--colors N'"},
    };
    for (const auto& [options, line] : cases) {
        Args args = {"--all", "-o", out, sprite};
        args.insert(args.begin(), options.begin(), options.end());
        const test::ProgramRun r = Korvane(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), line);
        EXPECT_TRUE(test::ListFolder(out).empty());
    }
    const test::ProgramRun byDefault = Korvane({"reduce", "--dither", "ordered", "-q", "-o", out, sprite});
    EXPECT_EQ(byDefault.status, 0) << byDefault.err;
    EXPECT_EQ(test::ListFolder(out), Names{"sprite.png"});
}

// A file that would replace an input fails that picture alone: the picture
// keeps its bytes, the others are written, exit 1.
TEST_F(ReduceCli, OutputThatWouldReplaceAnInputFailsThatPicture)
{
    test::WriteFile(dir / "other.bmp", test::BuildBmp([] {
                        test::BmpSpec spec;
                        spec.width = 4;
                        spec.bitCount = 24;
                        spec.pixels = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
                        return spec;
                    }()));
    const Bytes before = test::ReadFile(sprite);
    const test::ProgramRun r = Korvane({"reduce", "--colors", "4", "-o", dir.path(), sprite, dir / "other.bmp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(test::ReadFile(sprite), before);
    EXPECT_TRUE(test::FileExists(dir / "other.png"));
    ASSERT_FALSE(r.err.empty());
    const std::string target = dir.path() + std::string(1, platform::kPathSeparator) + "sprite.png";
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              "korvane reduce: " + sprite + ": its file would replace an input of this run; nothing was written (" +
                  target + ": is an input of this run)");
}

// A picture that cannot be mapped to a one-colour palette once its
// transparent pixels take index 0: one line says why, every kind fails.
TEST_F(ReduceCli, PictureThatCannotBeReducedIsNamedOnce)
{
    test::WriteFile(dir / "one.gpl",
                    {'G', 'I', 'M', 'P', ' ', 'P', 'a', 'l', 'e', 't', 't', 'e', '\n', '1', ' ', '2', ' ', '3', '\n'});
    const test::ProgramRun r = Korvane({"--flat16", "--trans-bmp", "--palette", dir / "one.gpl", "-o", out, sprite});
    EXPECT_EQ(r.status, 1);
    const std::string why = "cannot be mapped to the palette: its one colour is taken by the transparent pixels "
                            "(index 0), and none is left for the others";
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "korvane: " + sprite + ": " + why);
    EXPECT_TRUE(test::ListFolder(out).empty());

    const test::ProgramRun reduced = Korvane({"reduce", "--palette", dir / "one.gpl", "-o", out, sprite});
    EXPECT_EQ(reduced.status, 1);
    EXPECT_EQ(reduced.err, "korvane reduce: " + sprite + ": " + why + "\n");
    EXPECT_TRUE(test::ListFolder(out).empty());
}

// A picture whose reduced record would pass the most a picture may take:
// one line says so before the kinds fail (the picture: 1 bit a pixel,
// 32800 × 32768, its headers alone, which load with rows of zeros).
TEST_F(ReduceCli, PictureTooLargeToConvertReducedIsNamedOnce)
{
    test::BmpSpec spec;
    spec.bitCount = 1;
    spec.palette = test::GreyPalette(2);
    Bytes file = test::BuildBmp(spec);
    file.resize(file.size() - 4); // the one row
    for (std::size_t i = 0; i < 4; ++i) {
        file[18 + i] = static_cast<std::uint8_t>(32800u >> (8 * i));
        file[22 + i] = static_cast<std::uint8_t>(32768u >> (8 * i));
    }
    const std::string big = dir / "big.bmp";
    test::WriteFile(big, file);
    const test::ProgramRun r = Korvane({"--flat16", "--colors", "256", "--max-pixels", "2000000000", "-o", out, big});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              "korvane: " + big +
                  ": cannot be reduced: its rows at 8 bits a pixel would take more than 1 GiB, the most a picture "
                  "may take");
    EXPECT_TRUE(test::ListFolder(out).empty());
}

} // namespace
} // namespace korvane
