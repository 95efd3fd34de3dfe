// Sprite sheets on the command line, korvane run as a separate process: real
// animation strips of a Debian game, each frame's files against the frame
// cut out first and converted alone; the palette files once; names, skipped
// frames and the manifest; sheets that do not divide; usage errors; the
// same bytes for every -j; --dry-run, --depfile and korvane check.

#include "image/dib_image.hpp"
#include "support/background_program.hpp"
#include "support/bmp_builder.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

constexpr const char* kPingusImages = "/usr/share/games/pingus/data/images";

test::ProgramRun Korvane(std::vector<std::string> args)
{
    args.insert(args.begin(), KORVANE_EXE);
    return test::RunProgram(args);
}

const char* const kPictureSuffixes[] = {".GRP", "_16.RL", "_256.RL", ".TRL", "_F.bmp", "_F_a.bmp"};
const char* const kPaletteSuffixes[] = {"_16.PAL", "_256.PAL", ".PAL"};

// The 8-bit BMP of the frame of `sheet` at (x, y): its indices copied pixel
// by pixel, the sheet's whole colour table (its colour count as biClrUsed).
Bytes FrameBmp(const CDibImage& sheet, int x, int y, int width, int height)
{
    test::BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.clrUsed = static_cast<std::uint32_t>(sheet.ColorCount());
    for (int i = 0; i < sheet.ColorCount(); ++i) {
        bmp::RGBQUAD entry;
        sheet.GetColorTableEntry(i, entry);
        spec.palette.push_back({entry.rgbRed, entry.rgbGreen, entry.rgbBlue, entry.rgbReserved});
    }
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column)
            spec.pixels.push_back(static_cast<std::uint32_t>(sheet.GetPixelIndex(column, row)));
    }
    return test::BuildBmp(spec);
}

// A strip of the game's data as its .sprite file gives it.
struct Strip {
    std::string png;
    int columns = 0;
    int rows = 0;
    int width = 0; // of a frame
    int height = 0;
};

