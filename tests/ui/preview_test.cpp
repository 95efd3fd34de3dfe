// The preview: a grabbed image of the dialog shows the accepted picture where
// the dialog logic puts it, and nowhere else.

#include "ui/qt/dialog_units.hpp"
#include "ui_fixture.hpp"

#include <QImage>
#include <QPalette>
#include <QPixmap>

namespace korvane::test {
namespace {

class PreviewPicture : public DialogTest, public ::testing::WithParamInterface<PictureSize> {};

TEST_P(PreviewPicture, ShowsThePictureInsideItsRectangleAndNothingPastIt)
{
    const PictureSize& c = GetParam();
    const QImage before = dialog->grab().toImage();
    BrowseBmp(WriteBmp("quadrants.bmp", QuadrantBmp(c.width, c.height)));
    ASSERT_TRUE(services.messages.empty());
    const QImage shot = dialog->grab().toImage();
    ExpectQuadrantsFill(
        ui::PreviewRect(c.width, c.height), // the rule itself is tested in tests/dialog
        [&](int x, int y) { return shot.pixel(x, y); }, [&](int x, int y) { return before.pixel(x, y); });
}

INSTANTIATE_TEST_SUITE_P(Sizes, PreviewPicture, ::testing::ValuesIn(kPictureSizes), CaseName<PictureSize>);

using PreviewPng = DialogTest;

// A palette PNG, 4 bits a pixel, shows as its 8-bit picture.
TEST_F(PreviewPng, ShowsAPalettePngsPicture)
{
    const QImage before = dialog->grab().toImage();
    WriteFile(dir / "quadrants.png", QuadrantPng(512, 512));
    BrowseBmp(dir / "quadrants.png");
    ASSERT_TRUE(services.messages.empty());
    const QImage shot = dialog->grab().toImage();
    ExpectQuadrantsFill(
        ui::PreviewRect(512, 512), [&](int x, int y) { return shot.pixel(x, y); },
        [&](int x, int y) { return before.pixel(x, y); });
}

// With 減色 at 16色 a true-colour picture shows reduced: each quadrant in
// the colour the target shows for it.
TEST_F(PreviewPng, ShowsATrueColourPictureReducedWithReduction)
{
    const QImage before = dialog->grab().toImage();
    Choose(res::kIdReduction, 1);
    BrowseBmp(WriteBmp("quadrants.bmp", QuadrantTrueColour(1024, 512)));
    ASSERT_TRUE(services.messages.empty());
    const QImage shot = dialog->grab().toImage();
    ExpectQuadrantsFill(
        ui::PreviewRect(1024, 512), [&](int x, int y) { return shot.pixel(x, y); },
        [&](int x, int y) { return before.pixel(x, y); }, kQuadrantShownColours);
}

using PreviewRepaint = DialogTest;

// Without an image, as before the first pick or after a refused one, a repaint
// leaves the box plain.
TEST_F(PreviewRepaint, DrawsNothingWithoutAnImage)
{
    const QImage plain = dialog->grab().toImage();
    const auto plainBox = [&](const QImage& shot) {
        return SameIn(
            ui::kPreviewBox, [&](int x, int y) { return shot.pixel(x, y); },
            [&](int x, int y) { return plain.pixel(x, y); });
    };
    ASSERT_EQ(plain.pixel(ui::kPreviewBox.x + 256, ui::kPreviewBox.y + 256),
              dialog->palette().color(QPalette::Window).rgb())
        << "nothing is drawn before the first pick";

    BrowseBmp(WriteBmp("good.bmp", QuadrantBmp(512, 512)));
    EXPECT_FALSE(plainBox(dialog->grab().toImage()));

    BrowseBmp(WriteBmp("wide.bmp", QuadrantBmp(640, 4)));
    EXPECT_TRUE(plainBox(dialog->grab().toImage()));
}

using KindPreview = DialogTest;

TEST_F(KindPreview, OffersThePictureAndEachKind)
{
    ExpectViewChoices(*this);
}

// Painted by the face itself: the grabbed dialog shows each kind's files.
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

} // namespace
} // namespace korvane::test
