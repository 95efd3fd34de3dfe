// Several pictures in one run: files and folders, the checks made before
// anything is written, worker threads, and what the run says.

#include "cli_run.hpp"
#include "support/png_builder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace korvane {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;
using test::EightBit;
using test::Korvane;
using test::Result;

// The nine files --all writes for one picture, as what follows its main name. ".PAL" is also the
// end of "_16.PAL", so the stems "x" and "x_16" can meet in one name, x_16.PAL; OutputClash has a
// case for that.
const char* const kSuffixes[] = {".GRP",     ".PAL",    ".TRL",   "_16.PAL", "_16.RL",
                                 "_256.PAL", "_256.RL", "_F.bmp", "_F_a.bmp"};

// Lists the direct entries of a folder, subfolders included by name but not entered, so a test
// that cares about a subfolder has to list it as well.
Names ListOf(const std::string& folder)
{
    Names names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no particular order. Sorting makes the result comparable
    // with a literal list, which has to be in byte order: capitals come before small letters.
    std::sort(names.begin(), names.end());
    return names;
}

// The whole listing expected of an --all run over pictures with these main names, for comparison
// with the sorted listing of the output folder. The stems may come in any order.
Names OutputsOf(const Names& stems)
{
    Names names;
    for (const std::string& stem : stems) {
        for (const char* suffix : kSuffixes)
            names.push_back(stem + suffix);
    }
    // Sorted only once all names are joined: where one stem begins another, as "x" does "x_16",
    // their files interleave (x.GRP, x_16.GRP, x_16.PAL).
    std::sort(names.begin(), names.end());
    return names;
}

// The tests pass different values of `first` for pictures of one run, so that comparing an output
// with that of a picture converted alone means something.
void WritePicture(const std::string& path, int width, int height, int first = 0)
{
    test::WriteFile(path, test::BuildBmp(EightBit(width, height, first)));
}

// A 24-bit picture: refused by the five 8-bit kinds, converted by --trans-bmp.
void WriteTrueColour(const std::string& path)
{
    test::BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.bitCount = 24;
    // One value a pixel, 3 × 2 = 6. There is no palette, and that is what the 8-bit kinds refuse.
    spec.pixels = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x010203};
    test::WriteFile(path, test::BuildBmp(spec));
}

// Every file of a folder of outputs is the same as the one-picture run writes
// for the same picture, alone, under the same main name.
void ExpectSameAsAlone(const std::string& out, const std::string& source, const std::string& stem)
{
    // The reference run gets a folder of its own, and -n gives it the stem expected in `out`, so
    // that the file names match one for one.
    test::TempDir alone;
    const Result single = Korvane({"--all", "-o", alone.path(), "-n", stem, source});
    // A fatal assertion leaves only this helper, not the test that called it; the caller's later
    // checks still run.
    ASSERT_EQ(single.status, 0) << single.err;
    // The loop goes by what the lone run wrote, so surplus files in `out` are not noticed here.
    // The callers compare the full listing themselves.
    for (const std::string& name : alone.List())
        EXPECT_EQ(test::ReadFile(out + "/" + name), test::ReadFile(alone / name)) << name;
}

