// The two browse buttons: which BMPs the dialog keeps, what it says of the
// others, and what cancelling leaves alone.

#include "support/dialog_cases.hpp"
#include "ui_fixture.hpp"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace korvane::test {
namespace {

class BrowseOutcome : public DialogTest, public ::testing::WithParamInterface<BrowseCase> {};
using Browse = DialogTest;

TEST_P(BrowseOutcome, KeepsOnlyEightBitBmpsFiveHundredTwelveOrTenTwentyFourWide)
{
    const BrowseCase& c = GetParam();
    const std::string path = dir / "picked.bmp";
    WriteFile(path, BrowseCaseBytes(c));

    BrowseBmp(path);

    EXPECT_EQ(Edit(res::kIdBmpPath)->text(), QString::fromStdString(path));
    EXPECT_EQ(dialog->Request().m_strBmpPath, path);
    if (c.message == nullptr) {
        EXPECT_TRUE(services.messages.empty()) << Messages(services).join(u'\n').toStdString();
        ASSERT_EQ(dialog->Image().m_bLoaded, 1);
        EXPECT_EQ(dialog->Image().GetWidth(), c.spec.width);
        EXPECT_EQ(dialog->Image().GetHeight(), c.spec.height);
    } else {
        EXPECT_EQ(services.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(services.AllOwnedBy(static_cast<QWidget*>(dialog.get())));
        EXPECT_EQ(dialog->Image().m_bLoaded, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, BrowseOutcome, ::testing::ValuesIn(kBrowseCases), CaseName<BrowseCase>);

TEST_F(Browse, MissingFileIsAReadError)
{
    BrowseBmp(dir / "absent.bmp");
    EXPECT_EQ(services.messages, std::vector<std::string>{res::texts::kBmpReadFailed});
    EXPECT_EQ(dialog->Image().m_bLoaded, 0);
}

// A refused pick leaves no image behind, also the one accepted before it.
TEST_F(Browse, RefusalDropsThePreviouslyAcceptedImage)
{
    const std::string good = WriteBmp("good.bmp", PlainBmp(512, 8, 8));
    const std::string wide = WriteBmp("wide.bmp", PlainBmp(640, 8, 8));
    const std::string text = dir / "text.bmp";
    WriteFile(text, {'h', 'e', 'l', 'l', 'o'});

    for (const std::string& refused : {wide, text}) {
        BrowseBmp(good);
        ASSERT_EQ(dialog->Image().m_bLoaded, 1);
        BrowseBmp(refused);
        EXPECT_EQ(dialog->Image().m_bLoaded, 0) << refused;
    }
    EXPECT_EQ(services.messages,
              (std::vector<std::string>{res::texts::kWidthNot512Or1024, res::texts::kBmpReadFailed}));
}

// Cancelling either picker changes neither the fields nor the image, but the
// edits' texts have been taken into the request first.
TEST_F(Browse, CancellingChangesNothingButTakesTheTypedTexts)
{
    const std::string good = WriteBmp("good.bmp", PlainBmp(1024, 8, 8));
    BrowseBmp(good);
    ASSERT_EQ(dialog->Image().m_bLoaded, 1);

    for (int button : {res::kIdBrowseBmp, res::kIdBrowseFolder}) {
        Edit(res::kIdOutFolder)->setText(QStringLiteral("typed/folder"));
        Edit(res::kIdBaseName)->setText(QStringLiteral("TYPED"));
        Check(res::kIdRl256)->setChecked(true);
        services.fileAnswer.reset();
        services.folderAnswer.reset();
        Click(button);

        EXPECT_EQ(dialog->Image().m_bLoaded, 1);
        EXPECT_EQ(dialog->Image().GetWidth(), 1024);
        EXPECT_EQ(Edit(res::kIdBmpPath)->text(), QString::fromStdString(good));
        EXPECT_EQ(Edit(res::kIdOutFolder)->text(), QStringLiteral("typed/folder"));
        EXPECT_EQ(dialog->Request().m_strBmpPath, good);
        EXPECT_EQ(dialog->Request().m_strOutFolder, "typed/folder");
        EXPECT_EQ(dialog->Request().m_strBaseName, "TYPED");
        EXPECT_TRUE(dialog->Request().m_bOutRl256);
    }
    EXPECT_EQ(services.filePickers, 2);
    EXPECT_EQ(services.folderPickers, 1);
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(Browse, FilePickerOpensInTheFolderOfThePathTextAndOffersBmpsAndAllFiles)
{
    const std::string nested = dir / "nested";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(nested)));
    Edit(res::kIdBmpPath)->setText(QString::fromStdString(nested + "/some.bmp"));
    Click(res::kIdBrowseBmp);
    EXPECT_EQ(services.fileFolderAsked, nested);

    Edit(res::kIdBmpPath)->setText(QString::fromStdString(nested)); // a folder names itself
    Click(res::kIdBrowseBmp);
    EXPECT_EQ(services.fileFolderAsked, nested);

    const std::vector<ui::FileFilter>& filters = services.filtersAsked;
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_TRUE(FromUtf8(filters[0].label).endsWith(QStringLiteral("(*.bmp)"))) << filters[0].label;
    EXPECT_STREQ(filters[0].pattern, "*.bmp");
    EXPECT_TRUE(FromUtf8(filters[1].label).endsWith(QStringLiteral("(*)"))) << filters[1].label;
    EXPECT_STREQ(filters[1].pattern, "*");
}

TEST_F(Browse, FolderPickerStartsAtTheFolderTextAndFillsIt)
{
    Edit(res::kIdOutFolder)->setText(QStringLiteral("/start/here"));
    services.folderAnswer = dir.path();
    Click(res::kIdBrowseFolder);

    EXPECT_EQ(services.folderAsked, "/start/here");
    EXPECT_EQ(Edit(res::kIdOutFolder)->text(), QString::fromStdString(dir.path()));
    EXPECT_EQ(dialog->Request().m_strOutFolder, dir.path());
    EXPECT_TRUE(services.messages.empty());
}

// Drags `data` over the dialog and drops it there; whether the dialog took it.
bool Drop(QWidget& dialog, const QMimeData& data)
{
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &drop);
    return drop.isAccepted();
}

// A file dropped on the dialog is picked as the browse button picks its
// choice: the typed texts taken first, the same checks, the same messages.
TEST_F(Browse, DroppedFileIsPickedLikeTheBrowseButtonsChoice)
{
    const std::string good = WriteBmp("good.bmp", PlainBmp(512, 8, 8));
    const std::string wide = WriteBmp("wide.bmp", PlainBmp(640, 8, 8));
    Edit(res::kIdBaseName)->setText(QStringLiteral("TYPED"));

    QMimeData goodFile;
    goodFile.setUrls({QUrl::fromLocalFile(QString::fromStdString(good))});
    ASSERT_TRUE(Drop(*dialog, goodFile));
    EXPECT_EQ(dialog->Image().m_bLoaded, 1);
    EXPECT_EQ(Edit(res::kIdBmpPath)->text(), QString::fromStdString(good));
    EXPECT_EQ(dialog->Request().m_strBmpPath, good);
    EXPECT_EQ(dialog->Request().m_strBaseName, "TYPED");

    QMimeData wideFile;
    wideFile.setUrls({QUrl::fromLocalFile(QString::fromStdString(wide))});
    ASSERT_TRUE(Drop(*dialog, wideFile));
    EXPECT_EQ(dialog->Image().m_bLoaded, 0);
    EXPECT_EQ(services.messages, std::vector<std::string>{res::texts::kWidthNot512Or1024});
    EXPECT_TRUE(services.AllOwnedBy(static_cast<QWidget*>(dialog.get())));
    EXPECT_EQ(services.filePickers, 0);

    QMimeData text; // no file in it: not taken
    text.setText(QString::fromStdString(good));
    EXPECT_FALSE(Drop(*dialog, text));
    EXPECT_EQ(dialog->Request().m_strBmpPath, wide);
}

} // namespace
} // namespace korvane::test
