#include "ui/win32/korvane_dlg.hpp"

#include "language/language.hpp"
#include "res/resource_ids.hpp"
#include "ui/win32/about_dlg.hpp"
#include "ui/win32/wide_text.hpp"

#include <shellapi.h>

namespace korvane::win32 {

namespace {

// Posted after a change of the screen's pixels per inch, once the system has
// scaled the dialog, to place the controls again.
constexpr UINT kPlaceControls = WM_APP + 1;

constexpr int kMaxStringLength = 256;

RECT ToRECT(const ui::Rect& rect)
{
    return RECT{rect.x, rect.y, rect.Right(), rect.Bottom()};
}

} // namespace

CKorvaneDlg::CKorvaneDlg(ui::DialogServices& services)
    : logic_(*this, services), shown_(res::kMainDialog), template_(shown_.Get(), WS_EX_APPWINDOW)
{
}

CKorvaneDlg::~CKorvaneDlg()
{
    if (m_hWnd != nullptr)
        DestroyWindow(m_hWnd);
    if (m_hIcon != nullptr)
        DestroyIcon(m_hIcon);
    if (m_hSmallIcon != nullptr)
        DestroyIcon(m_hSmallIcon);
    for (HFONT font : labelFonts_)
        DeleteObject(font);
}

INT_PTR CKorvaneDlg::DoModal(HWND owner)
{
    modal_ = true;
    const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), template_.get(), owner, DialogProc,
                                                   reinterpret_cast<LPARAM>(this));
    m_hWnd = nullptr;
    return result;
}

HWND CKorvaneDlg::Create(HWND owner)
{
    modal_ = false;
    return CreateDialogIndirectParamW(GetModuleHandleW(nullptr), template_.get(), owner, DialogProc,
                                      reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CKorvaneDlg::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CKorvaneDlg*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        dialog->m_hWnd = hwnd;
        return dialog->OnInitDialog();
    }
    auto* dialog = reinterpret_cast<CKorvaneDlg*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (dialog == nullptr) // messages before WM_INITDIALOG (the font, the size)
        return FALSE;
    if (message == WM_NCDESTROY) {
        dialog->m_hWnd = nullptr;
        return FALSE;
    }
    return dialog->OnMessage(message, wParam, lParam);
}

INT_PTR CKorvaneDlg::OnMessage(UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_SYSCOMMAND:
        return OnSysCommand(static_cast<UINT>(wParam)) ? TRUE : FALSE;
    case WM_PAINT:
        OnPaint();
        return TRUE;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return TRUE;
    case WM_DPICHANGED:
        // The system scales the dialog and its font for the new screen;
        // afterwards the controls are placed again and the preview scaled.
        PostMessageW(m_hWnd, kPlaceControls, 0, 0);
        return FALSE;
    case kPlaceControls:
        PlaceControls();
        InvalidateRect(m_hWnd, nullptr, TRUE);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CKorvaneDlg::OnInitDialog()
{
    controls_.clear();
    for (HWND child = GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        controls_.push_back(child); // created in the template's order, each below the last
    PlaceControls();

    // The About item goes where the user expects it on Windows: below a
    // separator at the end of the window's system menu. String 101 holds it as
    // written; the menu shows it in the language in use.
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    wchar_t aboutItem[kMaxStringLength] = {};
    HMENU systemMenu = GetSystemMenu(m_hWnd, FALSE);
    if (systemMenu != nullptr && LoadStringW(instance, res::kAboutItemStringId, aboutItem, kMaxStringLength) > 0) {
        const std::wstring shown = WideFromUtf8(language::Tr(Utf8FromWide(aboutItem)));
        AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(systemMenu, MF_STRING, static_cast<UINT_PTR>(res::kAboutCommand), shown.c_str());
    }

    const UINT dpi = static_cast<UINT>(Dpi());
    const auto loadIcon = [&](int widthMetric, int heightMetric) {
        return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(res::kIconId), IMAGE_ICON,
                                             GetSystemMetricsForDpi(widthMetric, dpi),
                                             GetSystemMetricsForDpi(heightMetric, dpi), 0));
    };
    m_hIcon = loadIcon(SM_CXICON, SM_CYICON);
    m_hSmallIcon = loadIcon(SM_CXSMICON, SM_CYSMICON);
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hSmallIcon));

    logic_.InitDialog();
    DragAcceptFiles(m_hWnd, TRUE);
    return TRUE; // the focus goes to the first tab stop
}