// The strips whose frames fill their PNG exactly from (0, 0) (no position,
// or position 0 0), of palette PNGs: at most `most`, in name order.
std::vector<Strip> PingusStrips(std::size_t most)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kPingusImages)) {
        if (entry.path().extension() == ".sprite")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    const std::regex image(R"re(\(image\s+"([^"]+)")re");
    const std::regex array(R"(\(array\s+(\d+)\s+(\d+)\))");
    const std::regex size(R"(\(size\s+(\d+)\s+(\d+)\))");
    const std::regex position(R"(\(position\s+(\d+)\s+(\d+)\))");
    std::vector<Strip> strips;
    std::vector<std::string> seen;
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        std::smatch i, a, z, p;
        if (!std::regex_search(s, i, image) || !std::regex_search(s, a, array) || !std::regex_search(s, z, size))
            continue;
        if (std::regex_search(s, p, position) && (p[1] != "0" || p[2] != "0"))
            continue;
        Strip strip{(file.parent_path() / i[1].str()).lexically_normal().string(), std::stoi(a[1]), std::stoi(a[2]),
                    std::stoi(z[1]), std::stoi(z[2])};
        if (std::find(seen.begin(), seen.end(), strip.png) != seen.end() || strip.columns * strip.rows < 2)
            continue;
        CDibImage sheet;
        if (!sheet.Load(strip.png.c_str()) || sheet.GetBitCount() != 8 ||
            sheet.GetWidth() != strip.columns * strip.width || sheet.GetHeight() != strip.rows * strip.height)
            continue;
        seen.push_back(strip.png);
        strips.push_back(strip);
        if (strips.size() == most)
            break;
    }
    return strips;
}

// Every frame of real strips, written by korvane from the sheet, equals
// what korvane writes for that frame cut out first (an 8-bit BMP of its
// indices and the sheet's colour table) and converted alone; the palette
// files, written once, equal that frame's.
TEST(SheetsOfAGame, EveryFrameAsTheFrameAlone)
{
    if (!std::filesystem::is_directory(kPingusImages))
        GTEST_SKIP() << "needs Debian's pingus-data package (scripts/setup.sh installs it)";
    const std::vector<Strip> strips = PingusStrips(12);
    ASSERT_GE(strips.size(), 6u) << "too few strips that fill their picture";
    for (const Strip& strip : strips) {
        SCOPED_TRACE(strip.png);
        test::TempDir dir;
        const test::ProgramRun run =
            Korvane({"-q", "--all", "--frame", std::to_string(strip.width) + "x" + std::to_string(strip.height), "-o",
                     dir / "sheet", "-n", "S", strip.png});
        // --text-rl refuses frames whose width is no multiple of 16: its line
        // names the sheet once, and the other kinds go on.
        EXPECT_TRUE(run.status == 0 || strip.width % 16 != 0) << run.err;

        CDibImage sheet;
        ASSERT_TRUE(sheet.Load(strip.png.c_str()));
        std::filesystem::create_directory(dir / "frames");
        for (int n = 0; n < strip.columns * strip.rows; ++n) {
            const int x = n % strip.columns * strip.width;
            const int y = n / strip.columns * strip.height;
            char name[32];
            std::snprintf(name, sizeof name, "F_%03d.bmp", n);
            test::WriteFile(dir / "frames/" + name, FrameBmp(sheet, x, y, strip.width, strip.height));
        }
        test::ProgramRun alone = Korvane({"-q", "--all", "-o", dir / "alone", dir / "frames"});

        for (int n = 0; n < strip.columns * strip.rows; ++n) {
            char stem[32];
            std::snprintf(stem, sizeof stem, "_%03d", n);
            for (const char* suffix : kPictureSuffixes) {
                const Bytes expected = test::ReadFile(dir / "alone/F" + stem + suffix);
                EXPECT_EQ(test::ReadFile(dir / "sheet/S" + stem + suffix), expected) << "frame " << n << suffix;
                EXPECT_TRUE(!expected.empty() || std::string(suffix) == ".TRL") << suffix;
            }
            for (const char* suffix : kPaletteSuffixes) {
                EXPECT_FALSE(test::FileExists(dir / "sheet/S" + stem + suffix));
                EXPECT_EQ(test::ReadFile(dir / "sheet/S" + suffix), test::ReadFile(dir / "alone/F" + stem + suffix))
                    << suffix;
            }
        }
    }
}

// A sheet of 16 × 16 frames, 3 columns and 2 rows, of greys 8 levels apart
// (so that no kind warns of their words):
// frame 0 empty, 1 and 3 alike, 2 with a pixel of index 20 at (5, 7) of
// the frame, 4 empty, 5 its own.
Bytes MadeSheet()
{
    test::BmpSpec spec;
    spec.width = 48;
    spec.height = 32;
    for (int i = 0; i < 256; ++i) {
        const auto grey = static_cast<std::uint8_t>(8 * (i % 32));
        spec.palette.push_back({grey, grey, grey, 0});
    }
    spec.pixels.assign(48 * 32, 0);
    const auto at = [&spec](int frame, int x, int y) -> std::uint32_t& {
        return spec.pixels[static_cast<std::size_t>((frame / 3 * 16 + y) * 48 + frame % 3 * 16 + x)];
    };
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            at(1, x, y) = at(3, x, y) = static_cast<std::uint32_t>((x + y) % 8);
            at(2, x, y) = 1;
            at(5, x, y) = static_cast<std::uint32_t>(x % 4 + 2);
        }
    }
    at(2, 5, 7) = 20;
    return test::BuildBmp(spec);
}

class MadeSheetTest : public testing::Test {
protected:
    MadeSheetTest() { test::WriteFile(dir_ / "hero.bmp", MadeSheet()); }
    test::TempDir dir_;
};

