// Qt's own pickers and message box, as the dialog asks for them: where they
// start, what they offer, and what a cancel gives back.

#include "res/texts.hpp"
#include "ui/qt/qt_dialog_services.hpp"
#include "ui_fixture.hpp"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace korvane::test {
namespace {

TEST(QtServices, MessageBoxHasTheApplicationsTitleAndOneOkButton)
{
    qt::QtDialogServices services;
    QWidget owner;
    // These copies outlive the box, which may be gone once ShowMessage returns.
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QWidget* parent = nullptr;
    // ShowMessage does not return until the box closes, so the checks on the box have to run in
    // the second function.
    const bool opened = WhileModal<QMessageBox>([&] { services.ShowMessage(&owner, "変換処理完了"); },
                                                [&](QMessageBox* box) {
                                                    title = box->windowTitle();
                                                    text = box->text();
                                                    buttons = box->standardButtons();
                                                    parent = box->parentWidget();
                                                    // The click ends the modal run and so comes after
                                                    // everything has been read.
                                                    box->button(QMessageBox::Ok)->click();
                                                });
    ASSERT_TRUE(opened);
    EXPECT_EQ(title, FromUtf8(res::texts::kAppTitle));
    EXPECT_EQ(text, FromUtf8("変換処理完了"));
    // Equality, not a test for one flag, rules out any further button.
    EXPECT_EQ(buttons, QMessageBox::Ok);
    EXPECT_EQ(parent, &owner);
}

TEST(QtServices, FilePickerStartsInTheFolderOffersTheFiltersAndGivesThePath)
{
    TempDir dir;
    // The picker accepts only a file that exists. Its contents do not matter here, so two bytes
    // are enough.
    WriteFile(dir / "a.bmp", {'B', 'M'});
    const QString folder = QString::fromStdString(dir.path());
    // Qt reads the patterns from the parentheses of a filter's label, which is why the picker is
    // expected to offer the labels alone.
    const ui::FileFilter filters[] = {{"BMP (*.bmp)", "*.bmp"}, {"All (*)", "*"}};
    qt::QtDialogServices services;

    std::optional<std::string> chosen;
    QString startedIn;
    QStringList offered;
    ASSERT_TRUE(WhileModal<QFileDialog>([&] { chosen = services.GetOpenFileName(nullptr, dir.path(), filters); },
                                        [&](QFileDialog* picker) {
                                            startedIn = picker->directory().absolutePath();
                                            offered = picker->nameFilters();
                                            picker->selectFile(folder + QStringLiteral("/a.bmp"));
                                            // QFileDialog makes accept() protected, but the call
                                            // is virtual, so going through QDialog still runs the
                                            // file dialog's own version with its checks on the
                                            // selection.
                                            static_cast<QDialog*>(picker)->accept(); // public in QDialog
                                        }));
    // Both sides pass through QDir, so a difference in how the path is written does not fail the
    // test.
    EXPECT_EQ(startedIn, QDir(folder).absolutePath());
    EXPECT_EQ(offered, (QStringList{QStringLiteral("BMP (*.bmp)"), QStringLiteral("All (*)")}));
    ASSERT_TRUE(chosen.has_value());
    // The path may come back with the platform's separators, so they are turned into forward
    // slashes before the comparison.
    EXPECT_EQ(QDir::fromNativeSeparators(QString::fromStdString(*chosen)),
              QDir(folder).absoluteFilePath(QStringLiteral("a.bmp")));

    // `chosen` still holds the path from the first run, so finding it empty afterwards shows that
    // the cancel itself gave nothing back.
    ASSERT_TRUE(WhileModal<QFileDialog>([&] { chosen = services.GetOpenFileName(nullptr, dir.path(), filters); },
                                        [&](QFileDialog* picker) { picker->reject(); }));
    EXPECT_FALSE(chosen.has_value());
}

TEST(QtServices, FolderPickerStartsInTheFolderAndGivesTheChosenOne)
{
    TempDir dir;
    const QString folder = QString::fromStdString(dir.path());
    // The folder has to exist beforehand, since a picker for directories does not accept a missing
    // one.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("out")));
    qt::QtDialogServices services;

    std::optional<std::string> chosen;
    QString startedIn;
    bool foldersOnly = false;
    ASSERT_TRUE(WhileModal<QFileDialog>([&] { chosen = services.GetFolder(nullptr, dir.path()); },
                                        [&](QFileDialog* picker) {
                                            startedIn = picker->directory().absolutePath();
                                            // Directory mode is what keeps the user from choosing
                                            // a file.
                                            foldersOnly = picker->fileMode() == QFileDialog::Directory;
                                            picker->selectFile(folder + QStringLiteral("/out"));
                                            static_cast<QDialog*>(picker)->accept(); // public in QDialog
                                        }));
    EXPECT_EQ(startedIn, QDir(folder).absolutePath());
    EXPECT_TRUE(foldersOnly);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(QDir::fromNativeSeparators(QString::fromStdString(*chosen)),
              QDir(folder).absoluteFilePath(QStringLiteral("out")));

    // As with the file picker, the earlier choice is still in `chosen`, and a cancel must replace
    // it with nothing.
    ASSERT_TRUE(WhileModal<QFileDialog>([&] { chosen = services.GetFolder(nullptr, dir.path()); },
                                        [&](QFileDialog* picker) { picker->reject(); }));
    EXPECT_FALSE(chosen.has_value());
}

} // namespace
} // namespace korvane::test
