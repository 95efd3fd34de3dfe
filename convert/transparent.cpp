// The transparent pair: "_F.bmp" and its mask "_F_a.bmp".

#include "convert/converters.hpp"
#include "convert/messages.hpp"
#include "convert/source.hpp"
#include "image/dib_image.hpp"

namespace korvane {

int ConvertTransparentBmp(const ConversionRequest& request, MessageSink& messages)
{
    CDibImage image;
    // Any readable BMP is converted; one that cannot be read fails silently,
    // and the convert command's final message reports it.
    if (!LoadSource(image, request, messages))
        return 0;
    if (!SparesInputs(request, {suffix::kTransColour, suffix::kTransMask}, messages))
        return 0;
    // The mask is attempted even when the colour file failed.
    const int colour = image.WriteColorAlphaBmp(OutputPath(request, suffix::kTransColour).c_str());
    const int mask = image.WriteMaskBmp(OutputPath(request, suffix::kTransMask).c_str());
    if (!colour || !mask) {
        messages.ShowMessage(messages::kTransBmpCreateFailed);
        return 0;
    }
    return 1;
}

} // namespace korvane
