// The flat kinds: ".GRP" with "_16.PAL" or "_256.PAL".

#include "convert/converters.hpp"
#include "convert/messages.hpp"
#include "convert/palette_word.hpp"
#include "convert/pixel_packing.hpp"
#include "convert/source.hpp"
#include "image/dib_image.hpp"

#include <algorithm>

namespace korvane {

namespace {

struct FlatKind {
    int entries;
    std::string_view paletteSuffix;
    std::string_view paletteFailed;
};

// One pixel word a pixel, top row first, no row padding. The words are made
// in the file's buffer, a buffer's worth of pixels at a time.
bool WriteGrp(const CDibImage& image, const std::string& path, platform::FileError& error)
{
    platform::OutputFile out;
    if (!out.Open(path)) {
        error = out.Error();
        return false;
    }
    const int width = image.GetWidth();
    constexpr int kPixelsAtOnce = static_cast<int>(platform::OutputFile::kBufferSize / 2);
    for (int y = 0; y < image.GetHeight(); ++y) {
        const std::uint8_t* row = image.GetRow(y);
        for (int x = 0; x < width; x += kPixelsAtOnce) {
            const int n = std::min(kPixelsAtOnce, width - x);
            PackPixelWords(row + x, n, out.Append(2 * static_cast<std::size_t>(n)));
        }
    }
    if (!out.Commit()) {
        error = out.Error();
        return false;
    }
    return true;
}

int ConvertFlat(const ConversionRequest& request, MessageSink& messages, SharedSource* shared, const FlatKind& kind)
{
    CDibImage own;
    const CDibImage& image = LoadSource(own, request, messages, shared);
    if (!image.m_bLoaded || image.m_infoHeader.biBitCount != 8)
        return Failed(messages, messages::kNot256ColourBmp, image.LoadError());
    if (!SparesInputs(request, {suffix::kGrp, kind.paletteSuffix}, messages))
        return 0;
    // Both flat kinds write the same ".GRP" bytes from the same picture: the
    // second of one command leaves the first one's file, when it is still
    // there unchanged, instead of writing it again.
    const std::string grpPath = OutputPath(request, suffix::kGrp);
    if (shared == nullptr || !shared->HoldsWritten(grpPath)) {
        platform::FileError error;
        if (!WriteGrp(image, grpPath, error))
            return Failed(messages, messages::kGrpCreateFailed, error);
        if (shared != nullptr)
            shared->NoteWritten(grpPath);
    }
    platform::OutputFile palette;
    if (!palette.Open(OutputPath(request, kind.paletteSuffix)))
        return Failed(messages, kind.paletteFailed, palette.Error());
    WritePaletteWords(palette, image, kind.entries);
    if (!palette.Commit())
        return Failed(messages, kind.paletteFailed, palette.Error());
    return 1;
}

} // namespace

int ConvertFlat16(const ConversionRequest& request, MessageSink& messages, SharedSource* shared)
{
    return ConvertFlat(request, messages, shared, {16, suffix::kPal16, messages::kPal16CreateFailed});
}

int ConvertFlat256(const ConversionRequest& request, MessageSink& messages, SharedSource* shared)
{
    return ConvertFlat(request, messages, shared, {256, suffix::kPal256, messages::kPal256CreateFailed});
}

} // namespace korvane
