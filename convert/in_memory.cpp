// ConvertInMemory: one kind on a record, its files kept as bytes.

#include "convert/converters.hpp"
#include "convert/kind_output.hpp"

namespace korvane {

namespace {

// Keeps the first failure reported, marked with its kind: the one a file
// converter's caller sees first; and the warnings.
class FirstFailure final : public MessageSink {
public:
    explicit FirstFailure(Kind kind) : kind_(kind) {}
    void ShowMessage(std::string_view text) override { ReportFailure({.message = text}); }
    void ReportFailure(const Failure& failure) override
    {
        if (first)
            return;
        first = failure;
        first->kind = kind_;
    }
    bool ReportWarnings(std::span<const Warning> reported) override
    {
        warnings.assign(reported.begin(), reported.end());
        return true;
    }

    std::optional<Failure> first;
    std::vector<Warning> warnings;

private:
    Kind kind_;
};

// Runs `kind` on `image` into `output`. Every way a kind fails reports why,
// so a result of 0 comes with a failure.
MemoryConversion Run(Kind kind, const CDibImage& image, const IndexCensus* census, KindOutput& output)
{
    FirstFailure messages(kind);
    MemoryConversion conversion;
    std::optional<IndexCensus> own;
    if (census == nullptr)
        census = &own.emplace(CensusFor(image));
    if (WriteKind(kind, image, *census, output, messages) == 0)
        conversion.failure = std::move(messages.first);
    conversion.warnings = std::move(messages.warnings);
    return conversion;
}

} // namespace

MemoryConversion ConvertInMemory(Kind kind, const CDibImage& image, const IndexCensus* census)
{
    MemoryOutput output;
    MemoryConversion conversion = Run(kind, image, census, output);
    if (!conversion.failure)
        conversion.files = output.TakeFiles();
    return conversion;
}

MemoryConversion CheckInMemory(Kind kind, const CDibImage& image, const IndexCensus* census)
{
    DiscardOutput output;
    return Run(kind, image, census, output);
}

} // namespace korvane
