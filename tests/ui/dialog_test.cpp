// The two dialogs as the user meets them: layout, tab order, font, the About
// item, and the keys and buttons that close the program.

#include "res/texts.hpp"
#include "ui/qt/about_dlg.hpp"
#include "ui/qt/dialog_units.hpp"
#include "ui_fixture.hpp"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <ostream>

namespace korvane::test {
namespace {

// Every control lies inside the client area, no two overlap, and every label
// shows its whole text.
void ExpectTidyLayout(const QDialog& dialog, const std::vector<qt::TemplateControl>& controls,
                      const res::DialogTemplate& dialogTemplate)
{
    EXPECT_EQ(controls.size(), dialogTemplate.controls.size());
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "the dialog's size is fixed";
    const QRect client(QPoint(0, 0), dialog.maximumSize());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const QRect a = controls[i].widget->geometry();
        EXPECT_FALSE(a.isEmpty()) << controls[i].source->text;
        EXPECT_TRUE(client.contains(a)) << controls[i].source->text;
        if (const auto* label = qobject_cast<const QLabel*>(controls[i].widget)) {
            EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->contentsRect().width())
                << controls[i].source->text;
        }
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            EXPECT_FALSE(a.intersects(controls[j].widget->geometry()))
                << controls[i].source->text << " / " << controls[j].source->text;
        }
    }
    EXPECT_EQ(dialog.windowTitle(), FromUtf8(dialogTemplate.caption));
}

using MainDialog = DialogTest;

TEST_F(MainDialog, LayoutIsTidyWithThePreviewInsideTheFrame)
{
    ExpectTidyLayout(*dialog, dialog->Controls(), res::kMainDialog);

    const auto frame = std::find_if(dialog->Controls().begin(), dialog->Controls().end(),
                                    [](const auto& c) { return c.source->kind == res::ControlKind::BlackFrame; });
    ASSERT_NE(frame, dialog->Controls().end());
    const QRect inside = frame->widget->geometry().adjusted(1, 1, -1, -1); // within the frame's line
    EXPECT_TRUE(inside.contains(qt::ToQRect(ui::kPreviewBox)))
        << "frame inside " << inside.left() << "," << inside.top() << " " << inside.width() << "x" << inside.height();
    EXPECT_EQ(dialog->windowTitle(), FromUtf8("256色BMPを変換"));
}

TEST_F(MainDialog, UsesAJapaneseGothicFaceAtNinePoints)
{
    const QFont font = dialog->font();
    EXPECT_EQ(font.pixelSize(), 12); // 9 points at 96 device-independent pixels an inch
    const QString family = QFontInfo(font).family();
    EXPECT_TRUE(family == QStringLiteral("MS UI Gothic") || family.startsWith(QStringLiteral("IPA")))
        << family.toStdString();
}

TEST_F(MainDialog, TabOrderFollowsTheTemplate)
{
    std::vector<int> order;
    QWidget* first = dialog->Control(res::kIdBmpPath);
    QWidget* w = first;
    do {
        if (w->focusPolicy() & Qt::TabFocus) {
            for (const qt::TemplateControl& c : dialog->Controls()) {
                if (c.widget == w)
                    order.push_back(c.source->id);
            }
        }
        w = w->nextInFocusChain();
    } while (w != first && order.size() < 64);
    EXPECT_EQ(order, std::vector<int>(std::begin(kTabOrder), std::end(kTabOrder)));
}

