// The two dialogs as the user meets them: layout in each language, tab
// order, font, texts, the About item, and the keys and buttons that close the
// program. The layout tests run again at 144 pixels an inch (QT_SCALE_FACTOR,
// tests/ui/CMakeLists.txt).

#include "res/texts.hpp"
#include "res/version.hpp"
#include "support/run_program.hpp"
#include "ui/qt/about_dlg.hpp"
#include "ui/qt/dialog_units.hpp"
#include "ui_fixture.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace korvane::test {
namespace {

// Every control lies inside the client area, no two overlap, every label
// shows its whole text, and every button and check box has room for its own.
// Under QT_SCALE_FACTOR the dialog is drawn at that many device pixels to one.
void ExpectTidyLayout(const QDialog& dialog, const std::vector<qt::TemplateControl>& controls,
                      const res::DialogTemplate& dialogTemplate)
{
    // Without the variable this check is skipped, so the same function serves the plain run and
    // the scaled one. A value of "1.5" must come back as a ratio of 1.5.
    if (const char* scale = std::getenv("QT_SCALE_FACTOR")) {
        EXPECT_DOUBLE_EQ(dialog.devicePixelRatioF(), std::atof(scale)) << "the screen was not set up";
    }
    // The loop below walks only the widgets that were made, so a template control that got no
    // widget would go unnoticed without this count.
    EXPECT_EQ(controls.size(), dialogTemplate.controls.size());
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "the dialog's size is fixed";
    // Some callers never show their dialog, so the client area comes from the fixed size and not
    // from the current one.
    const QRect client(QPoint(0, 0), dialog.maximumSize());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // Qt gives geometry() relative to the widget's parent, so the comparisons hold only for
        // controls that sit directly in the dialog.
        const QRect a = controls[i].widget->geometry();
        EXPECT_FALSE(a.isEmpty()) << controls[i].source->text;
        EXPECT_TRUE(client.contains(a)) << controls[i].source->text;
        // An icon label has no text, so its advance is 0 and it passes.
        if (const auto* label = qobject_cast<const QLabel*>(controls[i].widget)) {
            EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->contentsRect().width())
                << controls[i].source->text;
        }
        // The size hint counts the tick box and the gap beside it, which the text's own width
        // would leave out.
        if (const auto* box = qobject_cast<const QCheckBox*>(controls[i].widget)) {
            EXPECT_LE(box->sizeHint().width(), a.width()) << controls[i].source->text;
        }
        if (const auto* list = qobject_cast<const QComboBox*>(controls[i].widget)) {
            EXPECT_LE(list->sizeHint().width(), a.width()) << "the longest item of " << controls[i].source->id;
        }
        // The 8 pixels leave room for the button's border. In a button 60 wide the text may take
        // at most 51, since the comparison is strict.
        if (const auto* button = qobject_cast<const QPushButton*>(controls[i].widget)) {
            EXPECT_LT(QFontMetrics(button->font()).horizontalAdvance(button->text()), a.width() - 8)
                << controls[i].source->text;
        }
        // Starting at i + 1 compares each pair once and never a control with itself. Touching
        // controls pass: one at x 10 with width 5 covers 10 to 14, and its neighbour may start at
        // 15.
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            EXPECT_FALSE(a.intersects(controls[j].widget->geometry()))
                << controls[i].source->text << " / " << controls[j].source->text;
        }
    }
    EXPECT_EQ(dialog.windowTitle(), FromUtf8(dialogTemplate.caption));
}

// The preview's box lies within the black frame's line.
void ExpectPreviewInsideTheFrame(const qt::CKorvaneDlg& dialog)
{
    const auto frame = std::find_if(dialog.Controls().begin(), dialog.Controls().end(),
                                    [](const auto& c) { return c.source->kind == res::ControlKind::BlackFrame; });
    // A failed ASSERT leaves only this helper, which prevents the dereference below; the calling
    // test carries on.
    ASSERT_NE(frame, dialog.Controls().end());
    // One pixel comes off each side for the frame's line: a frame at 12,127 of 545x586 leaves
    // 13,128 and 543x584.
    const QRect inside = frame->widget->geometry().adjusted(1, 1, -1, -1);
    // A box that touches the inner edge still counts as contained.
    EXPECT_TRUE(inside.contains(qt::ToQRect(ui::kPreviewBox)))
        << "frame inside " << inside.left() << "," << inside.top() << " " << inside.width() << "x" << inside.height();
}

using MainDialog = DialogTest;

TEST_F(MainDialog, LayoutIsTidyWithThePreviewInsideTheFrame)
{
    ExpectTidyLayout(*dialog, dialog->Controls(), dialog->Template());
    ExpectPreviewInsideTheFrame(*dialog);
    // The caption is spelled out because ExpectTidyLayout compares it only with the template, and
    // a wrong template text would agree with itself.
    EXPECT_EQ(dialog->windowTitle(), FromUtf8("256色BMPを変換"));
}

