#include "convert/convert_command.hpp"

#include "convert/converters.hpp"
#include "convert/messages.hpp"
#include "convert/source.hpp"
#include "platform/block_memory.hpp"

namespace korvane {

namespace {

struct Step {
    Kind kind;
    int (*write)(const CDibImage&, const IndexCensus&, KindOutput&, MessageSink&); // on a loaded record
};

// The order in which the kinds always run, whatever order they were asked in.
constexpr Step kSteps[] = {
    {Kind::kFlat16, WriteFlat16}, {Kind::kFlat256, WriteFlat256}, {Kind::kRl16, WriteRl16},
    {Kind::kRl256, WriteRl256},   {Kind::kTextRl, WriteTextRl},   {Kind::kTransBmp, WriteTransparentBmp},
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
    bool ReportWarnings(std::span<const Warning> warnings) override { return outer_.ReportWarnings(warnings); }
    void ShowReductionFailure(ReductionError error) override { outer_.ShowReductionFailure(error); }

private:
    MessageSink& outer_;
    Kind kind_;
};

// Runs `run(step, marked sink)` for every step that `request` asks for, in
// the fixed order, and counts the results.
template <typename Run> ConvertOutcome RunSteps(const ConversionRequest& request, MessageSink& messages, Run run)
{
    ConvertOutcome outcome;
    for (const Step& step : kSteps) {
        if (!(request.*KindFlag(step.kind)))
            continue;
        KindSink marked(messages, step.kind);
        outcome.lastResult = run(step, marked);
        ++outcome.ran;
        if (outcome.lastResult == 0)
            ++outcome.failed;
    }
    return outcome;
}

} // namespace

ConvertOutcome RunConverters(const ConversionRequest& request, MessageSink& messages)
{
    // The converters share one reading of the source, and make buffers of
    // the same sizes as the one before; their blocks are kept for the next.
    const platform::BlockReuse reuse;
    SharedSource source;
    return RunSteps(request, messages, [&](const Step& step, MessageSink& marked) {
        return ConvertKind(step.kind, request, marked, &source);
    });
}

ConvertOutcome RunConverters(const CDibImage& image, const ConversionRequest& request, KindOutput& output,
                             MessageSink& messages)
{
    const platform::BlockReuse reuse;
    CDibImage reduced;
    const CDibImage& converted = PictureToConvert(image, request.reduction, reduced, messages);
    return RunKinds(converted, CensusFor(converted), request, output, messages);
}

ConvertOutcome RunKinds(const CDibImage& converted, const IndexCensus& census, const ConversionRequest& request,
                        KindOutput& output, MessageSink& messages)
{
    return RunSteps(request, messages, [&](const Step& step, MessageSink& marked) {
        return step.write(converted, census, output, marked);
    });
}

int ConvertKind(Kind kind, const ConversionRequest& request, MessageSink& messages, SharedSource* shared)
{
    CDibImage own;
    CDibImage ownReduced;
    std::optional<IndexCensus> ownCensus;
    const CDibImage& image = LoadSource(own, ownReduced, request, messages, shared);
    FileOutput output(request, shared);
    const IndexCensus& census = shared != nullptr ? shared->Census() : ownCensus.emplace(CensusFor(image));
    return WriteKind(kind, image, census, output, messages);
}

int WriteKind(Kind kind, const CDibImage& image, const IndexCensus& census, KindOutput& output, MessageSink& messages)
{
    for (const Step& step : kSteps) {
        if (step.kind == kind)
            return step.write(image, census, output, messages);
    }
    return 0; // not a kind
}

std::string_view FinalMessage(int result)
{
    return result != 0 ? messages::kConvertDone : messages::kConvertFailed;
}

} // namespace korvane
