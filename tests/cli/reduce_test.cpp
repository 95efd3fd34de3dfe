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

#include <cstdio>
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

// Every BMP korvane writes is read back as other programs read it: the
// transparent pair (a 108-byte header, red, green, blue and alpha bytes), the
// BMPs `korvane decode --bmp` makes of each kind's files and the one
// `korvane reduce --bmp` makes. Each goes through `korvane reduce --colors`,
// whose 8-bit BMP shows the same colours, and the "_F.bmp"'s alpha as its
// transparent index 0. The five 8-bit kinds refuse a 32-bit "_F.bmp" as they
// refuse any 32-bit picture.
TEST_F(ReduceCli, EveryBmpItWritesIsReadBack)
{
    // 15 colours the target shows exactly, and index 0, all on every row.
    test::BmpSpec spec;
    spec.width = 16;
    spec.height = 4;
    spec.clrUsed = 16;
    const auto shown = [](int v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); };
    for (int i = 0; i < 16; ++i)
        spec.palette.push_back({shown(2 * i), shown(31 - 2 * i), shown(i), 0});
    for (int i = 0; i < 64; ++i)
        spec.pixels.push_back(static_cast<std::uint32_t>((i + i / 16) % 16));
    test::WriteFile(dir / "pic.bmp", test::BuildBmp(spec));
    for (const char* folder : {"kinds", "decoded", "reduced", "back"})
        std::filesystem::create_directory(dir / folder);
    ASSERT_EQ(Korvane({"--all", "-q", "-n", "PIC", "-o", dir / "kinds", dir / "pic.bmp"}).status, 0);
    ASSERT_EQ(Korvane({"decode", "--bmp", "--width", "16", "-o", dir / "decoded", dir / "kinds/PIC.GRP",
                       dir / "kinds/PIC_16.RL", dir / "kinds/PIC_256.RL", dir / "kinds/PIC.TRL"})
                  .status,
              0);
    ASSERT_EQ(Korvane({"reduce", "--bmp", "-o", dir / "reduced", dir / "pic.bmp"}).status, 0);

    struct Written {
        std::string file;
        bool transparentIndexZero; // index 0's pixels come back transparent
        bool mask;                 // black for index 0, white for the rest
    };
    const std::vector<Written> written = {
        {"kinds/PIC_F.bmp", true, false},         {"kinds/PIC_F_a.bmp", false, true},
        {"decoded/PIC.GRP.bmp", false, false},    {"decoded/PIC_16.RL.bmp", false, false},
        {"decoded/PIC_256.RL.bmp", false, false}, {"decoded/PIC.TRL.bmp", false, false},
        {"reduced/pic.bmp", false, false}};
    for (const Written& w : written) {
        SCOPED_TRACE(w.file);
        const std::string name = std::filesystem::path(w.file).stem().string();
        const test::ProgramRun run = Korvane({"reduce", "--colors", "256", "--bmp", "-o", dir / "back", dir / w.file});
        ASSERT_EQ(run.status, 0) << run.err;
        CDibImage image;
        ASSERT_EQ(image.Load((dir / ("back/" + name + ".bmp")).c_str()), 1);
        for (int y = 0; y < spec.height; ++y)
            for (int x = 0; x < spec.width; ++x) {
                const std::uint32_t index = spec.pixels[static_cast<std::size_t>(y * spec.width + x)];
                const test::Rgb& entry = spec.palette[index];
                std::uint32_t colour = (std::uint32_t{entry.red} << 16) | (entry.green << 8) | entry.blue;
                if (w.mask)
                    colour = index == 0 ? 0 : 0xFFFFFF;
                if (w.transparentIndexZero && index == 0)
                    EXPECT_EQ(image.GetPixelIndex(x, y), 0) << "(" << x << ", " << y << ") transparent";
                else
                    EXPECT_EQ(image.GetPixelColor(x, y) & 0xFFFFFF, colour) << "(" << x << ", " << y << ")";
            }
    }

    // A 32-bit picture without a table, as a 40-byte header gives it.
    test::BmpSpec plain;
    plain.width = spec.width;
    plain.height = spec.height;
    plain.bitCount = 32;
    plain.pixels.assign(spec.pixels.size(), 0x123456);
    test::WriteFile(dir / "PIC_F.bmp", test::BuildBmp(plain));
    const Args eightBitKinds = {"--flat16", "--flat256", "--rl16", "--rl256", "--text-rl", "-o", dir / "back"};
    Args ours = eightBitKinds, theirs = eightBitKinds;
    ours.push_back(dir / "kinds/PIC_F.bmp");
    theirs.push_back(dir / "PIC_F.bmp");
    const test::ProgramRun refusedOurs = Korvane(ours), refusedTheirs = Korvane(theirs);
    EXPECT_EQ(refusedOurs.status, 1);
    std::string expected = refusedTheirs.err;
    for (std::size_t at = 0; (at = expected.find(dir / "PIC_F.bmp", at)) != std::string::npos;)
        expected.replace(at, (dir / "PIC_F.bmp").size(), dir / "kinds/PIC_F.bmp"), at += (dir / "kinds").size();
    EXPECT_EQ(refusedOurs.err, expected);
}

