#pragma once
// What the dialog's tests share: a fixture holding one main dialog, answered
// by scripted services, and a temporary folder with BMPs made for the test.

#include "res/resource_ids.hpp"
#include "support/bmp_builder.hpp"
#include "support/dialog_checks.hpp"
#include "support/scripted_services.hpp"
#include "ui/qt/korvane_dlg.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane::test {

class DialogTest : public ::testing::Test {
public: // the shared checks of support/dialog_checks.hpp use them
    DialogTest() : dialog(std::make_unique<qt::CKorvaneDlg>(services)) {}

    QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(dialog->Control(id)); }
    QCheckBox* Check(int id) const { return qobject_cast<QCheckBox*>(dialog->Control(id)); }
    void Click(int id) const { qobject_cast<QAbstractButton*>(dialog->Control(id))->click(); }

    // What the checks of support/dialog_checks.hpp use.
    std::string ItemText(int id) const { return Edit(id)->text().toStdString(); }
    void SetItemText(int id, const std::string& utf8) const { Edit(id)->setText(QString::fromStdString(utf8)); }
    void Tick(int id, bool ticked) const { Check(id)->setChecked(ticked); }
    QComboBox* List(int id) const { return qobject_cast<QComboBox*>(dialog->Control(id)); }
    // As the user chooses: the combo box's own signal reaches the dialog.
    void Choose(int id, int item) const { List(id)->setCurrentIndex(item); }
    std::vector<std::string> ListItems(int id) const;
    int ListSelection(int id) const { return List(id)->currentIndex(); }
    const ConversionRequest& Request() const { return dialog->Request(); }
    const CDibImage& Image() const { return dialog->Image(); }
    const void* Owner() const { return static_cast<QWidget*>(dialog.get()); }
    std::string NoteText() const;
    // A picture of the dialog as painted, as a function of client pixels.
    std::function<std::uint32_t(int, int)> Shot() const;

    // Writes `spec` as `name` in the test's folder and returns its path.
    std::string WriteBmp(const std::string& name, const BmpSpec& spec) const;
    // Picks `path` with the BMP browse button.
    void BrowseBmp(const std::string& path);

    ScriptedServices services;
    std::unique_ptr<qt::CKorvaneDlg> dialog;
    TempDir dir;
};

QString FromUtf8(const char* text);

// The messages shown, as Qt texts, for readable failures.
QStringList Messages(const ScriptedServices& services);

// Runs `open`, which should open a modal dialog of type T, and hands that
// dialog to `answer` once it is up; `answer` closes it. Returns whether such a
// dialog opened. Any modal dialog still open afterwards is rejected, so a
// wrong one cannot hang the test.
template <typename T, typename Open, typename Answer> bool WhileModal(Open open, Answer answer)
{
    bool opened = false;
    int tries = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            if (++tries > 500) // nothing opened within 5 s: stop watching
                poll.stop();
            return;
        }
        poll.stop();
        if (auto* dialog = qobject_cast<T*>(modal)) {
            opened = true;
            answer(dialog);
        }
        if (auto* left = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            left != nullptr && left->isVisible())
            left->reject();
    });
    poll.start(10);
    open();
    poll.stop();
    return opened;
}

} // namespace korvane::test
