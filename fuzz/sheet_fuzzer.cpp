// Fuzz target: a sprite sheet cut into frames. The bytes are a picture as
// they stand (so the loaders' corpus serves as it is), its last four bytes
// also the cut: two little-endian 16-bit numbers, a frame's width and height
// or (top bit of the first set) columns and rows. Every frame lies inside
// the sheet, holds exactly the sheet's pixels there, and a frame said to be
// the same as an earlier one is.

#include "convert/sheet.hpp"
#include "fuzz/fuzz_input.hpp"
#include "image/dib_image.hpp"

#include <algorithm>
#include <span>

namespace {

using namespace korvane;
using fuzz::Check;

// Sheets of more pixels would spend the search allocating; see IsRealWork.
constexpr std::uint64_t kMaxFuzzPixels = std::uint64_t{1} << 18;
// At most this many frames are cut and compared pixel by pixel.
constexpr std::size_t kMaxFramesCut = 64;

bool SamePixels(const CDibImage& a, int ax, int ay, const CDibImage& b, int bx, int by, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (a.GetPixelIndex(ax + x, ay + y) != b.GetPixelIndex(bx + x, by + y) ||
                a.GetPixelColor(ax + x, ay + y) != b.GetPixelColor(bx + x, by + y) ||
                a.GetPixelAlpha(ax + x, ay + y) != b.GetPixelAlpha(bx + x, by + y))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4 || fuzz::IsRealWork(data, size, kMaxFuzzPixels))
        return -1;
    CDibImage sheet;
    if (!sheet.Load(std::span<const std::uint8_t>(data, size), kMaxFuzzPixels))
        return 0;
    const std::uint8_t* tail = data + size - 4;
    const int first = tail[0] | (tail[1] & 0x7F) << 8;
    const int second = tail[2] | tail[3] << 8;
    SheetCut cut;
    cut.by = (tail[1] & 0x80) != 0 ? SheetCut::By::kCounts : SheetCut::By::kFrameSize;
    cut.first = first;
    cut.second = second;
    cut.skipEmpty = (tail[2] & 1) != 0;
    cut.skipDuplicates = (tail[3] & 1) != 0;

    const int width = sheet.GetWidth();
    const int height = sheet.GetHeight();
    const std::optional<SheetGrid> grid = GridOf(cut, width, height);
    if (!grid) {
        // Only a cut that does not divide the picture is refused.
        Check(first == 0 || second == 0 || width % first != 0 || height % second != 0);
        return 0;
    }
    Check(grid->frameWidth >= 1 && grid->frameHeight >= 1);
    Check(grid->frameWidth * grid->columns == width && grid->frameHeight * grid->rows == height);

    const std::vector<FrameSurvey> frames = SurveyFrames(sheet, *grid, cut);
    Check(frames.size() == grid->Frames());
    const std::size_t step = std::max<std::size_t>(1, frames.size() / kMaxFramesCut);
    for (std::size_t n = 0; n < frames.size(); n += step) {
        const int x = grid->X(n);
        const int y = grid->Y(n);
        Check(x >= 0 && y >= 0 && x + grid->frameWidth <= width && y + grid->frameHeight <= height);
        CDibImage frame;
        Check(frame.LoadFrame(sheet, x, y, grid->frameWidth, grid->frameHeight) == 1);
        Check(frame.GetWidth() == grid->frameWidth && frame.GetHeight() == grid->frameHeight);
        Check(frame.GetBitCount() == sheet.GetBitCount() && frame.ColorCount() == sheet.ColorCount());
        Check(SamePixels(frame, 0, 0, sheet, x, y, grid->frameWidth, grid->frameHeight));
        const FrameSurvey& survey = frames[n];
        if (survey.sameAs) {
            Check(*survey.sameAs < n);
            Check(SamePixels(sheet, grid->X(*survey.sameAs), grid->Y(*survey.sameAs), sheet, x, y, grid->frameWidth,
                             grid->frameHeight));
        }
        Check(survey.written == (!(cut.skipEmpty && survey.empty) && !(cut.skipDuplicates && survey.sameAs)));
    }
    // A frame reaching past the sheet is refused, and leaves the record empty.
    CDibImage outside;
    Check(outside.LoadFrame(sheet, width - grid->frameWidth + 1, 0, grid->frameWidth, grid->frameHeight) == 0);
    Check(outside.LoadFrame(sheet, 0, height - grid->frameHeight + 1, grid->frameWidth, grid->frameHeight) == 0);
    Check(!outside.m_bLoaded);
    return 0;
}
