// The Win32 dialog's preview: a picture of the client area shows the accepted
// BMP where the dialog logic puts it, drawn with GDI from the record's rows,
// and nothing past it.

#include "gui_fixture.hpp"
#include "ui/layout.hpp"

#include <memory>

namespace korvane::test {
namespace {

class PreviewPicture : public Win32DialogTest, public ::testing::WithParamInterface<PictureSize> {};

TEST_P(PreviewPicture, ShowsThePictureInsideItsRectangleAndNothingPastIt)
{
    const PictureSize& c = GetParam();
    const ClientPicture before(hwnd);
    BrowseBmp(WriteBmp("quadrants.bmp", QuadrantBmp(c.width, c.height)));
    ASSERT_TRUE(services.messages.empty());
    const ClientPicture shot(hwnd);

    ASSERT_TRUE(dialog->PreviewClientRect().has_value());
    const ui::Rect drawn = *dialog->PreviewClientRect();
    EXPECT_EQ(drawn, ui::ScaleForDpi(ui::PreviewRect(c.width, c.height), static_cast<int>(GetDpiForWindow(hwnd))));
    ExpectQuadrantsFill(
        drawn, [&](int x, int y) { return shot.Pixel(x, y); }, [&](int x, int y) { return before.Pixel(x, y); });
}

INSTANTIATE_TEST_SUITE_P(Sizes, PreviewPicture, ::testing::ValuesIn(kPictureSizes), CaseName<PictureSize>);

using PreviewPng = Win32DialogTest;

// A palette PNG, 4 bits a pixel, read by the Windows Imaging Component, shows
// as its 8-bit picture.
TEST_F(PreviewPng, ShowsAPalettePngsPicture)
{
    const ClientPicture before(hwnd);
    WriteFile(dir / "quadrants.png", QuadrantPng(512, 512));
    BrowseBmp(dir / "quadrants.png");
    ASSERT_TRUE(services.messages.empty());
    const ClientPicture shot(hwnd);
    ASSERT_TRUE(dialog->PreviewClientRect().has_value());
    ExpectQuadrantsFill(
        *dialog->PreviewClientRect(), [&](int x, int y) { return shot.Pixel(x, y); },
        [&](int x, int y) { return before.Pixel(x, y); });
}

// With 減色 at 16色 a true-colour picture shows reduced: each quadrant in
// the colour the target shows for it.
TEST_F(PreviewPng, ShowsATrueColourPictureReducedWithReduction)
{
    const ClientPicture before(hwnd);
    Choose(res::kIdReduction, 1);
    BrowseBmp(WriteBmp("quadrants.bmp", QuadrantTrueColour(1024, 512)));
    ASSERT_TRUE(services.messages.empty());
    const ClientPicture shot(hwnd);
    ASSERT_TRUE(dialog->PreviewClientRect().has_value());
    ExpectQuadrantsFill(
        *dialog->PreviewClientRect(), [&](int x, int y) { return shot.Pixel(x, y); },
        [&](int x, int y) { return before.Pixel(x, y); }, kQuadrantShownColours);
}

using PreviewRepaint = Win32DialogTest;

// Without an image, as before the first pick or after a refused one, the box
// is plain; a smaller picture after a larger one leaves nothing of it.
TEST_F(PreviewRepaint, ClearsTheBoxForARefusalAndASmallerPicture)
{
    const ui::Rect box = ui::ScaleForDpi(ui::kPreviewBox, static_cast<int>(GetDpiForWindow(hwnd)));
    const ClientPicture plain(hwnd);
    const auto sameAsPlain = [&](const ui::Rect& area) {
        const ClientPicture shot(hwnd);
        return SameIn(
            area, [&](int x, int y) { return shot.Pixel(x, y); }, [&](int x, int y) { return plain.Pixel(x, y); });
    };
    BrowseBmp(WriteBmp("good.bmp", QuadrantBmp(512, 512)));
    EXPECT_FALSE(sameAsPlain(box));

    BrowseBmp(WriteBmp("wide.bmp", QuadrantBmp(640, 4)));
    EXPECT_TRUE(sameAsPlain(box));

    BrowseBmp(WriteBmp("good.bmp", QuadrantBmp(512, 512)));
    BrowseBmp(WriteBmp("flat.bmp", QuadrantBmp(1024, 512)));
    const ui::Rect drawn = *dialog->PreviewClientRect();
    EXPECT_TRUE(sameAsPlain(ui::Rect{box.x, drawn.Bottom(), box.width, box.Bottom() - drawn.Bottom()}));
}

using KindPreview = Win32DialogTest;

TEST_F(KindPreview, OffersThePictureAndEachKind)
{
    ExpectViewChoices(*this);
}

// Painted by GDI: a picture of the client area shows each kind's files.
TEST_F(KindPreview, EachKindShowsTheCommandLinesFilesWithItsLossesMarked)
{
    if (GetDpiForWindow(hwnd) != ui::kDefaultDpi)
        GTEST_SKIP() << "the check reads the preview one to one, at 96 pixels an inch";
    ExpectKindViewsShowTheCommandLineFiles(*this, [this] {
        auto shot = std::make_shared<ClientPicture>(hwnd);
        return [shot](int x, int y) { return shot->Pixel(x, y); };
    });
}

TEST_F(KindPreview, TheChosenKindFollowsThePicture)
{
    ExpectTheChosenKindFollowsThePicture(*this);
}

} // namespace
} // namespace korvane::test
