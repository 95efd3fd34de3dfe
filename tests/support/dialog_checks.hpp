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
//   t.services, t.dir        the ScriptedServices and the TempDir
//
// Paths in these checks are ASCII, so the system's 8-bit encoding and UTF-8
// spell them alike.

#include "res/dialog_templates.hpp"
#include "support/dialog_cases.hpp"
#include "support/run_program.hpp"
#include "support/scripted_services.hpp"
#include "ui/layout.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace korvane::test {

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
        EXPECT_EQ(t.services.messages, std::vector<std::string>{c.message});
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
    EXPECT_EQ(t.services.filtersAsked[0], (ui::FileFilter{res::texts::kPictureFilter, "*.bmp;*.png"}));
    EXPECT_EQ(t.services.filtersAsked[1], (ui::FileFilter{res::texts::kAllFilesFilter, "*"}));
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
    EXPECT_EQ(t.services.messages, std::vector<std::string>{res::texts::kWidthNot512Or1024});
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

    EXPECT_EQ(t.services.messages, std::vector<std::string>(c.shown.begin(), c.shown.end()));
    EXPECT_TRUE(t.services.AllOwnedBy(t.Owner()));
    EXPECT_EQ(ReadFile(source), picture) << "the picture was written over";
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
