#pragma once
// What a run says on stderr: a line for each failure, naming the picture, the
// kind's option, the program's message and, where the system refused a file,
// the file and the system's reason; notes on files left out; with several
// pictures a progress line (on a terminal only) and a summary. Pictures may
// finish in any order on several threads; their lines come out in the order
// of the pictures all the same, so a run's report does not depend on -j.

#include "convert/message_sink.hpp"
#include "language/language.hpp"

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::cli {

// Collects the failures and warnings of one picture while it is converted,
// on one thread.
class PictureSink final : public MessageSink {
public:
    struct Entry {
        std::string message;
        std::optional<Kind> kind;
        platform::FileError cause;
        bool warning = false;               // a warning's line, not a failure's
        std::optional<std::size_t> frame{}; // the frame of a sprite sheet it is about
        bool unread = false;                // the picture could not be read (Failure::unread)
    };

    // `strict`: a kind's warnings are failures (--strict), and the kind fails.
    explicit PictureSink(bool strict = false) : strict_(strict) {}

    void ShowMessage(std::string_view text) override { ReportFailure({.message = text}); }
    void ReportFailure(const Failure& failure) override
    {
        entries_.push_back({.message = std::string(failure.message),
                            .kind = failure.kind,
                            .cause = failure.cause,
                            .unread = failure.unread});
    }
    // Every kind refuses the same picture: one line, before the kinds' own,
    // says why and how to allow it.
    void ShowOversize(const OversizePicture& picture) override;
    // Likewise for a picture that cannot be reduced as the options ask.
    void ShowReductionFailure(ReductionError error) override;
    bool ReportWarnings(std::span<const Warning> warnings) override;
    std::vector<Entry> Take() { return std::move(entries_); }

private:
    std::vector<Entry> entries_;
    bool strict_;
    bool oversizeShown_ = false;
    bool reductionFailureShown_ = false;
};

struct CommandText;

// "NAME: SOURCE: --kind: message (path: reason)", or for a warning
// "NAME: SOURCE: --kind: warning: text", UTF-8; for a frame of a sheet
// "NAME: SOURCE: frame N: --kind: ...". The message is shown in the language
// in use: the core gives its messages as values, the command line's own come
// translated already (and stay as they are).
std::string FailureLine(const CommandText& command, const std::string& source, const PictureSink::Entry& entry);

class RunReport {
public:
    struct Settings {
        std::size_t pictures = 0;
        bool quiet = false;    // failures only: no notes, progress or summary
        bool progress = false; // stderr is a terminal: show a progress line
        // The command whose name starts every line (the convert command's
        // when not given), and its summary, a text marked with N_ whose
        // {done}, {pictures} and {failed} are filled in: "N of M pictures
        // converted, K with a failed kind".
        const CommandText* command = nullptr;
        std::string_view summary = kConvertSummary;
    };
    static constexpr std::string_view kConvertSummary =
        language::N_("{done} of {pictures} pictures converted, {failed} with a failed kind");
    explicit RunReport(const Settings& settings);

    // A note before the run ("korvane: " + text), left out when quiet.
    void Note(const std::string& text);
    // An INPUT that gave no picture because it could not be read; the run fails.
    void InputFailed(const std::string& text);

    // Picture `index` (of source `source`) is done; `failed` when a kind of it
    // failed (for korvane check: or warned). Its lines come out once every
    // picture before it has come out; `written`, when not empty, is its line
    // on stdout (left out when quiet). A picture whose kinds failed only for
    // its not being an 8-bit picture gets a note after its lines (left out
    // when quiet): the colour reduction options convert it for every kind.
    // Safe to call from several threads at once.
    void Finished(std::size_t index, const std::string& source, std::vector<PictureSink::Entry> entries, bool failed,
                  std::string written = {});

    // The summary line of a run of several pictures (nothing when quiet).
    void Summarise();

    bool AnyFailure() const;

private:
    void PrintLine(const std::string& line); // clears the progress line first
    void PrintOut(const std::string& line);  // on stdout, the same way
    void DrawProgress();

    Settings settings_;
    mutable std::mutex mutex_;
    std::vector<std::vector<std::string>> waiting_; // lines of finished pictures not yet printed
    std::vector<std::string> waitingOut_;           // their lines on stdout
    std::vector<bool> done_;
    std::size_t printed_ = 0;  // pictures whose lines are out
    std::size_t finished_ = 0; // pictures done
    std::size_t failedPictures_ = 0;
    bool inputFailed_ = false;
    std::size_t progressWidth_ = 0; // characters of the progress line on screen
};

} // namespace korvane::cli
