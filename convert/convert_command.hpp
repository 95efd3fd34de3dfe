#pragma once
// The convert command: runs every requested converter in the fixed order
// flat 16, flat 256, RL 16, RL 256, text RL, transparent BMP. A failing
// converter does not stop the later ones.

#include "convert/message_sink.hpp"
#include "convert/request.hpp"

#include <string_view>

namespace korvane {

struct ConvertOutcome {
    int lastResult = 0; // result of the last converter run; 0 when none ran
    int ran = 0;
    int failed = 0;
    bool AllSucceeded() const { return ran > 0 && failed == 0; }
};

ConvertOutcome RunConverters(const ConversionRequest& request, MessageSink& messages);

// "変換処理完了" for a non-zero result, "保存処理中にエラーが発生しました" for 0.
std::string_view FinalMessage(int result);

} // namespace korvane
