#pragma once
// What every converter does with the source before it writes: load it under
// the request's pixel limit, and make sure that none of its files would take
// the place of the source or of another input of the run.

#include "convert/message_sink.hpp"
#include "convert/request.hpp"
#include "image/dib_image.hpp"

#include <string_view>

namespace korvane {

// Loads the request's source into `image`; Load's result. A picture refused
// for its size is reported to `messages` (ShowOversize) before the caller
// shows its own message.
int LoadSource(CDibImage& image, const ConversionRequest& request, const platform::DeviceContext& dc,
               MessageSink& messages);


} // namespace korvane
