#pragma once
// Checks that every face of the main dialog must pass alike, written once.
// `t` is a face's test fixture, which offers:
//
//   t.BrowseBmp(path)        picks `path` with the BMP browse button
//   t.Click(id)              clicks a button
//   t.Tick(id, ticked)       ticks or unticks a check box
//   t.Choose(id, item)       chooses an item of a drop-down list, as the user does
//   t.SetItemText(id, utf8)  types into an edit
//   t.ItemText(id)           what an edit shows, UTF-8
//   t.WriteBmp(name, spec)   writes a BMP into t.dir; its path
//   t.Request(), t.Image()   the dialog logic's request and held image
//   t.Owner()                the dialog's window as its services see it
//   t.ListItems(id)          the items of a drop-down list, UTF-8
//   t.ListSelection(id)      the item of a drop-down list chosen
//   t.NoteText()             the text under the preview, UTF-8, lines ending in "\n"
//   t.services, t.dir        the ScriptedServices and the TempDir
//
// Paths in these checks are ASCII, so the system's 8-bit encoding and UTF-8
// spell them alike. Texts are expected in the language in use (Shown).

#include "image/bmp32_writer.hpp"
#include "inspect/decode.hpp"
#include "language/language.hpp"
#include "res/dialog_templates.hpp"
#include "support/dialog_cases.hpp"
#include "support/run_program.hpp"
#include "support/scripted_services.hpp"
#include "ui/layout.hpp"
#include "ui/preview.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace korvane::test {

// A text of the dialog as the language in use shows it.
inline std::string Shown(std::string_view text)
{
    return std::string(language::Tr(text));
}

template <typename FaceTest> void ExpectBrowseOutcome(FaceTest& t, const BrowseCase& c)
{
    const bool png = c.written == Written::kPng || c.written == Written::kDamagedPng;
    const std::string path = t.dir / (png ? "picked.png" : "picked.bmp");
    WriteFile(path, BrowseCaseBytes(c));

    t.BrowseBmp(path);

    EXPECT_EQ(t.ItemText(res::kIdBmpPath), path);
    EXPECT_EQ(t.Request().m_strBmpPath, path);
    if (c.message == nullptr) {
        EXPECT_TRUE(t.services.messages.empty()) << t.services.messages.front();
        ASSERT_EQ(t.Image().m_bLoaded, 1);
        EXPECT_EQ(t.Image().GetWidth(), c.spec.width);
        EXPECT_EQ(t.Image().GetHeight(), c.spec.height);
    } else {
        EXPECT_EQ(t.services.messages, std::vector<std::string>{Shown(c.message)});
        EXPECT_EQ(t.Image().m_bLoaded, 0);
    }
    EXPECT_TRUE(t.services.AllOwnedBy(t.Owner()));
}

// A refused pick leaves no image behind, also the one accepted before it.
template <typename FaceTest> void ExpectRefusalDropsTheHeldImage(FaceTest& t)
{
    const std::string good = t.WriteBmp("good.bmp", PlainBmp(512, 8, 8));
    const std::string wide = t.WriteBmp("wide.bmp", PlainBmp(640, 8, 8));
    const std::string text = t.dir / "text.bmp";
    WriteFile(text, {'h', 'e', 'l', 'l', 'o'});
    for (const std::string& refused : {wide, text, t.dir / "absent.bmp"}) {
        t.BrowseBmp(good);
        ASSERT_EQ(t.Image().m_bLoaded, 1);
        t.BrowseBmp(refused);
        EXPECT_EQ(t.Image().m_bLoaded, 0) << refused;
    }
    EXPECT_EQ(t.services.messages, (std::vector<std::string>{res::texts::kWidthNot512Or1024, res::texts::kBmpReadFailed,
                                                             res::texts::kBmpReadFailed}));
}

