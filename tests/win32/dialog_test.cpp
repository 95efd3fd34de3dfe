// The Win32 dialogs as the user meets them: the layout at 96 and 144 pixels
// an inch in Japanese and in English, the font and its letters, tab order,
// texts, string 101 and the About item of the system menu in both languages,
// and the ways the modal run ends.

#include "gui_fixture.hpp"
#include "res/version.hpp"
#include "support/dialog_cases.hpp"
#include "ui/layout.hpp"
#include "ui/template_in_language.hpp"
#include "ui/win32/about_dlg.hpp"
#include "ui/win32/wide_text.hpp"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace korvane::test {
namespace {

// Every control of `dialog` lies inside its client area, no two overlap,
// every label shows its whole text on one line, and every text has its
// letters in the font it is drawn with.
void ExpectTidyLayout(HWND dialog, const res::DialogTemplate& dialogTemplate)
{
    // Children are matched to the template by position, so the counts must agree before the loop
    // below indexes both with i.
    const std::vector<HWND> controls = Children(dialog);
    ASSERT_EQ(controls.size(), dialogTemplate.controls.size());
    RECT client;
    GetClientRect(dialog, &client);
    const ui::Rect area{0, 0, client.right, client.bottom};
    std::vector<ui::Rect> placed;
    for (HWND control : controls) {
        const RECT r = RectInParent(control);
        placed.push_back(ui::Rect{r.left, r.top, r.right - r.left, r.bottom - r.top});
    }
    const HDC dc = GetDC(dialog);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const res::ControlTemplate& source = dialogTemplate.controls[i];
        EXPECT_EQ(GetDlgCtrlID(controls[i]), source.id) << source.text;
        EXPECT_FALSE(placed[i].IsEmpty()) << source.text;
        EXPECT_TRUE(area.Contains(placed[i])) << source.text;
        // Starting at i + 1 compares a pair once and never a control with itself: of three
        // controls, 0-1, 0-2 and 1-2.
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(placed[i].Intersects(placed[j])) << source.text << " / " << dialogTemplate.controls[j].text;

        // An icon has no text to check, but its place, id and overlaps have been checked by now.
        if (source.kind == res::ControlKind::Icon)
            continue;
        // A drop-down list shows its chosen item, the first; its letters are
        // every item's.
        const bool list = source.kind == res::ControlKind::DropDownList;
        const std::vector<std::string>& items = DropDownItems(source.id);
        const std::wstring text = Wide(list ? items.front().c_str() : source.text);
        EXPECT_EQ(WindowText(controls[i]), text) << source.text;
        // An edit that starts empty has no letters to look up or measure. Both early exits come
        // before SelectObject, so neither leaves a font selected in dc.
        if (text.empty())
            continue;
        std::wstring letters = text;
        // The first item is already in letters, so k starts at 1; for other controls the condition
        // is false at once.
        for (std::size_t k = 1; list && k < items.size(); ++k)
            letters += Wide(items[k].c_str());
        // Glyphs and widths depend on the font in dc, which does not follow the control by itself,
        // so the control's own font is selected for both checks.
        const auto font = reinterpret_cast<HFONT>(SendMessageW(controls[i], WM_GETFONT, 0, 0));
        const HGDIOBJ previous = SelectObject(dc, font);
        std::vector<WORD> glyphs(letters.size());
        // With this flag a character the font lacks comes back as 0xFFFF instead of the font's
        // default glyph, which is what the loop below looks for.
        GetGlyphIndicesW(dc, letters.c_str(), static_cast<int>(letters.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS);
        for (std::size_t k = 0; k < letters.size(); ++k)
            EXPECT_NE(glyphs[k], 0xFFFF) << source.text << ": no letter for character " << k;
        if (source.kind == res::ControlKind::Static || source.kind == res::ControlKind::AutoCheckBox) {
            // GetTextExtentPoint32W measures the text as one line, which must fit the control's
            // width. A check box draws its mark in the same rectangle: with a control 100 wide and
            // a mark of 16, the label may take at most 84.
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            const bool box = source.kind == res::ControlKind::AutoCheckBox;
            EXPECT_LE(size.cx, placed[i].width - (box ? win32::CheckBoxMarkWidth(dc, GetDpiForWindow(dialog)) : 0))
                << source.text;
        }
        SelectObject(dc, previous);
    }
    ReleaseDC(dialog, dc);
    EXPECT_EQ(Utf8(WindowText(dialog)), dialogTemplate.caption);
}

// The font the dialog manager made from the template: its face and size.
void ExpectTemplateFont(HWND dialog, int dpi)
{
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof(font), &font);
    EXPECT_EQ(Utf8(font.lfFaceName), res::kDialogFont.face);
    // A negative lfHeight gives the height of the characters without internal leading, and there
    // are 72 points to an inch. A 9-point font would be -12 at 96 pixels an inch and -18 at 144.
    EXPECT_EQ(font.lfHeight, -MulDiv(res::kDialogFont.points, dpi, 72));
}

