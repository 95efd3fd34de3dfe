// korvane --watch, run as a separate process on Linux and (as korvane.exe)
// under Wine: pictures saved in place and by rename, pictures added (written,
// linked in, written by korvane reduce), broken and mended, the run's own
// files in the watched folder, the --palette file (saved anew, and never an
// output), a watched folder deleted and made again, and the end by Ctrl-C
// (SIGINT; Ctrl-Break on Windows), with nothing half-written.

#include "platform/path_text.hpp"
#include "support/background_program.hpp"
#include "support/bmp_builder.hpp"
#include "support/held_calls.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace korvane {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

const std::string kWatching = "; Ctrl-C ends the watch\n";
const std::string kEnded = "korvane: the watch has ended\n";

std::string Joined(const std::string& folder, const std::string& name)
{
    return folder + platform::kPathSeparator + name;
}

// An 8-bit picture of `width` × `height` whose pixels start at index
// `first`, counted modulo 16.
Bytes Picture(int first, int width = 16, int height = 4)
{
    test::BmpSpec spec;
    spec.width = width;
    spec.height = height;
    // Greys 8 levels apart and indices below 16, so that no kind warns of
    // the picture and every line on stderr is a failure's.
    for (int i = 0; i < 256; ++i) {
        const auto grey = static_cast<std::uint8_t>(8 * (i % 32));
        spec.palette.push_back({grey, grey, grey, 0});
    }
    for (int i = 0; i < width * height; ++i)
        spec.pixels.push_back(static_cast<std::uint32_t>((first + i) % 16));
    return test::BuildBmp(spec);
}

// The files `kinds` write for `picture` under the main name `name`, as a
// plain run writes them.
std::vector<Bytes> Reference(const Bytes& picture, const std::vector<std::string>& kinds, const Names& files)
{
    test::TempDir dir;
    test::WriteFile(dir / "in.bmp", picture);
    std::vector<std::string> args = {KORVANE_EXE};
    args.insert(args.end(), kinds.begin(), kinds.end());
    for (const std::string arg : {"-q", "-n", "PIC", "-o"})
        args.push_back(arg);
    args.push_back(dir.path());
    args.push_back(dir / "in.bmp");
    EXPECT_EQ(test::RunProgram(args).status, 0);
    std::vector<Bytes> bytes;
    for (const std::string& file : files)
        bytes.push_back(test::ReadFile(dir / ("PIC" + file)));
    return bytes;
}

// Saved as editors save: in place (truncated and written), or written under
// another name and renamed over the picture.
void SaveInPlace(const std::string& path, const Bytes& bytes)
{
    test::WriteFile(path, bytes);
}

