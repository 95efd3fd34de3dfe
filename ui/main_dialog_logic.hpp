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
    // The item chosen in drop-down list `id`, counted from 0 in the order
    // its template lists them.
    virtual int GetItemChoice(int id) const = 0;
    virtual void SetItemChoice(int id, int choice) = 0;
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
    // The 減色 drop-down changed: the held picture is taken again as the
    // browse button takes a picture under the new choice (shown reduced, or
    // as it is; dropped, with the browse button's message, when the choice
    // no longer accepts it).
    void ChangeReduction();
    // Button 1004: runs every ticked kind, shows each failure as it happens and
    // then how the last kind went.
    void Convert();

    // Where the held image is drawn, in pixels at 96 an inch; nothing when no
    // image is held.
    std::optional<Rect> PreviewArea() const;
    // What the preview shows when drawn `width` × `height` pixels (the face's
    // pixels: PreviewArea's size, scaled for the screen where the face does
    // that): the held picture, reduced as 減色 asks; empty when no image is
    // held.
    PreviewPixels Preview(int width, int height) const;

    const ConversionRequest& Request() const { return m_request; }
    const CDibImage& Image() const { return m_image; }
    // The picture the preview shows and the convert button converts: the
    // held image itself, or its reduced 8-bit picture.
    const CDibImage& Shown() const { return *shown_; }

private:
    void PickBmp(const std::string& path);
    // Takes or drops the loaded m_image under the request's reduction;
    // the browse button's message for a picture it does not take.
    const char* AcceptImage();
    void ShowMessage(std::string_view text);

    DialogFace& face_;
    DialogServices& services_;
    ConversionRequest m_request;
    // Empty, or an accepted picture 512 or 1024 pixels wide: 8 bits without
    // reduction, any readable picture with it.
    CDibImage m_image;
    CDibImage reduced_;                 // m_image reduced, when 減色 asks for it
    const CDibImage* shown_ = &m_image; // m_image or reduced_
};

} // namespace korvane::ui
