// Palettes out to the editors and back: `korvane palette` in each format
// through the built program, the file given back with --palette or
// --keep-palette, the keep rule on an edited picture, and --sort.

#include "format/palette_word.hpp"
#include "image/dib_image.hpp"
#include "platform/path_text.hpp"
#include "reduction/given_palette.hpp"
#include "support/bmp_builder.hpp"
#include "support/png_builder.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Args = std::vector<std::string>;
using Names = std::vector<std::string>;

test::ProgramRun Korvane(Args args)
{
    args.insert(args.begin(), KORVANE_EXE);
    return test::RunProgram(args);
}

// A 40 × 24 true-colour sprite with alpha: a transparent background around
// a body of a few hundred colours.
test::PngSpec Sprite()
{
    test::PngSpec png;
    png.width = 40;
    png.height = 24;
    png.colourType = 6;
    for (std::uint32_t y = 0; y < png.height; ++y)
        for (std::uint32_t x = 0; x < png.width; ++x) {
            const bool body = x >= 4 && x < 36 && y >= 2 && y < 22;
            const std::uint32_t r = (x * 7) % 256, g = (y * 11 + x) % 256, b = (x * y) % 256;
            png.pixels.push_back(((body ? 255u : 0u) << 24) | (r << 16) | (g << 8) | b);
        }
    return png;
}

struct Table {
    std::vector<bmp::RGBQUAD> colours;
    std::vector<int> indices;
};

// An indexed picture's colour table (as the target shows it) and indices.
Table Load(const std::string& path)
{
    Table table;
    CDibImage image;
    if (!image.Load(path.c_str()))
        return table;
    for (int i = 0; i < image.ColorCount(); ++i) {
        bmp::RGBQUAD c;
        image.GetColorTableEntry(i, c);
        table.colours.push_back(ShownColour(c));
    }
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            table.indices.push_back(image.GetPixelIndex(x, y));
    return table;
}

std::vector<std::uint32_t> Rgb(const std::vector<bmp::RGBQUAD>& colours)
{
    std::vector<std::uint32_t> rgb;
    for (const bmp::RGBQUAD& c : colours)
        rgb.push_back(static_cast<std::uint32_t>(c.rgbRed << 16 | c.rgbGreen << 8 | c.rgbBlue));
    return rgb;
}

class PaletteCli : public testing::Test {
protected:
    PaletteCli() { test::WriteFile(sprite, test::BuildPng(Sprite())); }

    std::string In(const std::string& folder, const std::string& name) const
    {
        return dir / folder + std::string(1, platform::kPathSeparator) + name;
    }

    test::TempDir dir;
    const std::string sprite = dir / "sprite.png";
};

struct Format {
    const char* word;
    const char* suffix;
    PaletteFormat read;
};

class PaletteFormats : public PaletteCli, public testing::WithParamInterface<Format> {};

