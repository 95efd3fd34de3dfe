#pragma once
// What the main dialog decides, whatever draws it: which controls hold which
// part of the conversion request, where the pickers start and what they offer,
// which picked BMP is kept and what is said of the others, the messages of the
// convert button and their order, and where the preview goes and what it
// shows: the picture, or what a kind's files hold with the pixels they lose
// marked, and that kind's warnings in words. The Qt face and the Win32 face
// map their controls, pickers, message boxes and painting onto it and decide
// nothing themselves.

#include "convert/request.hpp"
#include "image/dib_image.hpp"
#include "inspect/kind_view.hpp"
#include "ui/layout.hpp"
#include "ui/preview.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
    // Drop-down `id` (減色, 表示): its items (UTF-8), and the one chosen, 0
    // for the first (-1 when none is). What the logic sets here is not the
    // user's choice: the face reports no change for it.
    virtual void SetListItems(int id, std::span<const std::string> items) = 0;
    virtual int GetListSelection(int id) const = 0;
    virtual void SetListSelection(int id, int index) = 0;
    // The text of read-only text `id`: the dialog's own words in UTF-8, not a
    // path in the system's encoding. Lines end in "\n".
    virtual void SetNoteText(int id, const std::string& text) = 0;
    // The window pickers and message boxes belong to (see DialogServices).
    virtual void* OwnerWindow() const = 0;
    // The held image changed: the preview box is to be painted again.
    virtual void RedrawPreview() = 0;
};

class MainDialogLogic {
public:
    // `face` and `services` must outlive the logic.
    MainDialogLogic(DialogFace& face, DialogServices& services) : face_(face), services_(services) {}

    // Fills the controls of a dialog just made: the drop-downs' items, the
    // request's texts, ticks and reduction, and the preview's choices with
    // the picture itself chosen.
    void InitDialog();

    enum class Exchange { ToMembers, ToControls };
    // Copies the edits' texts, the check boxes' ticks and the 減色 choice into
    // the request, or the request into the controls.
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
    // Drop-down 表示 chose another item: the preview shows the picture, or
    // what the chosen kind's files hold, made in memory (nothing is written),
    // and the text under it what that kind loses.
    void ChangeView();

    // The items of 表示: "元の画像", then each kind by its check box's label,
    // in the order the kinds run.
    static std::vector<std::string> ViewChoices();
    // The kind the preview shows; none while it shows the picture itself.
    std::optional<Kind> ViewedKind() const { return m_viewKind; }
    // What the kind shown makes of the held picture, reduced as 減色 asks
    // (Shown); empty while the picture itself is shown or no image is held.
    const KindView& View() const { return m_kindView; }

    // Where the held image is drawn, in pixels at 96 an inch; nothing when no
    // image is held, or when the kind shown refuses it.
    std::optional<Rect> PreviewArea() const;
    // What the preview shows when drawn `width` × `height` pixels (the face's
    // pixels: PreviewArea's size, scaled for the screen where the face does
    // that), every pixel opaque: the held picture, reduced as 減色 asks; or
    // what the chosen kind makes of that picture, its transparent pixels over
    // a checkerboard and the pixels its warnings name marked (MarkPixels).
    // Empty when PreviewArea is.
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
    // Makes the view of the kind chosen from the held image, and says under
    // the preview what it loses.
    void UpdateView();

    DialogFace& face_;
    DialogServices& services_;
    ConversionRequest m_request;
    // Empty, or an accepted picture 512 or 1024 pixels wide: 8 bits without
    // reduction, any readable picture with it.
    CDibImage m_image;
    CDibImage reduced_;                 // m_image reduced, when 減色 asks for it
    const CDibImage* shown_ = &m_image; // m_image or reduced_
    std::optional<Kind> m_viewKind;
    KindView m_kindView; // of *shown_, the picture the kinds convert
};

} // namespace korvane::ui