// Cancelling either picker changes neither the fields nor the image, but the
// controls' contents have been taken into the request first.
template <typename FaceTest> void ExpectCancellingChangesNothingButTakesTheTexts(FaceTest& t)
{
    const std::string good = t.WriteBmp("good.bmp", PlainBmp(1024, 8, 8));
    t.BrowseBmp(good);
    ASSERT_EQ(t.Image().m_bLoaded, 1);

    for (int button : {res::kIdBrowseBmp, res::kIdBrowseFolder}) {
        t.SetItemText(res::kIdOutFolder, "typed/folder");
        t.SetItemText(res::kIdBaseName, "TYPED");
        t.Tick(res::kIdRl256, true);
        t.services.fileAnswer.reset();
        t.services.folderAnswer.reset();
        t.Click(button);

        EXPECT_EQ(t.Image().m_bLoaded, 1);
        EXPECT_EQ(t.Image().GetWidth(), 1024);
        EXPECT_EQ(t.ItemText(res::kIdBmpPath), good);
        EXPECT_EQ(t.ItemText(res::kIdOutFolder), "typed/folder");
        EXPECT_EQ(t.Request().m_strBmpPath, good);
        EXPECT_EQ(t.Request().m_strOutFolder, "typed/folder");
        EXPECT_EQ(t.Request().m_strBaseName, "TYPED");
        EXPECT_TRUE(t.Request().m_bOutRl256);
    }
    EXPECT_EQ(t.services.filePickers, 2);
    EXPECT_EQ(t.services.folderPickers, 1);
    EXPECT_TRUE(t.services.messages.empty());
}

// The file picker opens in the folder the path text names, or in the folder
// of the file it names, and offers BMP and PNG files first, every file second.
template <typename FaceTest> void ExpectFilePickerStartFoldersAndFilters(FaceTest& t)
{
#if defined(_WIN32)
    const std::string nested = t.dir.path() + "\\nested";
    const std::string sep = "\\";
    const std::string root = "C:\\";
#else
    const std::string nested = t.dir / "nested";
    const std::string sep = "/";
    const std::string root = "/";
#endif
    ASSERT_TRUE(std::filesystem::create_directory(nested));
    const std::pair<std::string, std::string> starts[] = {
        {nested + sep + "some.bmp", nested}, // a file: its folder
        {nested, nested},                    // a folder names itself
        {root + "some.bmp", root},           // the root keeps its separator
        {"some.bmp", ""},                    // no folder: where the picker likes
    };
    for (const auto& [text, folder] : starts) {
        t.SetItemText(res::kIdBmpPath, text);
        t.Click(res::kIdBrowseBmp);
        EXPECT_EQ(t.services.fileFolderAsked, folder) << text;
    }
    ASSERT_EQ(t.services.filtersAsked.size(), 2u);
    EXPECT_EQ(t.services.filtersAsked[0], std::pair(Shown(res::texts::kPictureFilter), std::string("*.bmp;*.png")));
    EXPECT_EQ(t.services.filtersAsked[1], std::pair(Shown(res::texts::kAllFilesFilter), std::string("*")));
}

// The folder picker starts at the folder text, and its choice fills it.
template <typename FaceTest> void ExpectFolderPickerStartsAtTheTextAndFillsIt(FaceTest& t)
{
    t.SetItemText(res::kIdOutFolder, "start/here");
    t.services.folderAnswer = t.dir.path();
    t.Click(res::kIdBrowseFolder);

    EXPECT_EQ(t.services.folderAsked, "start/here");
    EXPECT_EQ(t.ItemText(res::kIdOutFolder), t.dir.path());
    EXPECT_EQ(t.Request().m_strOutFolder, t.dir.path());
    EXPECT_TRUE(t.services.messages.empty());
}

// A dropped file is picked as the browse button picks its choice: the typed
// texts taken first, the same checks, the same messages, no picker.
// `drop(path)` drops one file on the dialog.
template <typename FaceTest, typename Drop> void ExpectDroppedFileIsPickedLikeAChoice(FaceTest& t, Drop drop)
{
    const std::string good = t.WriteBmp("good.bmp", PlainBmp(512, 8, 8));
    const std::string wide = t.WriteBmp("wide.bmp", PlainBmp(640, 8, 8));
    t.SetItemText(res::kIdBaseName, "TYPED");

    drop(good);
    EXPECT_EQ(t.Image().m_bLoaded, 1);
    EXPECT_EQ(t.ItemText(res::kIdBmpPath), good);
    EXPECT_EQ(t.Request().m_strBmpPath, good);
    EXPECT_EQ(t.Request().m_strBaseName, "TYPED");

    drop(wide);
    EXPECT_EQ(t.Image().m_bLoaded, 0);
    EXPECT_EQ(t.Request().m_strBmpPath, wide);
    EXPECT_EQ(t.services.messages, std::vector<std::string>{Shown(res::texts::kWidthNot512Or1024)});
    EXPECT_TRUE(t.services.AllOwnedBy(t.Owner()));
    EXPECT_EQ(t.services.filePickers, 0);
}