// Runs in a child process at the number of pixels an inch that
// KORVANE_GUI_DPI names (DialogLayout sets the screen up for it); skipped
// otherwise.
TEST(DialogAtTheScreensDpi, BothDialogsAreTidyAndTheFrameHoldsThePreview)
{
    // RunSelf sets the variable for the child only, so an ordinary run of the whole program skips
    // here.
    const char* wanted = std::getenv("KORVANE_GUI_DPI");
    if (wanted == nullptr)
        GTEST_SKIP() << "runs in a child of DialogLayout.TidyAt96And144PixelsAnInch";
    const int dpi = std::atoi(wanted);
    for (const char* language : {"", "ja", "en"}) {
        SCOPED_TRACE(std::string("language \"") + language + "\"");
        // The scope is declared before the dialog, so the language is in force when the dialog is
        // made and until after it is destroyed.
        const LanguageScope scope(language);
        ScriptedServices services;
        win32::CKorvaneDlg dialog(services);
        const HWND hwnd = dialog.Create();
        ASSERT_NE(hwnd, nullptr);
        // Stops here if the child did not start at the asked dpi, since the measurements below
        // would then be made at the wrong scale.
        ASSERT_EQ(static_cast<int>(GetDpiForWindow(hwnd)), dpi) << "the screen was not set up";
        ExpectTemplateFont(hwnd, dpi);
        ExpectTidyLayout(hwnd, dialog.Template());

        const auto& controls = dialog.Template().controls;
        const auto frame = std::find_if(controls.begin(), controls.end(),
                                        [](const auto& c) { return c.kind == res::ControlKind::BlackFrame; });
        // Controls() is indexed by the frame's position in the template, the same pairing by order
        // that ExpectTidyLayout checks.
        const RECT r = RectInParent(dialog.Controls()[static_cast<std::size_t>(frame - controls.begin())]);
        const ui::Rect inside = ui::Rect{r.left, r.top, r.right - r.left, r.bottom - r.top}.Inset(1);
        EXPECT_TRUE(inside.Contains(ui::ScaleForDpi(ui::kPreviewBox, dpi)))
            << "frame inside " << inside.x << "," << inside.y << " " << inside.width << "x" << inside.height;

        // Built inside the language scope, so its texts are in the language the About box is shown
        // in.
        const ui::TemplateInLanguage aboutTemplate(res::kAboutDialog);
        // SendMessageW returns only once the About box has closed, so the checks run in the
        // callback, which posts IDOK so that it can finish before the box ends.
        EXPECT_TRUE(WhileModal([&] { SendMessageW(hwnd, WM_SYSCOMMAND, res::kAboutCommand, 0); },
                               [&](HWND about) {
                                   ExpectTemplateFont(about, dpi);
                                   ExpectTidyLayout(about, aboutTemplate.Get());
                                   PostMessageW(about, WM_COMMAND, IDOK, 0);
                               }));
    }
}

// Sets the screen to `dpi` pixels an inch, the way Wine reads it when a
// program starts, for as long as it lives; puts back what was there.
class ScreenDpi {
public:
    explicit ScreenDpi(DWORD dpi)
    {
        // RegCreateKeyExW opens the key if it is there and makes it if not. The old value must be
        // read before the new one is written, or there would be nothing to put back.
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                        &key_, nullptr);
        DWORD size = sizeof(old_);
        // had_ tells a missing value from one that holds 0, and old_ is meaningful only when it is
        // true.
        had_ = RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&old_), &size) ==
               ERROR_SUCCESS;
        RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof(dpi));
    }
    ~ScreenDpi()
    {
        // A value that was missing is deleted rather than written as 0, so the setting ends as it
        // began.
        if (had_)
            RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_), sizeof(old_));
        else
            RegDeleteValueW(key_, L"LogPixels");
        RegCloseKey(key_);
    }
    // A copy would restore the value and close key_ a second time.
    ScreenDpi(const ScreenDpi&) = delete;
    ScreenDpi& operator=(const ScreenDpi&) = delete;

