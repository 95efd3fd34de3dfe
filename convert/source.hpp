#pragma once
// What every converter does with the source before it writes: load it under
// the request's pixel limit, and make sure that none of its files would take
// the place of the source or of another input of the run.

#include "convert/message_sink.hpp"
#include "convert/request.hpp"
#include "image/dib_image.hpp"

#include <initializer_list>
#include <string_view>

namespace korvane {

// Loads the request's source into `image`; Load's result. A picture refused
// for its size is reported to `messages` (ShowOversize) before the caller
// shows its own message.
int LoadSource(CDibImage& image, const ConversionRequest& request, MessageSink& messages);

// True when no output path with one of `suffixes` names the source or a file
// of request.inputs, through any link. Otherwise reports kOutputIsSource with
// the output's path and returns false, and the kind must write nothing.
bool SparesInputs(const ConversionRequest& request, std::initializer_list<std::string_view> suffixes,
                  MessageSink& messages);

} // namespace korvane