struct LanguageCase {
    const char* name;
    const char* language;
    const char* caption;
    const char* aboutCaption;
    // GoogleTest finds this function by the argument's type and prints the case's name in a
    // failure instead of the struct's bytes.
    friend void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.name; }
};

// The first two rows expect the same captions, so only the English row shows that the chosen
// language reaches the dialogs.
const LanguageCase kLanguageCases[] = {
    {"AsWritten", "", "256色BMPを変換", "Korvane について"},
    {"Japanese", "ja", "256色BMPを変換", "Korvane について"},
    {"English", "en", "Convert 256-colour BMPs", "About Korvane"},
};

class DialogLayout : public ::testing::TestWithParam<LanguageCase> {};

// Both dialogs made while a language is in use: nothing clipped, nothing
// overlapping, the preview inside its frame, the captions in that language.
TEST_P(DialogLayout, BothDialogsAreTidyInEachLanguage)
{
    // The scope must come before the dialogs, which have to be made while the language is in use.
    // Locals are destroyed in reverse order, so the language outlasts both dialogs, and the
    // services outlast the main dialog.
    const LanguageScope scope(GetParam().language);
    ScriptedServices services;
    const qt::CKorvaneDlg dialog(services);
    ExpectTidyLayout(dialog, dialog.Controls(), dialog.Template());
    ExpectPreviewInsideTheFrame(dialog);
    EXPECT_EQ(dialog.windowTitle(), FromUtf8(GetParam().caption));

    const qt::CAboutDlg about(QIcon(QStringLiteral(":/korvane/korvane.png")));
    ExpectTidyLayout(about, about.Controls(), about.Template());
    EXPECT_EQ(about.windowTitle(), FromUtf8(GetParam().aboutCaption));
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogLayout, ::testing::ValuesIn(kLanguageCases), CaseName<LanguageCase>);

TEST_F(MainDialog, UsesAJapaneseGothicFaceAtNinePoints)
{
    const QFont font = dialog->font();
    // 9 × 96 / 72 = 12. A font set in points would report a pixel size of -1, so the dialog has to
    // set its size in pixels.
    EXPECT_EQ(font.pixelSize(), 12); // 9 points at 96 device-independent pixels an inch
    // QFontInfo tells which family was really matched, while QFont would repeat the requested name
    // even if another face had been substituted.
    const QString family = QFontInfo(font).family();
    EXPECT_TRUE(family == QStringLiteral("MS UI Gothic") || family.startsWith(QStringLiteral("IPA")))
        << family.toStdString();
}

