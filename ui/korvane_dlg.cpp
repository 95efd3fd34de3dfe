#include "ui/korvane_dlg.hpp"

#include "convert/convert_command.hpp"
#include "convert/message_sink.hpp"
#include "platform/gdi.hpp"
#include "res/resource_ids.hpp"
#include "res/texts.hpp"
#include "ui/about_dlg.hpp"
#include "ui/dialog_services.hpp"
#include "ui/preview.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

#include <string_view>

namespace korvane {

namespace {

// Paths reach the file functions as they stand, in the system's 8-bit
// encoding: UTF-8 on Linux and macOS, the ANSI code page on Windows.
std::string ToLocal8Bit(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString FromLocal8Bit(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// Our own texts are UTF-8 whatever the system's encoding.
QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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

// The preview frame of the template, in dialog units.
QRect FrameOf(const res::DialogTemplate& dialogTemplate)
{
    for (const res::ControlTemplate& control : dialogTemplate.controls) {
        if (control.kind == res::ControlKind::BlackFrame)
            return QRect(control.x, control.y, control.cx, control.cy);
    }
    return QRect();
}

// The folder the file picker opens in: the folder the path text names, or
// the folder of the file it names.
QString StartFolder(const QString& pathText)
{
    if (pathText.isEmpty())
        return QString();
    const QFileInfo info(pathText);
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

// The converters' failures become message boxes owned by the dialog.
class MessageBoxSink final : public MessageSink {
public:
    MessageBoxSink(ui::DialogServices& services, QWidget* owner) : services_(services), owner_(owner) {}
    void ShowMessage(std::string_view text) override { services_.ShowMessage(owner_, FromUtf8(text)); }

private:
    ui::DialogServices& services_;
    QWidget* owner_;
};

} // namespace

CKorvaneDlg::CKorvaneDlg(ui::DialogServices& services, QWidget* parent)
    : QDialog(parent), services_(services), m_hIcon(QStringLiteral(":/korvane/korvane.png"))
{
    const QFont font = ui::DialogFont();
    units_ = ui::FitPreviewInFrame(ui::BaseUnitsOf(font), FrameOf(res::kMainDialog));
    controls_ = ui::BuildFromTemplate(*this, res::kMainDialog, font, units_, m_hIcon);
    OnInitDialog();

    connect(qobject_cast<QAbstractButton*>(Control(res::kIdBrowseFolder)), &QAbstractButton::clicked, this,
            &CKorvaneDlg::OnBrowseFolder);
    connect(qobject_cast<QAbstractButton*>(Control(res::kIdBrowseBmp)), &QAbstractButton::clicked, this,
            &CKorvaneDlg::OnBrowseBmp);
    connect(qobject_cast<QAbstractButton*>(Control(res::kIdConvert)), &QAbstractButton::clicked, this,
            &CKorvaneDlg::OnConvert);
    if (aboutAction_ != nullptr)
        connect(aboutAction_, &QAction::triggered, this, &CKorvaneDlg::OnAbout);
}

CKorvaneDlg::~CKorvaneDlg() = default;

QWidget* CKorvaneDlg::Control(int id) const
{
    if (id == res::kIdStatic)
        return nullptr;
    for (const ui::TemplateControl& control : controls_) {
        if (control.source->id == id)
            return control.widget;
    }
    return nullptr;
}

void CKorvaneDlg::OnInitDialog()
{
    DoDataExchange(Exchange::ToControls);

    const QString aboutItem = QString::fromUtf8(res::texts::kAboutItem);
#if defined(Q_OS_WIN)
    // The About item goes where the user expects it on Windows: below a
    // separator at the end of the window's system menu.
    HMENU systemMenu = ::GetSystemMenu(reinterpret_cast<HWND>(winId()), FALSE);
    if (systemMenu != nullptr && !aboutItem.isEmpty()) {
        ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuW(systemMenu, MF_STRING, static_cast<UINT_PTR>(res::kAboutCommand),
                      reinterpret_cast<LPCWSTR>(aboutItem.utf16()));
    }
#else
    // Elsewhere the window manager owns the window menu; the dialog's own
    // context menu carries the item, and Alt with its mnemonic, A, opens it
    // too. Spelled out because Qt derives no mnemonics on macOS.
    aboutAction_ = new QAction(aboutItem, this);
    aboutAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_A));
    aboutAction_->setShortcutContext(Qt::WindowShortcut);
    addAction(aboutAction_);
    setContextMenuPolicy(Qt::ActionsContextMenu);
#endif
    setWindowIcon(m_hIcon);
}

void CKorvaneDlg::DoDataExchange(Exchange direction)
{
    for (const TextField& field : kTextFields) {
        auto* edit = qobject_cast<QLineEdit*>(Control(field.id));
        if (direction == Exchange::ToMembers)
            m_request.*field.member = ToLocal8Bit(edit->text());
        else
            edit->setText(FromLocal8Bit(m_request.*field.member));
    }
    for (const CheckField& field : kCheckFields) {
        auto* box = qobject_cast<QCheckBox*>(Control(field.id));
        if (direction == Exchange::ToMembers)
            m_request.*field.member = box->isChecked();
        else
            box->setChecked(m_request.*field.member);
    }
}

void CKorvaneDlg::OnBrowseBmp()
{
    DoDataExchange(Exchange::ToMembers);
    const QString filters = QString::fromUtf8(res::texts::kPictureFilter) + QStringLiteral(";;") +
                            QString::fromUtf8(res::texts::kAllFilesFilter);
    const std::optional<QString> chosen =
        services_.GetOpenFileName(this, StartFolder(FromLocal8Bit(m_request.m_strBmpPath)), filters);
    if (!chosen)
        return;
    m_request.m_strBmpPath = ToLocal8Bit(*chosen);
    DoDataExchange(Exchange::ToControls);

    const platform::ScopedDC dc;
    const char* rejection = nullptr;
    if (m_image.Load(m_request.m_strBmpPath.c_str(), dc.get()) == 0)
        rejection = res::texts::kBmpReadFailed;
    else if (m_image.GetBitCount() != 8)
        rejection = res::texts::kNot256Colours;
    else if (m_image.GetWidth() != 512 && m_image.GetWidth() != 1024)
        rejection = res::texts::kWidthNot512Or1024;

    if (rejection == nullptr) {
        update(); // the paint handler draws the preview
        return;
    }
    // Emptied before the message, so a repaint behind the message box cannot
    // show the picture that was just refused.
    m_image.Release();
    ShowMessage(QString::fromUtf8(rejection));
}

void CKorvaneDlg::OnBrowseFolder()
{
    DoDataExchange(Exchange::ToMembers);
    const std::optional<QString> chosen = services_.GetFolder(this, FromLocal8Bit(m_request.m_strOutFolder));
    if (!chosen)
        return;
    m_request.m_strOutFolder = ToLocal8Bit(*chosen);
    DoDataExchange(Exchange::ToControls);
}

void CKorvaneDlg::OnConvert()
{
    DoDataExchange(Exchange::ToMembers);
    MessageBoxSink sink(services_, this);
    const ConvertOutcome outcome = RunConverters(m_request, sink);
    // The last converter's result speaks for the run; earlier failures have
    // shown their own messages.
    ShowMessage(FromUtf8(FinalMessage(outcome.lastResult)));
}

void CKorvaneDlg::OnAbout()
{
    CAboutDlg about(m_hIcon, this);
    about.exec();
}

void CKorvaneDlg::ShowMessage(const QString& text)
{
    services_.ShowMessage(this, text);
}

void CKorvaneDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    DrawPreview(painter);
}

void CKorvaneDlg::DrawPreview(QPainter& painter) const
{
    if (!m_image.m_bLoaded)
        return;
    // The image's own width × height into the scaled size, which stays inside
    // the 512 × 512 box.
    const QRect target = ui::PreviewRect(m_image.GetWidth(), m_image.GetHeight());
    painter.drawImage(target.topLeft(), ui::ScalePreview(m_image, target.size()));
}

void CKorvaneDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter while no push button has the focus ends the dialog as OK does;
    // on a push button it presses that button (the base class does that).
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (enter && plain && qobject_cast<QPushButton*>(focusWidget()) == nullptr) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CKorvaneDlg::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
#if defined(Q_OS_WIN)
    if (eventType == "windows_generic_MSG") {
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == static_cast<WPARAM>(res::kAboutCommand)) {
            // Opened once the system menu has closed, outside the window procedure.
            QMetaObject::invokeMethod(this, &CKorvaneDlg::OnAbout, Qt::QueuedConnection);
            *result = 0;
            return true;
        }
    }
#endif
    return QDialog::nativeEvent(eventType, message, result);
}

} // namespace korvane