// The convert button shows each converter's failure, then how the last kind went.
template <typename FaceTest> void ExpectConvertMessages(FaceTest& t, const FinalCase& c)
{
    const std::string source = t.WriteBmp(c.sourceName, FinalCaseSource(c));
    const std::vector<std::uint8_t> picture = ReadFile(source);
    t.SetItemText(res::kIdBmpPath, source);
    t.SetItemText(res::kIdOutFolder, t.dir.path());
    t.SetItemText(res::kIdBaseName, "OUT");
    for (int id : c.boxes)
        t.Tick(id, true);

    t.Click(res::kIdConvert);

    std::vector<std::string> shown;
    for (const std::string_view text : c.shown)
        shown.push_back(Shown(text));
    EXPECT_EQ(t.services.messages, shown);
    EXPECT_TRUE(t.services.AllOwnedBy(t.Owner()));
    EXPECT_EQ(ReadFile(source), picture) << "the picture was written over";
}

// 減色 offers しない, 16色 and 256色, しない chosen; 表示 offers the picture
// and each kind by its label, the picture chosen and nothing said under the
// preview; the choice of a kind says nothing either while no picture is held.
template <typename FaceTest> void ExpectViewChoices(FaceTest& t)
{
    for (const int id : {res::kIdReduction, res::kIdView}) {
        EXPECT_EQ(t.ListItems(id), DropDownItems(id)) << id;
        EXPECT_EQ(t.ListSelection(id), 0) << id;
    }
    EXPECT_EQ(t.NoteText(), "");
    t.Choose(res::kIdView, 3);
    EXPECT_EQ(t.ListSelection(res::kIdView), 3);
    EXPECT_EQ(t.NoteText(), "");
    EXPECT_TRUE(t.services.messages.empty());
}

// The files a kind's item of 表示 stands for, as `korvane --all -n CLI`
// writes them into `folder`, decoded as the target shows them: RGBA,
// alpha 0 on the transparent pair's transparent pixels.
inline RgbaPicture DecodedCommandLineFile(const std::string& folder, int item, int width)
{
    RgbaPicture picture;
    const std::string stem = folder + "/CLI";
    if (item == 6) {
        EXPECT_TRUE(DecodeColourAlphaBmp(ReadFile(stem + "_F.bmp"), picture));
        return picture;
    }
    struct Files {
        PictureFormat kind;
        const char* picture;
        const char* palette; // nullptr: the RL files hold their own
    };
    const Files files[] = {{PictureFormat::kGrp, ".GRP", "_16.PAL"},
                           {PictureFormat::kGrp, ".GRP", "_256.PAL"},
                           {PictureFormat::kRl16, "_16.RL", nullptr},
                           {PictureFormat::kRl256, "_256.RL", nullptr},
                           {PictureFormat::kTrl, ".TRL", ".PAL"}};
    const Files& f = files[item - 1];
    DecodedPicture decoded;
    const DecodeResult result =
        DecodeFile(f.kind, stem + f.picture, width, f.palette != nullptr ? stem + f.palette : "", decoded);
    EXPECT_EQ(result.error, DecodeError::kNone) << f.picture;
    picture.width = decoded.picture.width;
    picture.height = decoded.picture.height;
    for (const std::uint8_t index : decoded.picture.indices) {
        const bmp::RGBQUAD& c = decoded.picture.colours[index];
        picture.pixels.insert(picture.pixels.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue, 0xFF});
    }
    return picture;
}

