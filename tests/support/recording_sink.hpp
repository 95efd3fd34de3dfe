#pragma once
// A message sink that keeps every message, in order, for tests to compare.

#include "convert/message_sink.hpp"

#include <string>
#include <vector>

namespace korvane::test {

class RecordingSink : public MessageSink {
public:
    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
    void ShowOversize(const OversizePicture& picture) override { oversize.push_back(picture); }
    std::vector<std::string> messages;
    std::vector<OversizePicture> oversize; // one for each kind that refused the picture for its size
};

} // namespace korvane::test
