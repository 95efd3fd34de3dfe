// The dialog logic through a fake face, no toolkit: the checks every face
// passes, and when the logic asks the face to repaint the preview.

#include "logic_fixture.hpp"
#include "support/dialog_cases.hpp"

namespace korvane::test {
namespace {

class BrowseOutcome : public LogicTest, public ::testing::WithParamInterface<BrowseCase> {};
using Browse = LogicTest;

TEST_P(BrowseOutcome, KeepsOnlyEightBitBmpsFiveHundredTwelveOrTenTwentyFourWide)
{
    ExpectBrowseOutcome(*this, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Pictures, BrowseOutcome, ::testing::ValuesIn(kBrowseCases), CaseName<BrowseCase>);

TEST_F(Browse, RefusalDropsThePreviouslyAcceptedImage)
{
    ExpectRefusalDropsTheHeldImage(*this);
}

TEST_F(Browse, CancellingChangesNothingButTakesTheTypedTexts)
{
    ExpectCancellingChangesNothingButTakesTheTexts(*this);
}

TEST_F(Browse, FilePickerStartsInTheFolderOfThePathTextAndOffersBmpsAndAllFiles)
{
    ExpectFilePickerStartFoldersAndFilters(*this);
}

TEST_F(Browse, FolderPickerStartsAtTheFolderTextAndFillsIt)
{
    ExpectFolderPickerStartsAtTheTextAndFillsIt(*this);
}

TEST_F(Browse, DroppedFileIsPickedLikeTheBrowseButtonsChoice)
{
    ExpectDroppedFileIsPickedLikeAChoice(*this, [&](const std::string& path) { logic.DropBmp(path); });
}

// Every pick repaints the preview once, with the image already replaced or
// emptied and before its message, so nothing behind a message box shows a
// refused picture or the one it replaced. Cancelling, the folder picker and
// converting leave the preview alone.
TEST_F(Browse, EachPickRepaintsThePreviewBeforeItsMessage)
{
    const std::string good = WriteBmp("good.bmp", PlainBmp(512, 8, 8));
    const std::string wide = WriteBmp("wide.bmp", PlainBmp(640, 8, 8));
    BrowseBmp(good);
    EXPECT_EQ(redraws, (std::vector<Redraw>{{true, 0}}));

    BrowseBmp(wide);
    EXPECT_EQ(redraws, (std::vector<Redraw>{{true, 0}, {false, 0}}));
    EXPECT_EQ(services.messages.size(), 1u);

    logic.DropBmp(good);
    ASSERT_EQ(redraws.size(), 3u);
    EXPECT_EQ(redraws.back(), (Redraw{true, 1}));

    services.fileAnswer.reset();
    Click(res::kIdBrowseBmp);
    services.folderAnswer = dir.path();
    Click(res::kIdBrowseFolder);
    SetItemText(res::kIdBmpPath, good);
    SetItemText(res::kIdBaseName, "OUT");
    Tick(res::kIdFlat16, true);
    Click(res::kIdConvert);
    EXPECT_EQ(redraws.size(), 3u);
    EXPECT_EQ(Image().m_bLoaded, 1);
}

using KindPreview = LogicTest;

TEST_F(KindPreview, OffersThePictureAndEachKind)
{
    ExpectViewChoices(*this);
}

TEST_F(KindPreview, EachKindShowsTheCommandLinesFilesWithItsLossesMarked)
{
    ExpectKindViewsShowTheCommandLineFiles(*this, [this] { return Shot(); });
}

TEST_F(KindPreview, TheChosenKindFollowsThePicture)
{
    ExpectTheChosenKindFollowsThePicture(*this);
}

TEST_F(KindPreview, EachKindShowsTheReducedPicture)
{
    ExpectKindViewsShowTheReducedPicture(*this, [this] { return Shot(); });
}

// Choosing a view repaints the preview once, and choosing the same again
// does not.
TEST_F(KindPreview, ChoosingAnotherViewRepaintsThePreview)
{
    BrowseBmp(WriteBmp("lossy.bmp", LossyBmp()));
    ASSERT_EQ(redraws.size(), 1u);
    Choose(res::kIdView, 3);
    EXPECT_EQ(redraws.size(), 2u);
    Choose(res::kIdView, 3);
    EXPECT_EQ(redraws.size(), 2u);
    Choose(res::kIdView, 0);
    EXPECT_EQ(redraws.size(), 3u);
}

TEST_F(Browse, ReductionTakesAnyPictureFiveHundredTwelveOrTenTwentyFourWide)
{
    ExpectReductionTakesAnyPicture(*this);
}

using Reduction = LogicTest;

// The preview shows the reduced picture: a true-colour picture of four
// colours at 16色 shows each quadrant in the colour the target shows for it,
// at 256色 too; the held image stays the picture as loaded.
TEST_F(Reduction, PreviewShowsTheReducedPicture)
{
    const std::string colour = WriteBmp("quadrants.bmp", QuadrantTrueColour(512, 512));
    for (const int item : {1, 2}) {
        Choose(res::kIdReduction, item);
        BrowseBmp(colour);
        ASSERT_EQ(Image().m_bLoaded, 1);
        EXPECT_EQ(Image().GetBitCount(), 24);
        EXPECT_EQ(logic.Shown().GetBitCount(), 8);
        const ui::PreviewPixels preview = logic.Preview(512, 512);
        ASSERT_FALSE(preview.IsEmpty());
        for (int q = 0; q < 4; ++q) {
            const ui::Rgba pixel = preview.At(q % 2 == 0 ? 100 : 400, q < 2 ? 100 : 400);
            const std::uint32_t argb =
                0xFF000000u | (std::uint32_t{pixel.red} << 16) | (std::uint32_t{pixel.green} << 8) | pixel.blue;
            EXPECT_EQ(argb, kQuadrantShownColours[q]) << "quadrant " << q << ", item " << item;
        }
    }
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(Reduction, ConvertButtonReducesAsTheCommandLine)
{
    ExpectConvertReducesAsTheCommandLine(*this);
}

class ConvertMessages : public LogicTest, public ::testing::WithParamInterface<FinalCase> {};

TEST_P(ConvertMessages, ShowsEachFailureThenTheLastConvertersResult)
{
    ExpectConvertMessages(*this, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ConvertMessages, ::testing::ValuesIn(kFinalCases), CaseName<FinalCase>);

} // namespace
} // namespace korvane::test