TEST_F(MadeSheetTest, NamesFramesAndWritesPalettesOnce)
{
    const test::ProgramRun run =
        Korvane({"--rl16", "--flat256", "--frame", "16x16", "-o", dir_ / "out", dir_ / "hero.bmp"});
    EXPECT_EQ(run.status, 0) << run.err;
    Names expected = {"hero_256.PAL"};
    for (const char* n : {"000", "001", "002", "003", "004", "005"}) {
        expected.push_back(std::string("hero_") + n + ".GRP");
        expected.push_back(std::string("hero_") + n + "_16.RL");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(test::ListFolder(dir_ / "out"), expected);
    // The same cut by counts gives the same files.
    EXPECT_EQ(Korvane({"--rl16", "--flat256", "--frames", "3x2", "-o", dir_ / "counts", dir_ / "hero.bmp"}).status, 0);
    for (const std::string& name : expected)
        EXPECT_EQ(test::ReadFile(dir_ / "out/" + name), test::ReadFile(dir_ / "counts/" + name)) << name;
}

// Warnings name the frame and the pixel in the sheet's coordinates.
TEST_F(MadeSheetTest, WarningsNameTheFrameAndTheSheetsPixel)
{
    const test::ProgramRun run = Korvane({"--rl16", "--frame", "16x16", "-o", dir_ / "out", dir_ / "hero.bmp"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "korvane: " + dir_ / "hero.bmp" +
                           ": frame 2: --rl16: warning: 1 pixel has an index of 16 or more, at (x 37, y 7): the _16.RL "
                           "keeps four bits a pixel, so their high bits are lost or spill into the neighbouring "
                           "pixel's nibble\n");
    const test::ProgramRun check = Korvane({"check", "--rl16", "--frame", "16x16", dir_ / "hero.bmp"});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.err, run.err);
}

TEST_F(MadeSheetTest, SkipsKeepNumbersAndTheManifestSaysWhy)
{
    const test::ProgramRun run = Korvane({"--rl256", "--frame", "16x16", "--skip-empty", "--skip-duplicates",
                                          "--manifest", "-o", dir_ / "out", dir_ / "hero.bmp"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::ListFolder(dir_ / "out"),
              (Names{"hero.json", "hero_001_256.RL", "hero_002_256.RL", "hero_005_256.RL"}));
    const Bytes manifest = test::ReadFile(dir_ / "out/hero.json");
    std::string expected = "{\"source\": \"" + dir_ / "hero.bmp" +
                           "\", \"width\": 48, \"height\": 32, \"frame_width\": 16, \"frame_height\": 16, "
                           "\"columns\": 3, \"rows\": 2, \"frames\": [";
    const char* const frames[] = {
        R"({"number": 0, "name": "hero_000", "x": 0, "y": 0, "empty": true, "same_as": null, "written": false})",
        R"({"number": 1, "name": "hero_001", "x": 16, "y": 0, "empty": false, "same_as": null, "written": true})",
        R"({"number": 2, "name": "hero_002", "x": 32, "y": 0, "empty": false, "same_as": null, "written": true})",
        R"({"number": 3, "name": "hero_003", "x": 0, "y": 16, "empty": false, "same_as": 1, "written": false})",
        R"({"number": 4, "name": "hero_004", "x": 16, "y": 16, "empty": true, "same_as": 0, "written": false})",
        R"({"number": 5, "name": "hero_005", "x": 32, "y": 16, "empty": false, "same_as": null, "written": true})",
    };
    for (std::size_t i = 0; i < std::size(frames); ++i)
        expected += (i > 0 ? ", " : "") + std::string(frames[i]);
    expected += "]}\n";
    EXPECT_EQ(std::string(manifest.begin(), manifest.end()), expected);
    // A skipped frame writes nothing, and a kept one is the frame of the full run.
    EXPECT_EQ(Korvane({"--rl256", "--frame", "16x16", "-o", dir_ / "all", dir_ / "hero.bmp"}).status, 0);
    EXPECT_EQ(test::ReadFile(dir_ / "out/hero_005_256.RL"), test::ReadFile(dir_ / "all/hero_005_256.RL"));
}

// A sheet the frame does not divide fails whole, says why in one line, and
// writes nothing; the run's other pictures go on.
TEST_F(MadeSheetTest, ASheetThatDoesNotDivideFailsWhole)
{
    test::WriteFile(dir_ / "other.bmp", MadeSheet());
    test::WriteFile(dir_ / "odd.bmp", [] {
        test::BmpSpec spec;
        spec.width = 40;
        spec.height = 32;
        spec.palette = test::GreyPalette(16);
        spec.pixels.assign(40 * 32, 1);
        return test::BuildBmp(spec);
    }());
    const test::ProgramRun run = Korvane(
        {"-q", "--rl256", "--frame", "16x16", "--manifest", "-o", dir_ / "out", dir_ / "odd.bmp", dir_ / "other.bmp"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "korvane: " + dir_ / "odd.bmp" + ": frame size 16x16 does not divide the picture's size 40x32\n");
    Names out = test::ListFolder(dir_ / "out");
    EXPECT_TRUE(std::none_of(out.begin(), out.end(), [](const std::string& n) { return n.starts_with("odd"); }));
    EXPECT_TRUE(test::FileExists(dir_ / "out/other_005_256.RL"));
    EXPECT_TRUE(test::FileExists(dir_ / "out/other.json"));
    // Frames larger than the picture, and counts that do not divide it.
    EXPECT_EQ(Korvane({"--rl16", "--frame", "64x16", "-o", dir_ / "big", dir_ / "hero.bmp"}).err,
              "korvane: " + dir_ / "hero.bmp" + ": frame size 64x16 is larger than the picture's size 48x32\n" +
                  "保存処理中にエラーが発生しました\n");
    EXPECT_EQ(Korvane({"--rl16", "--frames", "5x2", "-o", dir_ / "big", dir_ / "hero.bmp"}).status, 1);
    EXPECT_TRUE(test::ListFolder(dir_ / "big").empty());
}

// --text-rl's own rule applies to the frame: it fails for the sheet, once,
// and the other kinds go on.
TEST_F(MadeSheetTest, AKindsRuleAppliesToTheFrame)
{
    const test::ProgramRun run =
        Korvane({"-q", "--text-rl", "--rl256", "--frame", "8x16", "-o", dir_ / "out", dir_ / "hero.bmp"});
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> lines = [&run] {
        std::vector<std::string> l;
        std::stringstream s(run.err);
        for (std::string line; std::getline(s, line);)
            l.push_back(line);
        return l;
    }();
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_TRUE(lines[0].starts_with("korvane: " + dir_ / "hero.bmp" + ": --text-rl: ")) << lines[0];
    EXPECT_EQ(test::ListFolder(dir_ / "out").size(), 12u);
}

// The manifest cannot be written (a folder in its place): one line naming
// it and the system's reason, exit 1, the folder untouched.
TEST_F(MadeSheetTest, AManifestThatCannotBeWrittenIsNamed)
{
    std::filesystem::create_directories(dir_ / "out/hero.json");
    const test::ProgramRun run =
        Korvane({"-q", "--rl16", "--frame", "16x16", "--manifest", "-o", dir_ / "out", dir_ / "hero.bmp"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with("korvane: " + dir_ / "hero.bmp" + ": cannot write the manifest (" +
                                    dir_ / "out/hero.json: "))
        << run.err;
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "out/hero.json"));
}

// One thread or four: the same files, byte for byte, and the same lines.
TEST_F(MadeSheetTest, TheSameBytesForEveryJ)
{
    const test::ProgramRun one =
        Korvane({"--all", "--frame", "16x8", "--manifest", "-j", "1", "-o", dir_ / "one", dir_ / "hero.bmp"});
    const test::ProgramRun four =
        Korvane({"--all", "--frame", "16x8", "--manifest", "-j", "4", "-o", dir_ / "four", dir_ / "hero.bmp"});
    EXPECT_EQ(one.err, four.err);
    const Names files = test::ListFolder(dir_ / "one");
    EXPECT_EQ(files.size(), 4 + 12 * 6u); // the manifest, three palettes, 12 frames of 6 files
    EXPECT_EQ(test::ListFolder(dir_ / "four"), files);
    for (const std::string& name : files)
        EXPECT_EQ(test::ReadFile(dir_ / "one/" + name), test::ReadFile(dir_ / "four/" + name)) << name;
}

// With --colors the sheet is reduced once, as korvane reduce reduces it,
// and then cut: the frames of the reduced sheet's BMP.
TEST_F(MadeSheetTest, ReducedOnceThenCut)
{
    test::BmpSpec spec;
    spec.width = 32;
    spec.height = 16;
    spec.bitCount = 24;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x)
            spec.pixels.push_back(static_cast<std::uint32_t>((x * 8) << 16 | (y * 16) << 8 | (x < 16 ? 0x40 : 0xC0)));
    }
    test::WriteFile(dir_ / "true.bmp", test::BuildBmp(spec));
    ASSERT_EQ(Korvane({"reduce", "--colors", "16", "--bmp", "-o", dir_ / "reduced", dir_ / "true.bmp"}).status, 0);
    ASSERT_EQ(Korvane({"-q", "--all", "--frame", "16x16", "-o", dir_ / "a", dir_ / "reduced/true.bmp"}).status, 0);
    ASSERT_EQ(
        Korvane({"-q", "--all", "--colors", "16", "--frame", "16x16", "-o", dir_ / "b", dir_ / "true.bmp"}).status, 0);
    const Names files = test::ListFolder(dir_ / "a");
    EXPECT_EQ(test::ListFolder(dir_ / "b"), files);
    for (const std::string& name : files)
        EXPECT_EQ(test::ReadFile(dir_ / "a/" + name), test::ReadFile(dir_ / "b/" + name)) << name;
}

