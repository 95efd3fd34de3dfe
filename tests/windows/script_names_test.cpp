// korvane.exe takes and writes file names in any script under any locale:
// its manifest makes UTF-8 its ANSI code page, whatever code page the system
// has. Under Wine a program's children keep its locale, so the build runs
// these tests twice: under the Japanese locale (code page 932) with the rest,
// and on their own under C.UTF-8 (1252). The files are looked at through the
// wide functions.

#include "support/bmp_builder.hpp"
#include "support/run_program.hpp"
#include "windows_text.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace korvane {
namespace {

struct ExeRun {
    DWORD status = 99;
    std::string err; // UTF-8, as korvane writes it into a file
};

// Runs korvane.exe with `arguments` (UTF-8) in `folder` through the wide
// functions, so that no code page of this process stands between the names
// and korvane.exe; stdout and stderr into one file.
ExeRun RunKorvane(const std::vector<std::string>& arguments, const std::string& folder)
{
    std::vector<std::string> argv{KORVANE_EXE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::wstring command = test::Wide(test::WindowsCommandLine(argv));
    const std::wstring errPath = test::Wide(folder) + L"\\stderr.txt";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE err = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ExeRun run;
    if (err == INVALID_HANDLE_VALUE)
        return run;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = err;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    BOOL started = FALSE;
    // Under Wine, CreateProcess now and then fails at once in a long test run
    // and succeeds when asked again; the program has not run then.
    for (int attempt = 0; attempt < 3 && !started; ++attempt)
        started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                 test::Wide(folder).c_str(), &startup, &process);
    CloseHandle(err);
    if (!started)
        return run;
    WaitForSingleObject(process.hProcess, 120000);
    GetExitCodeProcess(process.hProcess, &run.status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const std::vector<unsigned char> bytes = test::ReadWide(errPath);
    run.err.assign(bytes.begin(), bytes.end());
    DeleteFileW(errPath.c_str());
    return run;
}

// 32 × 3, 8 bits: every kind accepts it.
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

void WriteWide(const std::wstring& path, const std::vector<std::uint8_t>& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    ASSERT_EQ(written, bytes.size());
}

const char* const kAllSuffixes[] = {".GRP",     ".PAL",    ".TRL",   "_16.PAL", "_16.RL",
                                    "_256.PAL", "_256.RL", "_F.bmp", "_F_a.bmp"};
const char* const kFlat16Suffixes[] = {".GRP", "_16.PAL"};

struct NameCase {
    const char* label;
    const char* kinds;  // korvane.exe's option for the kinds it writes
    const char* input;  // UTF-8, in the test's folder
    const char* folder; // the output folder, made by korvane.exe
    const char* base;   // the main name of the files written
};

// "出力4" and "画像テスト" are the names that failed under a Western code
// page; "ソ" and "表" end in 0x5C in code page 932, the byte of "\"; "é",
// "한글" and "ß" have no place in code page 932 at all, nor "한글" in 1252.
const NameCase kNameCases[] = {
    {"Japanese", "--flat16", "画像テスト.bmp", "出力4", "画像テスト"},
    {"JapaneseEndingInBackslashBytes", "--all", "入力表.bmp", "出力ソ\\表", "入力表"},
    {"KoreanAndAccented", "--all", "café_한글.bmp", "출력_straße", "café_한글"},
};

// The run is under the locale the build meant it to have: without that the
// cases prove nothing of that locale.
void ExpectTheRequiredCodePage()
{
    if (test::RequiredCodePage() != 0) {
        ASSERT_EQ(test::AnsiCodePage(), test::RequiredCodePage());
    }
}

class ScriptNames : public testing::TestWithParam<NameCase> {};

TEST_P(ScriptNames, InputAndOutputFolderKeepTheirNamesAndTheFilesTheirBytes)
{
    ASSERT_NO_FATAL_FAILURE(ExpectTheRequiredCodePage());
    const NameCase& names = GetParam();
    test::TempDir dir;
    const std::wstring folder = test::Wide(dir.path());
    WriteWide(folder + L"\\" + test::Wide(names.input), Source());
    WriteWide(folder + L"\\plain.bmp", Source());

    const ExeRun plain = RunKorvane({names.kinds, "-o", "plain", "plain.bmp"}, dir.path());
    ASSERT_EQ(plain.status, 0u) << plain.err;
    const ExeRun run = RunKorvane({names.kinds, "-o", names.folder, names.input}, dir.path());
    EXPECT_EQ(run.status, 0u) << run.err;
    EXPECT_EQ(run.err.find('?'), std::string::npos) << run.err;

    const bool all = std::string(names.kinds) == "--all";
    std::vector<std::string> suffixes;
    if (all)
        suffixes.assign(std::begin(kAllSuffixes), std::end(kAllSuffixes));
    else
        suffixes.assign(std::begin(kFlat16Suffixes), std::end(kFlat16Suffixes));
    std::vector<std::wstring> expected;
    for (const std::string& suffix : suffixes)
        expected.push_back(test::Wide(names.base + suffix));
    std::sort(expected.begin(), expected.end());
    const std::wstring output = folder + L"\\" + test::Wide(names.folder);
    ASSERT_EQ(test::ListWide(output), expected);
    for (const std::string& suffix : suffixes) {
        const std::vector<unsigned char> bytes = test::ReadWide(output + L"\\" + test::Wide(names.base + suffix));
        EXPECT_FALSE(bytes.empty()) << suffix;
        EXPECT_EQ(bytes, test::ReadWide(folder + L"\\plain\\plain" + test::Wide(suffix))) << suffix;
    }
}

INSTANTIATE_TEST_SUITE_P(Names, ScriptNames, testing::ValuesIn(kNameCases),
                         [](const testing::TestParamInfo<NameCase>& param) { return std::string(param.param.label); });

// A failure line names the file as it was given, in UTF-8, whatever its script.
TEST(ScriptNamesInMessages, AMissingInputIsNamedAsGiven)
{
    ASSERT_NO_FATAL_FAILURE(ExpectTheRequiredCodePage());
    test::TempDir dir;
    const ExeRun run = RunKorvane({"--flat16", "-o", "出力", "없는_画像_é.bmp"}, dir.path());
    EXPECT_EQ(run.status, 1u) << run.err;
    EXPECT_NE(run.err.find("없는_画像_é.bmp"), std::string::npos) << run.err;
}

} // namespace
} // namespace korvane
