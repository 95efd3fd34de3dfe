// korvane-gui.exe itself, started as a user starts it: its own resources
// (manifest, string 101, icon), the dialog of its template, a conversion of
// the sample with every kind, the message box that says so, and its end.

#include "gui_fixture.hpp"

#include <optional>

namespace korvane::test {
namespace {

struct Search {
    DWORD process;
    std::wstring caption;
    HWND found = nullptr;
};

// A visible top-level window of `process` with `caption`, once it is there
// (ten seconds at the most).
HWND WaitForWindow(DWORD process, const std::wstring& caption)
{
    Search search{process, caption};
    for (int tries = 0; tries < 200 && search.found == nullptr; ++tries) {
        EnumWindows(
            [](HWND window, LPARAM data) {
                auto* s = reinterpret_cast<Search*>(data);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner != s->process || !IsWindowVisible(window) || WindowText(window) != s->caption)
                    return TRUE;
                s->found = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr)
            Sleep(50);
    }
    return search.found;
}

TEST(Program, ConvertsTheSampleWithEveryKindAndSaysSoInAMessageBox)
{
    TempDir dir;
    const std::string out = dir.path() + "\\gui";
    ASSERT_TRUE(CreateDirectoryA(out.c_str(), nullptr));

    std::string command = std::string("\"") + KORVANE_GUI_EXE + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(
        CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    WaitForInputIdle(process.hProcess, 30000);
    const HWND dialog = WaitForWindow(process.dwProcessId, Wide(res::kMainDialog.caption));
    ASSERT_NE(dialog, nullptr) << "the dialog did not appear";

    // Typed and ticked as a user would, then the convert button.
    SendMessageW(GetDlgItem(dialog, res::kIdBmpPath), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(Wide(SampleCopy()).c_str()));
    SendMessageW(GetDlgItem(dialog, res::kIdOutFolder), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(out).c_str()));
    SendMessageW(GetDlgItem(dialog, res::kIdBaseName), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"SAMPLE"));
    for (int id : kKindBoxes)
        SendMessageW(GetDlgItem(dialog, id), BM_SETCHECK, BST_CHECKED, 0);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(res::kIdConvert, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, res::kIdConvert)));

    const HWND box = WaitForWindow(process.dwProcessId, Wide(res::texts::kAppTitle));
    ASSERT_NE(box, nullptr) << "no message box";
    EXPECT_EQ(GetWindow(box, GW_OWNER), dialog);
    std::vector<std::string> texts;
    for (HWND child : Children(box)) {
        if (ClassName(child) == L"Static" && !WindowText(child).empty())
            texts.push_back(Utf8(WindowText(child)));
    }
    EXPECT_EQ(texts, std::vector<std::string>{std::string(messages::kConvertDone)});
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ExpectKorvaneExeFilesOfTheSample(out);

    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
    DWORD status = ~DWORD{0};
    GetExitCodeProcess(process.hProcess, &status);
    EXPECT_EQ(status, 0u);
    if (status == STILL_ACTIVE)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// The resources windres compiled in: string 101 as the table has it, icon
// 128, the version block (1.0.0.1) and a manifest asking for version 6 of
// the common controls, for sharp drawing on every screen and for UTF-8 as the
// ANSI code page.
TEST(Program, CarriesStringIconVersionAndManifest)
{
    const std::wstring path = Wide(KORVANE_GUI_EXE);
    const HMODULE program =
        LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr);
    wchar_t item[256] = {};
    ASSERT_GT(LoadStringW(program, res::kAboutItemStringId, item, 256), 0);
    EXPECT_EQ(Utf8(item), res::texts::kAboutItem);
    EXPECT_NE(FindResourceW(program, MAKEINTRESOURCEW(res::kIconId), RT_GROUP_ICON), nullptr);

    const HRSRC manifestResource = FindResourceW(program, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_NE(manifestResource, nullptr);
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(program, manifestResource)));
    const std::string manifest(bytes, SizeofResource(program, manifestResource));
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(manifest.find("PerMonitorV2"), std::string::npos);
    EXPECT_NE(manifest.find("asInvoker"), std::string::npos);
    EXPECT_NE(manifest.find("<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8<"),
              std::string::npos);
    FreeLibrary(program);

    DWORD ignored = 0;
    std::vector<BYTE> version(GetFileVersionInfoSizeW(path.c_str(), &ignored));
    ASSERT_FALSE(version.empty());
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(version.size()), version.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueW(version.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
    EXPECT_EQ(fixed->dwFileVersionMS, (1u << 16) | 0u);
    EXPECT_EQ(fixed->dwFileVersionLS, (0u << 16) | 1u);
}

// The tests run with the program's manifest; Windows reads its DPI awareness
// and its code page, whatever the system's own (Wine's is 932 here).
TEST(Program, IsAwareOfEachScreensPixelsAnInchAndSpeaksUtf8)
{
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()), DPI_AWARENESS_PER_MONITOR_AWARE);
    EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
}

} // namespace
} // namespace korvane::test
