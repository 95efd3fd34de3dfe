// Windows' own pickers and message box, as the dialog asks for them: what
// they show, where they start, and the paths they give back in the ANSI code
// page (the manifest's UTF-8).

#include "gui_fixture.hpp"
#include "ui/win32/win32_dialog_services.hpp"

namespace korvane::test {
namespace {

// The first child of `window` of window class `className` (any depth).
HWND FindChild(HWND window, const wchar_t* className)
{
    // Carries the wanted class in and the match out through the callback's one LPARAM, since a
    // lambda that captures cannot become a Win32 callback. Without a match, `found` stays null and
    // is returned so.
    struct Search {
        const wchar_t* className;
        HWND found;
    } search{className, nullptr};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) {
            auto* s = reinterpret_cast<Search*>(data);
            if (ClassName(child) != s->className)
                return TRUE;
            s->found = child;
            // FALSE ends the enumeration, so a later child of the same class cannot replace this
            // one.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class Win32Services : public ::testing::Test {
protected:
    // A visible popup serves as the owner. It is up before a test calls WhileModal, so it is among
    // the windows noted beforehand and is not taken for the modal one.
    Win32Services()
        : owner(CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr))
    {
    }
    ~Win32Services() override { DestroyWindow(owner); }

    win32::Win32DialogServices services;
    HWND owner;
    TempDir dir;
};

TEST_F(Win32Services, MessageBoxHasTheApplicationsTitleTheTextAndOneOkButton)
{
    // Filled in while the box is up and checked after it has closed: a failed ASSERT inside the
    // answer would return before Press and leave the box open.
    std::string caption;
    std::vector<std::string> texts;
    std::vector<int> buttons;
    HWND boxOwner = nullptr;
    const bool opened = WhileModal([&] { services.ShowMessage(owner, "変換処理完了"); },
                                   [&](HWND box) {
                                       caption = Utf8(WindowText(box));
                                       boxOwner = GetWindow(box, GW_OWNER);
                                       // A child that is neither a button nor has text, such as a
                                       // static holding an icon, is skipped, so `texts` keeps just
                                       // the message.
                                       for (HWND child : Children(box)) {
                                           if (ClassName(child) == L"Button")
                                               buttons.push_back(GetDlgCtrlID(child));
                                           else if (!WindowText(child).empty())
                                               texts.push_back(Utf8(WindowText(child)));
                                       }
                                       // Comes last, since the press can end the box and its
                                       // children could no longer be read.
                                       Press(GetDlgItem(box, IDOK));
                                   });
    ASSERT_TRUE(opened);
    EXPECT_EQ(caption, res::texts::kAppTitle);
    EXPECT_EQ(texts, std::vector<std::string>{"変換処理完了"});
    EXPECT_EQ(buttons, std::vector<int>{IDOK});
    EXPECT_EQ(boxOwner, owner);
}

// The file picker starts in the folder it is given: a name typed there is
// found there. It offers the filters, and gives the path in the ANSI code page.
TEST_F(Win32Services, FilePickerStartsInTheFolderOffersTheFiltersAndGivesTheAnsiPath)
{
    KORVANE_NEED_JAPANESE_CODE_PAGE();
    // Under code page 932 the last character is the bytes 83 5C, so the ANSI path ends in the byte
    // of a backslash; a search for separators byte by byte would find one that is not there.
    const std::string folder = dir.path() + "\\選択ソ";
    ASSERT_TRUE(CreateDirectoryW(Wide(folder).c_str(), nullptr));
    WriteFile(dir / "a.bmp", {'B', 'M'});
    // The file is made under an ASCII name and renamed with the wide call, so its Japanese name
    // does not pass through a narrow file function.
    ASSERT_TRUE(MoveFileW(Wide(dir / "a.bmp").c_str(), Wide(folder + "\\画像.bmp").c_str()));
    const ui::FileFilter filters[] = {{"BMPファイル (*.bmp)", "*.bmp"}, {"すべてのファイル (*)", "*"}};

    std::optional<std::string> chosen;
    std::vector<std::string> offered;
    // GetOpenFileName blocks while the picker is up, and the answer runs inside that wait;
    // `chosen` gets its value only once the picker has closed.
    ASSERT_TRUE(WhileModal([&] { chosen = services.GetOpenFileName(owner, *Ansi(folder), filters); },
                           [&](HWND picker) {
                               const HWND types = FindChild(picker, L"ComboBox");
                               const auto count = SendMessageW(types, CB_GETCOUNT, 0, 0);
                               for (LRESULT i = 0; i < count; ++i) {
                                   std::wstring text(
                                       static_cast<std::size_t>(SendMessageW(types, CB_GETLBTEXTLEN, i, 0)), L'\0');
                                   SendMessageW(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
                                   offered.push_back(Utf8(text));
                               }
                               // A bare name, without its folder: it leads to the file only if the
                               // picker really stands in `folder`.
                               SetWindowTextW(FindChild(picker, L"Edit"), Wide("画像.bmp").c_str());
                               // Posted, so the answer returns to the timer before the picker
                               // starts to close.
                               PostMessageW(picker, WM_COMMAND, IDOK, 0);
                           }));
    EXPECT_EQ(offered, (std::vector<std::string>{"BMPファイル (*.bmp)", "すべてのファイル (*)"}));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, *Ansi(folder + "\\画像.bmp"));

    // `chosen` still holds the path from the first run, so finding it empty afterwards shows that
    // cancelling gave back no path.
    ASSERT_TRUE(WhileModal([&] { chosen = services.GetOpenFileName(owner, *Ansi(folder), filters); },
                           [&](HWND picker) { PostMessageW(picker, WM_COMMAND, IDCANCEL, 0); }));
    EXPECT_FALSE(chosen.has_value());
}

TEST_F(Win32Services, FolderPickerStartsInTheFolderAndGivesTheChosenOne)
{
    KORVANE_NEED_JAPANESE_CODE_PAGE();
    // The last character is 95 5C in code page 932, again ending the ANSI path in a backslash's
    // byte.
    const std::string folder = dir.path() + "\\出力表";
    ASSERT_TRUE(CreateDirectoryW(Wide(folder).c_str(), nullptr));
    // The subfolder has to exist for its bare name, typed below, to be a folder the picker can
    // choose.
    ASSERT_TRUE(CreateDirectoryW(Wide(folder + "\\中").c_str(), nullptr));

    std::optional<std::string> chosen;
    ASSERT_TRUE(WhileModal([&] { chosen = services.GetFolder(owner, *Ansi(folder)); },
                           [&](HWND picker) {
                               SetWindowTextW(FindChild(picker, L"Edit"), Wide("中").c_str());
                               PostMessageW(picker, WM_COMMAND, IDOK, 0);
                           }));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, *Ansi(folder + "\\中"));