TEST_F(MainDialog, ButtonsAndBoxesCarryTheirTexts)
{
    const std::pair<int, const char*> texts[] = {
        {res::kIdBrowseBmp, "参照"},    {res::kIdBrowseFolder, "参照"}, {res::kIdConvert, "変換実行"},
        {res::kIdCancel, "キャンセル"}, {res::kIdFlat16, "16色ベタ"},   {res::kIdFlat256, "256色ベタ"},
        {res::kIdRl16, "16色RL"},       {res::kIdRl256, "256色RL"},     {res::kIdTextRl, "テキストRL"},
        {res::kIdTransBmp, "透過BMP"},
    };
    for (const auto& [id, text] : texts) {
        auto* button = qobject_cast<QAbstractButton*>(dialog->Control(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->text(), FromUtf8(text)) << id;
    }
    // Every kind starts unticked and every text empty.
    EXPECT_EQ(dialog->Request().m_strBmpPath, "");
    EXPECT_FALSE(Check(res::kIdFlat16)->isChecked());
    // 減色 offers しない, 16色 and 256色, しない chosen.
    const auto* reduction = qobject_cast<QComboBox*>(dialog->Control(res::kIdReduction));
    ASSERT_NE(reduction, nullptr);
    ASSERT_EQ(reduction->count(), 3);
    EXPECT_EQ(reduction->itemText(0), FromUtf8("しない"));
    EXPECT_EQ(reduction->itemText(1), FromUtf8("16色"));
    EXPECT_EQ(reduction->itemText(2), FromUtf8("256色"));
    EXPECT_EQ(reduction->currentIndex(), 0);
}

// What an About box showed while it was open.
struct SeenAbout {
    bool opened = false;
    QString caption;
    QStringList texts;
    bool iconShown = false;
    bool okIsDefault = false;
};

// Runs `open`, which should open an About box modally; checks the box's
// layout, closes it with its OK button and tells what it showed.
template <typename Open> SeenAbout WatchAbout(Open open)
{
    SeenAbout seen;
    seen.opened = WhileModal<qt::CAboutDlg>(open, [&](qt::CAboutDlg* about) {
        seen.caption = about->windowTitle();
        for (const qt::TemplateControl& c : about->Controls()) {
            if (auto* label = qobject_cast<QLabel*>(c.widget)) {
                if (!label->text().isEmpty())
                    seen.texts.push_back(label->text());
                else if (!label->pixmap().isNull())
                    seen.iconShown = true;
            }
        }
        ExpectTidyLayout(*about, about->Controls(), res::kAboutDialog);
        for (auto* button : about->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("OK")) {
                seen.okIsDefault = button->isDefault();
                button->click();
            }
        }
    });
    return seen;
}

TEST_F(MainDialog, AboutItemOpensTheAboutBox)
{
    QAction* item = dialog->AboutAction();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), FromUtf8(res::texts::kAboutItem));
    EXPECT_TRUE(dialog->actions().contains(item)) << "offered by the dialog's context menu";
    EXPECT_EQ(dialog->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::ALT | Qt::Key_A));

    const SeenAbout seen = WatchAbout([&] { item->trigger(); });
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.caption, FromUtf8("Korvane について"));
    ASSERT_EQ(seen.texts.size(), 2);
    EXPECT_EQ(seen.texts[0], FromUtf8("Korvane、バージョン 1.0"));
    EXPECT_FALSE(seen.texts[1].isEmpty());
    EXPECT_TRUE(seen.iconShown);
    EXPECT_TRUE(seen.okIsDefault);
}

TEST_F(MainDialog, AltAOpensTheAboutBox)
{
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    const SeenAbout seen = WatchAbout([&] { QTest::keyClick(dialog.get(), Qt::Key_A, Qt::AltModifier); });
    EXPECT_TRUE(seen.opened);
    EXPECT_TRUE(dialog->isVisible());
}

enum class Closer { Escape, EnterInAnEdit, EnterOnACheckBox, CloseBox, CancelButton };

struct CloseCase {
    const char* name;
    Closer closer;
    QDialog::DialogCode result;
    friend void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }
};

class ClosingDialog : public DialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingDialog, EndsTheModalRun)
{
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    switch (GetParam().closer) {
    case Closer::Escape:
        QTest::keyClick(Edit(res::kIdBaseName), Qt::Key_Escape);
        break;
    case Closer::EnterInAnEdit:
        Edit(res::kIdBaseName)->setFocus();
        QTest::keyClick(Edit(res::kIdBaseName), Qt::Key_Return);
        break;
    case Closer::EnterOnACheckBox:
        Check(res::kIdRl16)->setFocus();
        QTest::keyClick(Check(res::kIdRl16), Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case Closer::CloseBox:
        dialog->close();
        break;
    case Closer::CancelButton:
        Click(res::kIdCancel);
        break;
    }
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), GetParam().result);
    EXPECT_TRUE(services.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingDialog,
                         ::testing::Values(CloseCase{"Escape", Closer::Escape, QDialog::Rejected},
                                           CloseCase{"EnterInAnEdit", Closer::EnterInAnEdit, QDialog::Accepted},
                                           CloseCase{"EnterOnACheckBox", Closer::EnterOnACheckBox, QDialog::Accepted},
                                           CloseCase{"CloseBox", Closer::CloseBox, QDialog::Rejected},
                                           CloseCase{"CancelButton", Closer::CancelButton, QDialog::Rejected}),
                         [](const ::testing::TestParamInfo<CloseCase>& param) {
                             return std::string(param.param.name);
                         });

// Enter on a focused push button presses that button and leaves the dialog open.
TEST_F(MainDialog, EnterOnAPushButtonPressesIt)
{
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    dialog->Control(res::kIdConvert)->setFocus();
    QTest::keyClick(dialog->Control(res::kIdConvert), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(services.messages.size(), 1u) << "the convert command ran and reported";
}

} // namespace
} // namespace korvane::test