// The table the kinds convert with, as the target shows it, entry for
// entry; given back with --palette, the reduced picture maps to the very
// same indices.
TEST_P(PaletteFormats, WritesTheReducedTableAndMapsBackToTheSameIndices)
{
    const Format& f = GetParam();
    const test::ProgramRun reduced = Korvane({"reduce", "--colors", "16", "-q", "-o", dir / "reduced", sprite});
    ASSERT_EQ(reduced.status, 0) << reduced.err;
    const Table table = Load(dir / "reduced/sprite.png");
    ASSERT_FALSE(table.colours.empty());

    const test::ProgramRun r = Korvane({"palette", "--format", f.word, "--colors", "16", "-o", dir / "pal", sprite});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string file = In("pal", std::string("sprite") + f.suffix);
    EXPECT_EQ(r.out, file + ": " + std::to_string(table.colours.size()) + " colours, index 0 transparent\n");
    EXPECT_EQ(test::ListFolder(dir / "pal"), Names{std::string("sprite") + f.suffix});
    const PaletteFileResult read = ReadPaletteFileAt(file, 1);
    ASSERT_EQ(read.error, PaletteFileError::kNone);
    EXPECT_EQ(read.format, f.read);
    EXPECT_EQ(Rgb(read.colours), Rgb(table.colours));

    for (const char* option : {"--palette", "--keep-palette"}) {
        Args back = {"reduce", option, file, "-q", "-o", dir / "back", dir / "reduced/sprite.png"};
        if (std::string(option) == "--keep-palette")
            back.insert(back.begin() + 1, {"--colors", "16"});
        const test::ProgramRun again = Korvane(back);
        ASSERT_EQ(again.status, 0) << again.err;
        const Table mapped = Load(dir / "back/sprite.png");
        EXPECT_EQ(mapped.indices, table.indices) << option;
        EXPECT_EQ(Rgb(mapped.colours), Rgb(table.colours)) << option;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PaletteFormats,
                         testing::Values(Format{"gpl", ".gpl", PaletteFormat::kGimp},
                                         Format{"jasc", ".jasc.pal", PaletteFormat::kJasc},
                                         Format{"act", ".act", PaletteFormat::kAdobe},
                                         Format{"hex", ".hex", PaletteFormat::kHex},
                                         Format{"txt", ".txt", PaletteFormat::kPaintNet}),
                         [](const auto& param) { return std::string(param.param.word); });

// Without reduction, an 8-bit picture's own table, every entry; a picture of
// no table fails, named with the reason, and the others are still written.
TEST_F(PaletteCli, OwnTableOrAFailureNamingThePicture)
{
    test::BmpSpec eight;
    eight.width = 2;
    eight.palette = {{255, 0, 0, 0}, {255, 130, 7, 0}, {3, 2, 1, 0}};
    eight.clrUsed = 3;
    eight.pixels = {0, 1};
    test::WriteFile(dir / "eight.bmp", test::BuildBmp(eight));
    const test::ProgramRun r = Korvane({"palette", "--format", "hex", "-o", dir / "pal", dir / "eight.bmp", sprite});
    EXPECT_EQ(r.status, 1);
    const Bytes hex = test::ReadFile(dir / "pal/eight.hex");
    // As the target shows them: 130 and 7 are levels 16 and 0.
    EXPECT_EQ(std::string(hex.begin(), hex.end()), "ff0000\nff8400\n000000\n");
    EXPECT_NE(r.err.find("korvane palette: " + sprite +
                         ": has no colour table (24 bits a pixel); give --colors N or --palette FILE\n"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(test::FileExists(dir / "pal/sprite.hex"));
}

// A palette file that would replace an input (here the --palette file
// itself) fails its picture and keeps every byte.
TEST_F(PaletteCli, NeverReplacesAnInput)
{
    std::filesystem::create_directory(dir / "pal");
    const std::string given = In("pal", "sprite.gpl");
    const std::string gimp = "GIMP Palette\n0 0 0\n255 255 255\n";
    test::WriteFile(given, Bytes(gimp.begin(), gimp.end()));
    const test::ProgramRun r = Korvane({"palette", "--palette", given, "-o", dir / "pal", sprite});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              "korvane palette: " + sprite + ": its file would replace an input of this run; nothing was written (" +
                  given + ": is an input of this run)");
    const Bytes after = test::ReadFile(given);
    EXPECT_EQ(std::string(after.begin(), after.end()), gimp);
}

// An artist's loop: reduce, take the palette to the editor, paint new
// colours into the picture, convert again with --keep-palette. Every pixel
// left alone keeps its index in the kinds' files; the new colours take the
// entries after the kept ones.
TEST_F(PaletteCli, AnEditedPictureKeepsItsIndicesInTheKindsFiles)
{
    ASSERT_EQ(Korvane({"reduce", "--colors", "16", "-q", "-o", dir / "reduced", sprite}).status, 0);
    ASSERT_EQ(Korvane({"palette", "--colors", "16", "-q", "-o", dir / "pal", sprite}).status, 0);
    const Table before = Load(dir / "reduced/sprite.png");

    // The reduced picture as the editor shows it, with a patch of new colours.
    test::PngSpec edited;
    edited.width = 40;
    edited.height = 24;
    edited.colourType = 6;
    const std::uint32_t added[] = {0x00FF00, 0xFFFF00, 0xFF00FF};
    for (std::size_t i = 0; i < before.indices.size(); ++i) {
        const std::size_t x = i % 40, y = i / 40;
        const int index = before.indices[i];
        std::uint32_t argb = index == 0 ? 0 : 0xFF000000u | Rgb({before.colours[static_cast<std::size_t>(index)]})[0];
        if (x >= 10 && x < 22 && y >= 8 && y < 12)
            argb = 0xFF000000u | added[(x - 10) / 4];
        edited.pixels.push_back(argb);
    }
    test::WriteFile(dir / "edited.png", test::BuildPng(edited));

    const test::ProgramRun r = Korvane({"--flat256", "--colors", "20", "--keep-palette", In("pal", "sprite.gpl"), "-q",
                                        "-o", dir / "out", dir / "edited.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes grp = test::ReadFile(dir / "out/edited.GRP");
    ASSERT_EQ(grp.size(), 2 * before.indices.size());
    const Bytes pal = test::ReadFile(dir / "out/edited_256.PAL");
    ASSERT_EQ(pal.size(), 512u);
    for (std::size_t i = 0; i < before.indices.size(); ++i) {
        const std::size_t x = i % 40, y = i / 40;
        const int index = grp[2 * i + 1];
        if (x >= 10 && x < 22 && y >= 8 && y < 12) {
            ASSERT_GE(index, static_cast<int>(before.colours.size())) << x << ", " << y;
            const bmp::RGBQUAD shown =
                PaletteColour(static_cast<std::uint16_t>(pal[2 * index] << 8 | pal[2 * index + 1]));
            EXPECT_EQ(Rgb({shown})[0], added[(x - 10) / 4]);
        } else {
            ASSERT_EQ(index, before.indices[i]) << x << ", " << y;
        }
    }
}

// --sort luminance: darkest first after the transparent entry 0, the same
// bytes for every -j with a shared palette.
TEST_F(PaletteCli, SortedPaletteIsTheSameForEveryJ)
{
    std::filesystem::create_directory(dir / "frames");
    for (int i = 0; i < 3; ++i) {
        test::PngSpec frame = Sprite();
        for (std::uint32_t& px : frame.pixels)
            px ^= static_cast<std::uint32_t>(i * 0x30);
        test::WriteFile(dir / ("frames/f" + std::to_string(i) + ".png"), test::BuildPng(frame));
    }
    std::vector<Bytes> runs;
    for (const char* jobs : {"1", "3"}) {
        const std::string out = dir / (std::string("hex") + jobs);
        const test::ProgramRun r = Korvane({"palette", "--colors", "32", "--shared-palette", "--sort", "luminance",
                                            "--format", "hex", "-j", jobs, "-q", "-o", out, dir / "frames"});
        ASSERT_EQ(r.status, 0) << r.err;
        runs.push_back(test::ReadFile(out + "/f1.hex"));
        EXPECT_EQ(test::ReadFile(out + "/f0.hex"), runs.back());
    }
    EXPECT_EQ(runs[0], runs[1]);
    const PaletteFileResult read = ReadPaletteFile(runs[0]);
    ASSERT_EQ(read.error, PaletteFileError::kNone);
    ASSERT_GT(read.colours.size(), 2u);
    for (std::size_t e = 2; e < read.colours.size(); ++e) {
        const auto luminance = [](const bmp::RGBQUAD& c) {
            return 299 * c.rgbRed + 587 * c.rgbGreen + 114 * c.rgbBlue;
        };
        EXPECT_LE(luminance(read.colours[e - 1]), luminance(read.colours[e])) << e;
    }
}

} // namespace
} // namespace korvane
