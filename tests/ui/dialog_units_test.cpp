// Dialog units to pixels, and the base units that keep the preview inside its
// frame.

#include "res/dialog_templates.hpp"
#include "ui/dialog_units.hpp"
#include "ui/preview.hpp"

#include <gtest/gtest.h>

#include <ostream>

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
    EXPECT_EQ(MapDialogRect(QRect(7, 78, 311, 361), BaseUnits{7, 13}), QRect(12, 127, 545, 586));
    EXPECT_EQ(MapDialogRect(QRect(0, 0, 325, 466), BaseUnits{6, 12}), QRect(0, 0, 488, 699));
}

// Rounding the width of each control on its own could make neighbours
// overlap by a pixel; mapping the edges keeps touching controls touching.
TEST(MapDialogRect, NeighboursNeverOverlapWhateverTheUnits)
{
    for (int bx = 4; bx <= 12; ++bx) {
        for (int by = 8; by <= 20; ++by) {
            for (int x = 0; x < 40; ++x) {
                const BaseUnits units{bx, by};
                const QRect left = MapDialogRect(QRect(x, x, 13, 7), units);
                const QRect right = MapDialogRect(QRect(x + 13, x + 7, 9, 5), units);
                EXPECT_EQ(left.right() + 1, right.left()) << bx << "x" << by << " at " << x;
                EXPECT_EQ(left.bottom() + 1, right.top()) << bx << "x" << by << " at " << x;
            }
        }
    }
}

QRect PreviewFrame()
{
    for (const res::ControlTemplate& control : res::kMainDialog.controls) {
        if (control.kind == res::ControlKind::BlackFrame)
            return QRect(control.x, control.y, control.cx, control.cy);
    }
    return QRect();
}

bool FrameHoldsBox(BaseUnits units)
{
    const QRect inside = MapDialogRect(PreviewFrame(), units).adjusted(1, 1, -1, -1);
    return inside.contains(QRect(kPreviewOrigin, QSize(kPreviewBox, kPreviewBox)));
}

TEST(FitPreviewInFrame, KeepsUnitsThatFitAndMovesThoseThatDoNot)
{
    EXPECT_EQ(FitPreviewInFrame(BaseUnits{7, 13}, PreviewFrame()), (BaseUnits{7, 13}));
    EXPECT_EQ(FitPreviewInFrame(BaseUnits{7, 12}, PreviewFrame()), (BaseUnits{7, 12}));
    // Six pixels a character puts the frame's right edge at 477, inside the box.
    EXPECT_FALSE(FrameHoldsBox(BaseUnits{6, 12}));
    EXPECT_EQ(FitPreviewInFrame(BaseUnits{6, 12}, PreviewFrame()), (BaseUnits{7, 12}));
    // Fourteen pixels a line puts the frame's top at 137, below the box's top.
    EXPECT_FALSE(FrameHoldsBox(BaseUnits{7, 14}));
    EXPECT_EQ(FitPreviewInFrame(BaseUnits{7, 14}, PreviewFrame()), (BaseUnits{7, 13}));
}

TEST(FitPreviewInFrame, EveryFontEndsWithTheBoxInsideTheFrame)
{
    for (int bx = 2; bx <= 24; ++bx) {
        for (int by = 4; by <= 32; ++by)
            EXPECT_TRUE(FrameHoldsBox(FitPreviewInFrame(BaseUnits{bx, by}, PreviewFrame()))) << bx << "x" << by;
    }
}

} // namespace
} // namespace korvane::ui
