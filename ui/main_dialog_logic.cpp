/*
 * Keeps the conversion request, the held picture and its preview in step with the dialog's
 * controls. Handlers first copy the controls into the request, except ChangeView, which reads just
 * its own list. A picked or dropped file goes through PickBmp and AcceptImage, which settle
 * m_image, reduced_ and shown_; UpdateView then derives the kind's view from *shown_, and the face
 * is told to repaint. PreviewArea and Preview read that state when the face paints, so it has to
 * be consistent before RedrawPreview or a message box.
 */
#include "ui/main_dialog_logic.hpp"

#include "convert/convert_command.hpp"
#include "convert/message_sink.hpp"
#include "language/language.hpp"
#include "platform/path_text.hpp"
#include "res/dialog_templates.hpp"
#include "res/resource_ids.hpp"
#include "res/texts.hpp"
#include "ui/dialog_services.hpp"
#include "ui/reduction_choice.hpp"
#include "ui/warning_text.hpp"

#include <iterator>

namespace korvane::ui {

namespace {

// Which edit shows which request text, and which check box which kind.
struct TextField {
    int id;
    std::string ConversionRequest::*member;
};
constexpr TextField kTextFields[] = {
    {res::kIdBmpPath, &ConversionRequest::m_strBmpPath},
    {res::kIdOutFolder, &ConversionRequest::m_strOutFolder},
    {res::kIdBaseName, &ConversionRequest::m_strBaseName},
};

struct CheckField {
    int id;
    bool ConversionRequest::*member;
};
constexpr CheckField kCheckFields[] = {
    {res::kIdFlat16, &ConversionRequest::m_bOutFlat16}, {res::kIdFlat256, &ConversionRequest::m_bOutFlat256},
    {res::kIdRl16, &ConversionRequest::m_bOutRl16},     {res::kIdRl256, &ConversionRequest::m_bOutRl256},
    {res::kIdTextRl, &ConversionRequest::m_bOutTextRl}, {res::kIdTransBmp, &ConversionRequest::m_bOutTransBmp},
};

// Each kind's check box, in the order the kinds run: its label names the
// kind in the preview's choices too.
constexpr int kKindBoxes[] = {res::kIdFlat16, res::kIdFlat256, res::kIdRl16,
                              res::kIdRl256,  res::kIdTextRl,  res::kIdTransBmp};
// This checks the count alone. The order must match too, because ChangeView uses a list position
// as an index into kKindsInOrder while ViewChoices takes the labels from kKindBoxes.
static_assert(std::size(kKindBoxes) == std::size(kKindsInOrder));

// Returns the template's own text, untranslated, so callers pass it through Tr; an id the template
// lacks gives an empty string.
const char* LabelOf(int id)
{
    for (const res::ControlTemplate& control : res::kMainDialog.controls) {
        if (control.id == id)
            return control.text;
    }
    return "";
}

// The folder the file picker opens in: the folder the path text names, or the
// folder part of the file it names, without its last separator unless that
// is the root's ("/", "C:\"). Empty when the text names no folder.
std::string StartFolder(const std::string& pathText)
{
    if (pathText.empty() || platform::IsFolder(pathText.c_str()))
        return pathText;
    std::size_t folder = platform::FolderPartLength(pathText);
    // A drive root shows its colon one or two characters before the end: "C:\" has length 3 and a
    // colon at index 1, so it stays whole. "C:\pics\" has length 8 and is cut to 7. Cutting "C:\"
    // to "C:" would name the drive's current folder instead of its root.
    const bool root = folder == 1 || (folder >= 2 && (pathText[folder - 1] == ':' || pathText[folder - 2] == ':'));
    if (folder > 0 && !root)
        --folder;
    return pathText.substr(0, folder);
}

// The converters' failures become message boxes owned by the dialog.
class MessageBoxSink final : public MessageSink {
public:
    // Translation happens here, so the converters hand over their message texts untranslated.
    MessageBoxSink(DialogServices& services, void* owner) : services_(services), owner_(owner) {}
    void ShowMessage(std::string_view text) override { services_.ShowMessage(owner_, language::Tr(text)); }

private:
    DialogServices& services_;
    void* owner_;
};

} // namespace

void MainDialogLogic::InitDialog()
{
    std::vector<std::string> reductions;
    for (const char* item : res::texts::kReductionItems)
        reductions.emplace_back(language::Tr(item));
    face_.SetListItems(res::kIdReduction, reductions);
    face_.SetListItems(res::kIdView, ViewChoices());
    // The lists are filled before this call, since it selects an item in the reduction list.
    ExchangeData(Exchange::ToControls);
    // Item 0 is the picture itself, which agrees with m_viewKind being empty at the start. The
    // face reports no change for this, so ChangeView does not run.
    face_.SetListSelection(res::kIdView, 0);
    face_.SetNoteText(res::kIdViewNotes, "");
}

std::vector<std::string> MainDialogLogic::ViewChoices()
{
    std::vector<std::string> choices{std::string(language::Tr(res::texts::kViewOriginal))};
    for (const int id : kKindBoxes)
        choices.emplace_back(language::Tr(LabelOf(id)));
    return choices;
}

// The tables' member pointers let one loop serve both directions; a new edit or check box needs
// just a table row. The reduction list is handled apart because its position has to be translated
// to a colour count and back.
void MainDialogLogic::ExchangeData(Exchange direction)
{
    for (const TextField& field : kTextFields) {
        if (direction == Exchange::ToMembers)
            m_request.*field.member = face_.GetItemText(field.id);
        else
            face_.SetItemText(field.id, m_request.*field.member);
    }
    for (const CheckField& field : kCheckFields) {
        if (direction == Exchange::ToMembers)
            m_request.*field.member = face_.IsItemChecked(field.id);
        else
            face_.SetItemChecked(field.id, m_request.*field.member);
    }
    if (direction == Exchange::ToMembers)
        m_request.reduction.colours = ReductionColoursOf(face_.GetListSelection(res::kIdReduction));
    else
        face_.SetListSelection(res::kIdReduction, ReductionChoiceOf(m_request.reduction.colours));
}

void MainDialogLogic::BrowseBmp()
{
    // PickBmp later writes the whole request back to the controls, so edits and ticks not read
    // here would be overwritten with old values. The start folder also comes from the path as
    // typed.
    ExchangeData(Exchange::ToMembers);
    // The pictures the loader takes (BMP and PNG) first, every file as the
    // alternative; the labels keep their patterns in every language.
    const std::string pictures(language::Tr(res::texts::kPictureFilter));
    const std::string allFiles(language::Tr(res::texts::kAllFilesFilter));
    // The filters hold pointers into the two strings above, which therefore have to live until the
    // picker returns.
    const FileFilter filters[] = {{pictures.c_str(), "*.bmp;*.png"}, {allFiles.c_str(), "*"}};
    const std::optional<std::string> chosen =
        services_.GetOpenFileName(face_.OwnerWindow(), StartFolder(m_request.m_strBmpPath), filters);
    if (chosen)
        PickBmp(*chosen);
}

void MainDialogLogic::DropBmp(const std::string& path)
{
    ExchangeData(Exchange::ToMembers);
    PickBmp(path);
}

void MainDialogLogic::PickBmp(const std::string& path)
{
    // The path is stored and shown before loading, so it stays in the edit even when the picture
    // is refused.
    m_request.m_strBmpPath = path;
    ExchangeData(Exchange::ToControls);

    const char* rejection = res::texts::kBmpReadFailed;
    // Load returns 0 on failure, which leaves the read-failure text in place. Otherwise
    // AcceptImage's answer replaces it, and null means there is nothing to say.
    if (m_image.Load(m_request.m_strBmpPath.c_str()) != 0) {
        rejection = AcceptImage();
    } else {
        reduced_.Release();
        shown_ = &m_image;
    }
    // A refused picture is emptied before the message, so a repaint behind the
    // message box cannot show it, nor the one held before it.
    UpdateView();
    face_.RedrawPreview();
    if (rejection != nullptr)
        ShowMessage(rejection);
}

const char* MainDialogLogic::AcceptImage()
{
    // Without reduction only 8-bit pictures; with it any the loader reads.
    const char* rejection = nullptr;
    // The colour check comes first: a 24-bit picture 640 wide is refused for its colours without
    // reduction, and for its width with reduction active.
    if (!m_request.reduction.IsActive() && m_image.GetBitCount() != 8)
        rejection = res::texts::kNot256Colours;
    else if (m_image.GetWidth() != 512 && m_image.GetWidth() != 1024)
        rejection = res::texts::kWidthNot512Or1024;

    ReductionError error = ReductionError::kNone;
    shown_ = rejection == nullptr ? &RecordToConvert(m_image, m_request.reduction, reduced_, error) : &m_image;
    if (rejection != nullptr || !shown_->m_bLoaded) {
        // Both records are emptied and shown_ returns to m_image, so it never stays on a released
        // reduced picture.
        m_image.Release();
        reduced_.Release();
        shown_ = &m_image;
    }
    return rejection;
}

void MainDialogLogic::ChangeReduction()
{
    ExchangeData(Exchange::ToMembers);
    // Without a held picture the new choice just stays in the request, and the next pick applies
    // it.
    if (!m_image.m_bLoaded)
        return;
    // m_image still holds the unreduced picture, so each choice starts from the full colours and
    // not from an earlier reduction. A refusal releases it, and switching back does not bring it
    // back: the file must be picked again.
    const char* rejection = AcceptImage();
    UpdateView();
    face_.RedrawPreview();
    if (rejection != nullptr)
        ShowMessage(rejection);
}

void MainDialogLogic::BrowseFolder()
{
    // Typed texts are read first, because the write-back below covers every control and not just
    // the folder.
    ExchangeData(Exchange::ToMembers);
    const std::optional<std::string> chosen = services_.GetFolder(face_.OwnerWindow(), m_request.m_strOutFolder);
    if (!chosen)
        return;
    m_request.m_strOutFolder = *chosen;
    ExchangeData(Exchange::ToControls);
}

void MainDialogLogic::Convert()
{
    ExchangeData(Exchange::ToMembers);
    MessageBoxSink sink(services_, face_.OwnerWindow());
    // The run gets the request and the sink, not m_image. Failures reach the user through the sink
    // while it is still going, ahead of the final message.
    const ConvertOutcome outcome = RunConverters(m_request, sink);
    // The last converter's result speaks for the run; earlier failures have
    // shown their own messages.
    ShowMessage(FinalMessage(outcome.lastResult));
}

void MainDialogLogic::ChangeView()
{
    const int chosen = face_.GetListSelection(res::kIdView);
    // Position 0 and the -1 of an empty selection both mean the picture itself; position 1 is
    // kKindsInOrder[0].
    const bool kind = chosen >= 1 && chosen <= static_cast<int>(std::size(kKindsInOrder));
    const std::optional<Kind> viewed =
        kind ? std::optional<Kind>(kKindsInOrder[static_cast<std::size_t>(chosen - 1)]) : std::nullopt;
    // Choosing the same item again returns early, which spares making the view a second time.
    if (viewed == m_viewKind)
        return;
    m_viewKind = viewed;
    UpdateView();
    face_.RedrawPreview();
}

void MainDialogLogic::UpdateView()
{
    // The old view goes first, so the early return below cannot leave one made from an earlier
    // picture. Callers must have settled shown_ before this runs.
    m_kindView = KindView{};
    if (!m_viewKind || !m_image.m_bLoaded) {
        face_.SetNoteText(res::kIdViewNotes, "");
        return;
    }
    m_kindView = ViewKind(*m_viewKind, *shown_);
    face_.SetNoteText(res::kIdViewNotes, m_kindView.failure ? std::string(language::Tr(m_kindView.failure->message))
                                                            : ViewNotes(m_kindView.warnings));
}

std::optional<Rect> MainDialogLogic::PreviewArea() const
{
    // A chosen kind whose view has no pixels counts as nothing to draw, although m_image is still
    // held.
    if (!m_image.m_bLoaded || (m_viewKind && m_kindView.shown.pixels.empty()))
        return std::nullopt;
    return PreviewRect(m_image.GetWidth(), m_image.GetHeight());
}

PreviewPixels MainDialogLogic::Preview(int width, int height) const
{
    // Asking PreviewArea keeps the two in agreement: where it reports no area, no pixels are made.
    if (!PreviewArea())
        return PreviewPixels{};
    if (!m_viewKind)
        return SamplePreview(DibPreviewSource(*shown_), width, height);
    return SampleKindView(m_kindView, *shown_, width, height);
}

void MainDialogLogic::ShowMessage(std::string_view text)
{
    services_.ShowMessage(face_.OwnerWindow(), language::Tr(text));
}

} // namespace korvane::ui
