#include "convert/source.hpp"

namespace korvane {

int LoadSource(CDibImage& image, const ConversionRequest& request, const platform::DeviceContext& dc,
               MessageSink& messages)
{
    const int loaded = image.Load(request.m_strBmpPath.c_str(), dc, request.maxPixels);
    if (image.Oversize())
        messages.ShowOversize(*image.Oversize());
    return loaded;
}

} // namespace korvane
