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
    ExpectBrowseOutcome(*this, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Pictures, BrowseOutcome, ::testing::ValuesIn(kBrowseCases), CaseName<BrowseCase>);

TEST_F(Browse, MissingFileIsAReadError)
{
    BrowseBmp(dir / "absent.bmp");
    EXPECT_EQ(services.messages, std::vector<std::string>{res::texts::kBmpReadFailed});
    EXPECT_EQ(dialog->Image().m_bLoaded, 0);
}

TEST_F(Browse, RefusalDropsThePreviouslyAcceptedImage)
{
    ExpectRefusalDropsTheHeldImage(*this);
}

TEST_F(Browse, CancellingChangesNothingButTakesTheTypedTexts)
{
    ExpectCancellingChangesNothingButTakesTheTexts(*this);
}

TEST_F(Browse, FilePickerOpensInTheFolderOfThePathTextAndOffersBmpsAndAllFiles)
{
    ExpectFilePickerStartFoldersAndFilters(*this);
}

TEST_F(Browse, FolderPickerStartsAtTheFolderTextAndFillsIt)
{
    ExpectFolderPickerStartsAtTheTextAndFillsIt(*this);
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

// Dropping a file picks it as the browse button would; a drag that carries
// no file is not taken.
TEST_F(Browse, ReductionTakesAnyPictureFiveHundredTwelveOrTenTwentyFourWide)
{
    ExpectReductionTakesAnyPicture(*this);
}

TEST_F(Browse, DroppedFileIsPickedLikeTheBrowseButtonsChoice)
{
    ExpectDroppedFileIsPickedLikeAChoice(*this, [&](const std::string& path) {
        QMimeData file;
        file.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        EXPECT_TRUE(Drop(*dialog, file)) << path;
    });
    QMimeData text;
    text.setText(QString::fromStdString(dir / "good.bmp"));
    EXPECT_FALSE(Drop(*dialog, text));
    EXPECT_EQ(dialog->Request().m_strBmpPath, dir / "wide.bmp");
}

} // namespace
} // namespace korvane::test
