// korvane-dialog-shot.exe: draws the Win32 dialog, with a BMP picked through
// its browse button, every kind ticked and, when VIEW is given, that item of
// 表示 chosen (1 for the first kind), into a 24-bit BMP file, for the README.
// Needs a screen: scripts/render-dialog.sh runs it under Wine on a virtual
// one (Xvfb).
//
//   korvane-dialog-shot OUT.bmp BMP [OUTPUT_FOLDER MAIN_NAME [VIEW]]
//
// Paths and texts are in the ANSI code page. It speaks the language
// korvane-gui.exe would (KORVANE_LANG=ja for the README's picture).

#include "res/resource_ids.hpp"
#include "ui/dialog_language.hpp"
#include "ui/shot_services.hpp"
#include "ui/win32/korvane_dlg.hpp"
#include "ui/win32/wide_text.hpp"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace korvane;

// Lets the dialog handle what is waiting (painting, the screen's own work)
// for `milliseconds`.
void Pump(DWORD milliseconds)
{
    const ULONGLONG end = GetTickCount64() + milliseconds;
    MSG msg;
    while (GetTickCount64() < end) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

// The dialog's client area as the screen shows it, as a bottom-up 24-bit BMP
// (the caption and frame are the window manager's, as in the Qt face's picture).
bool WriteClientBmp(HWND window, const char* path)
{
    RECT bounds;
    GetClientRect(window, &bounds);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    info.biSizeImage = stride * static_cast<DWORD>(height);

    const HDC windowDc = GetDC(window);
    const HDC memory = CreateCompatibleDC(windowDc);
    void* bits = nullptr;
    const HBITMAP bitmap =
        CreateDIBSection(windowDc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    bool written = false;
    if (bitmap != nullptr) {
        const HGDIOBJ previous = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
        GdiFlush();
        BITMAPFILEHEADER file{};
        file.bfType = 0x4D42; // "BM"
        file.bfOffBits = sizeof(file) + sizeof(info);
        file.bfSize = file.bfOffBits + info.biSizeImage;
        if (std::FILE* out = std::fopen(path, "wb")) {
            written = std::fwrite(&file, sizeof(file), 1, out) == 1 && std::fwrite(&info, sizeof(info), 1, out) == 1 &&
                      std::fwrite(bits, info.biSizeImage, 1, out) == 1;
            written = std::fclose(out) == 0 && written;
        }
        SelectObject(memory, previous);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(window, windowDc);
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5 && argc != 6) {
        std::fputs("usage: korvane-dialog-shot OUT.bmp BMP [OUTPUT_FOLDER MAIN_NAME [VIEW]]\n", stderr);
        return 2;
    }
    ui::UseDialogLanguage(); // as korvane-gui.exe does
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    ui::ShotServices services(argv[2]);
    win32::CKorvaneDlg dialog(services);
    const HWND window = dialog.Create();
    if (window == nullptr) {
        std::fputs("korvane-dialog-shot: cannot make the dialog\n", stderr);
        return 1;
    }
    if (argc >= 5) {
        SetDlgItemTextW(window, res::kIdOutFolder, win32::WideFromAnsi(argv[3]).c_str());
        SetDlgItemTextW(window, res::kIdBaseName, win32::WideFromAnsi(argv[4]).c_str());
    }
    for (int id : {res::kIdFlat16, res::kIdFlat256, res::kIdRl16, res::kIdRl256, res::kIdTextRl, res::kIdTransBmp})
        CheckDlgButton(window, id, BST_CHECKED);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(res::kIdBrowseBmp, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, res::kIdBrowseBmp)));
    if (services.messages != 0)
        return 1;
    if (argc == 6) {
        // As the user chooses: the item, then the drop-down's notice.
        SendDlgItemMessageW(window, res::kIdView, CB_SETCURSEL, static_cast<WPARAM>(std::atoi(argv[5])), 0);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(res::kIdView, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, res::kIdView)));
    }

    SetForegroundWindow(window);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump(1000);
    if (!WriteClientBmp(window, argv[1])) {
        std::fprintf(stderr, "korvane-dialog-shot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
