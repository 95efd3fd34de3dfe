// The Win32 dialog's convert button: the same files as korvane.exe, every
// message in order, and Japanese folder and file names from the pickers to
// the files written.

#include "convert/convert_command.hpp"
#include "gui_fixture.hpp"
#include "support/recording_sink.hpp"

#include <algorithm>

namespace korvane::test {
namespace {

using ConvertButton = Win32DialogTest;

TEST_F(ConvertButton, AllSixKindsWriteTheSameFilesAsKorvaneExe)
{
    const std::string gui = dir.path() + "\\gui";
    ASSERT_TRUE(CreateDirectoryA(gui.c_str(), nullptr));

    BrowseBmp(SampleCopy());
    ASSERT_EQ(dialog->Image().m_bLoaded, 1);
    SetItemText(res::kIdOutFolder, gui);
    SetItemText(res::kIdBaseName, "SAMPLE");
    for (int id : kKindBoxes)
        Press(Item(id)); // ticks each box as the mouse does
    Click(res::kIdConvert);
    EXPECT_EQ(services.messages, std::vector<std::string>{std::string(messages::kConvertDone)});
    EXPECT_TRUE(services.AllOwnedBy(hwnd));
    ExpectKorvaneExeFilesOfTheSample(gui);
}

// With 減色 at 16色, a true-colour picture with alpha converts as
// korvane.exe's --colors 16 converts it.
TEST_F(ConvertButton, ReducedTrueColourPictureGivesKorvaneExesFiles)
{
    ExpectConvertReducesAsTheCommandLine(*this);
}

class ConvertMessages : public Win32DialogTest, public ::testing::WithParamInterface<FinalCase> {};

TEST_P(ConvertMessages, ShowsEachFailureThenTheLastConvertersResult)
{
    ExpectConvertMessages(*this, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ConvertMessages, ::testing::ValuesIn(kFinalCases), CaseName<FinalCase>);

// A Japanese source picked, a Japanese folder picked and a Japanese main name
// typed give files of exactly those names, with the bytes an ASCII-named run
// gives.
TEST_F(ConvertButton, JapaneseFolderAndNamesFromThePickersGiveTheRightFiles)
{
    KORVANE_NEED_JAPANESE_CODE_PAGE();
    const std::string in = dir.path() + "\\入力ソ";
    const std::string out = dir.path() + "\\出力表";
    ASSERT_TRUE(CreateDirectoryW(Wide(in).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(Wide(out).c_str(), nullptr));
    const std::string plainSource = WriteBmp("plain.bmp", QuadrantBmp(512, 32));
    ASSERT_TRUE(CopyFileW(Wide(plainSource).c_str(), Wide(in + "\\画像.bmp").c_str(), TRUE));

    services.fileAnswer = *Ansi(in + "\\画像.bmp");
    Click(res::kIdBrowseBmp);
    ASSERT_EQ(dialog->Image().m_bLoaded, 1);
    services.folderAnswer = *Ansi(out);
    Click(res::kIdBrowseFolder);
    EXPECT_EQ(ItemText(res::kIdOutFolder), out);
    SetItemText(res::kIdBaseName, "変換ソ");
    for (int id : kKindBoxes)
        Tick(id);
    Click(res::kIdConvert);
    EXPECT_EQ(services.messages, std::vector<std::string>{std::string(messages::kConvertDone)});

    ConversionRequest plain;
    plain.m_strBmpPath = plainSource;
    plain.m_strOutFolder = dir.path();
    plain.m_strBaseName = "SAMPLE";
    plain.m_bOutFlat16 = plain.m_bOutFlat256 = plain.m_bOutRl16 = plain.m_bOutRl256 = true;
    plain.m_bOutTextRl = plain.m_bOutTransBmp = true;
    RecordingSink sink;
    ASSERT_TRUE(RunConverters(plain, sink).AllSucceeded());

    std::vector<std::wstring> expected;
    for (const std::string& name : kAllKindsFiles)
        expected.push_back(Wide("変換ソ" + name.substr(6))); // in place of "SAMPLE"
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(ListWide(Wide(out)), expected);
    for (const std::string& name : kAllKindsFiles) {
        const std::vector<unsigned char> japanese = ReadWide(Wide(out + "\\変換ソ" + name.substr(6)));
        EXPECT_FALSE(japanese.empty()) << name;
        EXPECT_EQ(japanese, ReadWide(Wide(dir.path() + "\\" + name))) << name;
    }
}

} // namespace
} // namespace korvane::test
