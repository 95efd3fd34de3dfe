// The Win32 dialog's preview: a picture of the client area shows the accepted
// BMP where the dialog logic puts it, drawn with GDI from the record's rows,
// and nothing past it.

#include "gui_fixture.hpp"
#include "ui/layout.hpp"

namespace korvane::test {
namespace {

struct PictureSize {
    int width;
    int height;
    friend void PrintTo(const PictureSize& c, std::ostream* out) { *out << c.width << "x" << c.height; }
};

// Wider, taller, square, and a height whose scaled size is truncated.
const PictureSize kPictureSizes[] = {{512, 512}, {1024, 512}, {512, 2000}, {512, 561}};

class PreviewPicture : public Win32DialogTest, public ::testing::WithParamInterface<PictureSize> {};

TEST_P(PreviewPicture, ShowsThePictureInsideItsRectangleAndNothingPastIt)
{
    const PictureSize& c = GetParam();
    const ClientPicture before(hwnd);
    BrowseBmp(WriteBmp("quadrants.bmp", QuadrantBmp(c.width, c.height)));
    ASSERT_TRUE(services.messages.empty());
    const ClientPicture shot(hwnd);

    ASSERT_TRUE(dialog->PreviewClientRect().has_value());
    const ui::Rect r = *dialog->PreviewClientRect();
    EXPECT_EQ(r, ui::ScaleForDpi(ui::PreviewRect(c.width, c.height), static_cast<int>(GetDpiForWindow(hwnd))));
    const int right = r.Right() - 1;
    const int bottom = r.Bottom() - 1;
    // Each corner pixel shows its quadrant, so the picture fills the whole
    // rectangle; the quadrants' middles show their colours too.
    EXPECT_EQ(shot.Pixel(r.x, r.y), kQuadrantColours[0]);
    EXPECT_EQ(shot.Pixel(right, r.y), kQuadrantColours[1]);
    EXPECT_EQ(shot.Pixel(r.x, bottom), kQuadrantColours[2]);
    EXPECT_EQ(shot.Pixel(right, bottom), kQuadrantColours[3]);
    for (int q = 0; q < 4; ++q) {
        const int x = r.x + (q % 2 == 0 ? r.width / 4 : 3 * r.width / 4);
        const int y = r.y + (q < 2 ? r.height / 4 : 3 * r.height / 4);
        EXPECT_EQ(shot.Pixel(x, y), kQuadrantColours[q]) << "quadrant " << q;
    }
    // The column right of it and the row below it are as they were.
    int touched = 0;
    for (int y = r.y; y <= r.Bottom(); ++y)
        touched += shot.Pixel(r.Right(), y) != before.Pixel(r.Right(), y);
    for (int x = r.x; x <= r.Right(); ++x)
        touched += shot.Pixel(x, r.Bottom()) != before.Pixel(x, r.Bottom());
    EXPECT_EQ(touched, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PreviewPicture, ::testing::ValuesIn(kPictureSizes),
                         [](const ::testing::TestParamInfo<PictureSize>& param) {
                             return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
                         });

using PreviewRepaint = Win32DialogTest;

// Without an image, as before the first pick or after a refused one, the box
// is plain; a smaller picture after a larger one leaves nothing of it.
TEST_F(PreviewRepaint, ClearsTheBoxForARefusalAndASmallerPicture)
{
    const ui::Rect box = ui::ScaleForDpi(ui::kPreviewBox, static_cast<int>(GetDpiForWindow(hwnd)));
    const ClientPicture plain(hwnd);
    const auto sameAsPlain = [&](const ClientPicture& shot, const ui::Rect& area) {
        for (int y = area.y; y < area.Bottom(); y += 7) {
            for (int x = area.x; x < area.Right(); x += 7) {
                if (shot.Pixel(x, y) != plain.Pixel(x, y))
                    return false;
            }
        }
        return true;
    };
    BrowseBmp(WriteBmp("good.bmp", QuadrantBmp(512, 512)));
    EXPECT_FALSE(sameAsPlain(ClientPicture(hwnd), box));

    BrowseBmp(WriteBmp("wide.bmp", QuadrantBmp(640, 4)));
    EXPECT_TRUE(sameAsPlain(ClientPicture(hwnd), box));

    BrowseBmp(WriteBmp("good.bmp", QuadrantBmp(512, 512)));
    BrowseBmp(WriteBmp("flat.bmp", QuadrantBmp(1024, 512)));
    const ui::Rect drawn = *dialog->PreviewClientRect();
    EXPECT_TRUE(
        sameAsPlain(ClientPicture(hwnd), ui::Rect{box.x, drawn.Bottom(), box.width, box.Bottom() - drawn.Bottom()}));
}

} // namespace
} // namespace korvane::test
