// The text-plane kind: ".TRL" (four bit planes, run-length coded as one
// stream) and ".PAL" (16 to 240 palette words).

#include "convert/converters.hpp"
#include "convert/messages.hpp"
#include "convert/warnings.hpp"
#include "format/palette_word.hpp"
#include "format/pixel_packing.hpp"
#include "format/run_length.hpp"
#include "image/dib_image.hpp"
#include "image/memory_block.hpp"

namespace korvane {

namespace {

constexpr int kPlanes = 4;

// The four planes one behind the other, each `planeSize` bytes, rows top first
// (see PackPlaneRow).
void PackPlanes(const CDibImage& image, std::uint8_t* planes, std::size_t planeSize)
{
    const int width = image.GetWidth();
    const auto rowBytes = static_cast<std::size_t>(width / 8);
    for (int y = 0; y < image.GetHeight(); ++y)
        PackPlaneRow(image.GetRow(y), width, planes + static_cast<std::size_t>(y) * rowBytes, planeSize);
}

} // namespace

int WriteTextRl(const CDibImage& image, const IndexCensus& census, KindOutput& output, MessageSink& messages)
{
    if (!image.m_bLoaded || image.m_infoHeader.biBitCount != 8)
        return Failed(messages,
                      {.message = messages::kNot256ColourBmp, .cause = image.LoadError(), .unread = !image.m_bLoaded});
    if ((image.m_infoHeader.biWidth & 0x0F) != 0 || image.m_infoHeader.biWidth == 0)
        return Failed(messages, messages::kWidthNotMultipleOf16);
    if (!output.SparesInputs({suffix::kTrl, suffix::kTextPal}, messages))
        return 0;

    // Each row gives width / 8 bytes to each plane.
    const std::size_t planeSize =
        static_cast<std::size_t>(image.GetWidth()) / 8 * static_cast<std::size_t>(image.GetHeight());
    const std::size_t count = kPlanes * planeSize;
    // Every plane byte is packed before it is read, and the stream is read
    // only as far as the encoder writes it, so neither needs clearing.
    const MemoryBlock planes(count, platform::Fill::kAny);
    const MemoryBlock stream(2 * count, platform::Fill::kAny);
    if (!planes || !stream)
        return Failed(messages, messages::kOutOfMemory);
    // The whole picture is packed and coded before its files are opened, and
    // the warnings told: a run that takes them as failures opens nothing.
    // They need the ".PAL"'s entry count, a matter of the colour table alone.
    const int entries = TextPaletteEntries(image);
    PackPlanes(image, planes.get(), planeSize);
    // count is half the pixel count, so twice it still fits the encoder's int.
    const auto length = static_cast<std::size_t>(RunLengthEncode(planes.get(), stream.get(), static_cast<int>(count)));
    if (!messages.ReportWarnings(FindWarnings(Kind::kTextRl, image, census, entries)))
        return 0;

    platform::FileError error;
    if (!output.Write(suffix::kTrl, length, error, [&](ByteSink& out) { out.Write(stream.get(), length); }))
        return Failed(messages, messages::kTrlCreateFailed, error);
    if (!output.Write(suffix::kTextPal, 2 * static_cast<std::size_t>(entries), error,
                      [&](ByteSink& out) { WritePaletteWords(out, image, entries); }))
        return Failed(messages, messages::kTextPalCreateFailed, error);
    return 1;
}

} // namespace korvane
