// The transparent pair: "_F.bmp" and its mask "_F_a.bmp".

#include "convert/converters.hpp"
#include "convert/messages.hpp"
#include "convert/warnings.hpp"
#include "image/bmp32_writer.hpp"
#include "image/dib_image.hpp"

namespace korvane {

namespace {

// One file of the pair; false, with the system's reason when it gave one,
// when it could not be made. A picture whose file would pass the format's
// 32-bit size opens nothing.
bool WriteOne(const CDibImage& image, KindOutput& output, std::string_view suffix,
              int (*write)(const CDibImage&, ByteSink&), platform::FileError& error)
{
    const std::uint64_t size = Bmp32FileSize(image);
    return size != 0 && output.Write(suffix, static_cast<std::size_t>(size), error,
                                     [&image, write](ByteSink& out) { write(image, out); });
}

} // namespace

int WriteTransparentBmp(const CDibImage& image, const IndexCensus&, KindOutput& output, MessageSink& messages)
{
    // Any readable BMP is converted. One that cannot be read has no message
    // of its own, and the convert command's final message reports it; the
    // report is quiet, for a face that says more than the message boxes.
    if (!image.m_bLoaded) {
        messages.ReportFailure({.message = messages::kBmpReadFailed, .cause = image.LoadError(), .quiet = true});
        return 0;
    }
    if (!output.SparesInputs({suffix::kTransColour, suffix::kTransMask}, messages))
        return 0;
    if (!messages.ReportWarnings(TransparentWarnings(image)))
        return 0;
    // The mask is attempted even when the colour file failed; the first
    // failure's reason is the one reported.
    platform::FileError colourError;
    const bool colour = WriteOne(image, output, suffix::kTransColour, WriteColorAlphaBmp, colourError);
    platform::FileError maskError;
    const bool mask = WriteOne(image, output, suffix::kTransMask, WriteMaskBmp, maskError);
    if (!colour || !mask)
        return Failed(messages, messages::kTransBmpCreateFailed, colour ? maskError : colourError);
    return 1;
}

} // namespace korvane
