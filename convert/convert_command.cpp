#include "convert/convert_command.hpp"

#include "convert/converters.hpp"
#include "convert/messages.hpp"
#include "platform/block_memory.hpp"

namespace korvane {

namespace {

struct Step {
    bool ConversionRequest::*flag;
    int (*convert)(const ConversionRequest&, MessageSink&);
};

// The order in which the kinds always run, whatever order they were asked in.
constexpr Step kSteps[] = {
    {&ConversionRequest::m_bOutFlat16, ConvertFlat16}, {&ConversionRequest::m_bOutFlat256, ConvertFlat256},
    {&ConversionRequest::m_bOutRl16, ConvertRl16},     {&ConversionRequest::m_bOutRl256, ConvertRl256},
    {&ConversionRequest::m_bOutTextRl, ConvertTextRl}, {&ConversionRequest::m_bOutTransBmp, ConvertTransparentBmp},
};

} // namespace

ConvertOutcome RunConverters(const ConversionRequest& request, MessageSink& messages)
{
    // Each converter loads the source anew and makes buffers of the same
    // sizes as the one before; their blocks are kept for the next one.
    const platform::BlockReuse reuse;
    ConvertOutcome outcome;
    for (const Step& step : kSteps) {
        if (!(request.*step.flag))
            continue;
        outcome.lastResult = step.convert(request, messages);
        ++outcome.ran;
        if (outcome.lastResult == 0)
            ++outcome.failed;
    }
    return outcome;
}

std::string_view FinalMessage(int result)
{
    return result != 0 ? messages::kConvertDone : messages::kConvertFailed;
}

} // namespace korvane