// The colour a kind's view shows at (x, y) of `decoded` (512 pixels a row)
// before any mark, as 0xFFRRGGBB: its decoded colour, or the checkerboard
// where the transparent pair is transparent; and that colour's mark.
struct ShownColour {
    std::uint32_t plain;
    std::uint32_t mark;
};
inline ShownColour ShownAt(const RgbaPicture& decoded, int x, int y)
{
    const std::uint8_t* e = &decoded.pixels[4 * (static_cast<std::size_t>(y) * 512 + x)];
    ui::Rgba colour{e[0], e[1], e[2], e[3]};
    if (colour.alpha == 0)
        colour = (x / ui::kCheckerSquare + y / ui::kCheckerSquare) % 2 == 0 ? ui::kCheckerLight : ui::kCheckerWhite;
    const auto argb = [](ui::Rgba c) {
        return 0xFF000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
    };
    return {argb(colour), argb(ui::MarkColour(colour))};
}

// Each kind's item of 表示 shows what the command line's files of that kind
// hold, decoded, pixel for pixel at the picture's place: the transparent
// pixels over the checkerboard, and the pixels its warnings name marked
// (each on a hatch diagonal in the colour that stands out, the others in
// their own colour or that one); every other pixel exactly its decoded
// colour. Under the preview, the kind's warnings in Japanese with the
// numbers counted from the picture itself. Nothing is written.
// `shot()` gives a picture of the dialog as a function of client pixels
// (0xAARRGGBB).
template <typename FaceTest, typename Shot> void ExpectKindViewsShowTheCommandLineFiles(FaceTest& t, Shot shot)
{
    const BmpSpec spec = LossyBmp();
    const std::string picture = t.WriteBmp("lossy.bmp", spec);
    const std::string cli = t.dir / "cli";
    ASSERT_TRUE(std::filesystem::create_directory(cli));
    const ProgramRun run = RunProgram({KORVANE_EXE, "--all", "-o", cli, "-n", "CLI", picture});
    ASSERT_EQ(run.status, 0) << run.err;
    t.BrowseBmp(picture);
    ASSERT_EQ(t.Image().m_bLoaded, 1);
    const std::vector<std::string> before = ListFolder(t.dir.path());
    const ui::Rect area = ui::PreviewRect(spec.width, spec.height);
    ASSERT_EQ(area.width, spec.width) << "shown one to one";

    for (int item = 1; item <= 6; ++item) {
        SCOPED_TRACE(kViewItems[static_cast<std::size_t>(item)]);
        t.Choose(res::kIdView, item);
        const RgbaPicture expected = DecodedCommandLineFile(cli, item, spec.width);
        ASSERT_EQ(expected.width, spec.width);
        ASSERT_EQ(expected.height, spec.height);
        const auto pixel = shot();
        int wrong = 0;
        int marked = 0;
        for (int y = 0; y < area.height && wrong < 10; ++y) {
            for (int x = 0; x < area.width && wrong < 10; ++x) {
                const ShownColour shown = ShownAt(expected, x, y);
                const std::uint32_t seen = pixel(area.x + x, area.y + y);
                const bool named = LossyNames(item, spec.pixels[static_cast<std::size_t>(y) * 512 + x]);
                bool right = seen == shown.plain;
                if (named) {
                    right = (x + y) % 4 == 0 ? seen == shown.mark : right || seen == shown.mark;
                    marked += seen == shown.mark;
                }
                if (!right) {
                    ++wrong;
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") shows " << std::hex << seen << ", not "
                                  << shown.plain << (named ? " or its mark" : "");
                }
            }
        }
        if (item != 6) {
            EXPECT_GT(marked, 0) << "the named pixels are marked";
        }
    }

    // The notes of the last kind chosen and of each other kind: their counts
    // from the picture (rows 16-31 hold 16 to 47, rows 32-47 100 and 245).
    const std::string perKind[] = {
        "インデックスが16以上の画素が" + std::to_string(512 * 32) + "個あります（最初は x 0, y 16）",
        "パレットの20と21番",
        "インデックスが16以上の画素が" + std::to_string(512 * 32) + "個あります（最初は x 0, y 16）",
        "パレットの20と21番",
        "インデックスが240以上の画素が" + std::to_string(256 * 16) + "個あります（最初は x 256, y 32）",
    };
    for (int item = 1; item <= 5; ++item) {
        t.Choose(res::kIdView, item);
        EXPECT_NE(t.NoteText().find(perKind[item - 1]), std::string::npos) << item << ": " << t.NoteText();
    }
    t.Choose(res::kIdView, 5);
    EXPECT_NE(
        t.NoteText().find("インデックスが48以上の画素が" + std::to_string(256 * 16) + "個あります（最初は x 0, y 32）"),
        std::string::npos)
        << t.NoteText();
    t.Choose(res::kIdView, 6);
    EXPECT_EQ(t.NoteText(), res::texts::kNoWarnings);

    // Back to the picture itself: its own colours, nothing marked, nothing said.
    t.Choose(res::kIdView, 0);
    EXPECT_EQ(t.NoteText(), "");
    const auto pixel = shot();
    const Rgb& entry20 = spec.palette[20];
    EXPECT_EQ(pixel(area.x + 4 * 16, area.y + 20),
              0xFF000000u | (std::uint32_t{entry20.red} << 16) | (std::uint32_t{entry20.green} << 8) | entry20.blue);
    EXPECT_EQ(ListFolder(t.dir.path()), before) << "nothing is written before the convert button";
    EXPECT_TRUE(t.services.messages.empty());
}