// One file and one folder are given together. The folder holds three pictures that count and four
// entries that must be passed over without a message.
TEST(Batch, FilesAndFoldersConvertAsEachWouldAlone)
{
    test::TempDir src;
    test::TempDir out;
    fs::create_directory(src / "sprites");
    WritePicture(src / "title.bmp", 32, 8);
    WritePicture(src / "sprites/ship.bmp", 16, 16, 3);
    WritePicture(src / "sprites/Rock.BMP", 48, 5, 5);
    WritePicture(src / "sprites/coin.Bmp", 16, 3, 1);
    // Not pictures of the folder: another extension, a hidden file, a folder
    // named like a picture, a picture one folder further down.
    test::WriteFile(src / "sprites/notes.txt", {'x'});
    WritePicture(src / "sprites/.hidden.bmp", 16, 2);
    fs::create_directory(src / "sprites/old.bmp");
    WritePicture(src / "sprites/old.bmp/deep.bmp", 16, 2);

    const Result r = Korvane({"--all", "-o", out.path(), src / "title.bmp", src / "sprites"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // title.bmp plus ship, Rock and coin make 4. The exact match also shows that the entries
    // passed over are neither counted nor noted.
    EXPECT_EQ(r.err, "korvane: 4 of 4 pictures converted, 0 with a failed kind\n");
    // A stem keeps its case while the extension's case is ignored: Rock.BMP gives Rock.GRP, which
    // sorts before coin.GRP.
    EXPECT_EQ(out.List(), OutputsOf({"Rock", "coin", "ship", "title"}));
    ExpectSameAsAlone(out.path(), src / "title.bmp", "title");
    ExpectSameAsAlone(out.path(), src / "sprites/ship.bmp", "ship");
    ExpectSameAsAlone(out.path(), src / "sprites/Rock.BMP", "Rock");
}

// A folder's PNGs are its pictures as much as its BMPs, whatever the case of
// their extension.
TEST(Batch, AFolderTakesItsPngsBesideItsBmps)
{
    test::TempDir src;
    test::TempDir out;
    WritePicture(src / "a.bmp", 16, 2);
    test::PngSpec png;
    png.width = 16;
    png.height = 2;
    png.bitDepth = 4;
    png.palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // 16 × 2 = 32 pixels, running through the four palette entries in turn, so no index lies
    // outside the palette.
    for (std::uint32_t i = 0; i < png.width * png.height; ++i)
        png.pixels.push_back(i % 4);
    test::WriteFile(src / "b.png", test::BuildPng(png));
    // The same picture under a second stem and a capital extension. The stems have to differ,
    // since two equal ones would be refused as a clash.
    test::WriteFile(src / "C.PNG", test::BuildPng(png));

    const Result r = Korvane({"--all", "-o", out.path(), src.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(out.List(), OutputsOf({"C", "a", "b"}));
    ExpectSameAsAlone(out.path(), src / "b.png", "b");
    ExpectSameAsAlone(out.path(), src / "C.PNG", "C");
}

// What counts is the number of pictures found, not the kind of argument: -n is accepted for a
// folder that yields one picture, while BatchUsage shows it refused for two.
TEST(Batch, AFolderOfOnePictureIsOnePicture)
{
    test::TempDir src;
    test::TempDir out;
    WritePicture(src / "only.bmp", 16, 2);
    const Result r = Korvane({"--flat16", "-o", out.path(), "-n", "NAMED", src.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "変換処理完了\n"); // the one-picture ending
    // No count line either; that summary belongs to runs of several pictures, which in turn leave
    // stdout empty.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(out.List(), (Names{"NAMED.GRP", "NAMED_16.PAL"}));
}

// Two pictures whose outputs would share a name stop the run before
// anything is written.
struct Clash {
    // Becomes the last part of the test's name, so it has to be unique in the suite and made of
    // characters GoogleTest accepts there: letters, digits and underscores.
    const char* name;
    std::vector<std::string> kinds;
    Names files; // written into the source folder
    // Relative to the source folder, in command-line order; a folder or a repeated file is
    // allowed.
    std::vector<std::string> inputs;
    std::string written; // the name both would write
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Clash.
// Without it, a failing case would be printed as raw bytes.
void PrintTo(const Clash& c, std::ostream* os)
{
    *os << c.name;
}

class OutputClash : public testing::TestWithParam<Clash> {};

// Builds the sources of the case, runs its kinds on its inputs and expects exit status 2, a
// message naming the shared output by its full path, and an output folder still empty.
TEST_P(OutputClash, IsAUsageErrorAndWritesNothing)
{
    const Clash& c = GetParam();
    test::TempDir src;
    test::TempDir out;
    // Both folders are made for every case, so a case can put files in either without preparing
    // anything.
    fs::create_directory(src / "a");
    fs::create_directory(src / "b");
    for (const std::string& file : c.files)
        WritePicture(src / file, 16, 2);
    std::vector<std::string> args = c.kinds;
    args.insert(args.end(), {"-o", out.path()});
    for (const std::string& input : c.inputs)
        args.push_back(src / input);

    const Result r = Korvane(args);
    EXPECT_EQ(r.status, 2);
    // rfind with position 0 can match only at the start, so this is a "starts with" test.
    EXPECT_EQ(r.err.rfind("korvane: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("would both write " + out / c.written), std::string::npos) << r.err;
    // The leading line break makes sure that the usage text starts on a line of its own, after the
    // message.
    EXPECT_NE(r.err.find("\nUsage: korvane [KINDS]"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(out.List().empty());
}

// The clash is one of whole output names, whatever leads to it: a file given twice is not quietly
// merged into one, and x.bmp and x.png clash because the extension is dropped from the stem.
INSTANTIATE_TEST_SUITE_P(
    Batch, OutputClash,
    testing::Values(
        Clash{"OneStemFromTwoFolders", {"--rl16"}, {"a/x.bmp", "b/x.bmp"}, {"a", "b"}, "x_16.RL"},
        Clash{"OneFileTwice", {"--flat16"}, {"a/x.bmp"}, {"a/x.bmp", "a/x.bmp"}, "x.GRP"},
        Clash{"FileAndItsFolder", {"--trans-bmp"}, {"a/x.bmp"}, {"a/x.bmp", "a"}, "x_F.bmp"},
        Clash{"SameStemOtherExtension", {"--rl256"}, {"a/x.bmp", "a/x.dib"}, {"a/x.bmp", "a/x.dib"}, "x_256.RL"},
        Clash{"BmpAndPngOfOneNameInAFolder", {"--flat16"}, {"a/x.bmp", "a/x.png"}, {"a"}, "x.GRP"},
        // "x" writes x_16.PAL as its 16-colour palette, "x_16" as its text-plane palette.
        Clash{
            "SuffixOfOneIsTheNameOfAnother", {"--flat16", "--text-rl"}, {"a/x.bmp", "a/x_16.bmp"}, {"a"}, "x_16.PAL"}),
    [](const auto& param) { return std::string(param.param.name); });

// The counterpart of SuffixOfOneIsTheNameOfAnother: x_16.bmp would write x_16.PAL only under
// --text-rl. With --flat16 alone it writes x_16_16.PAL, and x_16.PAL belongs to x.bmp only.
TEST(Batch, NamesThatDifferOnlyInKindsNotAskedForDoNotClash)
{
    test::TempDir src;
    test::TempDir out;
    WritePicture(src / "x.bmp", 16, 2);
    WritePicture(src / "x_16.bmp", 16, 2);
    const Result r = Korvane({"--flat16", "-o", out.path(), src.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(out.List(), (Names{"x.GRP", "x_16.GRP", "x_16.PAL", "x_16_16.PAL"}));
}

// The rule needs both halves: a_F.bmp is "a" plus an output suffix, and a.bmp lies in the same
// folder. Without the skip, converting a folder into itself would take its own results as new
// pictures.
TEST(Batch, FilesNamedLikeAnOutputOfAFolderPictureAreSkippedWithANote)
{
    test::TempDir src;
    test::TempDir out;
    WritePicture(src / "a.bmp", 16, 2);
    WritePicture(src / "a_F.bmp", 16, 2, 1);   // left by an earlier run into this folder
    WritePicture(src / "a_F_a.bmp", 16, 2, 2); // its mask
    WritePicture(src / "b_F.bmp", 16, 2, 3);   // no b.bmp beside it: a picture of its own

    const Result r = Korvane({"--all", "-o", out.path(), src.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    // The notes come in name order before the summary. Skipped files are left out of both numbers,
    // 2 of 2, and do not change the exit status.
    EXPECT_EQ(r.ErrLines(),
              (Names{"korvane: " + src / "a_F.bmp" + ": skipped: named like an output of " + src / "a.bmp",
                     "korvane: " + src / "a_F_a.bmp" + ": skipped: named like an output of " + src / "a.bmp",
                     "korvane: 2 of 2 pictures converted, 0 with a failed kind"}));
    EXPECT_EQ(out.List(), OutputsOf({"a", "b_F"}));

    // Quiet: no note. Named on its own, such a file is converted like any other.
    const Result quiet = Korvane({"--all", "-q", "-o", out.path(), src.path()});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    // A fresh folder, since `out` still holds the files of the runs before and the listing has to
    // show this run's alone.
    test::TempDir explicitOut;
    const Result named = Korvane({"--rl16", "-o", explicitOut.path(), src / "a_F.bmp"});
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(explicitOut.List(), Names{"a_F_16.RL"});
}

// What a run writes and says does not depend on the number of threads.
TEST(Batch, FilesAndReportAreTheSameForOneThreadAndFour)
{
    test::TempDir src;
    for (int i = 0; i < 12; ++i) {
        const std::string name = src / ("p" + std::to_string(i) + ".bmp");
        // True for i = 3 and i = 8, so two of the twelve pictures are 24-bit. The other ten get
        // widths of 16 to 64, all multiples of 16, and heights from 3 to 80.
        if (i % 5 == 3)
            WriteTrueColour(name); // fails the five 8-bit kinds
        else
            WritePicture(name, 16 * (1 + i % 4), 3 + 7 * i, i);
    }
    WritePicture(src / "w.bmp", 24, 4); // a width the text-plane kind refuses

    test::TempDir one;
    test::TempDir four;
    // The two runs also cover both spellings of the option, -j N and --jobs=N.
    const Result r1 = Korvane({"--all", "-j", "1", "-o", one.path(), src.path()});
    const Result r4 = Korvane({"--all", "--jobs=4", "-o", four.path(), src.path()});
    EXPECT_EQ(r1.status, 1);
    EXPECT_EQ(r4.status, 1);
    // Compared whole, so the failure lines must come in the same order however the threads finish.
    // The output folders have different paths, so no line may name one here.
    EXPECT_EQ(r4.err, r1.err);
    // 12 pictures and w.bmp make 13; the two 24-bit ones and w.bmp each have a failed kind, which
    // leaves 10.
    EXPECT_EQ(r1.ErrLines().back(), "korvane: 10 of 13 pictures converted, 3 with a failed kind");
    const Names names = one.List();
    // 90 + 4 + 7 = 101 files. A failed kind does not hold back the picture's other kinds: w.bmp
    // still gives 9 − 2 = 7.
    EXPECT_EQ(names.size(), 10u * 9 + 2 * 2 + 7); // the 24-bit ones give only the pair; w.bmp no .TRL/.PAL
    EXPECT_EQ(four.List(), names);
    for (const std::string& name : names)
        EXPECT_EQ(test::ReadFile(four / name), test::ReadFile(one / name)) << name;
}

// Failure lines name the picture, the kind's option and the message, and
// where the system refused a file, the file and the system's reason.
struct FailureCase {
    const char* name;
    std::vector<std::string> kinds;
    // A plain function pointer, so the lambdas of the cases cannot capture anything; all they need
    // comes in as the two folders. It runs after in.bmp is written and before the program starts.
    void (*prepare)(const test::TempDir& src, const test::TempDir& out); // src/in.bmp is a good picture
    std::string source;                                                  // relative to src
    // The complete stderr in order, except for the closing line of a failed one-picture run, which
    // the test adds itself.
    std::vector<std::string> lines;                                      // "SRC" and "OUT" stand for the two folders
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

// Puts the real folder paths in place of the tokens, which the cases need because the temporary
// folders exist only once a test runs.
std::string Expand(std::string text, const test::TempDir& src, const test::TempDir& out)
{
    for (const auto& [token, path] : {std::pair<std::string, std::string>{"SRC", src.path()}, {"OUT", out.path()}}) {
        // The search goes on behind the inserted path, so that a path containing the token is not
        // replaced again without end. With a src of "/tmp/k", "SRC/gone.bmp" becomes
        // "/tmp/k/gone.bmp" and the search resumes at 6.
        for (std::size_t at = 0; (at = text.find(token, at)) != std::string::npos; at += path.size())
            text.replace(at, token.size(), path);
    }
    return text;
}

class FailureLine : public testing::TestWithParam<FailureCase> {};

TEST_P(FailureLine, SaysWhatToFix)
{
    const FailureCase& c = GetParam();
    test::TempDir src;
    test::TempDir out;
    WritePicture(src / "in.bmp", 16, 2);
    c.prepare(src, out);
    std::vector<std::string> args = c.kinds;
    args.insert(args.end(), {"-o", out.path(), src / c.source});

    const Result r = Korvane(args);
    // A failed conversion gives 1; status 2 is kept for usage errors such as those of OutputClash.
    EXPECT_EQ(r.status, 1);
    Names expected;
    for (const std::string& line : c.lines)
        expected.push_back(Expand(line, src, out));
    expected.push_back("保存処理中にエラーが発生しました");
    // The lists have to be equal, so a case also fails on an additional line, such as a note where
    // none is expected.
    EXPECT_EQ(r.ErrLines(), expected);
}

// Closes the parenthesis that the expected line opens before the file's path. Being a std::string,
// it can be joined to a literal with +.
const std::string kEnoent = ": No such file or directory)";

// Each failed kind gives its own line, so MissingSource expects two, while FolderAtTheTarget
// expects one because --rl16 still succeeds. The part in parentheses appears only where the system
// refused a file; NotABmp can be opened and fails on its contents, so it has none.
INSTANTIATE_TEST_SUITE_P(
    Batch, FailureLine,
    testing::Values(
        FailureCase{"MissingSource",
                    {"--rl256", "--trans-bmp"},
                    [](const test::TempDir&, const test::TempDir&) {},
                    "gone.bmp",
                    {"korvane: SRC/gone.bmp: --rl256: 256色のBMPファイルを指定してください。 (SRC/gone.bmp" + kEnoent,
                     "korvane: SRC/gone.bmp: --trans-bmp: BMPファイルの読み込みでエラーが発生しました。 (SRC/gone.bmp" +
                         kEnoent}},
        FailureCase{"NotABmp",
                    {"--flat256", "--trans-bmp"},
                    [](const test::TempDir& src, const test::TempDir&) {
                        // Two bytes, less than the 14 of a BMP file header, and not its "BM"
                        // signature either.
                        test::WriteFile(src / "text.bmp", {'h', 'i'});
                    },
                    "text.bmp",
                    {"korvane: SRC/text.bmp: --flat256: 256色のBMPファイルを指定してください。",
                     "korvane: SRC/text.bmp: --trans-bmp: BMPファイルの読み込みでエラーが発生しました。"}},
        FailureCase{"TrueColourSource",
                    {"--text-rl"},
                    [](const test::TempDir& src, const test::TempDir&) { WriteTrueColour(src / "rgb.bmp"); },
                    "rgb.bmp",
                    {"korvane: SRC/rgb.bmp: --text-rl: 256色のBMPファイルを指定してください。",
                     "korvane: SRC/rgb.bmp: note: it is not an 8-bit picture; --colors N or --palette FILE reduces its "
                     "colours so that every kind converts it"}},
        FailureCase{"WidthNotAMultipleOf16",
                    {"--text-rl"},
                    [](const test::TempDir& src, const test::TempDir&) { WritePicture(src / "w.bmp", 24, 2); },
                    "w.bmp",
                    {"korvane: SRC/w.bmp: --text-rl: "
                     "横方向のサイズが16pixelの倍数のBMPファイルを指定してください。"}},
        FailureCase{"FolderAtTheTarget",
                    {"--flat16", "--rl16"},
                    [](const test::TempDir&, const test::TempDir& out) { fs::create_directory(out / "in_16.PAL"); },
                    "in.bmp",
                    {"korvane: SRC/in.bmp: --flat16: 16色パレットのファイルを新規作成できませんでした。 "
                     "(OUT/in_16.PAL: Is a directory)"}},
        FailureCase{"MaskTargetIsAFolder",
                    {"--trans-bmp"},
                    [](const test::TempDir&, const test::TempDir& out) { fs::create_directory(out / "in_F_a.bmp"); },
                    "in.bmp",
                    {"korvane: SRC/in.bmp: --trans-bmp: 透過BMPのファイルを新規作成できませんでした。 "
                     "(OUT/in_F_a.bmp: Is a directory)"}},
        FailureCase{"TextPaletteInAMissingFolder",
                    {"--text-rl"},
                    [](const test::TempDir&, const test::TempDir& out) {
                        // The .TRL is written; a dangling link in the place of the .PAL fails it.
                        fs::create_symlink(out / "nowhere/x", out / "in.PAL");
                    },
                    "in.bmp",
                    {"korvane: SRC/in.bmp: --text-rl: テキストパレットのファイルを新規作成できませんでした。 "
                     "(OUT/in.PAL" +
                     kEnoent}}),
    [](const auto& param) { return std::string(param.param.name); });

// The failing picture lies between two good ones in name order, so c_16.RL shows that the run went
// on after the failure.
TEST(Batch, AFailingPictureDoesNotStopTheOthers)
{
    test::TempDir src;
    test::TempDir out;
    WritePicture(src / "a.bmp", 16, 2);
    WriteTrueColour(src / "b.bmp");
    WritePicture(src / "c.bmp", 16, 2, 4);

    const Result r = Korvane({"--rl16", "-o", out.path(), src.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The one failure gives two lines, the message and a note on how to get round it, followed by
    // the summary: 2 of 3 converted.
    EXPECT_EQ(r.ErrLines(), (Names{"korvane: " + src / "b.bmp" + ": --rl16: 256色のBMPファイルを指定してください。",
                                   "korvane: " + src / "b.bmp" +
                                       ": note: it is not an 8-bit picture; --colors N or --palette FILE reduces its "
                                       "colours so that every kind converts it",
                                   "korvane: 2 of 3 pictures converted, 1 with a failed kind"}));
    EXPECT_EQ(out.List(), (Names{"a_16.RL", "c_16.RL"}));

    // Quiet: the failure alone.
    const Result quiet = Korvane({"--rl16", "-q", "-o", out.path(), src.path()});
    EXPECT_EQ(quiet.status, 1);
    // The first line of the louder run is the failure itself. -q drops the note and the summary
    // but neither that line nor exit status 1.
    EXPECT_EQ(quiet.ErrLines(), Names{r.ErrLines().front()});
}

// Without -q such a run ends with a line on stdout, as AFolderOfOnePictureIsOnePicture shows; here
// that goes too, and only the files and the status tell of success.
TEST(Batch, QuietOnePictureSaysNothingOnSuccess)
{
    test::TempDir src;
    test::TempDir out;
    WritePicture(src / "a.bmp", 16, 2);
    const Result r = Korvane({"-q", "--flat256", "-o", out.path(), src / "a.bmp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(out.List(), (Names{"a.GRP", "a_256.PAL"}));
}

// A progress line is drawn in place on a terminal, and never into a file.
TEST(Batch, ProgressOnlyOnATerminal)
{
    test::TempDir src;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        WritePicture(src / name, 16, 2);
    test::TempDir out;
    // The harness gives the program a terminal as stderr.
    const Result shown = Korvane({"--rl16", "-j", "1", "-o", out.path(), src.path()}, {}, test::Stderr::kTerminal);
    EXPECT_EQ(shown.status, 0);
    // The carriage return takes the cursor back to the start of the line, so each count overwrites
    // the one before.
    EXPECT_NE(shown.err.find("\rkorvane: 1 of 3 pictures done"), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("\rkorvane: 3 of 3 pictures done"), std::string::npos) << shown.err;
    // The summary starts on a blanked line.
    const std::string summary = "korvane: 3 of 3 pictures converted, 0 with a failed kind\n";
    // Guards the subtractions below: the sizes are unsigned, so a shorter text would wrap round
    // and substr would throw.
    ASSERT_GE(shown.err.size(), summary.size());
    EXPECT_EQ(shown.err.substr(shown.err.size() - summary.size()), summary);
    // The character just before the summary has to be a carriage return, not the end of a progress
    // line; otherwise the summary would be appended to that line.
    EXPECT_EQ(shown.err[shown.err.size() - summary.size() - 1], '\r');

    const Result quiet = Korvane({"--rl16", "-q", "-o", out.path(), src.path()}, {}, test::Stderr::kTerminal);
    EXPECT_EQ(quiet.err, "");
    const Result file = Korvane({"--rl16", "-o", out.path(), src.path()});
    // Equal to the summary alone, so not one progress byte reached stderr when it was no terminal.
    EXPECT_EQ(file.err, summary);
}

struct Usage {
    const char* name;
    std::vector<std::string> args; // run in a folder holding a.bmp, b.bmp and the folders "one" and "empty"
};

void PrintTo(const Usage& c, std::ostream* os)
{
    *os << c.name;
}

class BatchUsage : public testing::TestWithParam<Usage> {};

// The cases give no -o, so any output would land in the working folder; that is why the listings
// afterwards are of the sources' own folders.
TEST_P(BatchUsage, ExitsTwoAndWritesNothing)
{
    test::TempDir cwd;
    WritePicture(cwd / "a.bmp", 16, 2);
    WritePicture(cwd / "b.bmp", 16, 2);
    fs::create_directory(cwd / "one");
    WritePicture(cwd / "one/c.bmp", 16, 2);
    fs::create_directory(cwd / "empty");
    const Result r = Korvane(GetParam().args, cwd.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("\nUsage: korvane [KINDS]"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ListOf(cwd.path()), (Names{"a.bmp", "b.bmp", "empty", "one"}));
    // Listed separately because ListOf does not look into subfolders.
    EXPECT_EQ(ListOf(cwd / "one"), Names{"c.bmp"});
}

// In NameWithAFolderAndAFile the folder holds just one picture, but a.bmp makes it two, too many
// for -n. JobsTwice repeats the same value in two spellings, and is still refused.
INSTANTIATE_TEST_SUITE_P(Batch, BatchUsage,
                         testing::Values(Usage{"NameWithTwoPictures", {"--flat16", "-n", "X", "a.bmp", "b.bmp"}},
                                         Usage{"NameWithAFolderAndAFile", {"--flat16", "-n", "X", "one", "a.bmp"}},
                                         Usage{"OnlyAnEmptyFolder", {"--flat16", "empty"}},
                                         Usage{"JobsZero", {"--flat16", "-j", "0", "a.bmp"}},
                                         Usage{"JobsNotANumber", {"--flat16", "--jobs=two", "a.bmp"}},
                                         Usage{"JobsWithoutValue", {"--flat16", "a.bmp", "-j"}},
                                         Usage{"JobsTwice", {"--flat16", "-j2", "-j", "2", "a.bmp"}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Batch, AFolderThatCannotBeReadFailsTheRunButNotTheOthers)
{
    test::TempDir src;
    test::TempDir out;
    // The program runs as "nobody" when the tests run as root, whom a mode
    // of 000 does not stop; everything else is open to it.
    ::chmod(src.path().c_str(), 0755);
    ::chmod(out.path().c_str(), 0777);
    WritePicture(src / "a.bmp", 16, 2);
    ::chmod((src / "a.bmp").c_str(), 0644);
    fs::create_directory(src / "locked");
    ::chmod((src / "locked").c_str(), 0);
    // The locked folder comes first, so a.bmp is converted only if the run goes on past it. The
    // folder's mode is restored right after the run, before any check.
    const Result r = test::KorvaneAsNobody({"--rl16", "-o", out.path(), src / "locked", src / "a.bmp"});
    ::chmod((src / "locked").c_str(), 0755);
    EXPECT_EQ(r.status, 1);
    // The closing line is that of a one-picture run: the unreadable folder adds no picture to the
    // count, yet it turns the exit status to 1.
    EXPECT_EQ(r.ErrLines(), (Names{"korvane: " + src / "locked" + ": cannot read the folder (" + src / "locked" +
                                       ": Permission denied)",
                                   "保存処理中にエラーが発生しました"}));
    EXPECT_EQ(out.List(), Names{"a_16.RL"});
}

} // namespace
} // namespace korvane
