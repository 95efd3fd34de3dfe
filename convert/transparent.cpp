// The transparent pair: "_F.bmp" and its mask "_F_a.bmp".

#include "convert/converters.hpp"
#include "convert/messages.hpp"
#include "convert/source.hpp"
#include "image/bmp32_writer.hpp"
#include "image/dib_image.hpp"

namespace korvane {

int ConvertTransparentBmp(const ConversionRequest& request, MessageSink& messages, SharedSource* shared)
{
    CDibImage own;
    const CDibImage& image = LoadSource(own, request, messages, shared);
    // Any readable BMP is converted. One that cannot be read has no message
    // of its own, and the convert command's final message reports it; the
    // report is quiet, for a face that says more than the message boxes.
    if (!image.m_bLoaded) {
        messages.ReportFailure({.message = messages::kBmpReadFailed, .cause = image.LoadError(), .quiet = true});
        return 0;
    }
    if (!SparesInputs(request, {suffix::kTransColour, suffix::kTransMask}, messages))
        return 0;
    // The mask is attempted even when the colour file failed; the first
    // failure's reason is the one reported.
    platform::FileError error;
    const int colour = WriteColorAlphaBmp(image, OutputPath(request, suffix::kTransColour).c_str(), &error);
    platform::FileError maskError;
    const int mask = WriteMaskBmp(image, OutputPath(request, suffix::kTransMask).c_str(), &maskError);
    if (!colour || !mask)
        return Failed(messages, messages::kTransBmpCreateFailed, colour ? maskError : error);
    return 1;
}

} // namespace korvane
