/*
 * Drives a live dialog, and modal windows opened from it or from the services, on the test's own
 * thread, and reads back what they show. The fixture's methods send their messages rather than
 * post them, so a handler has run by the time a call returns and the next line can check the
 * outcome. A modal window blocks whoever opens it, so WhileModal answers it from a timer whose
 * state hangs on one global pointer. The reference files come from a single run of korvane.exe,
 * started at the first request for them.
 */
#include "gui_fixture.hpp"

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <set>

namespace korvane::test {

namespace {

// COM for the pickers and the common controls, once for the program, as
// CKorvaneApp sets them up.
class Win32Environment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    }
    void TearDown() override { CoUninitialize(); }
};

// Registered during static initialisation, before the tests run. GoogleTest owns the object and
// deletes it, so nothing here may.
[[maybe_unused]] ::testing::Environment* const kWin32Environment =
    ::testing::AddGlobalTestEnvironment(new Win32Environment);

// What WhileModal watches; timer procedures take no context of their own.
struct ModalWatch {
    std::set<HWND> before;
    const std::function<void(HWND)>* answer = nullptr;
    HWND found = nullptr;
    int ticks = 0;
};
// Points into the running WhileModal's frame and is null otherwise. Calls cannot nest: an inner
// one would replace the pointer and then clear it.
ModalWatch* g_watch = nullptr;

constexpr UINT kTickMilliseconds = 20;
constexpr int kTicksToOpen = 500;  // ten seconds for the window to come up
constexpr int kTicksToClose = 250; // five for `answer` to have ended it

BOOL CALLBACK CollectVisible(HWND window, LPARAM windows)
{
    if (IsWindowVisible(window))
        reinterpret_cast<std::set<HWND>*>(windows)->insert(window);
    return TRUE;
}

std::set<HWND> VisibleThreadWindows()
{
    std::set<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectVisible, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// Called by whichever message loop is running on the thread, here the modal window's own. It first
// looks for a window that was not there before, then watches that one until it has gone.
void CALLBACK WatchTick(HWND, UINT, UINT_PTR timer, DWORD)
{
    ModalWatch& watch = *g_watch;
    ++watch.ticks;
    if (watch.found == nullptr) {
        for (HWND window : VisibleThreadWindows()) {
            if (!watch.before.contains(window) && IsWindowEnabled(window)) {
                // Set before the answer runs: if the answer pumps messages, a tick arriving
                // meanwhile takes the branch below instead of answering a second time.
                watch.found = window;
                // Counts afresh, so the limit for closing runs from the answer and not from the
                // start of the wait.
                watch.ticks = 0;
                (*watch.answer)(window);
                return;
            }
        }
        if (watch.ticks > kTicksToOpen)
            KillTimer(nullptr, timer);
        return;
    }
    if (!IsWindow(watch.found)) {
        KillTimer(nullptr, timer);
    } else if (watch.ticks == kTicksToClose) {
        // The test for equality makes this happen once, at tick 250 (250 x 20 ms = 5 s); later
        // ticks only wait for the window to go.
        ADD_FAILURE() << "a modal window was left open";
        PostMessageW(watch.found, WM_COMMAND, IDCANCEL, 0);
    }
}

} // namespace

// `services` is declared before `dialog` in the class, so it is built before it is passed here and
// outlives the dialog.
Win32DialogTest::Win32DialogTest() : dialog(std::make_unique<win32::CKorvaneDlg>(services))
{
    hwnd = dialog->Create();
}

std::string Win32DialogTest::ItemText(int id) const
{
    return Utf8(WindowText(Item(id)));
}

void Win32DialogTest::SetItemText(int id, std::string_view utf8) const
{
    SetDlgItemTextW(hwnd, id, Wide(utf8).c_str());
}