bool CKorvaneDlg::OnSysCommand(UINT id)
{
    if ((id & 0xFFF0) != static_cast<UINT>(res::kAboutCommand))
        return false; // the system's own commands
    CAboutDlg about;
    about.DoModal(m_hWnd);
    return true;
}

void CKorvaneDlg::OnCommand(int id, int code)
{
    if (id == IDOK || id == IDCANCEL) {
        Close(id); // the cancel button, Escape, the close box, or Enter off a push button
        return;
    }
    // The drop-downs tell only of the user's choice: CB_SETCURSEL, the
    // logic's, sends no CBN_SELCHANGE.
    if (id == res::kIdReduction || id == res::kIdView) {
        if (code == CBN_SELCHANGE && id == res::kIdReduction)
            logic_.ChangeReduction();
        else if (code == CBN_SELCHANGE)
            logic_.ChangeView();
        return;
    }
    if (code != BN_CLICKED)
        return;
    // The dialog's three buttons, as the logic has them.
    switch (id) {
    case res::kIdBrowseFolder:
        logic_.BrowseFolder();
        break;
    case res::kIdBrowseBmp:
        logic_.BrowseBmp();
        break;
    case res::kIdConvert:
        logic_.Convert();
        break;
    default:
        break;
    }
}

void CKorvaneDlg::OnDropFiles(HDROP drop)
{
    // The first file of a drop; the rest are passed over, as the browse button
    // takes one.
    std::wstring path;
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
        path.resize(DragQueryFileW(drop, 0, nullptr, 0));
        DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size() + 1));
    }
    DragFinish(drop); // before any message box, so the drop is over when it shows
    if (!path.empty())
        logic_.DropBmp(AnsiPathFromWide(path));
}

void CKorvaneDlg::OnPaint()
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(m_hWnd, &paint);
    DrawPreview(dc);
    EndPaint(m_hWnd, &paint);
}

void CKorvaneDlg::DrawPreview(HDC dc) const
{
    const std::optional<ui::Rect> area = PreviewClientRect();
    if (!area)
        return;
    // The logic's rows at the size scaled for the screen, painted one to one
    // as a top-down 32-bit DIB whose masks read each pixel as red, green,
    // blue and alpha bytes, so GDI scales nothing.
    const ui::PreviewPixels preview = logic_.Preview(area->width, area->height);
    if (preview.IsEmpty())
        return;
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3]; // red, green, blue
    } info{};
    info.header.biSize = sizeof(info.header);
    info.header.biWidth = preview.width;
    info.header.biHeight = -preview.height; // top row first
    info.header.biPlanes = 1;
    info.header.biBitCount = 32;
    info.header.biCompression = BI_BITFIELDS;
    info.masks[0] = 0x000000FF;
    info.masks[1] = 0x0000FF00;
    info.masks[2] = 0x00FF0000;
    StretchDIBits(dc, area->x, area->y, preview.width, preview.height, 0, 0, preview.width, preview.height,
                  preview.pixels.data(), reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
}

std::optional<ui::Rect> CKorvaneDlg::PreviewClientRect() const
{
    const std::optional<ui::Rect> area = logic_.PreviewArea();
    if (!area)
        return std::nullopt;
    return ui::ScaleForDpi(*area, Dpi());
}

