// Paths are 8-bit texts in the ANSI code page, handed to the file functions
// unchanged, with "\" between the folder and the main name.

#include "convert/convert_command.hpp"
#include "platform/folder_make.hpp"
#include "platform/path_text.hpp"
#include "support/bmp_builder.hpp"
#include "support/recording_sink.hpp"
#include "windows_text.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace korvane {
namespace {

// 32 × 3, 8 bits: every kind accepts it (the text-plane kind wants a width
// that is a multiple of 16).
std::vector<std::uint8_t> Source()
{
    test::BmpSpec spec;
    spec.width = 32;
    spec.height = 3;
    spec.palette = test::GreyPalette(256);
    spec.palette[1] = {255, 128, 0, 0};
    for (int i = 0; i < spec.width * 3; ++i)
        spec.pixels.push_back(static_cast<std::uint32_t>(i % 7 == 0 ? 0 : i % 20));
    return test::BuildBmp(spec);
}

ConversionRequest AllKinds(std::string source, std::string folder, std::string name)
{
    ConversionRequest request;
    request.m_strBmpPath = std::move(source);
    request.m_strOutFolder = std::move(folder);
    request.m_strBaseName = std::move(name);
    request.m_bOutFlat16 = request.m_bOutFlat256 = request.m_bOutRl16 = request.m_bOutRl256 = true;
    request.m_bOutTextRl = request.m_bOutTransBmp = true;
    return request;
}

const char* const kSuffixes[] = {".GRP",     ".PAL",    ".TRL",   "_16.PAL", "_16.RL",
                                 "_256.PAL", "_256.RL", "_F.bmp", "_F_a.bmp"};

// The names all six kinds write for `name` (UTF-8), sorted as Windows lists them here.
std::vector<std::wstring> NamesFor(const std::string& name)
{
    std::vector<std::wstring> names;
    for (const char* suffix : kSuffixes)
        names.push_back(test::Wide(name + suffix));
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AnsiPath, FolderEndingInBackslashGivesADoubledBackslashThatWindowsAccepts)
{
    test::TempDir dir;
    test::WriteFile(dir / "in.bmp", Source());
    ASSERT_EQ(CreateDirectoryA((dir.path() + "\\out").c_str(), nullptr), TRUE);
    const ConversionRequest request = AllKinds(dir / "in.bmp", dir.path() + "\\out\\", "PIC");
    EXPECT_EQ(OutputPath(request, ".GRP"), dir.path() + "\\out\\\\PIC.GRP");

    test::RecordingSink sink;
    EXPECT_TRUE(RunConverters(request, sink).AllSucceeded());
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(test::ListWide(test::Wide(dir.path() + "\\out")), NamesFor("PIC"));
}

TEST(AnsiPath, SecondBytesThatLookLikeBackslashesDoNotSplitTheName)
{
    KORVANE_NEED_JAPANESE_CODE_PAGE();
    // "ソ" is 0x83 0x5C and "表" 0x95 0x5C in code page 932.
    struct Case {
        const char* utf8;
        const char* folderUtf8;
    } const cases[] = {{"ソ.bmp", ""}, {"表\\ソ.bmp", "表\\"}, {"C:\\ソ表\\表.GRP", "C:\\ソ表\\"}, {"表/ソ", "表/"}};
    for (const Case& c : cases) {
        const std::string path = *test::Ansi(c.utf8);
        EXPECT_EQ(platform::FolderPartLength(path), test::Ansi(c.folderUtf8)->size()) << c.utf8;
    }
}

// A Japanese folder and main name, each with a second byte of 0x5C, give
// files of exactly those names, with the same bytes as an ASCII-named run.
TEST(AnsiPath, JapaneseFolderAndMainNameGiveTheRightFiles)
{
    KORVANE_NEED_JAPANESE_CODE_PAGE();
    test::TempDir dir;
    const std::wstring folderW = test::Wide(dir.path() + "\\出力ソ");
    ASSERT_TRUE(CreateDirectoryW(folderW.c_str(), nullptr));
    test::WriteFile(dir / "in.bmp", Source());
    ASSERT_TRUE(MoveFileW(test::Wide(dir / "in.bmp").c_str(), (folderW + L"\\" + test::Wide("入力表.bmp")).c_str()));

    const std::string folder = *test::Ansi(dir.path() + "\\出力ソ");
    const ConversionRequest request =
        AllKinds(folder + "\\" + *test::Ansi("入力表.bmp"), folder, *test::Ansi("画像表"));
    test::RecordingSink sink;
    EXPECT_TRUE(RunConverters(request, sink).AllSucceeded());
    EXPECT_TRUE(sink.messages.empty());

    std::vector<std::wstring> expected = NamesFor("画像表");
    expected.push_back(test::Wide("入力表.bmp"));
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(test::ListWide(folderW), expected);

    // The same picture converted under plain names gives the same bytes.
    ASSERT_TRUE(CreateDirectoryA((dir.path() + "\\plain").c_str(), nullptr));
    test::WriteFile(dir.path() + "\\plain\\in.bmp", Source());
    const ConversionRequest plain = AllKinds(dir.path() + "\\plain\\in.bmp", dir.path() + "\\plain", "pic");
    ASSERT_TRUE(RunConverters(plain, sink).AllSucceeded());
    for (const char* suffix : kSuffixes) {
        const std::vector<unsigned char> japanese =
            test::ReadWide(folderW + L"\\" + test::Wide(std::string("画像表") + suffix));
        EXPECT_FALSE(japanese.empty()) << suffix;
        EXPECT_EQ(japanese, test::ReadWide(test::Wide(dir.path() + "\\plain\\pic" + suffix))) << suffix;
    }
}

// An output folder made from Japanese names whose last byte is 0x5C ("ソ"
// and "表"): that byte is the character's, neither a separator to drop nor
// one to split at.
TEST(AnsiPath, JapaneseOutputFoldersAreMadeWhole)
{
    KORVANE_NEED_JAPANESE_CODE_PAGE();
    test::TempDir dir;
    platform::FileError error;
    ASSERT_TRUE(platform::MakeFolders(*test::Ansi(dir.path() + "\\出力ソ\\表"), error)) << error.code;
    EXPECT_EQ(test::ListWide(test::Wide(dir.path())), std::vector<std::wstring>{test::Wide("出力ソ")});
    EXPECT_EQ(test::ListWide(test::Wide(dir.path() + "\\出力ソ")), std::vector<std::wstring>{test::Wide("表")});
}

// The command line receives its arguments in the ANSI code page and takes the
// main name from a Japanese source name.
TEST(AnsiPath, CommandLineTakesJapaneseArguments)
{
    KORVANE_NEED_JAPANESE_CODE_PAGE();
    test::TempDir dir;
    const std::wstring folderW = test::Wide(dir.path() + "\\表示");
    ASSERT_TRUE(CreateDirectoryW(folderW.c_str(), nullptr));
    test::WriteFile(dir / "in.bmp", Source());
    ASSERT_TRUE(MoveFileW(test::Wide(dir / "in.bmp").c_str(), test::Wide(dir.path() + "\\画像ソ.bmp").c_str()));

    std::string command = std::string("\"") + KORVANE_EXE + "\" --all -o \"" + *test::Ansi(dir.path() + "\\表示") +
                          "\" \"" + *test::Ansi(dir.path() + "\\画像ソ.bmp") + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Under Wine, CreateProcess now and then fails at once in a long test run
    // and succeeds when asked again; the system's reason is kept should every
    // try fail.
    BOOL created = FALSE;
    DWORD error = 0;
    for (int attempt = 0; attempt < 3 && !created; ++attempt) {
        created =
            CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
        error = GetLastError();
    }
    ASSERT_TRUE(created) << command << " (error " << error << ")";
    WaitForSingleObject(process.hProcess, 60000);
    DWORD status = 99;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(test::ListWide(folderW), NamesFor("画像ソ"));
}

} // namespace
} // namespace korvane