void Win32DialogTest::Tick(int id, bool ticked) const
{
    // BM_SETCHECK changes the mark without a BN_CLICKED, so the dialog is not told; Click does the
    // opposite and leaves the mark alone.
    SendMessageW(Item(id), BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Win32DialogTest::Choose(int id, int item) const
{
    // As a choice in the list makes it: the selection, then CBN_SELCHANGE.
    SendMessageW(Item(id), CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(id)));
}

void Win32DialogTest::Click(int id) const
{
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
}

std::string Win32DialogTest::WriteBmp(const std::string& name, const BmpSpec& spec) const
{
    const std::string path = dir / name;
    WriteFile(path, BuildBmp(spec));
    return path;
}

void Win32DialogTest::BrowseBmp(const std::string& path)
{
    // Set before the click, because the button's handler runs to its end inside Click.
    services.fileAnswer = path;
    Click(res::kIdBrowseBmp);
}

std::vector<std::string> Win32DialogTest::ListItems(int id) const
{
    std::vector<std::string> items;
    const auto count = static_cast<int>(SendMessageW(Item(id), CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // The length leaves out the terminator, which CB_GETLBTEXT writes too: for 3 characters it
        // stores 4, the last over the string's own closing null.
        std::wstring item(static_cast<std::size_t>(SendMessageW(Item(id), CB_GETLBTEXTLEN, i, 0)), L'\0');
        SendMessageW(Item(id), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
        items.push_back(Utf8(item));
    }
    return items;
}

int Win32DialogTest::ListSelection(int id) const
{
    return static_cast<int>(SendMessageW(Item(id), CB_GETCURSEL, 0, 0));
}

std::string Win32DialogTest::NoteText() const
{
    std::string text;
    for (const char c : ItemText(res::kIdViewNotes)) {
        if (c != '\r')
            text += c;
    }
    return text;
}

ClientPicture::ClientPicture(HWND window)
{
    UpdateWindow(window); // what is invalid is painted first
    RECT client;
    GetClientRect(window, &client);
    width_ = client.right;
    height_ = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    // Together with 32 bits a pixel, which leaves no padding between rows, this lets pixel (x, y)
    // sit at y * width + x: in a width of 100, (3, 2) is element 203.
    info.bmiHeader.biHeight = -height_; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const HDC windowDc = GetDC(window);
    const HDC memory = CreateCompatibleDC(windowDc);
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width_, height_, windowDc, 0, 0, SRCCOPY);
    // GDI may batch its calls; the copy has to be finished before the bits are read directly.
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    // The bits belong to the bitmap and go with it, so they are copied out before DeleteObject.
    pixels_.assign(first, first + static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    // A bitmap cannot be deleted while it is selected into a device context.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, windowDc);
}

std::uint32_t ClientPicture::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    // The top byte of a BI_RGB pixel has no meaning, so it is replaced: 0x00123456 gives
    // 0xFF123456. A point outside gives 0, which no point inside can.
    return 0xFF000000u | (pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x] & 0xFFFFFFu);
}

bool WhileModal(const std::function<void()>& open, const std::function<void(HWND)>& answer)
{
    ModalWatch watch;
    // Noted before `open` runs; a window counts as the modal one by being absent from this set.
    watch.before = VisibleThreadWindows();
    watch.answer = &answer;
    g_watch = &watch;
    const UINT_PTR timer = SetTimer(nullptr, 0, kTickMilliseconds, WatchTick);
    open();
    // A tick may have stopped the timer already, and then this call merely fails. It comes before
    // g_watch is cleared because ticks read through that pointer.
    KillTimer(nullptr, timer);
    g_watch = nullptr;
    return watch.found != nullptr;
}

std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)), L'\0');
    // The length asked for beforehand may be more than the text needs, so the string is cut to the
    // count really copied.
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size() + 1))));
    return text;
}

std::wstring ClassName(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

RECT RectInParent(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    // The rectangle is converted as two points, its corners; a null source window means screen
    // coordinates.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void Press(HWND button)
{
    SendMessageW(button, BM_CLICK, 0, 0);
}

DWORD Run(std::string commandLine)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // With no separate program name, the first token of the command line names the program, so a
    // path with spaces must come quoted.
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return ~DWORD{0};
    DWORD status = ~DWORD{0};
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}

namespace {

// Lives as long as the program: the sample's copy and korvane.exe's files.
struct SampleReference {
    SampleReference()
    {
        sample = dir / "sample.bmp";
        WriteFile(sample, ReadFile(KORVANE_SAMPLE_BMP));
        files = dir.path() + "\\korvane-exe";
        CreateDirectoryA(files.c_str(), nullptr);
        status = Run(std::string("\"") + KORVANE_EXE + "\" --all -o \"" + files + "\" -n SAMPLE \"" + sample + "\"");
    }
    TempDir dir;
    std::string sample;
    std::string files;
    // Kept rather than checked, as a fatal GoogleTest assertion cannot stand in a constructor;
    // ExpectKorvaneExeFilesOfTheSample checks it.
    DWORD status;
};

const SampleReference& Reference()
{
    static const SampleReference reference;
    return reference;
}

} // namespace

const std::string& SampleCopy()
{
    return Reference().sample;
}

const std::string& KorvaneExeFilesOfTheSample()
{
    return Reference().files;
}

void ExpectKorvaneExeFilesOfTheSample(const std::string& folder)
{
    ASSERT_EQ(Reference().status, 0u) << "korvane.exe --all on the sample";
    std::vector<std::wstring> expected;
    for (const std::string& name : kAllKindsFiles)
        expected.push_back(Wide(name));
    std::sort(expected.begin(), expected.end());
    // The reference is checked first, so an incomplete one is not blamed on `folder`. Whole lists
    // are compared, so an extra file fails as a missing one does.
    ASSERT_EQ(ListWide(Wide(Reference().files)), expected);
    ASSERT_EQ(ListWide(Wide(folder)), expected);
    for (const std::string& name : kAllKindsFiles) {
        const std::vector<unsigned char> ours = ReadWide(Wide(folder + "\\" + name));
        // Two empty results would compare equal below, so emptiness fails by itself.
        EXPECT_FALSE(ours.empty()) << name;
        EXPECT_EQ(ours, ReadWide(Wide(Reference().files + "\\" + name))) << name;
    }
}

} // namespace korvane::test
