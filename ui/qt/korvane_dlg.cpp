/*
 * Joins the main dialog's widgets to logic_. Clicks, drop-down changes and dropped files go to the
 * logic, which reads and fills the controls through the DialogFace methods, by template id. The
 * constructor depends on its order: units, then controls, then OnInitDialog, then the signals.
 * Painting runs the other way: RedrawPreview only asks for a repaint, and paintEvent then fetches
 * the rows from the logic.
 */
#include "ui/qt/korvane_dlg.hpp"

#include "language/language.hpp"
#include "res/resource_ids.hpp"
#include "res/texts.hpp"
#include "ui/qt/about_dlg.hpp"
#include "ui/qt/qt_text.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>

namespace korvane::qt {

namespace {

// The first local file a drag carries; empty when it carries none.
QString DroppedFile(const QMimeData* data)
{
    // Only the first URL counts: of several files the first is taken, and a drag that starts with
    // a web link is refused even if a local file follows.
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty() || !data->urls().first().isLocalFile())
        return QString();
    return QDir::toNativeSeparators(data->urls().first().toLocalFile());
}

} // namespace

// logic_ is constructed before shown_, units_ and controls_, so it must not call back into the
// dialog until InitDialog.
CKorvaneDlg::CKorvaneDlg(ui::DialogServices& services, QWidget* parent)
    : QDialog(parent), m_hIcon(QStringLiteral(":/korvane/korvane.png")), logic_(*this, services)
{
    const QFont font = DialogFont();
    // kPreviewBox is in pixels while the template's frame scales with the units, so the two are
    // fitted before any control is placed.
    units_ = ui::FitPreviewInFrame(BaseUnitsOf(font), ui::FrameOf(shown_.Get()), ui::kPreviewBox);
    controls_ = BuildFromTemplate(*this, shown_.Get(), font, units_, m_hIcon);
    OnInitDialog();

    // Connected after OnInitDialog, so that setting up the controls cannot reach these slots.
    connect(qobject_cast<QAbstractButton*>(Control(res::kIdBrowseFolder)), &QAbstractButton::clicked, this,
            &CKorvaneDlg::OnBrowseFolder);
    connect(qobject_cast<QAbstractButton*>(Control(res::kIdBrowseBmp)), &QAbstractButton::clicked, this,
            &CKorvaneDlg::OnBrowseBmp);
    connect(qobject_cast<QAbstractButton*>(Control(res::kIdConvert)), &QAbstractButton::clicked, this,
            &CKorvaneDlg::OnConvert);
    connect(qobject_cast<QComboBox*>(Control(res::kIdReduction)), &QComboBox::currentIndexChanged, this,
            &CKorvaneDlg::OnChangeReduction);
    connect(qobject_cast<QComboBox*>(Control(res::kIdView)), &QComboBox::currentIndexChanged, this,
            &CKorvaneDlg::OnSelectView);
    connect(aboutAction_, &QAction::triggered, this, &CKorvaneDlg::OnAbout);
}

CKorvaneDlg::~CKorvaneDlg() = default;

// Gives nullptr for an id not in the template. The item methods below use the result unchecked, so
// their ids must name a control of the class they cast to.
QWidget* CKorvaneDlg::Control(int id) const
{
    // Without this test the loop would return the first of the entries that carry this id.
    if (id == res::kIdStatic)
        return nullptr;
    for (const TemplateControl& control : controls_) {
        if (control.source->id == id)
            return control.widget;
    }
    return nullptr;
}

void CKorvaneDlg::OnInitDialog()
{
    logic_.InitDialog();

    // The window manager owns the window menu; the dialog's own context menu
    // carries the About item, and Alt with its mnemonic, A, opens it too.
    // Spelled out because Qt derives no mnemonics on macOS.
    aboutAction_ = new QAction(FromUtf8(language::Tr(res::texts::kAboutItem)), this);
    aboutAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_A));
    aboutAction_->setShortcutContext(Qt::WindowShortcut);
    // One call serves two ends: the shortcut works only once a widget has the action, and
    // ActionsContextMenu builds its menu from the widget's actions.
    addAction(aboutAction_);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setWindowIcon(m_hIcon);
    setAcceptDrops(true);
}

void CKorvaneDlg::OnBrowseBmp()
{
    logic_.BrowseBmp();
}

void CKorvaneDlg::OnBrowseFolder()
{
    logic_.BrowseFolder();
}

void CKorvaneDlg::OnChangeReduction()
{
    logic_.ChangeReduction();
}

