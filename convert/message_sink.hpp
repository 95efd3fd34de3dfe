#pragma once
// Where the converters tell the user of a failure: the dialog shows a message
// box, the command line prints a line on stderr.

#include "image/picture_size.hpp"

#include <string_view>

namespace korvane {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Shows `text` with an OK button and returns once it has been seen.
    virtual void ShowMessage(std::string_view text) = 0;
    // The source was refused for its pixel count alone. The converter shows
    // its own message as well; a face that can say more says it here, and
    // one that cannot (the dialog) leaves it.
    virtual void ShowOversize(const OversizePicture&) {}
};

} // namespace korvane