void SaveByRename(const std::string& path, const std::string& temporary, const Bytes& bytes)
{
    test::WriteFile(temporary, bytes);
    fs::rename(temporary, path);
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

const auto jasc = [](const std::string& colours) {
    const std::string text = "JASC-PAL\r\n0100\r\n2\r\n" + colours;
    return Bytes(text.begin(), text.end());
};

// Files whose names the output files' temporaries take.
Names Temporaries(const std::string& folder)
{
    Names found;
    for (const std::string& name : test::ListFolder(folder)) {
        if (name.rfind(".korvane-", 0) == 0)
            found.push_back(name);
    }
    return found;
}

class Watch : public testing::Test {
protected:
    Watch() { fs::create_directories(art_); }

    std::vector<std::string> Args(std::vector<std::string> options) const
    {
        options.insert(options.begin(), KORVANE_EXE);
        return options;
    }

    // Ends the watch as a user does; false (and the program ended the hard
    // way) where Ctrl-Break cannot be sent.
    static bool Interrupted(test::BackgroundProgram& watch)
    {
        if (!watch.Interrupt())
            return false;
        EXPECT_EQ(watch.Wait(), 0) << watch.Err();
        EXPECT_TRUE(watch.WaitForErr(kEnded)) << watch.Err();
        return true;
    }

    test::TempDir dir_;
    const std::string art_ = dir_ / "art";
    const std::string out_ = dir_ / "out";
};

TEST_F(Watch, ConvertsWhatIsSavedAddedAndMendedUntilInterrupted)
{
    const std::vector<std::string> kinds = {"--rl16"};
    test::WriteFile(art_ + "/a.bmp", Picture(0));
    test::WriteFile(art_ + "/b.bmp", Picture(1));
    fs::create_directory(dir_ / "single");
    test::WriteFile(dir_ / "single/s.bmp", Picture(2));

    test::BackgroundProgram watch(Args({"--watch", "--rl16", "-o", out_, art_, dir_ / "single/s.bmp"}));
    ASSERT_TRUE(watch.Started());
    ASSERT_TRUE(watch.WaitForErr(kWatching)) << watch.Err();
    EXPECT_NE(watch.Err().find("korvane: watching 3 pictures in 2 folders"), std::string::npos) << watch.Err();
    EXPECT_EQ(test::ListFolder(out_), (Names{"a_16.RL", "b_16.RL", "s_16.RL"}));

    std::string said;
    const auto converted = [&](const std::string& path) {
        said += path + ": converted\n";
        return watch.WaitForOut(said)
                   ? testing::AssertionSuccess()
                   : testing::AssertionFailure() << "stdout: " << watch.Out() << "\nstderr: " << watch.Err();
    };

    SaveInPlace(art_ + "/a.bmp", Picture(10));
    ASSERT_TRUE(converted(Joined(art_, "a.bmp")));
    EXPECT_EQ(test::ReadFile(out_ + "/a_16.RL"), Reference(Picture(10), kinds, {"_16.RL"})[0]);

    SaveByRename(art_ + "/b.bmp", art_ + "/.b.bmp.saving", Picture(11));
    ASSERT_TRUE(converted(Joined(art_, "b.bmp")));
    EXPECT_EQ(test::ReadFile(out_ + "/b_16.RL"), Reference(Picture(11), kinds, {"_16.RL"})[0]);

    // Added: written beside the folder and moved in, or written in it.
    SaveByRename(art_ + "/c.bmp", dir_ / "c.saving", Picture(12));
    ASSERT_TRUE(converted(Joined(art_, "c.bmp")));
    test::WriteFile(art_ + "/d.bmp", Picture(13));
    ASSERT_TRUE(converted(Joined(art_, "d.bmp")));
    EXPECT_EQ(test::ReadFile(out_ + "/d_16.RL"), Reference(Picture(13), kinds, {"_16.RL"})[0]);

    // Broken: its failure line, and the watch goes on; mended: converted.
    SaveInPlace(art_ + "/a.bmp", {'B', 'M', '?'});
    ASSERT_TRUE(watch.WaitForErr("korvane: " + Joined(art_, "a.bmp") + ": --rl16: ")) << watch.Err();
    SaveInPlace(art_ + "/a.bmp", Picture(14));
    ASSERT_TRUE(converted(Joined(art_, "a.bmp")));
    EXPECT_EQ(test::ReadFile(out_ + "/a_16.RL"), Reference(Picture(14), kinds, {"_16.RL"})[0]);

    // A file INPUT is watched by its name, and named as it was given.
    SaveInPlace(dir_ / "single/s.bmp", Picture(15));
    ASSERT_TRUE(converted(dir_ / "single/s.bmp"));

    if (!Interrupted(watch))
        GTEST_SKIP() << "Ctrl-Break cannot be sent (" << watch.InterruptError() << "); the rest was checked";
    // Each save converted once, nothing else.
    EXPECT_EQ(watch.Out(), said);
    EXPECT_EQ(test::ListFolder(out_), (Names{"a_16.RL", "b_16.RL", "c_16.RL", "d_16.RL", "s_16.RL"}));
    EXPECT_TRUE(Temporaries(out_).empty());
}

// The --palette file saved anew: every picture is converted again with its
// new colours; a broken one is reported and the last good colours stay.
TEST_F(Watch, ConvertsEveryPictureAgainWhenThePaletteIsSaved)
{
    const std::string palette = dir_ / "game.pal";
    test::WriteFile(palette, jasc("0 0 0\r\n255 255 255\r\n"));
    test::WriteFile(art_ + "/a.bmp", Picture(0));
    const std::vector<std::string> kinds = {"--flat256", "--palette", palette};
    const Names files = {".GRP", "_256.PAL"};

    test::BackgroundProgram watch(
        Args({"--watch", "--flat256", "--palette", palette, "-n", "PIC", "-o", out_, Joined(art_, "a.bmp")}));
    ASSERT_TRUE(watch.Started());
    ASSERT_TRUE(watch.WaitForErr(kWatching)) << watch.Err();
    EXPECT_NE(watch.Err().find("korvane: watching 1 picture in 2 folders"), std::string::npos) << watch.Err();
    const std::vector<Bytes> before = Reference(Picture(0), kinds, files);

    SaveByRename(palette, dir_ / "game.pal.saving", jasc("255 0 0\r\n0 0 255\r\n"));
    ASSERT_TRUE(watch.WaitForOut(Joined(art_, "a.bmp") + ": converted\n")) << watch.Err();
    const std::vector<Bytes> after = Reference(Picture(0), kinds, files);
    EXPECT_NE(after, before);
    EXPECT_EQ((std::vector<Bytes>{test::ReadFile(out_ + "/PIC.GRP"), test::ReadFile(out_ + "/PIC_256.PAL")}), after);

    SaveInPlace(palette, {'J', 'A', 'S', 'C'});
    ASSERT_TRUE(watch.WaitForErr("korvane: " + palette + ": --palette: ")) << watch.Err();
    EXPECT_EQ(test::ReadFile(out_ + "/PIC_256.PAL"), after[1]);

    if (!Interrupted(watch))
        GTEST_SKIP() << "Ctrl-Break cannot be sent (" << watch.InterruptError() << "); the rest was checked";
    // The first run's line, then one conversion: the broken palette made none.
    const std::string line = Joined(art_, "a.bmp") + ": converted\n";
    EXPECT_EQ(watch.Out().find(line), watch.Out().size() - line.size()) << watch.Out();
}

// The --keep-palette file saved anew: its new colours keep their indices in
// every picture converted again; a broken one is reported and the last good
// colours stay.
TEST_F(Watch, ConvertsEveryPictureAgainWhenTheKeptPaletteIsSaved)
{
    const std::string palette = dir_ / "kept.hex";
    const auto hex = [](const std::string& text) { return Bytes(text.begin(), text.end()); };
    test::WriteFile(palette, hex("000000\nffffff\n"));
    test::WriteFile(art_ + "/a.bmp", Picture(0));
    const std::vector<std::string> kinds = {"--flat256", "--colors", "20", "--keep-palette", palette};
    const Names files = {".GRP", "_256.PAL"};

    test::BackgroundProgram watch(Args({"--watch", "--flat256", "--colors", "20", "--keep-palette", palette, "-n",
                                        "PIC", "-o", out_, Joined(art_, "a.bmp")}));
    ASSERT_TRUE(watch.Started());
    ASSERT_TRUE(watch.WaitForErr(kWatching)) << watch.Err();
    const std::vector<Bytes> before = Reference(Picture(0), kinds, files);
    EXPECT_EQ((std::vector<Bytes>{test::ReadFile(out_ + "/PIC.GRP"), test::ReadFile(out_ + "/PIC_256.PAL")}), before);

    SaveByRename(palette, dir_ / "kept.hex.saving", hex("ff0000\n0000ff\n00ff00\n"));
    ASSERT_TRUE(watch.WaitForOut(Joined(art_, "a.bmp") + ": converted\n")) << watch.Err();
    const std::vector<Bytes> after = Reference(Picture(0), kinds, files);
    EXPECT_NE(after, before);
    EXPECT_EQ((std::vector<Bytes>{test::ReadFile(out_ + "/PIC.GRP"), test::ReadFile(out_ + "/PIC_256.PAL")}), after);
    // The kept colours lead the palette: red, blue, green as words.
    ASSERT_GE(after[1].size(), 6u);
    EXPECT_EQ(Bytes(after[1].begin(), after[1].begin() + 6), (Bytes{0x07, 0xC0, 0x00, 0x3E, 0xF8, 0x00}));

    SaveInPlace(palette, hex("ff0000\nnot a colour\n"));
    ASSERT_TRUE(watch.WaitForErr("korvane: " + palette + ": --keep-palette: line 2: ")) << watch.Err();
    EXPECT_EQ(test::ReadFile(out_ + "/PIC_256.PAL"), after[1]);

    if (!Interrupted(watch))
        GTEST_SKIP() << "Ctrl-Break cannot be sent (" << watch.InterruptError() << "); the rest was checked";
    const std::string line = Joined(art_, "a.bmp") + ": converted\n";
    EXPECT_EQ(watch.Out().find(line), watch.Out().size() - line.size()) << watch.Out();
}

// The output folder is the watched folder: the files the run writes there,
// a transparent pair ending in .bmp among them, and its depfile, are never
// taken for pictures, so one save is one conversion.
TEST_F(Watch, NeverTakesItsOwnFilesForPictures)
{
    test::WriteFile(art_ + "/a.bmp", Picture(0));
    test::WriteFile(art_ + "/b.bmp", Picture(1));
    const std::string depfile = art_ + "/deps.bmp";
    test::BackgroundProgram watch(Args({"--watch", "--trans-bmp", "--rl16", "-o", art_, "--depfile", depfile, art_}));
    ASSERT_TRUE(watch.Started());
    ASSERT_TRUE(watch.WaitForErr(kWatching)) << watch.Err();

    SaveInPlace(art_ + "/a.bmp", Picture(20));
    ASSERT_TRUE(watch.WaitForOut(Joined(art_, "a.bmp") + ": converted\n")) << watch.Err();
    // Whatever the run's own files set off would come before the next save's line.
    SaveInPlace(art_ + "/b.bmp", Picture(21));
    ASSERT_TRUE(watch.WaitForOut(Joined(art_, "b.bmp") + ": converted\n")) << watch.Err();

    const bool interrupted = Interrupted(watch);
    EXPECT_EQ(watch.Out(), Joined(art_, "a.bmp") + ": converted\n" + Joined(art_, "b.bmp") + ": converted\n");
    EXPECT_EQ(watch.Err().find(": --"), std::string::npos) << watch.Err();
    EXPECT_EQ(test::ListFolder(art_), (Names{"a.bmp", "a_16.RL", "a_F.bmp", "a_F_a.bmp", "b.bmp", "b_16.RL", "b_F.bmp",
                                             "b_F_a.bmp", "deps.bmp"}));
    const Bytes rules = test::ReadFile(depfile);
    const std::string text(rules.begin(), rules.end());
    EXPECT_EQ(text, Joined(art_, "a_16.RL") + " " + Joined(art_, "a_F.bmp") + " " + Joined(art_, "a_F_a.bmp") + ": " +
                        Joined(art_, "a.bmp") + "\n" + Joined(art_, "b_16.RL") + " " + Joined(art_, "b_F.bmp") + " " +
                        Joined(art_, "b_F_a.bmp") + ": " + Joined(art_, "b.bmp") + "\n");
    if (!interrupted)
        GTEST_SKIP() << "Ctrl-Break cannot be sent (" << watch.InterruptError() << "); the rest was checked";
}

// Ctrl-C while a large picture is converted (or just before): the watch ends
// with exit status 0 once the picture is done, its files all old or all new,
// and no temporary file left.
TEST_F(Watch, AnInterruptFinishesThePictureFirst)
{
    const std::vector<std::string> kinds = {"--all"};
    const Names files = {".GRP", "_16.PAL", "_256.PAL", "_16.RL", "_256.RL", ".TRL", ".PAL", "_F.bmp", "_F_a.bmp"};
    const Bytes before = Picture(0, 1024, 1024);
    const Bytes after = Picture(100, 1024, 1024);
    test::WriteFile(art_ + "/big.bmp", before);
    test::BackgroundProgram watch(Args({"--watch", "--all", "-n", "PIC", "-o", out_, art_ + "/big.bmp"}));
    ASSERT_TRUE(watch.Started());
    ASSERT_TRUE(watch.WaitForErr(kWatching)) << watch.Err();

    SaveInPlace(art_ + "/big.bmp", after);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!Interrupted(watch))
        GTEST_SKIP() << "Ctrl-Break cannot be sent (" << watch.InterruptError() << ")";

    std::vector<Bytes> written;
    for (const std::string& file : files)
        written.push_back(test::ReadFile(out_ + "/PIC" + file));
    const bool converted = watch.Out().find("converted") != std::string::npos;
    EXPECT_EQ(written, Reference(converted ? after : before, kinds, files)) << (converted ? "new" : "old");
    EXPECT_TRUE(Temporaries(out_).empty());
    EXPECT_EQ(test::ListFolder(out_).size(), files.size());
}