private:
    HKEY key_ = nullptr;
    DWORD old_ = 0;
    bool had_ = false;
};

// This program again, running only `filter`, with `variable` set; its exit status.
DWORD RunSelf(const wchar_t* filter, const wchar_t* variable, const wchar_t* value)
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = std::wstring(L"\"") + self + L"\" --gtest_color=no --gtest_filter=" + filter;
    // CreateProcessW gets no environment block, so the child inherits this process's variables.
    // The variable is therefore set before the call and removed straight after it, which keeps it
    // from later tests and children.
    SetEnvironmentVariableW(variable, value);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableW(variable, nullptr);
    // All bits set, 0xFFFFFFFF, cannot be mistaken for the 0 of a passing run.
    if (!started)
        return ~DWORD{0};
    // Waits at most two minutes. A child still running then has the exit status STILL_ACTIVE, 259,
    // which the caller also counts as a failure.
    WaitForSingleObject(process.hProcess, 120000);
    DWORD status = ~DWORD{0};
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}

TEST(DialogLayout, TidyAt96And144PixelsAnInch)
{
    if (!UnderWine())
        GTEST_SKIP()
            << "sets the screen's pixels an inch, which only a Wine prefix of the build's own may have changed";
    for (const wchar_t* dpi : {L"96", L"144"}) {
        // A new ScreenDpi is made for each pass and undone at its end. It must stand before
        // RunSelf, because the child picks up the setting as it starts.
        const ScreenDpi screen(static_cast<DWORD>(std::wcstol(dpi, nullptr, 10)));
        EXPECT_EQ(RunSelf(L"DialogAtTheScreensDpi.*", L"KORVANE_GUI_DPI", dpi), 0u) << Utf8(dpi) << " dpi";
    }
}

using MainDialog = Win32DialogTest;

TEST_F(MainDialog, TabOrderFollowsTheTemplate)
{
    std::vector<int> order;
    HWND control = Item(res::kIdBmpPath);
    // The start is recorded first and the walk ends on coming back to it, so it appears once. The
    // limit of 64 ends a walk that gets caught in a ring without the start.
    do {
        order.push_back(GetDlgCtrlID(control));
        control = GetNextDlgTabItem(hwnd, control, FALSE);
    } while (control != Item(res::kIdBmpPath) && order.size() < 64);
    EXPECT_EQ(order, std::vector<int>(std::begin(kTabOrder), std::end(kTabOrder)));
    EXPECT_EQ(GetFocus(), Item(res::kIdBmpPath)) << "the first tab stop has the focus";
}

TEST_F(MainDialog, ButtonsAndBoxesCarryTheirTextsAndStartEmpty)
{
    for (const res::ControlTemplate& control : res::kMainDialog.controls) {
        if (control.id == res::kIdStatic)
            continue;
        if (control.kind != res::ControlKind::DropDownList) {
            EXPECT_EQ(ItemText(control.id), control.text) << control.id;
            continue;
        }
        // A drop-down list holds its items and shows the first, chosen.
        EXPECT_EQ(ListItems(control.id), DropDownItems(control.id)) << control.id;
        EXPECT_EQ(ListSelection(control.id), 0) << control.id;
        EXPECT_EQ(ItemText(control.id), DropDownItems(control.id).front()) << control.id;
    }
    for (int id : kKindBoxes)
        EXPECT_EQ(IsDlgButtonChecked(hwnd, id), BST_UNCHECKED) << id;
    EXPECT_TRUE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_APPWINDOW) << "on the task bar";
    EXPECT_NE(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0), 0);
}

