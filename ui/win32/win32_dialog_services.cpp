/*
 * Shows the Windows pickers and message box, turning UTF-8 labels and ANSI folders into UTF-16 on
 * the way in and the chosen path into ANSI on the way out. Both pickers create a fresh dialog, set
 * what is particular to them and share one routine that shows it and reads the result. Cancelling
 * and failing look alike to the caller: no value.
 */
#include "ui/win32/win32_dialog_services.hpp"

#include "res/texts.hpp"
#include "ui/win32/wide_text.hpp"

#include <windows.h>

#include <shobjidl.h>
#include <wrl/client.h>

#include <vector>

namespace korvane::win32 {

namespace {

using Microsoft::WRL::ComPtr;

// Shows `dialog` (set up but for the start folder) starting in `folder` and
// gives back the chosen item's file-system path.
std::optional<std::string> Pick(IFileOpenDialog& dialog, void* owner, const std::string& folder, DWORD options)
{
    FILEOPENDIALOGOPTIONS current = 0;
    // Adds to the dialog's present options rather than replacing them; forcing file-system items
    // is what lets the result be asked for as a path below.
    if (FAILED(dialog.GetOptions(&current)) || FAILED(dialog.SetOptions(current | options | FOS_FORCEFILESYSTEM)))
        return std::nullopt;
    // A start folder that does not exist is passed over: the picker starts
    // where it would have started anyway.
    ComPtr<IShellItem> start;
    if (!folder.empty() &&
        SUCCEEDED(SHCreateItemFromParsingName(WideFromAnsi(folder).c_str(), nullptr, IID_PPV_ARGS(&start))))
        dialog.SetFolder(start.Get());
    if (FAILED(dialog.Show(static_cast<HWND>(owner))))
        return std::nullopt; // cancelled, or the picker could not be shown
    ComPtr<IShellItem> chosen;
    PWSTR path = nullptr;
    if (FAILED(dialog.GetResult(&chosen)) || FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path)))
        return std::nullopt;
    // The shell allocated this text, so it is copied before being freed here.
    const std::wstring wide(path);
    CoTaskMemFree(path);
    return AnsiPathFromWide(wide);
}

ComPtr<IFileOpenDialog> NewFileOpenDialog()
{
    ComPtr<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog))))
        return nullptr;
    return dialog;
}

} // namespace

std::optional<std::string> Win32DialogServices::GetOpenFileName(void* owner, const std::string& folder,
                                                                std::span<const ui::FileFilter> filters)
{
    const ComPtr<IFileOpenDialog> dialog = NewFileOpenDialog();
    if (!dialog)
        return std::nullopt;
    std::vector<std::wstring> texts;
    // The specs point into these strings, so the vector must not reallocate while it fills: moving
    // a short string would leave its pointer dangling. Two filters need four strings, a label and
    // a pattern each.
    texts.reserve(2 * filters.size());
    std::vector<COMDLG_FILTERSPEC> specs;
    for (const ui::FileFilter& filter : filters) {
        texts.push_back(WideFromUtf8(filter.label));
        texts.push_back(WideFromUtf8(filter.pattern));
        specs.push_back(COMDLG_FILTERSPEC{texts[texts.size() - 2].c_str(), texts.back().c_str()});
    }
    if (!specs.empty())
        dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
    return Pick(*dialog.Get(), owner, folder, FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST);
}

std::optional<std::string> Win32DialogServices::GetFolder(void* owner, const std::string& folder)
{
    const ComPtr<IFileOpenDialog> dialog = NewFileOpenDialog();
    if (!dialog)
        return std::nullopt;
    return Pick(*dialog.Get(), owner, folder, FOS_PICKFOLDERS);
}

void Win32DialogServices::ShowMessage(void* owner, std::string_view text)
{
    // The temporary wide strings last until the call returns, which is after the user closes the
    // box.
    MessageBoxW(static_cast<HWND>(owner), WideFromUtf8(text).c_str(), WideFromUtf8(res::texts::kAppTitle).c_str(),
                MB_OK);
}

} // namespace korvane::win32