TEST_F(MadeSheetTest, DryRunAndDepfileNameEveryFile)
{
    const test::ProgramRun dry = Korvane({"--rl16", "--flat16", "--frames", "3x1", "--manifest", "--dry-run", "-o",
                                          dir_ / "out", "--depfile", dir_ / "out/hero.d", dir_ / "hero.bmp"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    const std::string o = dir_ / "out/";
    EXPECT_EQ(dry.out, o + "hero_16.PAL\n" + o + "hero_000.GRP\n" + o + "hero_000_16.RL\n" + o + "hero_001.GRP\n" + o +
                           "hero_001_16.RL\n" + o + "hero_002.GRP\n" + o + "hero_002_16.RL\n" + o + "hero.json\n" + o +
                           "hero.d\n");
    EXPECT_FALSE(test::FileExists(dir_ / "out"));
    // A dry run reads the picture for its size, and fails when the cut does not divide it.
    const test::ProgramRun odd = Korvane({"--rl16", "--frame", "32x32", "--dry-run", dir_ / "hero.bmp"});
    EXPECT_EQ(odd.status, 1);
    EXPECT_EQ(odd.err,
              "korvane: " + dir_ / "hero.bmp" + ": frame size 32x32 does not divide the picture's size 48x32\n");

    const test::ProgramRun run = Korvane({"-q", "--rl16", "--frames", "3x1", "--skip-empty", "--manifest", "-o",
                                          dir_ / "out", "--depfile", dir_ / "out/hero.d", dir_ / "hero.bmp"});
    EXPECT_EQ(run.status, 0) << run.err;
    const Bytes depfile = test::ReadFile(dir_ / "out/hero.d");
    EXPECT_EQ(std::string(depfile.begin(), depfile.end()), o + "hero.json " + o + "hero_000_16.RL " + o +
                                                               "hero_001_16.RL " + o +
                                                               "hero_002_16.RL: " + dir_ / "hero.bmp" + "\n");
}

// --watch: a sheet saved again is cut and converted again; the frames'
// files written beside it (NAME_000_F.bmp ...) are never taken for pictures,
// and the depfile names every frame's files, the manifest first.
TEST_F(MadeSheetTest, AWatchConvertsTheSheetAgainAndNeverItsFrames)
{
    const std::string art = dir_ / "art";
    std::filesystem::create_directories(art);
    test::WriteFile(art + "/hero.bmp", MadeSheet());
    const std::string depfile = dir_ / "hero.d";
    test::BackgroundProgram watch(
        {KORVANE_EXE, "--watch", "--trans-bmp", "--frames", "3x1", "--manifest", "-o", art, "--depfile", depfile, art});
    ASSERT_TRUE(watch.Started());
    ASSERT_TRUE(watch.WaitForErr("; Ctrl-C ends the watch\n")) << watch.Err();
    const Bytes first = test::ReadFile(art + "/hero_001_F.bmp");

    // The sheet saved with its frames in another order: frame 1 is now what frame 0 was.
    test::BmpSpec spec;
    spec.width = 48;
    spec.height = 32;
    spec.palette = test::GreyPalette(256);
    for (int i = 0; i < 48 * 32; ++i)
        spec.pixels.push_back(i % 48 < 16 ? 1u : 0u);
    test::WriteFile(art + "/hero.bmp", test::BuildBmp(spec));
    ASSERT_TRUE(watch.WaitForOut(art + "/hero.bmp: converted\n")) << watch.Err();
    // The frames' files are linked into place, and a watch takes a file
    // linked in once it has settled: a picture linked in after them settles
    // no sooner, so whatever they set off is said once it is converted.
    test::WriteFile(dir_ / "later.bmp", MadeSheet());
    std::filesystem::create_hard_link(dir_ / "later.bmp", art + "/later.bmp");
    ASSERT_TRUE(watch.WaitForOut(art + "/later.bmp: converted\n")) << watch.Err();
    EXPECT_EQ(watch.Err().find("hero_0"), std::string::npos) << watch.Err();
    EXPECT_NE(test::ReadFile(art + "/hero_001_F.bmp"), first);
    EXPECT_EQ(test::ReadFile(art + "/hero_001_F.bmp"), test::ReadFile(art + "/hero_002_F.bmp"));

    ASSERT_TRUE(watch.Interrupt());
    EXPECT_EQ(watch.Wait(), 0) << watch.Err();
    EXPECT_EQ(watch.Out(), "変換処理完了\n" + art + "/hero.bmp: converted\n" + art + "/later.bmp: converted\n");
    EXPECT_EQ(watch.Err().find(": --"), std::string::npos) << watch.Err();
    const Bytes rules = test::ReadFile(depfile);
    std::string expected = art + "/hero.json";
    for (const char* n : {"000", "001", "002"})
        expected += " " + art + "/hero_" + n + "_F.bmp " + art + "/hero_" + n + "_F_a.bmp";
    EXPECT_TRUE(std::string(rules.begin(), rules.end()).starts_with(expected + ": " + art + "/hero.bmp\n"))
        << std::string(rules.begin(), rules.end());
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* error; // the first line on stderr, after "korvane: "
};

void PrintTo(const UsageCase& c, std::ostream* os)
{
    *os << c.name;
}

class SheetUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(SheetUsage, IsRefusedBeforeAnythingIsRead)
{
    test::TempDir dir;
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {"--rl16", "-o", dir / "out", dir / "missing.bmp"});
    const test::ProgramRun run = Korvane(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), std::string("korvane: ") + GetParam().error);
    EXPECT_FALSE(test::FileExists(dir / "out"));
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetUsage,
    testing::Values(
        UsageCase{"Zero",
                  {"--frame", "0x16"},
                  "option '--frame' needs two whole numbers from 1 to 65535 with an x between them, such as 32x48; got "
                  "'0x16'"},
        UsageCase{"TooLarge",
                  {"--frames", "65536x1"},
                  "option '--frames' needs two whole numbers from 1 to 65535 with an x between them, such as 32x48; "
                  "got '65536x1'"},
        UsageCase{"OneNumber",
                  {"--frame", "32"},
                  "option '--frame' needs two whole numbers from 1 to 65535 with an x between them, such as 32x48; got "
                  "'32'"},
        UsageCase{"Signed",
                  {"--frame", "+32x-4"},
                  "option '--frame' needs two whole numbers from 1 to 65535 with an x between them, such as 32x48; got "
                  "'+32x-4'"},
        UsageCase{
            "Both", {"--frame", "16x16", "--frames", "2x2"}, "options '--frame' and '--frames' exclude each other"},
        UsageCase{"ManifestAlone", {"--manifest"}, "option '--manifest' needs '--frame' or '--frames'"},
        UsageCase{"SkipAlone", {"--skip-empty"}, "option '--skip-empty' needs '--frame' or '--frames'"}),
    [](const testing::TestParamInfo<UsageCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace korvane