TEST_F(MainDialog, SystemMenuEndsWithASeparatorAndTheAboutItemThatOpensTheAboutBox)
{
    wchar_t loaded[256] = {};
    ASSERT_GT(LoadStringW(GetModuleHandleW(nullptr), res::kAboutItemStringId, loaded, 256), 0);
    EXPECT_EQ(Utf8(loaded), res::texts::kAboutItem) << "string 101 is the table's text";

    // FALSE asks for the window's own copy of the menu, with the items added to it; TRUE would
    // reset it to the standard menu.
    const HMENU menu = GetSystemMenu(hwnd, FALSE);
    const int count = GetMenuItemCount(menu);
    // The lines below index count - 1 and count - 2. A failed call gives -1 and stops here too.
    ASSERT_GE(count, 2);
    EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(res::kAboutCommand));
    wchar_t item[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(count - 1), item, 256, MF_BYPOSITION);
    EXPECT_EQ(Utf8(item), res::texts::kAboutItem);
    MENUITEMINFOW separator{};
    separator.cbSize = sizeof(separator);
    separator.fMask = MIIM_FTYPE;
    GetMenuItemInfoW(menu, static_cast<UINT>(count - 2), TRUE, &separator);
    EXPECT_TRUE(separator.fType & MFT_SEPARATOR);
    for (int i = 0; i < count - 2; ++i)
        EXPECT_NE(GetMenuItemID(menu, i), static_cast<UINT>(res::kAboutCommand)) << "added once";

    // The box's windows are gone once WhileModal returns, so the callback copies what it finds
    // into these locals for the checks after it.
    std::vector<std::string> texts;
    bool iconShown = false;
    bool okIsDefault = false;
    HWND owner = nullptr;
    const bool opened = WhileModal([&] { SendMessageW(hwnd, WM_SYSCOMMAND, res::kAboutCommand, 0); },
                                   [&](HWND about) {
                                       EXPECT_EQ(Utf8(WindowText(about)), res::kAboutDialog.caption);
                                       owner = GetWindow(about, GW_OWNER);
                                       for (HWND child : Children(about)) {
                                           // Only a static control with an icon answers
                                           // STM_GETICON with a handle; others give 0 and go on to
                                           // the button and text branches. The low four bits of a
                                           // button's style hold its type, so & 0xF drops flags
                                           // such as WS_TABSTOP before the comparison.
                                           if (SendMessageW(child, STM_GETICON, 0, 0) != 0)
                                               iconShown = true;
                                           else if (GetDlgCtrlID(child) == IDOK)
                                               okIsDefault =
                                                   (GetWindowLongW(child, GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON;
                                           else
                                               texts.push_back(Utf8(WindowText(child)));
                                       }
                                       Press(GetDlgItem(about, IDOK));
                                   });
    ASSERT_TRUE(opened);
    EXPECT_EQ(owner, hwnd);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Korvane、バージョン 1.0");
    EXPECT_FALSE(texts[1].empty());
    EXPECT_TRUE(iconShown);
    EXPECT_TRUE(okIsDefault);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(services.messages.empty());
}

// Made while English is in use: the texts, the system menu's About item
// (string 101 as written, shown in English) and the About box.
TEST(EnglishDialog, SpeaksEnglishInItsTextsMenuAndAboutBox)
{
    const LanguageScope scope("en");
    ScriptedServices services;
    win32::CKorvaneDlg dialog(services);
    const HWND hwnd = dialog.Create();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(Utf8(WindowText(hwnd)), "Convert 256-colour BMPs");
    const std::pair<int, const char*> texts[] = {
        {res::kIdBrowseBmp, "Browse..."}, {res::kIdConvert, "Convert"}, {res::kIdCancel, "Cancel"},
        {res::kIdFlat16, "Flat 16"},      {res::kIdTextRl, "Text RL"},  {res::kIdTransBmp, "Transparent BMP"},
    };
    for (const auto& [id, text] : texts)
        EXPECT_EQ(Utf8(WindowText(GetDlgItem(hwnd, id))), text) << id;

    const HMENU menu = GetSystemMenu(hwnd, FALSE);
    const int count = GetMenuItemCount(menu);
    ASSERT_GE(count, 2);
    wchar_t item[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(count - 1), item, 256, MF_BYPOSITION);
    EXPECT_EQ(Utf8(item), "&About Korvane...");

    std::vector<std::string> seen;
    ASSERT_TRUE(WhileModal([&] { SendMessageW(hwnd, WM_SYSCOMMAND, res::kAboutCommand, 0); },
                           [&](HWND about) {
                               seen.push_back(Utf8(WindowText(about)));
                               for (HWND child : Children(about)) {
                                   if (SendMessageW(child, STM_GETICON, 0, 0) == 0)
                                       seen.push_back(Utf8(WindowText(child)));
                               }
                               PostMessageW(about, WM_COMMAND, IDOK, 0);
                           }));
    // The caption comes first, then the children in order without the icon.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"About Korvane", std::string("Korvane, version ") + res::kVersionMajorMinor,
                                        "A converter for 256-colour BMPs", "OK"}));
}