struct Usage {
    const char* name;
    Args args;
    std::string error; // the first line; TEXT stands for the palette file's path
    friend void PrintTo(const Usage& u, std::ostream* out) { *out << u.name; }
};

class ReduceUsage : public ReduceCli, public testing::WithParamInterface<Usage> {};

// A bad value or combination: one line naming the option or the file and
// why, exit 2, nothing written; on every command that reduces.
TEST_P(ReduceUsage, OneLineExitTwoNothingWritten)
{
    test::WriteFile(dir / "text.pal", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'});
    const auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    test::WriteFile(dir / "three.hex", text("000000\nff0000\n#00ff00\n"));
    test::WriteFile(dir / "bad.hex", text("000000\nff00\n"));
    std::string huge = "; paint.net Palette File\n";
    for (int i = 0; i < 257; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "FF0000%02X\n", i % 256);
        huge += line;
    }
    test::WriteFile(dir / "huge.txt", text(huge));
    const std::pair<std::string, std::string> files[] = {{"TEXT", dir / "text.pal"},
                                                         {"HEX", dir / "three.hex"},
                                                         {"BADHEX", dir / "bad.hex"},
                                                         {"HUGE", dir / "huge.txt"}};
    const Usage& u = GetParam();
    for (const char* command : {"korvane", "korvane reduce", "korvane palette"}) {
        Args args = u.args;
        for (std::string& arg : args)
            for (const auto& [key, path] : files)
                if (arg == key)
                    arg = path;
        args.insert(args.end(), {"-o", out, sprite});
        const std::string word = std::string(command) == "korvane" ? "--all" : std::string(command).substr(8);
        args.insert(args.begin(), word);
        const test::ProgramRun r = Korvane(args);
        EXPECT_EQ(r.status, 2) << command;
        std::string error = u.error;
        for (const auto& [key, path] : files)
            if (error.starts_with(key + ":"))
                error.replace(0, key.size(), path);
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
              "TEXT: --palette: is not a palette file (12 bytes): not a JASC-PAL, GIMP, hexadecimal (RRGGBB) or "
              "paint.net (AARRGGBB) text palette, not an Adobe colour table (768 or 772 bytes), not Korvane's "
              "palette words (16 to 256 words in whole blocks of 16: 32 to 512 bytes in steps of 32)"},
        Usage{"KeepAndPalette",
              {"--keep-palette", "TEXT", "--palette", "TEXT"},
              "options '--palette' and '--keep-palette' exclude each other: map to FILE's colours, or keep them and "
              "add more"},
        Usage{"KeepTooMany",
              {"--colors", "2", "--keep-palette", "HEX"},
              "HEX: --keep-palette: holds 3 colours, more than '--colors 2' leaves room for"},
        Usage{"KeepMalformedLine",
              {"--colors", "16", "--keep-palette", "BADHEX"},
              "BADHEX: --keep-palette: line 2: a colour must be six hexadecimal digits RRGGBB, with or without a # "
              "before them"},
        Usage{"KeepTooManyInTheFile",
              {"--colors", "16", "--keep-palette", "HUGE"},
              "HUGE: --keep-palette: line 258: more than 256 colours; a palette holds at most 256"},
        Usage{"SortUnknown",
              {"--colors", "16", "--sort", "hue"},
              "option '--sort' wants luminance, use or none, not 'hue'"},
        Usage{"SortWithPalette",
              {"--palette", "HEX", "--sort", "use"},
              "option '--sort' orders a palette Korvane builds; the order of '--palette' is FILE's"},
        Usage{"SortWithKeep",
              {"--colors", "16", "--keep-palette", "HEX", "--sort", "luminance"},
              "option '--sort' orders a palette Korvane builds; the order of '--keep-palette' is FILE's"}),
    [](const testing::TestParamInfo<Usage>& param) { return std::string(param.param.name); });