// With 減色 each kind's view is of the reduced picture, the one the convert
// button converts: pixel for pixel what `korvane --all --colors 256` writes
// of it, decoded (the transparent pair's index 0 over the checkerboard), the
// marked pixels in the colour that stands out and only in the 16-colour
// kinds, whose notes count the pixels the ".GRP" holds indices of 16 or
// more for. しない then drops the picture, and the view says nothing.
template <typename FaceTest, typename Shot> void ExpectKindViewsShowTheReducedPicture(FaceTest& t, Shot shot)
{
    const BmpSpec spec = ReducibleBmp();
    const std::string picture = t.WriteBmp("colour.bmp", spec);
    const std::string cli = t.dir / "cli";
    ASSERT_TRUE(std::filesystem::create_directory(cli));
    const ProgramRun run = RunProgram({KORVANE_EXE, "--all", "--colors", "256", "-q", "-o", cli, "-n", "CLI", picture});
    ASSERT_EQ(run.status, 0) << run.err;
    t.Choose(res::kIdReduction, 2); // 256色
    t.Choose(res::kIdView, 3);      // 16色RL, before the picture: it follows the picture
    t.BrowseBmp(picture);
    ASSERT_EQ(t.Image().m_bLoaded, 1);
    EXPECT_TRUE(t.services.messages.empty());

    // The ".GRP" holds 0x00 and the index of each pixel.
    const std::vector<std::uint8_t> grp = ReadFile(cli + "/CLI.GRP");
    ASSERT_EQ(grp.size(), 2u * 512u * 32u);
    std::size_t pastFifteen = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < grp.size() / 2; ++i) {
        if (grp[2 * i + 1] >= 16 && pastFifteen++ == 0)
            first = i;
    }
    ASSERT_GT(pastFifteen, 0u);
    const std::string counted = "インデックスが16以上の画素が" + std::to_string(pastFifteen) + "個あります（最初は x " +
                                std::to_string(first % 512) + ", y " + std::to_string(first / 512) + "）";

    const ui::Rect area = ui::PreviewRect(spec.width, spec.height);
    for (int item = 1; item <= 6; ++item) {
        SCOPED_TRACE(kViewItems[static_cast<std::size_t>(item)]);
        t.Choose(res::kIdView, item);
        const bool sixteen = item == 1 || item == 3;
        if (sixteen) {
            EXPECT_NE(t.NoteText().find(counted), std::string::npos) << t.NoteText();
        } else {
            EXPECT_EQ(t.NoteText(), res::texts::kNoWarnings);
        }
        const RgbaPicture expected = DecodedCommandLineFile(cli, item, spec.width);
        ASSERT_EQ(expected.height, spec.height);
        const auto pixel = shot();
        int wrong = 0;
        int marked = 0;
        for (int y = 0; y < area.height && wrong < 10; ++y) {
            for (int x = 0; x < area.width && wrong < 10; ++x) {
                const ShownColour shown = ShownAt(expected, x, y);
                const std::uint32_t seen = pixel(area.x + x, area.y + y);
                const bool mark = seen == shown.mark && seen != shown.plain;
                marked += mark;
                if (seen != shown.plain && !(sixteen && mark)) {
                    ++wrong;
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") shows " << std::hex << seen << ", not "
                                  << shown.plain;
                }
            }
        }
        if (sixteen) {
            EXPECT_GT(marked, 0) << "the pixels of index 16 or more are marked";
        }
    }

    // しない no longer takes the picture: nothing shown, nothing said.
    t.Choose(res::kIdReduction, 0);
    EXPECT_EQ(t.Image().m_bLoaded, 0);
    EXPECT_EQ(t.NoteText(), "");
    EXPECT_EQ(t.services.messages, std::vector<std::string>{res::texts::kNot256Colours});
}

