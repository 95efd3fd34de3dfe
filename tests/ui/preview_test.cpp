// The preview: a grabbed image of the dialog shows the accepted picture where
// the dialog logic puts it, and nowhere else.

#include "ui/dialog_units.hpp"
#include "ui_fixture.hpp"

#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <ostream>
#include <string>

namespace korvane::test {
namespace {

struct PictureSize {
    int width;
    int height;
    friend void PrintTo(const PictureSize& c, std::ostream* out) { *out << c.width << "x" << c.height; }
};

// Wider, taller, square, and a height whose scaled size is truncated.
const PictureSize kPictureSizes[] = {{512, 512}, {1024, 512}, {512, 2000}, {512, 561}};

class PreviewPicture : public DialogTest, public ::testing::WithParamInterface<PictureSize> {
protected:
    QImage Grab() const { return dialog->grab().toImage(); }
    QRgb Background() const { return dialog->palette().color(QPalette::Window).rgb(); }
};

TEST_P(PreviewPicture, ShowsThePictureInsideItsRectangleAndNothingPastIt)
{
    const PictureSize& c = GetParam();
    BrowseBmp(WriteBmp("quadrants.bmp", QuadrantBmp(c.width, c.height)));
    ASSERT_TRUE(services.messages.empty());
    const QImage shot = Grab();
    const QRect r = ui::ToQRect(ui::PreviewRect(c.width, c.height)); // the rule itself: tests/dialog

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

INSTANTIATE_TEST_SUITE_P(Sizes, PreviewPicture, ::testing::ValuesIn(kPictureSizes),
                         [](const ::testing::TestParamInfo<PictureSize>& param) {
                             return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
                         });

using PreviewRepaint = DialogTest;

// Without an image, as before the first pick or after a refused one, a repaint
// leaves the box plain.
TEST_F(PreviewRepaint, DrawsNothingWithoutAnImage)
{
    const QRect box = ui::ToQRect(ui::kPreviewBox);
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
