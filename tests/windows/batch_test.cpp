// korvane.exe with several pictures: Windows' shells leave * and ? to the
// program, which expands them itself; folder scans and failure lines with
// Windows paths and the system's own words.

#include "support/bmp_builder.hpp"
#include "windows_text.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

using Names = std::vector<std::wstring>;

struct ExeRun {
    DWORD status = 99;
    std::string err; // UTF-8, as korvane writes it into a file
};

// Runs korvane.exe with `arguments` (already quoted, in the ANSI code page),
// stderr into a file.
ExeRun RunKorvane(const std::string& arguments, const test::TempDir& scratch)
{
    const std::string errPath = scratch / "stderr.txt";
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE err = CreateFileA(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ExeRun run;
    if (err == INVALID_HANDLE_VALUE)
        return run;
    std::string command = std::string("\"") + KORVANE_EXE + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = err;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        WaitForSingleObject(process.hProcess, 120000);
        GetExitCodeProcess(process.hProcess, &run.status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(err);
    const std::vector<std::uint8_t> bytes = test::ReadFile(errPath);
    run.err.assign(bytes.begin(), bytes.end());
    return run;
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

void WritePicture(const std::string& path, std::uint32_t index)
{
    test::BmpSpec spec;
    spec.width = 16;
    spec.height = 2;
    spec.palette = test::GreyPalette(256);
    spec.pixels.assign(32, index);
    test::WriteFile(path, test::BuildBmp(spec));
}

// The folder the test's pictures live in: a.bmp, b.BMP, ab.bmp, c.bmpx and notes.txt.
class Wildcards : public testing::Test {
protected:
    Wildcards()
    {
        src_ = scratch_.path() + "\\src";
        out_ = scratch_.path() + "\\out";
        CreateDirectoryA(src_.c_str(), nullptr);
        CreateDirectoryA(out_.c_str(), nullptr);
        WritePicture(src_ + "\\a.bmp", 1);
        WritePicture(src_ + "\\b.BMP", 2);
        WritePicture(src_ + "\\ab.bmp", 3);
        WritePicture(src_ + "\\c.bmpx", 4);
        test::WriteFile(src_ + "\\notes.txt", {'x'});
    }
    Names Outputs() const { return test::ListWide(test::Wide(out_)); }

    test::TempDir scratch_;
    std::string src_;
    std::string out_;
};

TEST_F(Wildcards, StarMatchesTheLongNamesInAnyCase)
{
    const ExeRun run = RunKorvane("--rl16 -o " + Quoted(out_) + " " + Quoted(src_ + "\\*.bmp"), scratch_);
    EXPECT_EQ(run.status, 0u) << run.err;
    EXPECT_EQ(run.err, "korvane: 3 of 3 pictures converted, 0 with a failed kind\r\n");
    EXPECT_EQ(Outputs(), (Names{L"a_16.RL", L"ab_16.RL", L"b_16.RL"}));
}

TEST_F(Wildcards, QuestionMarkMatchesOneCharacter)
{
    const ExeRun run = RunKorvane("--rl16 -o " + Quoted(out_) + " " + Quoted(src_ + "\\?.bmp"), scratch_);
    EXPECT_EQ(run.status, 0u) << run.err;
    EXPECT_EQ(Outputs(), (Names{L"a_16.RL", L"b_16.RL"}));
}

TEST_F(Wildcards, APatternThatMatchesNothingFailsTheRun)
{
    const ExeRun run = RunKorvane(
        "--rl16 -o " + Quoted(out_) + " " + Quoted(src_ + "\\z*.bmp") + " " + Quoted(src_ + "\\a.bmp"), scratch_);
    EXPECT_EQ(run.status, 1u);
    EXPECT_EQ(run.err.rfind("korvane: " + src_ + "\\z*.bmp: no file matches\r\n", 0), 0u) << run.err;
    EXPECT_EQ(Outputs(), Names{L"a_16.RL"});
}

TEST_F(Wildcards, AFolderStandsForItsPicturesAndNamesTheFailingOne)
{
    // A picture the 16-colour RL kind cannot write: a folder holds its name.
    CreateDirectoryA((out_ + "\\b_16.RL").c_str(), nullptr);
    const ExeRun run = RunKorvane("--rl16 -j 2 -o " + Quoted(out_) + " " + Quoted(src_), scratch_);
    EXPECT_EQ(run.status, 1u);
    const std::string line = "korvane: " + src_ + "\\b.BMP: --rl16: " + "16色RLファイルを新規作成できませんでした。 (" +
                             out_ + "\\b_16.RL: ";
    EXPECT_EQ(run.err.rfind(line, 0), 0u) << run.err;
    // The system's reason follows, in its own words, then the summary.
    const std::size_t end = run.err.find(")\r\n");
    ASSERT_NE(end, std::string::npos) << run.err;
    EXPECT_GT(end, line.size()) << run.err;
    EXPECT_EQ(run.err.substr(end + 3), "korvane: 2 of 3 pictures converted, 1 with a failed kind\r\n");
    EXPECT_EQ(Outputs(), (Names{L"a_16.RL", L"ab_16.RL", L"b_16.RL"}));
}

// A folder whose name ends in a byte 0x5C that is the second byte of "表":
// the scan must not take it for a separator.
TEST(FolderScan, JapaneseFolderAndFileNames)
{
    KORVANE_NEED_JAPANESE_CODE_PAGE();
    test::TempDir scratch;
    const std::wstring folder = test::Wide(scratch.path() + "\\表");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    WritePicture(scratch / "x.bmp", 5);
    ASSERT_TRUE(MoveFileW(test::Wide(scratch / "x.bmp").c_str(), (folder + L"\\ソ.bmp").c_str()));
    const std::string out = scratch.path() + "\\out";
    CreateDirectoryA(out.c_str(), nullptr);

    const ExeRun run = RunKorvane("--rl16 -o " + Quoted(out) + " " + Quoted(*test::Ansi(scratch.path() + "\\表")) +
                                      " " + Quoted(*test::Ansi(scratch.path() + "\\表\\*.bmp")),
                                  scratch);
    // The folder and the pattern give the same picture: a clash, found before anything is written.
    EXPECT_EQ(run.status, 2u) << run.err;
    EXPECT_NE(run.err.find("would both write"), std::string::npos) << run.err;
    EXPECT_TRUE(test::ListWide(test::Wide(out)).empty());

    const ExeRun folderOnly =
        RunKorvane("--rl16 -o " + Quoted(out) + " " + Quoted(*test::Ansi(scratch.path() + "\\表")), scratch);
    EXPECT_EQ(folderOnly.status, 0u) << folderOnly.err;
    EXPECT_EQ(test::ListWide(test::Wide(out)), Names{L"ソ_16.RL"});
}

} // namespace
} // namespace korvane