enum class Closer { Escape, EnterInAnEdit, EnterOnACheckBox, CloseBox, CancelButton };

struct CloseCase {
    const char* name;
    Closer closer;
    INT_PTR result;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case's name instead
    // of its bytes.
    friend void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }
};

class ClosingDialog : public ::testing::TestWithParam<CloseCase> {};

// A key as the keyboard sends it to `control`, given the focus as Tab gives it.
void Key(HWND control, WPARAM key)
{
    // Sent, so the focus has moved before the key arrives; TRUE says that wParam is a window
    // handle.
    SendMessageW(GetParent(control), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    // Posted, so the key passes through the modal loop, where the dialog manager turns Escape and
    // Enter into commands; a sent key would go straight to the control. In 0xC0000001 the two top
    // bits mark a key that was down and is now released, and the 1 is the repeat count.
    PostMessageW(control, WM_KEYDOWN, key, 1);
    PostMessageW(control, WM_KEYUP, key, 0xC0000001);
}

TEST_P(ClosingDialog, EndsTheModalRun)
{
    ScriptedServices services;
    win32::CKorvaneDlg dialog(services);
    // -1 is neither IDOK nor IDCANCEL, so a result left untouched cannot pass.
    INT_PTR result = -1;
    const bool opened = WhileModal([&] { result = dialog.DoModal(); },
                                   [&](HWND modal) {
                                       switch (GetParam().closer) {
                                       case Closer::Escape:
                                           Key(GetDlgItem(modal, res::kIdBaseName), VK_ESCAPE);
                                           break;
                                       case Closer::EnterInAnEdit:
                                           Key(GetDlgItem(modal, res::kIdBaseName), VK_RETURN);
                                           break;
                                       // A check box is no push button, so Enter here does what it
                                       // does in an edit and ends with IDOK.
                                       case Closer::EnterOnACheckBox:
                                           Key(GetDlgItem(modal, res::kIdRl16), VK_RETURN);
                                           break;
                                       case Closer::CloseBox:
                                           PostMessageW(modal, WM_SYSCOMMAND, SC_CLOSE, 0);
                                           break;
                                       case Closer::CancelButton:
                                           Press(GetDlgItem(modal, res::kIdCancel));
                                           break;
                                       }
                                   });
    ASSERT_TRUE(opened);
    EXPECT_EQ(result, GetParam().result);
    EXPECT_TRUE(services.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingDialog,
                         ::testing::Values(CloseCase{"Escape", Closer::Escape, IDCANCEL},
                                           CloseCase{"EnterInAnEdit", Closer::EnterInAnEdit, IDOK},
                                           CloseCase{"EnterOnACheckBox", Closer::EnterOnACheckBox, IDOK},
                                           CloseCase{"CloseBox", Closer::CloseBox, IDCANCEL},
                                           CloseCase{"CancelButton", Closer::CancelButton, IDCANCEL}),
                         CaseName<CloseCase>);

// Enter on a push button with the focus presses that button; the dialog stays.
TEST(ModalDialog, EnterOnAPushButtonPressesIt)
{
    ScriptedServices services;
    win32::CKorvaneDlg dialog(services);
    INT_PTR result = -1;
    ASSERT_TRUE(WhileModal([&] { result = dialog.DoModal(); },
                           [&](HWND modal) {
                               Key(GetDlgItem(modal, res::kIdConvert), VK_RETURN);
                               // Once the key has done its work, the cancel button ends the run.
                               SetTimer(modal, 1, 500, [](HWND window, UINT, UINT_PTR timer, DWORD) {
                                   // A timer repeats until killed, so it is stopped before the
                                   // cancel command is posted.
                                   KillTimer(window, timer);
                                   PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
                               });
                           }));
    // One message means the command ran once; IDCANCEL below means Enter did not itself end the
    // run with IDOK.
    EXPECT_EQ(services.messages.size(), 1u) << "the convert command ran and reported";
    EXPECT_EQ(result, IDCANCEL);
}

} // namespace
} // namespace korvane::test