void CKorvaneDlg::OnConvert()
{
    logic_.Convert();
}

void CKorvaneDlg::OnSelectView()
{
    logic_.ChangeView();
}

void CKorvaneDlg::OnAbout()
{
    CAboutDlg about(m_hIcon, this);
    about.exec();
}

std::string CKorvaneDlg::GetItemText(int id) const
{
    // Edit fields cross in the system's 8-bit encoding, as paths do, while list items and notes
    // cross as UTF-8. A character that the system's encoding lacks is lost here.
    return ToLocal8Bit(qobject_cast<QLineEdit*>(Control(id))->text());
}

void CKorvaneDlg::SetItemText(int id, const std::string& text)
{
    qobject_cast<QLineEdit*>(Control(id))->setText(FromLocal8Bit(text));
}

bool CKorvaneDlg::IsItemChecked(int id) const
{
    return qobject_cast<QCheckBox*>(Control(id))->isChecked();
}

void CKorvaneDlg::SetItemChecked(int id, bool checked)
{
    qobject_cast<QCheckBox*>(Control(id))->setChecked(checked);
}

void CKorvaneDlg::SetListItems(int id, std::span<const std::string> items)
{
    auto* list = qobject_cast<QComboBox*>(Control(id));
    const QSignalBlocker quiet(list); // filled by the logic, not chosen by the user
    list->clear();
    for (const std::string& item : items)
        list->addItem(QString::fromStdString(item));
    // Adding the first item to an empty combo box selects it; this undoes that, so
    // GetListSelection returns -1 until a choice is made.
    list->setCurrentIndex(-1);
}

int CKorvaneDlg::GetListSelection(int id) const
{
    return qobject_cast<QComboBox*>(Control(id))->currentIndex();
}

void CKorvaneDlg::SetListSelection(int id, int index)
{
    auto* list = qobject_cast<QComboBox*>(Control(id));
    // Keeps a choice set by the logic from coming back through OnChangeReduction or OnSelectView
    // as if the user had made it.
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(index);
}

void CKorvaneDlg::SetNoteText(int id, const std::string& text)
{
    qobject_cast<QPlainTextEdit*>(Control(id))->setPlainText(QString::fromStdString(text));
}

void* CKorvaneDlg::OwnerWindow() const
{
    // The cast to QWidget* comes before the one to void*: this class has two bases, and a void*
    // must be cast back to the very type it was made from.
    return static_cast<QWidget*>(const_cast<CKorvaneDlg*>(this)); // what QtDialogServices casts back
}

void CKorvaneDlg::RedrawPreview()
{
    // The whole box is repainted, so a smaller picture leaves nothing of a larger one before it.
    // The painting itself happens later, from the event loop.
    update(ToQRect(ui::kPreviewBox));
}

void CKorvaneDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    const std::optional<ui::Rect> area = logic_.PreviewArea();
    if (!area)
        return;
    // The logic's rows at the scaled size, which stays inside the 512 × 512
    // box, drawn one to one; the QImage only looks at them.
    const ui::PreviewPixels preview = logic_.Preview(area->width, area->height);
    if (preview.IsEmpty())
        return;
    // The rows follow each other without padding, so the stride is the width times one Rgba: 300
    // pixels of 4 bytes make 1200. `preview` owns the pixels and must live until they are drawn.
    const QImage rows(reinterpret_cast<const uchar*>(preview.pixels.data()), preview.width, preview.height,
                      static_cast<qsizetype>(preview.width) * static_cast<qsizetype>(sizeof(ui::Rgba)),
                      QImage::Format_RGBA8888);
    QPainter painter(this);
    painter.drawImage(QPoint(area->x, area->y), rows);
}

void CKorvaneDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter while no push button has the focus ends the dialog as OK does;
    // on a push button it presses that button (the base class does that).
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The Enter of the numeric keypad arrives with KeypadModifier, so it counts as plain; with
    // Shift, Ctrl or Alt the key goes to the base class.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    // With no focused control the cast gives null as well, and the dialog ends. QDialog alone
    // would press its default button instead.
    if (enter && plain && qobject_cast<QPushButton*>(focusWidget()) == nullptr) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CKorvaneDlg::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends no drop for a drag that was not accepted on entry, so both handlers ask
    // DroppedFile.
    if (!DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CKorvaneDlg::dropEvent(QDropEvent* event)
{
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    logic_.DropBmp(ToLocal8Bit(path));
}

} // namespace korvane::qt
