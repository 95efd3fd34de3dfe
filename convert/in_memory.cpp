// ConvertInMemory: one kind on a record, its files kept as bytes.

#include "convert/converters.hpp"
#include "convert/kind_output.hpp"

namespace korvane {

namespace {

// Keeps the first failure reported, marked with its kind: the one a file
// converter's caller sees first.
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

    std::optional<Failure> first;

private:
    Kind kind_;
};

} // namespace

MemoryConversion ConvertInMemory(Kind kind, const CDibImage& image)
{
    MemoryOutput output;
    FirstFailure messages(kind);
    MemoryConversion conversion;
    // Every way a kind fails reports why, so a result of 0 comes with a failure.
    if (WriteKind(kind, image, output, messages) != 0)
        conversion.files = output.TakeFiles();
    else
        conversion.failure = std::move(messages.first);
    return conversion;
}

} // namespace korvane
