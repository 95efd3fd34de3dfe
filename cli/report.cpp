/*
 * Gathers what went wrong with each picture and prints it in picture order. A PictureSink collects
 * one picture's entries on the thread that converts it; Finished turns them into lines through
 * FailureLine and holds them until the pictures before it are out. The counts, waiting lines and
 * progress width are shared by the threads under one mutex, which the public methods take and the
 * private printing methods expect to be held.
 */
#include "cli/report.hpp"

#include "cli/command.hpp"
#include "cli/options.hpp"
#include "cli/reduction_options.hpp"
#include "cli/warning_text.hpp"
#include "convert/messages.hpp"
#include "language/language.hpp"
#include "platform/console_text.hpp"

#include <cstdio>

namespace korvane::cli {

void PictureSink::ShowOversize(const OversizePicture& picture)
{
    if (oversizeShown_)
        return;
    oversizeShown_ = true;
    entries_.push_back({messages::OversizeText(picture) + " (--max-pixels)", std::nullopt, {}});
}

void PictureSink::ShowReductionFailure(ReductionError error)
{
    if (reductionFailureShown_)
        return;
    reductionFailureShown_ = true;
    entries_.push_back({DescribeReductionError(error), std::nullopt, {}});
}

bool PictureSink::ReportWarnings(std::span<const Warning> warnings)
{
    // A strict entry leaves `warning` false, so FailureLine words it as a failure and
    // OnlyNot256Colours counts it as one.
    for (const Warning& warning : warnings) {
        if (strict_)
            entries_.push_back({WarningText(warning) + " (--strict)", warning.kind, {}});
        else
            entries_.push_back({WarningText(warning), warning.kind, {}, true});
    }
    return !strict_ || warnings.empty();
}

std::string FailureLine(const CommandText& command, const std::string& source, const PictureSink::Entry& entry)
{
    std::string part =
        entry.frame ? language::Tr("frame {number}", {{"number", std::to_string(*entry.frame)}}) : std::string();
    // Frame 3 with a kind gives "frame 3: " and then the kind's option; with no frame before it,
    // the separator is left out.
    if (entry.kind)
        part += (part.empty() ? "" : ": ") + std::string(KindOption(*entry.kind));
    const std::string message(language::Tr(entry.message));
    return cli::FailureLine(command, source, part,
                            entry.warning ? language::Tr("warning: {warning}", {{"warning", message}}) : message,
                            entry.cause);
}

namespace {

// The columns `utf8` takes on a terminal, so that blanking it clears it and
// no more: a character from U+1100 on (kana, kanji, full-width forms) takes
// two, as terminals draw them; our texts have no other wide ones.
std::size_t Columns(std::string_view utf8)
{
    std::size_t columns = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence's length, and its low bits start the code. For the kana
        // U+3042, bytes E3 81 82, the length is 3 and the code goes from 3 to C1 to 3042, so it
        // counts as two columns.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = lead < 0x80 ? lead : lead & (0x3F >> (length - 1));
        // The second test keeps a sequence cut short at the end of the text from being read past
        // it.
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        columns += code >= 0x1100 ? 2 : 1;
        i += length;
    }
    return columns;
}

// The picture's kinds failed, each for the picture (read) not being an
// 8-bit one and for nothing else (a kind that converted it may have warned):
// reducing its colours first would let them all convert it.
bool OnlyNot256Colours(const std::vector<PictureSink::Entry>& entries)
{
    // Stays false when there are no entries, or warnings alone.
    bool refused = false;
    for (const PictureSink::Entry& entry : entries) {
        if (entry.warning)
            continue;
        // Compares the untranslated message: FailureLine translates a copy, so this works in
        // whatever language is in use.
        if (entry.message != messages::kNot256ColourBmp || entry.unread)
            return false;
        refused = true;
    }
    return refused;
}

} // namespace

// The lists get one slot for each picture, so an index given to Finished must be below
// settings.pictures. The command and the summary text are not copied and must outlive the report.
RunReport::RunReport(const Settings& settings)
    : settings_(settings), waiting_(settings.pictures), waitingOut_(settings.pictures), done_(settings.pictures, false)
{
    settings_.progress = settings.progress && settings.pictures > 1 && !settings.quiet;
    if (settings_.command == nullptr)
        settings_.command = &kConvertCommand;
}