void CKorvaneDlg::PlaceControls()
{
    RECT baseUnits{0, 0, 4, 8};
    ::MapDialogRect(m_hWnd, &baseUnits);
    units_ = ui::FitPreviewInFrame(ui::BaseUnits{baseUnits.right, baseUnits.bottom}, ui::FrameOf(shown_.Get()),
                                   ui::ScaleForDpi(ui::kPreviewBox, Dpi()));
    const auto& controls = shown_.Get().controls;
    for (std::size_t i = 0; i < controls.size() && i < controls_.size(); ++i) {
        // A combo box's height is its dropped list's too; the system keeps
        // its closed field at the height of the font.
        const ui::Rect r = ui::MapDialogRect(
            ui::Rect{controls[i].x, controls[i].y, controls[i].cx, controls[i].cy + DroppedListHeight(controls[i])},
            units_);
        SetWindowPos(controls_[i], nullptr, r.x, r.y, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The client area takes the template's size in those units; the dialog
    // keeps its centre.
    const ui::Rect client = ui::MapDialogRect(ui::Rect{0, 0, shown_.Get().cx, shown_.Get().cy}, units_);
    RECT window;
    RECT current;
    GetWindowRect(m_hWnd, &window);
    GetClientRect(m_hWnd, &current);
    const int width = (window.right - window.left) - current.right + client.width;
    const int height = (window.bottom - window.top) - current.bottom + client.height;
    SetWindowPos(m_hWnd, nullptr, window.left + (window.right - window.left - width) / 2,
                 window.top + (window.bottom - window.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    CondenseLabels();
}

void CKorvaneDlg::CondenseLabels()
{
    const auto dialogFont = reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    LOGFONTW dialogLogFont{};
    GetObjectW(dialogFont, sizeof(dialogLogFont), &dialogLogFont);
    const HDC dc = GetDC(m_hWnd);
    const HGDIOBJ previous = SelectObject(dc, dialogFont);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const auto fontAt = [&](int stretch) {
        LOGFONTW condensed = dialogLogFont;
        condensed.lfWidth = ::MulDiv(metrics.tmAveCharWidth, stretch, 100);
        return CreateFontIndirectW(&condensed);
    };

    std::vector<HFONT> replaced;
    replaced.swap(labelFonts_);
    const auto& controls = shown_.Get().controls;
    for (std::size_t i = 0; i < controls.size() && i < controls_.size(); ++i) {
        // Labels, and check boxes, whose text has what their mark leaves.
        const bool box = controls[i].kind == res::ControlKind::AutoCheckBox;
        if (controls[i].kind != res::ControlKind::Static && !box)
            continue;
        const HWND label = controls_[i];
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont), FALSE);
        const std::wstring text = WideFromUtf8(controls[i].text);
        RECT inside;
        GetClientRect(label, &inside);
        const int room = inside.right - (box ? CheckBoxMarkWidth(dc, Dpi()) : 0);
        const int stretch = ui::StretchToFit(room, [&](int trial) {
            const HFONT font = trial == 100 ? dialogFont : fontAt(trial);
            SelectObject(dc, font);
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            SelectObject(dc, dialogFont);
            if (font != dialogFont)
                DeleteObject(font);
            return static_cast<int>(size.cx);
        });
        if (stretch != 100) {
            labelFonts_.push_back(fontAt(stretch));
            SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(labelFonts_.back()), TRUE);
        }
    }
    SelectObject(dc, previous);
    ReleaseDC(m_hWnd, dc);
    for (HFONT font : replaced) // no label uses them any more
        DeleteObject(font);
}

void CKorvaneDlg::Close(int command)
{
    if (modal_)
        EndDialog(m_hWnd, command);
    else
        DestroyWindow(m_hWnd);
}

int CKorvaneDlg::Dpi() const
{
    return static_cast<int>(GetDpiForWindow(m_hWnd));
}

std::string CKorvaneDlg::GetItemText(int id) const
{
    const HWND control = GetDlgItem(m_hWnd, id);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)), L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size() + 1))));
    return AnsiFromWide(text);
}

void CKorvaneDlg::SetItemText(int id, const std::string& text)
{
    SetDlgItemTextW(m_hWnd, id, WideFromAnsi(text).c_str());
}

bool CKorvaneDlg::IsItemChecked(int id) const
{
    return IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED;
}

void CKorvaneDlg::SetItemChecked(int id, bool checked)
{
    CheckDlgButton(m_hWnd, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

void CKorvaneDlg::SetListItems(int id, std::span<const std::string> items)
{
    const HWND list = GetDlgItem(m_hWnd, id);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items)
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromUtf8(item).c_str()));
}

int CKorvaneDlg::GetListSelection(int id) const
{
    return static_cast<int>(SendDlgItemMessageW(m_hWnd, id, CB_GETCURSEL, 0, 0)); // CB_ERR (-1) for none
}

void CKorvaneDlg::SetListSelection(int id, int index)
{
    SendDlgItemMessageW(m_hWnd, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void CKorvaneDlg::SetNoteText(int id, const std::string& text)
{
    // An edit control breaks lines at "\r\n".
    std::string lines;
    for (const char c : text)
        lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    SetDlgItemTextW(m_hWnd, id, WideFromUtf8(lines).c_str());
}

void* CKorvaneDlg::OwnerWindow() const
{
    return m_hWnd;
}

void CKorvaneDlg::RedrawPreview()
{
    // The whole box is erased first, so a smaller picture leaves nothing of a
    // larger one behind.
    const RECT box = ToRECT(ui::ScaleForDpi(ui::kPreviewBox, Dpi()));
    InvalidateRect(m_hWnd, &box, TRUE);
}

} // namespace korvane::win32