// The palette file a run writes, given back as --palette (the loop of an
// artist who keeps the game's palette beside the pictures): it is an input,
// so the kind that would replace it fails, once, and nothing loops. In a few
// quiet seconds no picture is converted, and the file keeps every byte.
TEST_F(Watch, ItsOwnPaletteFileIsAnInputAndNothingLoops)
{
    test::WriteFile(art_ + "/p.bmp", Picture(0));
    const std::string palette = Joined(out_, "t_256.PAL");
    ASSERT_EQ(test::RunProgram(Args({"--flat256", "--colors", "256", "-o", out_, "-n", "t", art_ + "/p.bmp"})).status,
              0);
    const Bytes before = test::ReadFile(palette);

    test::BackgroundProgram watch(
        Args({"--watch", "--flat256", "--palette", palette, "-o", out_, "-n", "t", Joined(art_, "p.bmp")}));
    ASSERT_TRUE(watch.Started());
    ASSERT_TRUE(watch.WaitForErr(kWatching)) << watch.Err();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(Count(watch.Out(), ": converted\n"), 0u) << watch.Out();
    EXPECT_EQ(Count(watch.Err(), "(" + palette + ": is an input of this run)\n"), 1u) << watch.Err();
    EXPECT_EQ(test::ReadFile(palette), before);
    if (!Interrupted(watch))
        GTEST_SKIP() << "Ctrl-Break cannot be sent (" << watch.InterruptError() << "); the rest was checked";
}

