// The Win32 dialog's browse buttons and dropped files: which files it keeps,
// what it says of the others, what cancelling leaves alone, and paths in the
// ANSI code page (the manifest's UTF-8) from pickers and drops.

#include "gui_fixture.hpp"
#include "ui/win32/wide_text.hpp"

#include <shellapi.h>
#include <shlobj.h>

namespace korvane::test {
namespace {

class BrowseOutcome : public Win32DialogTest, public ::testing::WithParamInterface<BrowseCase> {};
using Browse = Win32DialogTest;

TEST_P(BrowseOutcome, KeepsOnlyEightBitBmpsFiveHundredTwelveOrTenTwentyFourWide)
{
    ExpectBrowseOutcome(*this, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Pictures, BrowseOutcome, ::testing::ValuesIn(kBrowseCases), CaseName<BrowseCase>);

TEST_F(Browse, RefusalDropsThePreviouslyAcceptedImage)
{
    ExpectRefusalDropsTheHeldImage(*this);
}

TEST_F(Browse, CancellingChangesNothingButTakesTheTypedTexts)
{
    ExpectCancellingChangesNothingButTakesTheTexts(*this);
}

TEST_F(Browse, FilePickerStartsInTheFolderOfThePathTextAndOffersBmpsAndAllFiles)
{
    ExpectFilePickerStartFoldersAndFilters(*this);
}

TEST_F(Browse, FolderPickerStartsAtTheFolderTextAndFillsIt)
{
    ExpectFolderPickerStartsAtTheTextAndFillsIt(*this);
}

// The block Explorer hands over when files are dropped: DROPFILES and the
// names in UTF-16, each ended by a zero, the list by another.
HDROP DropOf(const std::vector<std::wstring>& paths)
{
    std::size_t chars = 1;
    for (const std::wstring& path : paths)
        chars += path.size() + 1;
    const HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(drop + 1);
    for (const std::wstring& path : paths) {
        path.copy(names, path.size());
        names += path.size() + 1;
    }
    GlobalUnlock(block);
    return static_cast<HDROP>(block);
}

void Drop(HWND window, const std::vector<std::wstring>& paths)
{
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(paths)), 0); // the dialog frees the block
}

// Dropping a file picks it as the browse button would; of several files, the
// first.
TEST_F(Browse, ReductionTakesAnyPictureFiveHundredTwelveOrTenTwentyFourWide)
{
    ExpectReductionTakesAnyPicture(*this);
}

TEST_F(Browse, DroppedFileIsPickedLikeTheBrowseButtonsChoice)
{
    EXPECT_TRUE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    ExpectDroppedFileIsPickedLikeAChoice(*this, [&](const std::string& path) { Drop(hwnd, {Wide(path)}); });
    Drop(hwnd, {Wide(dir / "good.bmp"), Wide(dir / "wide.bmp")});
    EXPECT_EQ(dialog->Image().m_bLoaded, 1);
    EXPECT_EQ(dialog->Request().m_strBmpPath, dir / "good.bmp");
}

// Japanese names reach the file functions in the ANSI code page (UTF-8, or
// 932 where the manifest is ignored), and the edit shows them as they are,
// whether picked or dropped.
TEST_F(Browse, JapaneseNamesArePickedAndDroppedInTheAnsiCodePage)
{
    KORVANE_NEED_JAPANESE_CODE_PAGE();
    const std::string folder = dir.path() + "\\画像ソ"; // "ソ" ends in the byte of "\"
    ASSERT_TRUE(CreateDirectoryW(Wide(folder).c_str(), nullptr));
    const std::string path = folder + "\\表示.bmp";
    const std::string source = WriteBmp("source.bmp", PlainBmp(512, 8, 8));
    ASSERT_TRUE(MoveFileW(Wide(source).c_str(), Wide(path).c_str()));

    BrowseBmp(*Ansi(path));
    EXPECT_EQ(dialog->Image().m_bLoaded, 1);
    EXPECT_EQ(ItemText(res::kIdBmpPath), path);
    EXPECT_EQ(dialog->Request().m_strBmpPath, *Ansi(path));

    Click(res::kIdBrowseBmp); // the same file again: the picker starts in its folder
    EXPECT_EQ(services.fileFolderAsked, *Ansi(folder));

    BrowseBmp(dir / "absent.bmp");
    ASSERT_EQ(dialog->Image().m_bLoaded, 0);
    Drop(hwnd, {Wide(path)});
    EXPECT_EQ(dialog->Image().m_bLoaded, 1);
    EXPECT_EQ(dialog->Request().m_strBmpPath, *Ansi(path));
    EXPECT_EQ(services.messages, std::vector<std::string>{res::texts::kBmpReadFailed});
}

// "é" and "한" have no place in code page 932: the manifest's UTF-8 takes the
// name as it is, never Windows' best fit, which would make "café" "cafe" and
// name another file. (Where the manifest is ignored, before Windows 10
// version 1903, the dialog takes the short name of such a file.)
TEST_F(Browse, ANameOutsideTheJapaneseCodePageIsTakenAsItIs)
{
    KORVANE_NEED_JAPANESE_CODE_PAGE();
    const std::string decoy = WriteBmp("cafe.bmp", PlainBmp(640, 8, 8)); // refused, were it read
    const std::wstring chosen = Wide(dir.path() + "\\café_한.bmp");
    const std::string source = WriteBmp("source.bmp", PlainBmp(1024, 8, 8));
    ASSERT_TRUE(MoveFileW(Wide(source).c_str(), chosen.c_str()));

    Drop(hwnd, {chosen});
    EXPECT_TRUE(services.messages.empty()) << services.messages.front();
    ASSERT_EQ(dialog->Image().m_bLoaded, 1);
    EXPECT_EQ(dialog->Image().GetWidth(), 1024);
    EXPECT_NE(dialog->Request().m_strBmpPath, decoy);
    wchar_t longName[MAX_PATH] = {};
    GetLongPathNameW(win32::WideFromAnsi(dialog->Request().m_strBmpPath).c_str(), longName, MAX_PATH);
    EXPECT_EQ(std::wstring(longName), chosen);
    if (AnsiCodePage() == CP_UTF8) {
        EXPECT_EQ(dialog->Request().m_strBmpPath, Utf8(chosen));
        EXPECT_EQ(ItemText(res::kIdBmpPath), Utf8(chosen));
    }
}

} // namespace
} // namespace korvane::test
