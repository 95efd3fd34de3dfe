#pragma once
// What the main dialog decides, whatever draws it: which controls hold which
// part of the conversion request, where the pickers start and what they offer,
// which picked BMP is kept and what is said of the others, the messages of the
// convert button and their order, and where the preview goes and what it
// shows. The Qt face and the Win32 face map their controls, pickers, message
// boxes and painting onto it and decide nothing themselves.

#include "convert/request.hpp"
#include "image/dib_image.hpp"
#include "ui/layout.hpp"
#include "ui/preview.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace korvane::ui {

class DialogServices;

// What the logic needs of a face: the controls of template 102 by id, the
// window that owns the pickers and message boxes, and a repaint.
class DialogFace {
public:
    virtual ~DialogFace() = default;
    // The text of edit `id`, in the system's 8-bit encoding (the ANSI code page
    // on Windows, UTF-8 elsewhere), as paths reach the file functions.
    virtual std::string GetItemText(int id) const = 0;
    virtual void SetItemText(int id, const std::string& text) = 0;
    virtual bool IsItemChecked(int id) const = 0;
    virtual void SetItemChecked(int id, bool checked) = 0;
    // The window pickers and message boxes belong to (see DialogServices).
    virtual void* OwnerWindow() const = 0;
    // The held image changed: the preview box is to be painted again.
    virtual void RedrawPreview() = 0;
};

class MainDialogLogic {
public:
    // `face` and `services` must outlive the logic.
    MainDialogLogic(DialogFace& face, DialogServices& services) : face_(face), services_(services) {}

    enum class Exchange { ToMembers, ToControls };
    // Copies the edits' texts and the check boxes' ticks into the request, or
    // the request into the controls.
    void ExchangeData(Exchange direction);

    // Button 1001: asks for a BMP, then picks what the user chose.
    void BrowseBmp();
    // A file dropped on the dialog: picked exactly as if the browse button had
    // chosen it.
    void DropBmp(const std::string& path);
    // Button 1003: asks for the output folder and shows the choice.
    void BrowseFolder();
    // Button 1004: runs every ticked kind, shows each failure as it happens and
    // then how the last kind went.
    void Convert();

    // Where the held image is drawn, in pixels at 96 an inch; nothing when no
    // image is held.
    std::optional<Rect> PreviewArea() const;
    // What the preview shows when drawn `width` × `height` pixels (the face's
    // pixels: PreviewArea's size, scaled for the screen where the face does
    // that); empty when no image is held.
    PreviewPixels Preview(int width, int height) const;

    const ConversionRequest& Request() const { return m_request; }
    const CDibImage& Image() const { return m_image; }

private:
    void PickBmp(const std::string& path);
    void ShowMessage(std::string_view text);

    DialogFace& face_;
    DialogServices& services_;
    ConversionRequest m_request;
    CDibImage m_image; // empty, or an accepted 8-bit BMP 512 or 1024 pixels wide
};

} // namespace korvane::ui