// A picture that appears by a link is converted like one written: korvane
// reduce writing into the watched folder (its file made unnamed and linked
// in), a hard link made by `ln`; a save by rename is still seen.
TEST_F(Watch, APictureThatAppearsByALinkIsConverted)
{
    const std::vector<std::string> kinds = {"--rl16"};
    test::WriteFile(art_ + "/a.bmp", Picture(0));
    test::WriteFile(dir_ / "photo.bmp", Picture(7));
    test::WriteFile(dir_ / "linked.bmp", Picture(8));
    test::BackgroundProgram watch(Args({"--watch", "--rl16", "-o", out_, art_}));
    ASSERT_TRUE(watch.Started());
    ASSERT_TRUE(watch.WaitForErr(kWatching)) << watch.Err();

    const test::ProgramRun reduce = test::RunProgram(Args({"reduce", "--bmp", "-o", art_, dir_ / "photo.bmp"}));
    ASSERT_EQ(reduce.status, 0) << reduce.err;
    ASSERT_TRUE(watch.WaitForOut(Joined(art_, "photo.bmp") + ": converted\n")) << watch.Err();
    EXPECT_EQ(test::ReadFile(out_ + "/photo_16.RL"), Reference(Picture(7), kinds, {"_16.RL"})[0]);

#if defined(_WIN32)
    fs::create_hard_link(dir_ / "linked.bmp", art_ + "/linked.bmp");
#else
    ASSERT_EQ(test::RunProgram({"/bin/ln", dir_ / "linked.bmp", art_ + "/linked.bmp"}).status, 0);
#endif
    ASSERT_TRUE(watch.WaitForOut(Joined(art_, "linked.bmp") + ": converted\n")) << watch.Err();
    EXPECT_EQ(test::ReadFile(out_ + "/linked_16.RL"), Reference(Picture(8), kinds, {"_16.RL"})[0]);

    SaveByRename(art_ + "/a.bmp", art_ + "/.a.bmp.saving", Picture(9));
    ASSERT_TRUE(watch.WaitForOut(Joined(art_, "a.bmp") + ": converted\n")) << watch.Err();
    EXPECT_EQ(test::ReadFile(out_ + "/a_16.RL"), Reference(Picture(9), kinds, {"_16.RL"})[0]);

    if (!Interrupted(watch))
        GTEST_SKIP() << "Ctrl-Break cannot be sent (" << watch.InterruptError() << "); the rest was checked";
    EXPECT_EQ(Count(watch.Out(), ": converted\n"), 3u) << watch.Out();
}

