#pragma once
// CKorvaneDlg: the main dialog on the plain Win32 API, built from template
// 102's table. It maps the dialog logic onto Windows: the template's
// controls, the pickers and message boxes of its services, the About item of
// the system menu, a file dropped on it, and the preview drawn with GDI.

#include "ui/main_dialog_logic.hpp"
#include "ui/template_in_language.hpp"
#include "ui/win32/dialog_template.hpp"

#include <windows.h>

#include <shellapi.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvane::win32 {

class CKorvaneDlg final : private ui::DialogFace {
public:
    // `services` answers the pickers and shows the messages; it must outlive
    // the dialog.
    explicit CKorvaneDlg(ui::DialogServices& services);
    ~CKorvaneDlg() override;
    CKorvaneDlg(const CKorvaneDlg&) = delete;
    CKorvaneDlg& operator=(const CKorvaneDlg&) = delete;

    // Runs the dialog modally. Returns the command that ended it (IDOK or
    // IDCANCEL), or -1 when the dialog could not be made.
    INT_PTR DoModal(HWND owner = nullptr);
    // Makes the dialog without a modal run, shown, for tests and the
    // screenshot tool: they send it messages themselves. It goes with the
    // object, or when OK or Cancel ends it. nullptr when it could not be made.
    HWND Create(HWND owner = nullptr);

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The template's controls in the template's order, which is the tab order.
    const std::vector<HWND>& Controls() const { return controls_; }
    // The template as shown, in the language in use when the dialog was made.
    const res::DialogTemplate& Template() const { return shown_.Get(); }
    // The base units the controls are placed with: the dialog font's, nudged
    // where needed so that the frame holds the preview (FitPreviewInFrame).
    ui::BaseUnits Units() const { return units_; }
    const ConversionRequest& Request() const { return logic_.Request(); }
    const CDibImage& Image() const { return logic_.Image(); }
    // Where the held image is drawn, in client pixels; nothing without one.
    std::optional<ui::Rect> PreviewClientRect() const;

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL OnInitDialog();
    bool OnSysCommand(UINT id);
    void OnPaint();
    void OnCommand(int id, int code);
    void OnDropFiles(HDROP drop);
    void PlaceControls();
    void CondenseLabels();
    void DrawPreview(HDC dc) const;
    void Close(int command);
    int Dpi() const;

    // ui::DialogFace
    std::string GetItemText(int id) const override;
    void SetItemText(int id, const std::string& text) override;
    bool IsItemChecked(int id) const override;
    void SetItemChecked(int id, bool checked) override;
    void SetListItems(int id, std::span<const std::string> items) override;
    int GetListSelection(int id) const override;
    void SetListSelection(int id, int index) override;
    void SetNoteText(int id, const std::string& text) override;
    void* OwnerWindow() const override;
    void RedrawPreview() override;

    HWND m_hWnd = nullptr;
    HICON m_hIcon = nullptr; // the application icon 128, large
    HICON m_hSmallIcon = nullptr;
    ui::MainDialogLogic logic_;
    ui::TemplateInLanguage shown_; // the language in use when the dialog was made
    DialogTemplateBuffer template_;
    std::vector<HWND> controls_;
    std::vector<HFONT> labelFonts_; // condensed fonts of labels that would not fit
    ui::BaseUnits units_;
    bool modal_ = false;
};

} // namespace korvane::win32