    ASSERT_TRUE(WhileModal([&] { chosen = services.GetFolder(owner, *Ansi(folder)); },
                           [&](HWND picker) { PostMessageW(picker, WM_COMMAND, IDCANCEL, 0); }));
    EXPECT_FALSE(chosen.has_value());
}

// Under the manifest's UTF-8 both pickers give names that no single legacy
// code page spells (Korean, accented Latin and Japanese together) as they are.
TEST_F(Win32Services, PickersGiveNamesInAnyScript)
{
    KORVANE_NEED_JAPANESE_CODE_PAGE();
    // The paths below go to the services as UTF-8, without Ansi(), which is right only where UTF-8
    // is the ANSI code page; elsewhere the test is skipped.
    if (AnsiCodePage() != CP_UTF8)
        GTEST_SKIP() << "needs the manifest's UTF-8 as the ANSI code page (Windows 10 version 1903 on)";
    const std::string folder = dir.path() + "\\선택_é_表";
    ASSERT_TRUE(CreateDirectoryW(Wide(folder).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(Wide(folder + "\\출력_ß").c_str(), nullptr));
    WriteFile(dir / "a.bmp", {'B', 'M'});
    ASSERT_TRUE(MoveFileW(Wide(dir / "a.bmp").c_str(), Wide(folder + "\\그림_café.bmp").c_str()));
    const ui::FileFilter filters[] = {{"BMPファイル (*.bmp)", "*.bmp"}};

    std::optional<std::string> chosen;
    ASSERT_TRUE(WhileModal([&] { chosen = services.GetOpenFileName(owner, folder, filters); },
                           [&](HWND picker) {
                               SetWindowTextW(FindChild(picker, L"Edit"), Wide("그림_café.bmp").c_str());
                               PostMessageW(picker, WM_COMMAND, IDOK, 0);
                           }));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, folder + "\\그림_café.bmp");

    // The folder picker gets the same start folder, and its subfolder is typed by name alone, so
    // both the start and the returned spelling are tested.
    ASSERT_TRUE(WhileModal([&] { chosen = services.GetFolder(owner, folder); },
                           [&](HWND picker) {
                               SetWindowTextW(FindChild(picker, L"Edit"), Wide("출력_ß").c_str());
                               PostMessageW(picker, WM_COMMAND, IDOK, 0);
                           }));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, folder + "\\출력_ß");
}

} // namespace
} // namespace korvane::test