// The watched folder deleted and made again at once, a picture copied in, as
// a checkout of another branch does (rm -rf, mkdir and cp, each a process of
// its own): said when it goes and when it is back, and watched again. The
// output folder deleted is made again.
TEST_F(Watch, AFolderDeletedAndMadeAgainIsWatchedAgain)
{
    if (test::UnderWine())
        GTEST_SKIP() << "Wine keeps a deleted folder that is watched (open) until its last handle closes, and says "
                        "nothing of it: the deletion cannot be seen";
    const std::vector<std::string> kinds = {"--rl16"};
    test::WriteFile(art_ + "/a.bmp", Picture(0));
    test::WriteFile(dir_ / "hero.bmp", Picture(5));
    test::BackgroundProgram watch(Args({"--watch", "--rl16", "-o", out_, art_}));
    ASSERT_TRUE(watch.Started());
    ASSERT_TRUE(watch.WaitForErr(kWatching)) << watch.Err();

#if defined(_WIN32)
    fs::remove_all(art_);
    fs::create_directory(art_);
    fs::copy_file(dir_ / "hero.bmp", art_ + "/hero.bmp");
#else
    ASSERT_EQ(test::RunProgram({"/bin/sh", "-c", "rm -rf art && mkdir art && cp hero.bmp art/"}, dir_.path()).status,
              0);
#endif
    ASSERT_TRUE(watch.WaitForOut(Joined(art_, "hero.bmp") + ": converted\n")) << watch.Err();
    EXPECT_EQ(test::ReadFile(out_ + "/hero_16.RL"), Reference(Picture(5), kinds, {"_16.RL"})[0]);
    EXPECT_NE(watch.Err().find("korvane: " + art_ + ": the folder is gone; watching for it to be made again\n"),
              std::string::npos)
        << watch.Err();
    EXPECT_NE(watch.Err().find("korvane: " + art_ + ": the folder is back; watching it again\n"), std::string::npos)
        << watch.Err();

    // Watched as before: a picture saved there again is converted again,
    // into the output folder made again when it was deleted meanwhile.
#if defined(_WIN32)
    fs::remove_all(out_);
#else
    ASSERT_EQ(test::RunProgram({"/bin/rm", "-rf", out_}).status, 0);
#endif
    SaveInPlace(art_ + "/hero.bmp", Picture(6));
    ASSERT_TRUE(watch.WaitForOut(Joined(art_, "hero.bmp") + ": converted\n", 2)) << watch.Err();
    EXPECT_EQ(test::ReadFile(out_ + "/hero_16.RL"), Reference(Picture(6), kinds, {"_16.RL"})[0]);
    if (!Interrupted(watch))
        GTEST_SKIP() << "Ctrl-Break cannot be sent (" << watch.InterruptError() << "); the rest was checked";
    EXPECT_EQ(watch.Err().find(": --rl16: "), std::string::npos) << watch.Err();
}