// The convert command alone: --dither, --key-colour and --shared-palette
// need --colors (reduce takes 256 colours by default).
TEST_F(ReduceCli, ReductionOptionsWithoutColoursOnTheConvertCommand)
{
    const std::pair<Args, std::string> cases[] = {
        {{"--dither", "ordered"}, "korvane: option '--dither' needs '--colors N' or '--palette FILE'"},
        {{"--key-colour", "ff00ff"}, "korvane: option '--key-colour' needs '--colors N' or '--palette FILE'"},
        {{"--shared-palette"}, "korvane: option '--shared-palette' needs '--colors N'"},
        {{"--keep-palette", sprite}, "korvane: option '--keep-palette' needs '--colors N'"},
        {{"--sort", "use"}, "korvane: option '--sort' needs '--colors N'"},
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

struct PaletteInput {
    const char* name;
    Args args;           // OUT stands for the output folder, PAL for the --palette file
    std::string failure; // the line about the palette file; OUT, PAL and SPRITE as above
    friend void PrintTo(const PaletteInput& p, std::ostream* out) { *out << p.name; }
};

class PaletteFileInput : public ReduceCli, public testing::WithParamInterface<PaletteInput> {};

// The --palette file is an input of the run like its pictures: a kind's file,
// the depfile or a reduced picture that would replace it fails with the line
// an input gets, and it keeps every byte. Here it is a palette file of an
// earlier run, named as this run's would be.
TEST_P(PaletteFileInput, IsNeverReplaced)
{
    const PaletteInput& c = GetParam();
    // Spelled as the output path of the file that would replace it.
    const auto inOut = [&](const std::string& name) { return out + std::string(1, platform::kPathSeparator) + name; };
    std::string pal = inOut("t_256.PAL");
    if (c.args[0] == "reduce") {
        // A picture as the palette, named as the reduced picture would be.
        pal = inOut("sprite.bmp");
        test::BmpSpec colours;
        colours.width = 4;
        colours.palette = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}};
        colours.clrUsed = 4;
        colours.pixels = {0, 1, 2, 3};
        test::WriteFile(pal, test::BuildBmp(colours));
    } else {
        // 16 palette words where a 256-entry kind would write 256.
        ASSERT_EQ(Korvane({"--flat16", "--colors", "16", "-o", out, "-n", "t", sprite}).status, 0);
        std::filesystem::rename(dir / "out/t_16.PAL", pal);
    }
    const Bytes before = test::ReadFile(pal);
    const auto expand = [&](std::string text) {
        for (const auto& [key, value] :
             {std::pair<std::string, std::string>{"OUT", out}, {"PAL", pal}, {"SPRITE", sprite}})
            for (std::size_t at = 0; (at = text.find(key, at)) != std::string::npos; at += value.size())
                text.replace(at, key.size(), value);
        return text;
    };
    Args args;
    for (const std::string& arg : c.args)
        args.push_back(expand(arg));
    args.push_back(sprite);
    const test::ProgramRun r = Korvane(args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(expand(c.failure) + "\n"), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadFile(pal), before);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, PaletteFileInput,
    testing::Values(
        PaletteInput{
            "KindsFile",
            {"--flat256", "--palette", "PAL", "-o", "OUT", "-n", "t"},
            "korvane: SPRITE: --flat256: 出力ファイルが元のBMPファイルを上書きしてしまうため変換できませんでした。 "
            "(PAL: is an input of this run)"},
        PaletteInput{"Depfile",
                     {"--flat16", "--palette", "PAL", "-o", "OUT", "-n", "u", "--depfile", "PAL"},
                     "korvane: PAL: cannot write the depfile (PAL: is an input of the run)"},
        PaletteInput{"ReducedPicture",
                     {"reduce", "--palette", "PAL", "--bmp", "-o", "OUT"},
                     "korvane reduce: SPRITE: its file would replace an input of this run; nothing was written (PAL: "
                     "is an input of this run)"}),
    [](const auto& param) { return std::string(param.param.name); });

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
