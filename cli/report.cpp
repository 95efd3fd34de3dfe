#include "cli/report.hpp"

#include "cli/command.hpp"
#include "cli/options.hpp"
#include "cli/reduction_options.hpp"
#include "cli/warning_text.hpp"
#include "convert/messages.hpp"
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
    std::string part = entry.frame ? "frame " + std::to_string(*entry.frame) : std::string();
    if (entry.kind)
        part += (part.empty() ? "" : ": ") + std::string(KindOption(*entry.kind));
    return cli::FailureLine(command, source, part, entry.warning ? "warning: " + entry.message : entry.message,
                            entry.cause);
}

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
    inputFailed_ = true;
    PrintLine(std::string(settings_.command->name) + ": " + text);
}

void RunReport::Finished(std::size_t index, const std::string& source, std::vector<PictureSink::Entry> entries,
                         bool failed, std::string written)
{
    const std::lock_guard lock(mutex_);
    // Formatted here, under the lock: the system's error texts may share a buffer.
    for (const PictureSink::Entry& entry : entries)
        waiting_[index].push_back(FailureLine(*settings_.command, source, entry));
    waitingOut_[index] = std::move(written);
    done_[index] = true;
    ++finished_;
    if (failed)
        ++failedPictures_;
    for (; printed_ < done_.size() && done_[printed_]; ++printed_) {
        for (const std::string& line : waiting_[printed_])
            PrintLine(line);
        if (!waitingOut_[printed_].empty() && !settings_.quiet)
            PrintOut(waitingOut_[printed_]);
        waiting_[printed_] = {};
        waitingOut_[printed_] = {};
    }
    if (settings_.progress)
        DrawProgress();
}

void RunReport::Summarise()
{
    const std::lock_guard lock(mutex_);
    if (settings_.quiet)
        return;
    PrintLine(std::string(settings_.command->name) + ": " + std::to_string(finished_ - failedPictures_) + " of " +
              std::to_string(settings_.pictures) + " pictures " + std::string(settings_.done) + ", " +
              std::to_string(failedPictures_) + " " + std::string(settings_.failed));
    settings_.progress = false;
    progressWidth_ = 0;
}

bool RunReport::AnyFailure() const
{
    const std::lock_guard lock(mutex_);
    return inputFailed_ || failedPictures_ > 0;
}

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
    if (progressWidth_ > 0) {
        platform::WriteText(stderr, "\r" + std::string(progressWidth_, ' ') + "\r");
        progressWidth_ = 0;
    }
    platform::WriteText(stdout, line + "\n");
    std::fflush(stdout);
}

void RunReport::DrawProgress()
{
    const std::string text = std::string(settings_.command->name) + ": " + std::to_string(finished_) + " of " +
                             std::to_string(settings_.pictures) + " pictures done";
    platform::WriteText(stderr, "\r" + text);
    progressWidth_ = text.size();
    std::fflush(stderr);
}

} // namespace korvane::cli
