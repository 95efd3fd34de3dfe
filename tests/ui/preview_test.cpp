// The preview: where an accepted picture goes, and that a grabbed image of the
// dialog shows it there and nowhere else.

#include "support/png_builder.hpp"
#include "ui/preview.hpp"
#include "ui_fixture.hpp"

#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <ostream>
#include <string>

namespace korvane::test {
namespace {

struct PreviewCase {
    int width;
    int height;
    QRect drawn; // in client pixels
    friend void PrintTo(const PreviewCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }
};

std::string SizeName(const ::testing::TestParamInfo<PreviewCase>& param)
{
    return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
}

// 512 × 561: the height times the scale comes out a hair below 512 in double
// precision, so the truncated height is 511.
const PreviewCase kPreviewCases[] = {
    {512, 512, QRect(28, 130, 512, 512)},
    {1024, 512, QRect(28, 130, 512, 256)},
    {512, 2000, QRect(28, 130, 131, 512)},
    {512, 561, QRect(28, 130, 467, 511)},
};

class PreviewGeometry : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewGeometry, ScalesToFitTheBoxWithTruncatedSizes)
{
    EXPECT_EQ(ui::PreviewRect(GetParam().width, GetParam().height), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PreviewGeometry, ::testing::ValuesIn(kPreviewCases), SizeName);

class PreviewPicture : public DialogTest, public ::testing::WithParamInterface<PreviewCase> {
protected:
    QImage Grab() const { return dialog->grab().toImage(); }
    QRgb Background() const { return dialog->palette().color(QPalette::Window).rgb(); }
};

TEST_P(PreviewPicture, ShowsThePictureInsideItsRectangleAndNothingPastIt)
{
    const PreviewCase& c = GetParam();
    BrowseBmp(WriteBmp("quadrants.bmp", QuadrantBmp(c.width, c.height)));
    ASSERT_TRUE(services.messages.isEmpty());
    const QImage shot = Grab();
    const QRect r = c.drawn;

    // Each corner pixel shows its quadrant, so the picture fills the whole
    // rectangle; the quadrants' middles show their colours too.
    EXPECT_EQ(shot.pixel(r.left(), r.top()), kQuadrantColours[0]);
    EXPECT_EQ(shot.pixel(r.right(), r.top()), kQuadrantColours[1]);
    EXPECT_EQ(shot.pixel(r.left(), r.bottom()), kQuadrantColours[2]);
    EXPECT_EQ(shot.pixel(r.right(), r.bottom()), kQuadrantColours[3]);
    for (int q = 0; q < 4; ++q) {
        const int x = r.left() + (q % 2 == 0 ? r.width() / 4 : 3 * r.width() / 4);
        const int y = r.top() + (q < 2 ? r.height() / 4 : 3 * r.height() / 4);
        EXPECT_EQ(shot.pixel(x, y), kQuadrantColours[q]) << "quadrant " << q;
    }
    // The column right of it and the row below it are untouched.
    int touched = 0;
    for (int y = r.top(); y <= r.bottom() + 1; ++y)
        touched += shot.pixel(r.right() + 1, y) != Background();
    for (int x = r.left(); x <= r.right() + 1; ++x)
        touched += shot.pixel(x, r.bottom() + 1) != Background();
    EXPECT_EQ(touched, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PreviewPicture, ::testing::ValuesIn(kPreviewCases), SizeName);

using PreviewPng = DialogTest;

// A palette PNG of the quadrants, packed 4 bits a pixel, shows what their BMP shows.
TEST_F(PreviewPng, ShowsAPalettePngAsTheBmpOfItsPicture)
{
    const BmpSpec quadrants = QuadrantBmp(512, 512);
    PngSpec png;
    png.width = 512;
    png.height = 512;
    png.bitDepth = 4;
    png.palette.assign(quadrants.palette.begin(), quadrants.palette.begin() + 5);
    png.pixels = quadrants.pixels;
    const std::string path = dir / "quadrants.png";
    WriteFile(path, BuildPng(png));
    BrowseBmp(path);
    ASSERT_TRUE(services.messages.isEmpty());
    const QImage fromPng = dialog->grab().toImage();

    BrowseBmp(WriteBmp("quadrants.bmp", quadrants));
    ASSERT_TRUE(services.messages.isEmpty());
    const QRect r = kPreviewCases[0].drawn;
    EXPECT_EQ(fromPng.pixel(r.left() + 10, r.top() + 10), kQuadrantColours[0]);
    EXPECT_EQ(fromPng.pixel(r.right() - 10, r.bottom() - 10), kQuadrantColours[3]);
    EXPECT_EQ(fromPng.copy(r), dialog->grab().toImage().copy(r));
}

using PreviewRepaint = DialogTest;

// Without an image, as before the first pick or after a refused one, a repaint
// leaves the box plain.
TEST_F(PreviewRepaint, DrawsNothingWithoutAnImage)
{
    const QRect box(ui::kPreviewOrigin, QSize(ui::kPreviewBox, ui::kPreviewBox));
    const auto plainBox = [&](const QImage& shot) {
        for (int y = box.top(); y <= box.bottom(); y += 7) {
            for (int x = box.left(); x <= box.right(); x += 7) {
                if (shot.pixel(x, y) != dialog->palette().color(QPalette::Window).rgb())
                    return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(plainBox(dialog->grab().toImage()));

    BrowseBmp(WriteBmp("good.bmp", QuadrantBmp(512, 512)));
    EXPECT_FALSE(plainBox(dialog->grab().toImage()));

    BmpSpec wide = QuadrantBmp(640, 4);
    BrowseBmp(WriteBmp("wide.bmp", wide));
    EXPECT_TRUE(plainBox(dialog->grab().toImage()));
}

} // namespace
} // namespace korvane::test
