#include "convert/convert_command.hpp"

#include "convert/converters.hpp"
#include "convert/messages.hpp"
#include "platform/block_memory.hpp"

namespace korvane {

namespace {

struct Step {
    Kind kind;
    ConverterFunction convert;
};

// The order in which the kinds always run, whatever order they were asked in.
constexpr Step kSteps[] = {
    {Kind::kFlat16, ConvertFlat16}, {Kind::kFlat256, ConvertFlat256}, {Kind::kRl16, ConvertRl16},
    {Kind::kRl256, ConvertRl256},   {Kind::kTextRl, ConvertTextRl},   {Kind::kTransBmp, ConvertTransparentBmp},
};

// Passes a converter's reports on, marked with the kind that is running.
class KindSink final : public MessageSink {
public:
    KindSink(MessageSink& outer, Kind kind) : outer_(outer), kind_(kind) {}
    void ShowMessage(std::string_view text) override { ReportFailure({.message = text}); }
    void ReportFailure(const Failure& failure) override
    {
        Failure marked = failure;
        marked.kind = kind_;
        outer_.ReportFailure(marked);
    }
    void ShowOversize(const OversizePicture& picture) override { outer_.ShowOversize(picture); }
    void ShowReductionFailure(ReductionError error) override { outer_.ShowReductionFailure(error); }

private:
    MessageSink& outer_;
    Kind kind_;
};

} // namespace

ConvertOutcome RunConverters(const ConversionRequest& request, MessageSink& messages)
{
    // The converters share one reading of the source, and make buffers of
    // the same sizes as the one before; their blocks are kept for the next.
    const platform::BlockReuse reuse;
    SharedSource source;
    ConvertOutcome outcome;
    for (const Step& step : kSteps) {
        if (!(request.*KindFlag(step.kind)))
            continue;
        KindSink marked(messages, step.kind);
        outcome.lastResult = step.convert(request, marked, &source);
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