// The kind chosen stays chosen: a new picture shows as that kind, a refused
// one leaves nothing shown or said.
template <typename FaceTest> void ExpectTheChosenKindFollowsThePicture(FaceTest& t)
{
    t.Choose(res::kIdView, 3); // 16色RL
    const std::string plain = t.WriteBmp("plain.bmp", QuadrantBmp(512, 512));
    t.BrowseBmp(plain);
    EXPECT_EQ(t.ListSelection(res::kIdView), 3);
    EXPECT_EQ(t.NoteText(), res::texts::kNoWarnings);
    t.BrowseBmp(t.WriteBmp("lossy.bmp", LossyBmp()));
    EXPECT_NE(t.NoteText().find("インデックスが16以上"), std::string::npos) << t.NoteText();
    t.BrowseBmp(t.WriteBmp("wide.bmp", PlainBmp(640, 8, 8)));
    EXPECT_EQ(t.NoteText(), "");
    EXPECT_EQ(t.services.messages, std::vector<std::string>{res::texts::kWidthNot512Or1024});
}

// The 減色 drop-down: しない keeps the browse button to 8-bit pictures; 16色
// and 256色 take any picture the loader reads, still 512 or 1024 pixels wide,
// and ask the request for that many colours. Changing it takes the held
// picture again under the new choice.
template <typename FaceTest> void ExpectReductionTakesAnyPicture(FaceTest& t)
{
    const std::string colour = t.WriteBmp("colour.bmp", PlainBmp(512, 4, 24));
    const std::string fourBit = t.WriteBmp("four.bmp", PlainBmp(1024, 4, 4));
    const std::string wide = t.WriteBmp("wide.bmp", PlainBmp(640, 4, 24));
    const std::string png = t.dir / "alpha.png";
    WriteFile(png, SpritePng(512, 8));
    EXPECT_EQ(t.Request().reduction.colours, 0) << "しない is the first choice";

    t.Choose(res::kIdReduction, 1);
    EXPECT_EQ(t.Request().reduction.colours, 16);
    for (const std::string& picture : {colour, fourBit, png}) {
        t.BrowseBmp(picture);
        EXPECT_EQ(t.Image().m_bLoaded, 1) << picture;
    }
    EXPECT_TRUE(t.services.messages.empty());
    t.BrowseBmp(wide);
    EXPECT_EQ(t.Image().m_bLoaded, 0);
    EXPECT_EQ(t.services.messages, std::vector<std::string>{res::texts::kWidthNot512Or1024});

    t.BrowseBmp(colour);
    t.Choose(res::kIdReduction, 2);
    EXPECT_EQ(t.Request().reduction.colours, 256);
    EXPECT_EQ(t.Image().m_bLoaded, 1);
    t.Choose(res::kIdReduction, 0);
    EXPECT_EQ(t.Request().reduction.colours, 0);
    EXPECT_EQ(t.Image().m_bLoaded, 0) << "しない no longer takes a 24-bit picture";
    EXPECT_EQ(t.services.messages,
              (std::vector<std::string>{res::texts::kWidthNot512Or1024, res::texts::kNot256Colours}));
    t.BrowseBmp(colour);
    EXPECT_EQ(t.Image().m_bLoaded, 0);
    EXPECT_TRUE(t.services.AllOwnedBy(t.Owner()));
}

