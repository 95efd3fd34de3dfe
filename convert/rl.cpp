// The run-length kinds: "_16.RL" and "_256.RL".

#include "convert/converters.hpp"
#include "convert/messages.hpp"
#include "convert/warnings.hpp"
#include "format/palette_word.hpp"
#include "format/pixel_packing.hpp"
#include "format/run_length.hpp"
#include "image/dib_image.hpp"
#include "image/memory_block.hpp"

#include <algorithm>
#include <climits>

namespace korvane {

namespace {

struct RlKind {
    Kind self;
    bool twoPerByte;
    int entries;
    std::string_view suffix;
    std::string_view createFailed;
};

constexpr RlKind kRl16{Kind::kRl16, true, 16, suffix::kRl16, messages::kRl16CreateFailed};
constexpr RlKind kRl256{Kind::kRl256, false, 256, suffix::kRl256, messages::kRl256CreateFailed};

// Two pixels a byte (see PackTwoPerByte), rows back to back.
std::size_t PackPictureTwoPerByte(const CDibImage& image, std::uint8_t* out)
{
    const int width = image.GetWidth();
    std::uint8_t* p = out;
    for (int y = 0; y < image.GetHeight(); ++y)
        p = PackTwoPerByte(image.GetRow(y), width, p);
    return static_cast<std::size_t>(p - out);
}

// One pixel a byte, the index as stored.
std::size_t PackPictureOnePerByte(const CDibImage& image, std::uint8_t* out)
{
    const int width = image.GetWidth();
    std::uint8_t* p = out;
    for (int y = 0; y < image.GetHeight(); ++y, p += width)
        std::copy(image.GetRow(y), image.GetRow(y) + width, p);
    return static_cast<std::size_t>(p - out);
}

int WriteRl(const CDibImage& image, const IndexCensus& census, KindOutput& output, MessageSink& messages,
            const RlKind& kind)
{
    if (!image.m_bLoaded || image.m_infoHeader.biBitCount != 8)
        return Failed(messages,
                      {.message = messages::kNot256ColourBmp, .cause = image.LoadError(), .unread = !image.m_bLoaded});
    if (!output.SparesInputs({kind.suffix}, messages))
        return 0;

    const auto width = static_cast<std::int64_t>(image.GetWidth());
    const auto height = static_cast<std::int64_t>(image.GetHeight());
    const std::int64_t count = kind.twoPerByte ? height * ((width + 1) / 2) : height * width;
    // The encoder counts in int: its worst case, 2 × count, must fit. Both
    // buffers are written before they are read (the stream only as far as
    // the encoder writes it), so they need no clearing.
    MemoryBlock pixels;
    MemoryBlock stream;
    if (2 * count <= INT_MAX) {
        pixels = MemoryBlock(static_cast<std::size_t>(count), platform::Fill::kAny);
        stream = MemoryBlock(static_cast<std::size_t>(2 * count), platform::Fill::kAny);
    }
    if (!pixels || !stream)
        return Failed(messages, messages::kOutOfMemory);

    // The whole picture is packed and coded before its file is opened, and
    // the warnings told: a run that takes them as failures opens nothing.
    const std::size_t packed =
        kind.twoPerByte ? PackPictureTwoPerByte(image, pixels.get()) : PackPictureOnePerByte(image, pixels.get());
    const auto length = static_cast<std::size_t>(RunLengthEncode(pixels.get(), stream.get(), static_cast<int>(packed)));
    if (!messages.ReportWarnings(FindWarnings(kind.self, image, census, kind.entries)))
        return 0;

    const auto words = static_cast<std::size_t>(kind.entries);
    platform::FileError error;
    if (!output.Write(kind.suffix, 2 * words + length, error, [&](ByteSink& out) {
            WritePaletteWords(out, image, kind.entries);
            out.Write(stream.get(), length);
        }))
        return Failed(messages, kind.createFailed, error);
    return 1;
}

} // namespace

int WriteRl16(const CDibImage& image, const IndexCensus& census, KindOutput& output, MessageSink& messages)
{
    return WriteRl(image, census, output, messages, kRl16);
}

int WriteRl256(const CDibImage& image, const IndexCensus& census, KindOutput& output, MessageSink& messages)
{
    return WriteRl(image, census, output, messages, kRl256);
}

} // namespace korvane
