#pragma once
// Where the converters tell the user of a failure: the dialog shows a message
// box with the text alone; the command line prints a line that also names the
// picture, the kind and, where the system refused a file, its reason. And
// where a kind tells what its files will not show as the source does.

#include "convert/request.hpp"
#include "convert/warnings.hpp"
#include "image/picture_size.hpp"
#include "platform/file_error.hpp"
#include "reduction/colour_reduction.hpp"

#include <optional>
#include <span>
#include <string_view>

namespace korvane {

// One failure with what is known of it.
struct Failure {
    std::string_view message{};  // the converter's own text
    platform::FileError cause{}; // set when the system refused a file
    std::optional<Kind> kind{};  // set by the convert command: the kind that failed
    // The converter shows no message for this failure (the transparent pair
    // on a source it cannot read): the dialog stays silent, as it always
    // has; the command line still says what went wrong.
    bool quiet = false;
    // The source could not be read at all. The kinds that want an 8-bit
    // picture word this as they word a picture of another bit count, as they
    // always have; a face that says more tells the two apart by this.
    bool unread = false;
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Shows `text` with an OK button and returns once it has been seen.
    virtual void ShowMessage(std::string_view text) = 0;
    // Reports a failure. By default only its message is shown, and nothing
    // for a quiet one: all that a message box says.
    virtual void ReportFailure(const Failure& failure)
    {
        if (!failure.quiet)
            ShowMessage(failure.message);
    }
    // The source was refused for its pixel count alone. The converter shows
    // its own message as well; a face that can say more says it here, and
    // one that cannot (the dialog) leaves it.
    virtual void ShowOversize(const OversizePicture&) {}
    // A kind's warnings, once it has chosen its bytes and before it finishes
    // a file. Returns false when the run takes a warning as a failure
    // (--strict): the kind then writes nothing, leaves its targets as they
    // were and fails. The dialog's message boxes say nothing of them: its
    // preview shows them.
    virtual bool ReportWarnings(std::span<const Warning>) { return true; }
    // The source loaded but cannot be reduced as the request asks (a given
    // palette of one entry, which transparency takes, for a picture with
    // opaque pixels); the converters then fail as for a source that cannot
    // be read. A face that can say why says it here.
    virtual void ShowReductionFailure(ReductionError) {}
};

// Reports `message` and its cause; returns 0, a converter's result for failure.
inline int Failed(MessageSink& sink, std::string_view message, const platform::FileError& cause = {})
{
    sink.ReportFailure({.message = message, .cause = cause});
    return 0;
}
inline int Failed(MessageSink& sink, const Failure& failure)
{
    sink.ReportFailure(failure);
    return 0;
}

} // namespace korvane
