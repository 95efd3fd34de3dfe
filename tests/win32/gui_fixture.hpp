#pragma once
// What the Win32 dialog's tests share: a fixture holding one main dialog made
// from its template, answered by scripted services and driven through its
// controls by id as Windows itself would (texts set, boxes ticked, buttons
// clicked with WM_COMMAND); pictures of a window's client area; and a way to
// answer a modal window from inside its own modal run.

#include "res/resource_ids.hpp"
#include "support/bmp_builder.hpp"
#include "support/dialog_checks.hpp"
#include "support/run_program.hpp"
#include "support/scripted_services.hpp"
#include "ui/win32/korvane_dlg.hpp"
#include "windows/windows_text.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::test {

class Win32DialogTest : public ::testing::Test {
public: // the shared checks of support/dialog_checks.hpp use them
    Win32DialogTest();

    HWND Item(int id) const { return GetDlgItem(hwnd, id); }
    // The text control `id` shows, as UTF-8.
    std::string ItemText(int id) const;
    // Types `utf8` into edit `id`.
    void SetItemText(int id, std::string_view utf8) const;
    // Ticks or unticks check box `id` (BM_SETCHECK).
    void Tick(int id, bool ticked = true) const;
    // Chooses item `item` of drop-down list `id`, and says so as the list does.
    void Choose(int id, int item) const;
    // Clicks button `id`: its BN_CLICKED, as the button sends it.
    void Click(int id) const;
    // Writes `spec` as `name` in the test's folder; its path.
    std::string WriteBmp(const std::string& name, const BmpSpec& spec) const;
    // Picks `path` (ANSI code page) with the BMP browse button.
    void BrowseBmp(const std::string& path);
    const ConversionRequest& Request() const { return dialog->Request(); }
    const CDibImage& Image() const { return dialog->Image(); }
    const void* Owner() const { return hwnd; }
    // The items of drop-down list `id`, UTF-8, and the one chosen.
    std::vector<std::string> ListItems(int id) const;
    int ListSelection(int id) const;
    // The text under the preview, UTF-8, lines ending in "\n".
    std::string NoteText() const;

    ScriptedServices services;
    std::unique_ptr<win32::CKorvaneDlg> dialog;
    HWND hwnd = nullptr;
    TempDir dir;
};

// A window's client area as the screen shows it.
class ClientPicture {
public:
    explicit ClientPicture(HWND window);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // 0xFFRRGGBB, as kQuadrantColours.
    std::uint32_t Pixel(int x, int y) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_; // top row first
};

// Runs `open`, which should open a modal window on this thread (a dialog, a
// message box, a picker), and hands that window to `answer` once it is up.
// `answer` ends it, at once or by messages it posts; a window still open five
// seconds later is cancelled, so a wrong one cannot hang the test. Returns
// whether such a window opened.
bool WhileModal(const std::function<void()>& open, const std::function<void(HWND)>& answer);

// The child windows of `parent`, in Z order (for a dialog: the template's).
std::vector<HWND> Children(HWND parent);
std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);
// `window`'s rectangle in the client coordinates of its parent.
RECT RectInParent(HWND window);

// Clicks the button: a press and release as the mouse gives them (BM_CLICK).
void Press(HWND button);

// Runs `commandLine` (a program and its arguments, ANSI code page) and waits
// for it; its exit status, or ~0 when it did not start or end in a minute.
DWORD Run(std::string commandLine);

// Copies of the bundled sample and of the files korvane.exe writes from it with
// every kind, main name "SAMPLE", made once for the test program: the
// reference for the dialog's files. The folder of those files.
const std::string& SampleCopy();
const std::string& KorvaneExeFilesOfTheSample();

// The files of `folder` (ANSI code page) equal, name by name and byte by
// byte, those of korvane.exe for the sample.
void ExpectKorvaneExeFilesOfTheSample(const std::string& folder);

} // namespace korvane::test