TEST_F(MainDialog, TabOrderFollowsTheTemplate)
{
    std::vector<int> order;
    // The walk starts at the BMP path, so kTabOrder has to begin with that control.
    QWidget* first = dialog->Control(res::kIdBmpPath);
    QWidget* w = first;
    // The focus chain is a ring, so the body runs once before the test against the start. The
    // limit of 64 recorded ids ends a walk that keeps passing controls without coming back to the
    // first.
    do {
        // The chain also holds widgets that Tab skips, such as labels.
        if (w->focusPolicy() & Qt::TabFocus) {
            // Matching by pointer turns a widget into its template id. A widget that is no
            // template control, such as an inner part of a drop-down list, adds nothing.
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
        // QAbstractButton is the common base of push buttons and check boxes, so one cast serves
        // both sorts in the table.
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
    // The order matters beyond the looks, since tests choose an entry by its index: index 1 is
    // 16色.
    EXPECT_EQ(reduction->itemText(0), FromUtf8("しない"));
    EXPECT_EQ(reduction->itemText(1), FromUtf8("16色"));
    EXPECT_EQ(reduction->itemText(2), FromUtf8("256色"));
    EXPECT_EQ(reduction->currentIndex(), 0);
}

// What an About box showed while it was open.
struct SeenAbout {
    // If this stays false, no box was seen and the other fields still hold their defaults, so
    // tests check it first.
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
    // The callback runs while `open` is still inside the box's modal run, so everything has to be
    // read there, and the callback itself must close the box to let `open` return.
    seen.opened = WhileModal<qt::CAboutDlg>(open, [&](qt::CAboutDlg* about) {
        seen.caption = about->windowTitle();
        for (const qt::TemplateControl& c : about->Controls()) {
            if (auto* label = qobject_cast<QLabel*>(c.widget)) {
                // Only a label without text is asked for a picture, so the icon never counts as a
                // text.
                if (!label->text().isEmpty())
                    seen.texts.push_back(label->text());
                else if (!label->pixmap().isNull())
                    seen.iconShown = true;
            }
        }
        ExpectTidyLayout(*about, about->Controls(), about->Template());
        for (auto* button : about->findChildren<QPushButton*>()) {
            // The button is found by its text, which therefore has to be "OK" in Japanese and in
            // English alike. Its default state is read before the click, because the click ends
            // the modal run.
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
    // Under ActionsContextMenu Qt builds the context menu from the widget's own actions, so the
    // item shows up only if this check and the next both hold.
    EXPECT_TRUE(dialog->actions().contains(item)) << "offered by the dialog's context menu";
    EXPECT_EQ(dialog->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::ALT | Qt::Key_A));

    const SeenAbout seen = WatchAbout([&] { item->trigger(); });
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.caption, FromUtf8("Korvane について"));
    // The count must be right before the two entries are indexed.
    ASSERT_EQ(seen.texts.size(), 2);
    // The version is written out here, while the English test takes it from
    // res::kVersionMajorMinor, so this line has to follow a new version number by hand.
    EXPECT_EQ(seen.texts[0], FromUtf8("Korvane、バージョン 1.0"));
    EXPECT_FALSE(seen.texts[1].isEmpty());
    EXPECT_TRUE(seen.iconShown);
    EXPECT_TRUE(seen.okIsDefault);
}

// Made while English is in use, the dialog, its items, its About item and
// its About box speak English.
TEST(EnglishDialog, ShowsItsTextsItemsAndAboutBoxInEnglish)
{
    const LanguageScope scope("en");
    ScriptedServices services;
    qt::CKorvaneDlg dialog(services);
    const std::pair<int, const char*> texts[] = {
        {res::kIdBrowseBmp, "Browse..."}, {res::kIdBrowseFolder, "Browse..."},
        {res::kIdConvert, "Convert"},     {res::kIdCancel, "Cancel"},
        {res::kIdFlat16, "Flat 16"},      {res::kIdFlat256, "Flat 256"},
        {res::kIdRl16, "RL 16"},          {res::kIdRl256, "RL 256"},
        {res::kIdTextRl, "Text RL"},      {res::kIdTransBmp, "Transparent BMP"},
    };
    for (const auto& [id, text] : texts) {
        auto* button = qobject_cast<QAbstractButton*>(dialog.Control(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->text(), QString::fromUtf8(text)) << id;
    }
    QStringList labels;
    for (const qt::TemplateControl& c : dialog.Controls()) {
        if (const auto* label = qobject_cast<const QLabel*>(c.widget))
            labels.push_back(label->text());
    }
    // The labels come in the order of the controls, so an added, missing or moved label fails
    // here.
    EXPECT_EQ(labels, (QStringList{"Reduce", "BMP file", "Output folder", "Main name", "Output", "View"}));
    for (const int id : {res::kIdReduction, res::kIdView}) {
        const auto* list = qobject_cast<QComboBox*>(dialog.Control(id));
        ASSERT_NE(list, nullptr);
        std::vector<std::string> items;
        for (int i = 0; i < list->count(); ++i)
            items.push_back(list->itemText(i).toStdString());
        // The expected items are fetched while the English scope is still in force.
        EXPECT_EQ(items, DropDownItems(id)) << id;
    }

    QAction* item = dialog.AboutAction();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("&About Korvane..."));
    // The About box is made only now, so the scope has to live until this point for it to speak
    // English too.
    const SeenAbout seen = WatchAbout([&] { item->trigger(); });
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.caption, QStringLiteral("About Korvane"));
    EXPECT_EQ(seen.texts, (QStringList{QStringLiteral("Korvane, version ") + QString::fromUtf8(res::kVersionMajorMinor),
                                       QStringLiteral("A converter for 256-colour BMPs")}));
}

// Sets or unsets environment variables for as long as it lives, then puts
// back what was there.
class EnvironmentScope {
public:
    // A null value in the list means that the variable is to be unset. Each name should appear
    // once: with LANG set to "a" and then "b", the second record would hold "a", and the
    // destructor would leave that behind.
    EnvironmentScope(std::initializer_list<std::pair<const char*, const char*>> settings)
    {
        for (const auto& [name, value] : settings) {
            // The pointer from getenv may go stale once the environment changes, so the old value
            // is copied into a string before setenv or unsetenv runs.
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
            if (value != nullptr)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
    }
    ~EnvironmentScope()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    // A copy would put the old values back a second time, perhaps over later changes.
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    // An empty optional marks a variable that was not set at all, which differs from one set to an
    // empty text; the destructor unsets the first and restores the second.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// korvane-dialog-shot starts as korvane-gui does: without KORVANE_LANG the
// locale chooses the language, and the dialog it makes speaks it.
TEST(DialogProgram, SpeaksTheLanguageTheLocaleNames)
{
    struct Case {
        const char* lang;
        std::vector<std::string> firstLines; // the caption, the browse buttons
        const char* viewItem;                // the first item of 表示
    };
    // The C locale names no language, and the Japanese texts are expected for it.
    const Case cases[] = {
        {"en_US.UTF-8", {"Convert 256-colour BMPs", "Browse...", "Browse..."}, "Original picture"},
        {"ja_JP.UTF-8", {"256色BMPを変換", "参照", "参照"}, "元の画像"},
        {"C", {"256色BMPを変換", "参照", "参照"}, "元の画像"},
    };
    for (const Case& c : cases) {
        // LANGUAGE, LC_ALL and LC_MESSAGES take precedence over LANG in the usual locale rules, so
        // values inherited from the shell could hide the case. The scope ends with each pass,
        // which restores everything before the next case.
        const EnvironmentScope environment{{"KORVANE_LANG", nullptr},
                                           {"LANGUAGE", nullptr},
                                           {"LC_ALL", nullptr},
                                           {"LC_MESSAGES", nullptr},
                                           {"LANG", c.lang}};
        const ProgramRun run = RunProgram({KORVANE_DIALOG_SHOT, "--texts"});
        ASSERT_EQ(run.status, 0) << c.lang << ": " << run.err;
        const QStringList lines = QString::fromStdString(run.out).split(QLatin1Char('\n'));
        // The loop below indexes up to three lines, so shorter output has to stop the test here.
        ASSERT_GE(lines.size(), 3) << run.out;
        for (std::size_t i = 0; i < c.firstLines.size(); ++i)
            EXPECT_EQ(lines[static_cast<int>(i)].toStdString(), c.firstLines[i]) << c.lang;
        // The place of this line in the output is left open; only its presence counts.
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.viewItem))) << run.out;
    }
}

TEST_F(MainDialog, AltAOpensTheAboutBox)
{
    // Qt matches a shortcut only in an active window, so the key must not be sent before the
    // window system has activated the dialog.
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    // The key click does not return until the box it opens has closed, so it runs inside
    // WatchAbout just as trigger() does.
    const SeenAbout seen = WatchAbout([&] { QTest::keyClick(dialog.get(), Qt::Key_A, Qt::AltModifier); });
    EXPECT_TRUE(seen.opened);
    // Closing the About box must not take the main dialog with it.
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
    // The focus matters for the two Enter cases, since Enter on a focused push button presses that
    // button instead of closing the dialog.
    switch (GetParam().closer) {
    case Closer::Escape:
        // The key goes to an edit, so it has to pass through that control to reach the dialog.
        QTest::keyClick(Edit(res::kIdBaseName), Qt::Key_Escape);
        break;
    case Closer::EnterInAnEdit:
        Edit(res::kIdBaseName)->setFocus();
        QTest::keyClick(Edit(res::kIdBaseName), Qt::Key_Return);
        break;
    case Closer::EnterOnACheckBox:
        Check(res::kIdRl16)->setFocus();
        // Qt tells the keypad's Enter from the main Return key, so this case covers the one and
        // EnterInAnEdit the other.
        QTest::keyClick(Check(res::kIdRl16), Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case Closer::CloseBox:
        dialog->close();
        break;
    case Closer::CancelButton:
        Click(res::kIdCancel);
        break;
    }
    // Rejected is 0, which is also the result of a dialog that never finished, so for the three
    // Rejected cases this line is what proves the closing.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), GetParam().result);
    // No message may appear: Enter closes the dialog without running the convert command.
    EXPECT_TRUE(services.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingDialog,
                         ::testing::Values(CloseCase{"Escape", Closer::Escape, QDialog::Rejected},
                                           CloseCase{"EnterInAnEdit", Closer::EnterInAnEdit, QDialog::Accepted},
                                           CloseCase{"EnterOnACheckBox", Closer::EnterOnACheckBox, QDialog::Accepted},
                                           CloseCase{"CloseBox", Closer::CloseBox, QDialog::Rejected},
                                           CloseCase{"CancelButton", Closer::CancelButton, QDialog::Rejected}),
                         [](const ::testing::TestParamInfo<CloseCase>& param) {
                             // GoogleTest builds the test's name from this text, so the names must
                             // be unique and hold no spaces or punctuation.
                             return std::string(param.param.name);
                         });

// Enter on a focused push button presses that button and leaves the dialog open.
TEST_F(MainDialog, EnterOnAPushButtonPressesIt)
{
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    // Without the focus on the button, Enter would close the dialog, as the ClosingDialog cases
    // show.
    dialog->Control(res::kIdConvert)->setFocus();
    QTest::keyClick(dialog->Control(res::kIdConvert), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    // The fixture's services record the message instead of opening a box, so nothing blocks the
    // key click.
    EXPECT_EQ(services.messages.size(), 1u) << "the convert command ran and reported";
}

} // namespace
} // namespace korvane::test
