// ConvertInMemory: one kind on a record, its files kept as bytes.

#include "convert/converters.hpp"
#include "convert/kind_output.hpp"

namespace korvane {

namespace {

using KindWriter = int (*)(const CDibImage&, KindOutput&, MessageSink&);

KindWriter WriterOf(Kind kind)
{
    switch (kind) {
    case Kind::kFlat16:
        return WriteFlat16;
    case Kind::kFlat256:
        return WriteFlat256;
    case Kind::kRl16:
        return WriteRl16;
    case Kind::kRl256:
        return WriteRl256;
    case Kind::kTextRl:
        return WriteTextRl;
    case Kind::kTransBmp:
        break;
    }
    return WriteTransparentBmp;
}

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
    if (WriterOf(kind)(image, output, messages) != 0)
        conversion.files = output.TakeFiles();
    else
        conversion.failure = std::move(messages.first);
    return conversion;
}

} // namespace korvane