void RunReport::Note(const std::string& text)
{
    if (settings_.quiet)
        return;
    const std::lock_guard lock(mutex_);
    PrintLine(std::string(settings_.command->name) + ": " + text);
}

void RunReport::InputFailed(const std::string& text)
{
    const std::lock_guard lock(mutex_);
    // Kept apart from the picture counts, as such an input has no index to finish; the line is
    // printed even when quiet.
    inputFailed_ = true;
    PrintLine(std::string(settings_.command->name) + ": " + text);
}

// Call it once for each index: a second call would count the picture twice.
void RunReport::Finished(std::size_t index, const std::string& source, std::vector<PictureSink::Entry> entries,
                         bool failed, std::string written)
{
    const std::lock_guard lock(mutex_);
    // Formatted here, under the lock: the system's error texts may share a buffer.
    for (const PictureSink::Entry& entry : entries)
        waiting_[index].push_back(FailureLine(*settings_.command, source, entry));
    if (!settings_.quiet && OnlyNot256Colours(entries))
        waiting_[index].push_back(cli::FailureLine(
            *settings_.command, source, {},
            language::Tr("note: it is not an 8-bit picture; --colors N or --palette FILE reduces its colours so that "
                         "every kind converts it"),
            {}));
    waitingOut_[index] = std::move(written);
    done_[index] = true;
    ++finished_;
    if (failed)
        ++failedPictures_;
    // If picture 1 finishes first, its lines wait, as done_[0] is still false; when picture 0
    // finishes, the loop prints both and leaves printed_ at 2.
    for (; printed_ < done_.size() && done_[printed_]; ++printed_) {
        for (const std::string& line : waiting_[printed_])
            PrintLine(line);
        if (!waitingOut_[printed_].empty() && !settings_.quiet)
            PrintOut(waitingOut_[printed_]);
        waiting_[printed_] = {};
        waitingOut_[printed_] = {};
    }
    // Comes last because printing a line blanks the progress line; it is drawn even when no line
    // came out, as the count has changed.
    if (settings_.progress)
        DrawProgress();
}

void RunReport::Summarise()
{
    const std::lock_guard lock(mutex_);
    if (settings_.quiet)
        return;
    // With 5 pictures finished and 2 of them failed, {done} is 3; a picture that never finished is
    // in neither count.
    PrintLine(std::string(settings_.command->name) + ": " +
              language::Tr(settings_.summary, {{"done", std::to_string(finished_ - failedPictures_)},
                                               {"pictures", std::to_string(settings_.pictures)},
                                               {"failed", std::to_string(failedPictures_)}}));
    settings_.progress = false;
    progressWidth_ = 0;
}

bool RunReport::AnyFailure() const
{
    const std::lock_guard lock(mutex_);
    return inputFailed_ || failedPictures_ > 0;
}

// Call with mutex_ held. It must not be locked here, as a std::mutex cannot be taken twice by one
// thread.
void RunReport::PrintLine(const std::string& line)
{
    if (progressWidth_ > 0) {
        // Blank the progress line; Finished draws it again below the new lines.
        platform::WriteText(stderr, "\r" + std::string(progressWidth_, ' ') + "\r");
        progressWidth_ = 0;
    }
    platform::WriteText(stderr, line + "\n");
}

void RunReport::PrintOut(const std::string& line)
{
    // The progress line is on stderr, but both streams may show on one terminal, where this line
    // would run into it.
    if (progressWidth_ > 0) {
        platform::WriteText(stderr, "\r" + std::string(progressWidth_, ' ') + "\r");
        progressWidth_ = 0;
    }
    platform::WriteText(stdout, line + "\n");
    std::fflush(stdout);
}

void RunReport::DrawProgress()
{
    const std::string text =
        std::string(settings_.command->name) + ": " +
        language::Tr("{done} of {pictures} pictures done",
                     {{"done", std::to_string(finished_)}, {"pictures", std::to_string(settings_.pictures)}});
    // The old text needs no blanking: finished_ only grows, so the new text is at least as long.
    platform::WriteText(stderr, "\r" + text);
    progressWidth_ = Columns(text);
    std::fflush(stderr);
}

} // namespace korvane::cli
