// The flat kinds: ".GRP" with "_16.PAL" or "_256.PAL".

#include "convert/converters.hpp"
#include "convert/messages.hpp"
#include "convert/warnings.hpp"
#include "format/palette_word.hpp"
#include "format/pixel_packing.hpp"
#include "image/dib_image.hpp"

#include <algorithm>

namespace korvane {

namespace {

struct FlatKind {
    Kind self;
    int entries;
    std::string_view paletteSuffix;
    std::string_view paletteFailed;
};

constexpr FlatKind kFlat16{Kind::kFlat16, 16, suffix::kPal16, messages::kPal16CreateFailed};
constexpr FlatKind kFlat256{Kind::kFlat256, 256, suffix::kPal256, messages::kPal256CreateFailed};

// One pixel word a pixel, top row first, no row padding. The words are made
// in the sink's window, a window's worth of pixels at a time.
void WriteGrp(const CDibImage& image, ByteSink& out)
{
    const int width = image.GetWidth();
    constexpr int kPixelsAtOnce = static_cast<int>(ByteSink::kMaxAppend / 2);
    for (int y = 0; y < image.GetHeight(); ++y) {
        const std::uint8_t* row = image.GetRow(y);
        for (int x = 0; x < width; x += kPixelsAtOnce) {
            const int n = std::min(kPixelsAtOnce, width - x);
            PackPixelWords(row + x, n, out.Append(2 * static_cast<std::size_t>(n)));
        }
    }
}

int WriteFlat(const CDibImage& image, const IndexCensus& census, KindOutput& output, MessageSink& messages,
              const FlatKind& kind)
{
    if (!image.m_bLoaded || image.m_infoHeader.biBitCount != 8)
        return Failed(messages,
                      {.message = messages::kNot256ColourBmp, .cause = image.LoadError(), .unread = !image.m_bLoaded});
    if (!output.SparesInputs({suffix::kGrp, kind.paletteSuffix}, messages))
        return 0;
    // The warnings are known once the ".GRP" bytes are made, before the file
    // is finished: a run that takes them as failures drops it unfinished.
    const auto warn = [&] { return messages.ReportWarnings(FindWarnings(kind.self, image, census, kind.entries)); };
    // Both flat kinds write the same ".GRP" bytes from the same picture: the
    // second of one command leaves the first one's file, when it is still
    // there unchanged, instead of writing it again. Each kind answers for its
    // own warnings: one that fails for them leaves the ".GRP" to the other.
    platform::FileError error;
    if (output.Holds(suffix::kGrp)) {
        if (!warn())
            return 0;
    } else {
        const std::size_t size =
            2 * static_cast<std::size_t>(image.GetWidth()) * static_cast<std::size_t>(image.GetHeight());
        const KindOutput::Made grp = output.WriteIfKept(suffix::kGrp, size, error, [&](ByteSink& out) {
            WriteGrp(image, out);
            return warn();
        });
        if (grp == KindOutput::Made::kDropped)
            return 0;
        if (grp == KindOutput::Made::kFailed)
            return Failed(messages, messages::kGrpCreateFailed, error);
    }
    const auto words = static_cast<std::size_t>(kind.entries);
    if (!output.Write(kind.paletteSuffix, 2 * words, error,
                      [&image, &kind](ByteSink& out) { WritePaletteWords(out, image, kind.entries); }))
        return Failed(messages, kind.paletteFailed, error);
    return 1;
}

} // namespace

int WriteFlat16(const CDibImage& image, const IndexCensus& census, KindOutput& output, MessageSink& messages)
{
    return WriteFlat(image, census, output, messages, kFlat16);
}

int WriteFlat256(const CDibImage& image, const IndexCensus& census, KindOutput& output, MessageSink& messages)
{
    return WriteFlat(image, census, output, messages, kFlat256);
}

} // namespace korvane
