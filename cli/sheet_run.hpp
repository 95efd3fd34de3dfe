#pragma once
// A sprite sheet's messages on the command line: the sheet's own, then each
// frame's in number order whichever thread ran it, each line naming its
// frame; and the frames spread over the run's threads.

#include "cli/inputs.hpp"
#include "cli/report.hpp"
#include "convert/sheet.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace korvane::cli {

class SheetSinks final : public SheetReport {
public:
    // `strict`: warnings are failures (--strict); `jobs`: threads for the frames.
    SheetSinks(bool strict, int jobs) : sheet_(strict), strict_(strict), jobs_(jobs) {}

    MessageSink& Sheet() override { return sheet_; }
    void Frames(std::size_t count) override { frames_.assign(count, PictureSink(strict_)); }
    MessageSink& Frame(std::size_t number) override { return frames_[number]; }
    void ForEachFrame(std::size_t count, const std::function<void(std::size_t number)>& work) override;

    // Adds a line of the sheet as a whole, after those reported so far.
    void Add(PictureSink::Entry entry) { added_.push_back(std::move(entry)); }
    // Every line: the sheet's, then the frames' in number order.
    std::vector<PictureSink::Entry> Take();

private:
    PictureSink sheet_;
    std::vector<PictureSink> frames_;
    std::vector<PictureSink::Entry> added_;
    bool strict_;
    int jobs_;
};

// The line of a sheet that a cut does not divide, and of a manifest that
// could not be written; nothing when the outcome has neither.
void AddSheetFailures(const SheetOutcome& outcome, const SheetCut& cut, SheetSinks& sinks);

// --dry-run of a sheet: into `paths` every file the run may write for
// `picture` (SheetOutputs), read only for its size. False, with the line
// that says why in `failure`, when it cannot be read or the cut does not
// divide it.
bool SheetOutputsOf(const Picture& picture, const ConversionRequest& request, const SheetCut& cut,
                    std::vector<std::string>& paths, std::vector<PictureSink::Entry>& failure);

} // namespace korvane::cli
