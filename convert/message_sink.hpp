#pragma once
// Where the converters tell the user of a failure: the dialog shows a message
// box, the command line prints a line on stderr.

#include <string_view>

namespace korvane {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Shows `text` with an OK button and returns once it has been seen.
    virtual void ShowMessage(std::string_view text) = 0;
};

} // namespace korvane