// With 16色 the convert button converts a true-colour picture with alpha as
// `korvane --all --colors 16` does, byte for byte.
template <typename FaceTest> void ExpectConvertReducesAsTheCommandLine(FaceTest& t)
{
    const std::string source = t.dir / "sprite.png";
    WriteFile(source, SpritePng(512, 16));
    const std::string gui = t.dir / "gui";
    const std::string cli = t.dir / "cli";
    ASSERT_TRUE(std::filesystem::create_directory(gui));
    ASSERT_TRUE(std::filesystem::create_directory(cli));

    t.Choose(res::kIdReduction, 1);
    t.BrowseBmp(source);
    ASSERT_EQ(t.Image().m_bLoaded, 1);
    t.SetItemText(res::kIdOutFolder, gui);
    t.SetItemText(res::kIdBaseName, "SAMPLE");
    for (int id : kKindBoxes)
        t.Tick(id, true);
    t.Click(res::kIdConvert);
    EXPECT_EQ(t.services.messages, std::vector<std::string>{std::string(messages::kConvertDone)});

    const ProgramRun run =
        RunProgram({KORVANE_EXE, "--all", "--colors", "16", "-q", "-o", cli, "-n", "SAMPLE", source});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ListFolder(gui), kAllKindsFiles);
    for (const std::string& name : kAllKindsFiles) {
        const std::vector<std::uint8_t> ours = ReadFile(gui + "/" + name);
        EXPECT_FALSE(ours.empty()) << name;
        EXPECT_EQ(ours, ReadFile(cli + "/" + name)) << name;
    }
}

// A picture of the dialog after the quadrant picture was accepted shows it
// in `drawn`, filling it to every edge, and changes nothing in the column right
// of it and the row below it. `shot(x, y)` and `before(x, y)` give the
// pixels (0xFFRRGGBB) after and before the pick; `colours` are the
// quadrants' colours as shown.
template <typename After, typename Before>
void ExpectQuadrantsFill(const ui::Rect& drawn, After shot, Before before,
                         const std::uint32_t (&colours)[4] = kQuadrantColours)
{
    const int right = drawn.Right() - 1;
    const int bottom = drawn.Bottom() - 1;
    // Each corner pixel shows its quadrant, so the picture fills the whole
    // rectangle; the quadrants' middles show their colours too.
    EXPECT_EQ(shot(drawn.x, drawn.y), colours[0]);
    EXPECT_EQ(shot(right, drawn.y), colours[1]);
    EXPECT_EQ(shot(drawn.x, bottom), colours[2]);
    EXPECT_EQ(shot(right, bottom), colours[3]);
    for (int q = 0; q < 4; ++q) {
        const int x = drawn.x + (q % 2 == 0 ? drawn.width / 4 : 3 * drawn.width / 4);
        const int y = drawn.y + (q < 2 ? drawn.height / 4 : 3 * drawn.height / 4);
        EXPECT_EQ(shot(x, y), colours[q]) << "quadrant " << q;
    }
    int touched = 0;
    for (int y = drawn.y; y <= drawn.Bottom(); ++y)
        touched += shot(drawn.Right(), y) != before(drawn.Right(), y);
    for (int x = drawn.x; x <= drawn.Right(); ++x)
        touched += shot(x, drawn.Bottom()) != before(x, drawn.Bottom());
    EXPECT_EQ(touched, 0);
}

// Whether every seventh pixel of `area` is the same in both pictures.
template <typename After, typename Before> bool SameIn(const ui::Rect& area, After shot, Before before)
{
    for (int y = area.y; y < area.Bottom(); y += 7) {
        for (int x = area.x; x < area.Right(); x += 7) {
            if (shot(x, y) != before(x, y))
                return false;
        }
    }
    return true;
}

} // namespace korvane::test
