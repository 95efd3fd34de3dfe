/*
 * Joins the messages of a sheet and its frames into one list, and works out a sheet's output paths
 * without converting it. Each frame has a PictureSink of its own, so threads on different frames
 * do not write to the same one; Frames must have made the sinks before Frame is called.
 */
#include "cli/sheet_run.hpp"

#include "cli/batch.hpp"
#include "cli/sheet_options.hpp"
#include "convert/messages.hpp"
#include "language/language.hpp"

namespace korvane::cli {

void SheetSinks::ForEachFrame(std::size_t count, const std::function<void(std::size_t number)>& work)
{
    ForEachItem(count, jobs_, [&work](std::size_t number, std::size_t) { work(number); });
}

std::vector<PictureSink::Entry> SheetSinks::Take()
{
    std::vector<PictureSink::Entry> entries = sheet_.Take();
    entries.insert(entries.end(), added_.begin(), added_.end());
    for (std::size_t n = 0; n < frames_.size(); ++n) {
        for (PictureSink::Entry& entry : frames_[n].Take()) {
            // The frame's sink does not know its number, so it is set here; FailureLine then names
            // the frame in the line.
            entry.frame = n;
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

bool SheetOutputsOf(const Picture& picture, const ConversionRequest& request, const SheetCut& cut,
                    std::vector<std::string>& paths, std::vector<PictureSink::Entry>& failure)
{
    CDibImage image;
    if (!image.Load(picture.path.c_str(), request.maxPixels)) {
        // A picture over the pixel limit gets the text that names the option; any other load
        // failure gets a general text, with the load error as its cause.
        failure.push_back({image.Oversize()
                               ? messages::OversizeText(*image.Oversize()) + " (--max-pixels)"
                               : std::string(language::Tr("cannot be read as a picture to cut into frames")),
                           std::nullopt, image.LoadError()});
        return false;
    }
    const std::optional<SheetGrid> grid = GridOf(cut, image.GetWidth(), image.GetHeight());
    if (!grid) {
        failure.push_back({DoesNotDivideText(cut, image.GetWidth(), image.GetHeight()), std::nullopt, {}});
        return false;
    }
    // A copy, as the request is shared by the pictures but the output names need this one's base
    // name.
    ConversionRequest named = request;
    named.m_strBaseName = picture.baseName;
    paths = SheetOutputs(named, cut, *grid);
    return true;
}

void AddSheetFailures(const SheetOutcome& outcome, const SheetCut& cut, SheetSinks& sinks)
{
    // The two tests are independent: an outcome with both faults adds both lines, the cut's first.
    if (outcome.error == SheetError::kDoesNotDivide)
        sinks.Add({DoesNotDivideText(cut, outcome.width, outcome.height), std::nullopt, {}});
    if (outcome.manifestFailed)
        sinks.Add({std::string(language::Tr("cannot write the manifest")), std::nullopt, *outcome.manifestFailed});
}

} // namespace korvane::cli
