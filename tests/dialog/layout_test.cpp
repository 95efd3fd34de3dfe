// The dialogs' geometry that both faces share: dialog units to pixels, the
// base units that keep the preview inside its frame, where the preview goes.

#include "res/dialog_templates.hpp"
#include "ui/layout.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace korvane::ui {
namespace {

struct MulDivCase {
    int a, b, c, expected;
    friend void PrintTo(const MulDivCase& m, std::ostream* out) { *out << m.a << "*" << m.b << "/" << m.c; }
};

class MulDivRounding : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivRounding, RoundsHalfAwayFromZero)
{
    const MulDivCase& m = GetParam();
    EXPECT_EQ(MulDiv(m.a, m.b, m.c), m.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MulDivRounding,
                         ::testing::Values(MulDivCase{7, 7, 4, 12},                         // 12.25
                                           MulDivCase{318, 7, 4, 557},                      // 556.5
                                           MulDivCase{78, 13, 8, 127},                      // 126.75
                                           MulDivCase{-3, 3, 2, -5},                        // -4.5
                                           MulDivCase{3, 3, -2, -5},                        // -4.5
                                           MulDivCase{325, 7, 4, 569},                      // 568.75
                                           MulDivCase{1 << 20, 1 << 12, 1 << 4, 1 << 28})); // past 32 bits inside

TEST(MapDialogRect, MapsEachEdgeOnItsOwn)
{
    // The preview frame with 7 × 13 base units: right edge 318 × 7 / 4 = 556.5.
    EXPECT_EQ(MapDialogRect(Rect{7, 78, 311, 361}, BaseUnits{7, 13}), (Rect{12, 127, 545, 586}));
    EXPECT_EQ(MapDialogRect(Rect{0, 0, 325, 466}, BaseUnits{6, 12}), (Rect{0, 0, 488, 699}));
}

// Rounding the width of each control on its own could make neighbours
// overlap by a pixel; mapping the edges keeps touching controls touching.
TEST(MapDialogRect, NeighboursNeverOverlapWhateverTheUnits)
{
    for (int bx = 4; bx <= 12; ++bx) {
        for (int by = 8; by <= 20; ++by) {
            for (int x = 0; x < 40; ++x) {
                const BaseUnits units{bx, by};
                const Rect left = MapDialogRect(Rect{x, x, 13, 7}, units);
                const Rect right = MapDialogRect(Rect{x + 13, x + 7, 9, 5}, units);
                EXPECT_EQ(left.Right(), right.x) << bx << "x" << by << " at " << x;
                EXPECT_EQ(left.Bottom(), right.y) << bx << "x" << by << " at " << x;
            }
        }
    }
}

Rect PreviewFrame()
{
    return FrameOf(res::kMainDialog);
}

bool FrameHoldsBox(BaseUnits units, const Rect& box = kPreviewBox)
{
    return MapDialogRect(PreviewFrame(), units).Inset(1).Contains(box);
}

TEST(FrameOf, FindsTheMainDialogsBlackFrame)
{
    EXPECT_EQ(PreviewFrame(), (Rect{7, 78, 311, 361}));
    EXPECT_TRUE(FrameOf(res::kAboutDialog).IsEmpty());
}

TEST(FitPreviewInFrame, KeepsUnitsThatFitAndMovesThoseThatDoNot)
{
    EXPECT_EQ(FitPreviewInFrame(BaseUnits{7, 13}, PreviewFrame(), kPreviewBox), (BaseUnits{7, 13}));
    EXPECT_EQ(FitPreviewInFrame(BaseUnits{7, 12}, PreviewFrame(), kPreviewBox), (BaseUnits{7, 12}));
    // Six pixels a character puts the frame's right edge at 477, inside the box.
    EXPECT_FALSE(FrameHoldsBox(BaseUnits{6, 12}));
    EXPECT_EQ(FitPreviewInFrame(BaseUnits{6, 12}, PreviewFrame(), kPreviewBox), (BaseUnits{7, 12}));
    // Fourteen pixels a line puts the frame's top at 137, below the box's top.
    EXPECT_FALSE(FrameHoldsBox(BaseUnits{7, 14}));
    EXPECT_EQ(FitPreviewInFrame(BaseUnits{7, 14}, PreviewFrame(), kPreviewBox), (BaseUnits{7, 13}));
}

TEST(FitPreviewInFrame, EveryFontEndsWithTheBoxInsideTheFrame)
{
    for (int bx = 2; bx <= 24; ++bx) {
        for (int by = 4; by <= 32; ++by)
            EXPECT_TRUE(FrameHoldsBox(FitPreviewInFrame(BaseUnits{bx, by}, PreviewFrame(), kPreviewBox)))
                << bx << "x" << by;
    }
}

// At 144 pixels an inch the box is half as large again, and the frame with it:
// eleven by twenty pixels, a 9-point Gothic face there, put the frame's top
// line on the box's first row.
TEST(FitPreviewInFrame, HoldsTheBoxScaledForTheScreen)
{
    const Rect box = ScaleForDpi(kPreviewBox, 144);
    EXPECT_EQ(box, (Rect{42, 195, 768, 768}));
    EXPECT_FALSE(FrameHoldsBox(BaseUnits{11, 20}, box));
    const BaseUnits fitted = FitPreviewInFrame(BaseUnits{11, 20}, PreviewFrame(), box);
    EXPECT_EQ(fitted, (BaseUnits{11, 19}));
    EXPECT_TRUE(FrameHoldsBox(fitted, box));
}

TEST(ScaleForDpi, ScalesEachEdgeAndKeepsNinetySixAsItIs)
{
    EXPECT_EQ(ScaleForDpi(Rect{28, 130, 512, 512}, 96), (Rect{28, 130, 512, 512}));
    EXPECT_EQ(ScaleForDpi(Rect{28, 130, 131, 512}, 120), (Rect{35, 163, 164, 640})); // right edge 198.75: 199
    EXPECT_EQ(ScaleForDpi(Rect{1, 1, 1, 1}, 144), (Rect{2, 2, 1, 1}));               // 1.5 and 3: edges, not sizes
}

struct PreviewCase {
    int width;
    int height;
    Rect drawn; // in client pixels at 96 an inch
    friend void PrintTo(const PreviewCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }
};

// 512 × 561: the height times the scale comes out a hair below 512 in double
// precision, so the truncated height is 511.
const PreviewCase kPreviewCases[] = {
    {512, 512, Rect{28, 130, 512, 512}},
    {1024, 512, Rect{28, 130, 512, 256}},
    {512, 2000, Rect{28, 130, 131, 512}},
    {512, 561, Rect{28, 130, 467, 511}},
};

class PreviewGeometry : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewGeometry, ScalesToFitTheBoxWithTruncatedSizes)
{
    EXPECT_EQ(PreviewRect(GetParam().width, GetParam().height), GetParam().drawn);
    EXPECT_TRUE(kPreviewBox.Contains(GetParam().drawn));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PreviewGeometry, ::testing::ValuesIn(kPreviewCases),
                         [](const ::testing::TestParamInfo<PreviewCase>& param) {
                             return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
                         });

} // namespace
} // namespace korvane::ui
