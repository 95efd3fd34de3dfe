/*
 * Turns a dialog template into live Qt widgets. The dialog gets its font, caption, frame and size
 * first; then each template entry becomes a child widget, placed in pixels through the same base
 * units. Labels and check boxes have their font narrowed where the text needs it. Tab stops are
 * chained as they are made, and each widget is returned beside its template entry, so that a
 * caller can look it up by id.
 */
#include "ui/qt/dialog_template.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>

namespace korvane::qt {

namespace {

constexpr int kIconPixels = 32; // icons are drawn at the platform's large size

// Needs the label's final geometry, as contentsRect() is the room the text is measured against.
// The lambda reports how wide the text runs on one line at a trial stretch, in percent.
void CondenseToFit(QLabel& label)
{
    QFont font = label.font();
    const int stretch = ui::StretchToFit(label.contentsRect().width(), [&](int trial) {
        font.setStretch(trial);
        return QFontMetrics(font).horizontalAdvance(label.text());
    });
    // At 100, Qt's unstretched width, the label is left with the font it inherited.
    if (stretch != 100) {
        font.setStretch(stretch);
        label.setFont(font);
    }
}

// A check box's text has what its box and their spacing leave: measured as
// the whole control asks for its size, font by font.
void CondenseToFit(QCheckBox& box)
{
    // sizeHint() depends on the font the box has, so the trials change the box itself. The
    // original is kept to undo them when the answer is 100.
    const QFont original = box.font();
    QFont font = original;
    const int stretch = ui::StretchToFit(box.width(), [&](int trial) {
        font.setStretch(trial);
        box.setFont(font);
        return box.sizeHint().width();
    });
    font.setStretch(stretch);
    box.setFont(stretch == 100 ? original : font);
}

// Makes the widget for one template entry, without geometry or tab order, which BuildFromTemplate
// adds. The dialog is the parent and deletes it.
QWidget* CreateControl(QDialog& dialog, const res::ControlTemplate& control, const QIcon& icon)
{
    const QString text = QString::fromUtf8(control.text);
    switch (control.kind) {
    case res::ControlKind::Edit:
        return new QLineEdit(&dialog);
    case res::ControlKind::PushButton:
    case res::ControlKind::DefPushButton: {
        auto* button = new QPushButton(text, &dialog);
        button->setDefault(control.kind == res::ControlKind::DefPushButton);
        // Just these two ids end the dialog from here; another button does nothing until its
        // dialog connects it, as CKorvaneDlg does for Convert.
        if (control.id == res::kIdOk)
            QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
        else if (control.id == res::kIdCancel)
            QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::reject);
        return button;
    }
    case res::ControlKind::Static: {
        auto* label = new QLabel(text, &dialog);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case res::ControlKind::BlackFrame: {
        auto* frame = new QFrame(&dialog);
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setLineWidth(1);
        // A Plain frame is drawn in the palette's WindowText colour, so this is what keeps the
        // line black under a dark theme too.
        QPalette palette = frame->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        frame->setPalette(palette);
        return frame;
    }
    case res::ControlKind::AutoCheckBox:
        return new QCheckBox(text, &dialog);
    case res::ControlKind::Icon: {
        auto* label = new QLabel(&dialog);
        label->setPixmap(icon.pixmap(kIconPixels, kIconPixels));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case res::ControlKind::DropDownList:
        return new QComboBox(&dialog);
    case res::ControlKind::ReadOnlyText: {
        // Read and selected with the mouse, not a stop of the Tab key, as a
        // read-only edit of the template is not.
        auto* notes = new QPlainTextEdit(&dialog);
        notes->setReadOnly(true);
        notes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        notes->setFocusPolicy(Qt::ClickFocus);
        return notes;
    }
    }
    // A new ControlKind needs its case above: BuildFromTemplate uses the widget without a null
    // test.
    return nullptr;
}

} // namespace

std::vector<TemplateControl> BuildFromTemplate(QDialog& dialog, const res::DialogTemplate& dialogTemplate,
                                               const QFont& font, ui::BaseUnits units, const QIcon& icon)
{
    // Set before the loop below, because CondenseToFit measures with the font that a control has
    // inherited by then.
    dialog.setFont(font);
    dialog.setWindowTitle(QString::fromUtf8(dialogTemplate.caption));
    // A caption with a close box and nothing else: no resizing, no maximising.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
    dialog.setFixedSize(ToQRect(ui::MapDialogRect(ui::Rect{0, 0, dialogTemplate.cx, dialogTemplate.cy}, units)).size());

    std::vector<TemplateControl> controls;
    controls.reserve(dialogTemplate.controls.size());
    QWidget* previousStop = nullptr;
    for (const res::ControlTemplate& control : dialogTemplate.controls) {
        QWidget* widget = CreateControl(dialog, control, icon);
        // Placed before condensing, which reads the width given here. The casts below rely on
        // CreateControl making a QLabel for Static and a QCheckBox for AutoCheckBox.
        widget->setGeometry(ToQRect(ui::MapDialogRect(ui::Rect{control.x, control.y, control.cx, control.cy}, units)));
        if (control.kind == res::ControlKind::Static)
            CondenseToFit(*static_cast<QLabel*>(widget));
        else if (control.kind == res::ControlKind::AutoCheckBox)
            CondenseToFit(*static_cast<QCheckBox*>(widget));
        // The template's order is the tab order, whatever the style's defaults.
        if (widget->focusPolicy() & Qt::TabFocus) {
            // Widgets that Tab does not reach are passed over: for an edit, a label and a second
            // edit, the one call links the two edits.
            if (previousStop != nullptr)
                QWidget::setTabOrder(previousStop, widget);
            previousStop = widget;
        }
        // Points at the entry in the template, not at a copy, so the template's controls must
        // outlive the returned list.
        controls.push_back(TemplateControl{&control, widget});
    }
    return controls;
}

} // namespace korvane::qt