// The --palette file saved after it was read but before its folder was
// watched: its stamp is the one taken before it was read, so the watch sees
// the change and converts with the new colours. The moment is met by holding
// korvane at its first watch of a folder.
TEST_F(Watch, APaletteSavedBeforeItsFolderWasWatchedIsSeen)
{
    const std::string palette = dir_ / "game.pal";
    test::WriteFile(palette, jasc("0 0 0\r\n255 255 255\r\n"));
    test::WriteFile(art_ + "/a.bmp", Picture(0));
    const std::vector<std::string> kinds = {"--flat256", "--palette", palette};
    const Names files = {".GRP", "_256.PAL"};

    test::HeldCalls held({"inotify_add_watch"});
    test::BackgroundProgram watch(
        Args({"--watch", "--flat256", "--palette", palette, "-n", "PIC", "-o", out_, Joined(art_, "a.bmp")}), {},
        &held);
    ASSERT_TRUE(watch.Started());
    if (!held.Take())
        GTEST_SKIP() << "the moment between reading the palette and watching its folder cannot be met here: "
                     << held.Why();
    ASSERT_TRUE(held.Next()) << watch.Err(); // the palette is read, no folder watched yet
    SaveByRename(palette, dir_ / "game.pal.saving", jasc("255 0 0\r\n0 0 255\r\n"));
    held.LetAllGo();

    ASSERT_TRUE(watch.WaitForOut(Joined(art_, "a.bmp") + ": converted\n")) << watch.Err();
    EXPECT_EQ((std::vector<Bytes>{test::ReadFile(out_ + "/PIC.GRP"), test::ReadFile(out_ + "/PIC_256.PAL")}),
              Reference(Picture(0), kinds, files));
    if (!Interrupted(watch))
        GTEST_SKIP() << "Ctrl-Break cannot be sent (" << watch.InterruptError() << "); the rest was checked";
}

} // namespace
} // namespace korvane
