#include "cli/batch.hpp"

#include "cli/sheet_run.hpp"
#include "convert/convert_command.hpp"
#include "platform/block_memory.hpp"
#include "reduction/colour_rows.hpp"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace korvane::cli {

int DefaultJobs()
{
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void ForEachItem(std::size_t count, int jobs, const std::function<void(std::size_t item, std::size_t thread)>& work)
{
    std::atomic<std::size_t> next{0};
    const auto worker = [&](std::size_t thread) {
        // Pictures of one size, as a folder of sprites mostly is, reuse the
        // blocks of the picture before them on the same thread.
        const platform::BlockReuse reuse;
        for (std::size_t i = next++; i < count; i = next++)
            work(i, thread);
    };

    const std::size_t threads = std::min(static_cast<std::size_t>(std::max(jobs, 1)), count);
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) {
        // A system that gives no more threads gets the work done by fewer.
        try {
            helpers.emplace_back(worker, t);
        } catch (const std::system_error&) {
            break;
        }
    }
    worker(0);
    for (std::thread& helper : helpers)
        helper.join();
}

void BuildSharedPalette(const std::vector<Picture>& pictures, ConversionRequest& request, int jobs)
{
    if (!request.reduction.sharedPalette)
        return;
    const ReductionOptions options = request.reduction.Options();
    // One histogram a thread, summed at the end: sums do not care which
    // thread counted which picture.
    std::vector<ColourHistogram> histograms(
        std::max<std::size_t>(std::min<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), pictures.size()), 1));
    ForEachItem(pictures.size(), jobs, [&](std::size_t i, std::size_t thread) {
        CDibImage image;
        if (image.Load(pictures[i].path.c_str(), request.maxPixels))
            histograms[thread].Add(RecordRows(image), options.keyColour);
    });
    for (std::size_t t = 1; t < histograms.size(); ++t)
        histograms.front().Merge(histograms[t]);
    Palette palette;
    BuildPalette(histograms.front(), options, palette);
    request.reduction.palette = std::move(palette);
}

std::vector<bool> ConvertPictures(const std::vector<Picture>& pictures, const ConversionRequest& request, int jobs,
                                  bool strict, RunReport& report, const platform::StopRequest* stop, Sheets* sheets)
{
    // A run of many pictures makes and frees the same buffers over and over.
    platform::KeepBuffersInTheHeap();
    // No output of any picture may replace an input of the run: every
    // picture's request knows them all (those it was given, these pictures
    // and the files reduction reads).
    ConversionRequest base = request;
    base.inputs.Add(RunInputs(pictures, request.reduction));
    // Written by one thread each; a vector<bool> shares bytes between elements.
    std::vector<char> succeeded(pictures.size(), 0);

    if (sheets != nullptr) {
        // A sheet is loaded and reduced once, and its frames share the threads.
        sheets->files.assign(pictures.size(), {});
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            if (stop != nullptr && stop->Requested())
                break;
            ConversionRequest picture = base;
            picture.m_strBmpPath = pictures[i].path;
            picture.m_strBaseName = pictures[i].baseName;
            SheetSinks sinks(strict, jobs);
            SheetOutcome outcome = RunSheet(picture, sheets->cut, pictures[i].path, sinks);
            AddSheetFailures(outcome, sheets->cut, sinks);
            succeeded[i] = outcome.allSucceeded;
            if (outcome.allSucceeded)
                sheets->files[i] = std::move(outcome.files);
            report.Finished(i, pictures[i].path, sinks.Take(), !outcome.allSucceeded);
        }
        return {succeeded.begin(), succeeded.end()};
    }

    ForEachItem(pictures.size(), jobs, [&](std::size_t i, std::size_t) {
        // A stop asked for lets the pictures begun finish and starts no more.
        if (stop != nullptr && stop->Requested())
            return;
        ConversionRequest picture = base;
        picture.m_strBmpPath = pictures[i].path;
        picture.m_strBaseName = pictures[i].baseName;
        PictureSink sink(strict);
        const ConvertOutcome outcome = RunConverters(picture, sink);
        succeeded[i] = outcome.AllSucceeded();
        report.Finished(i, pictures[i].path, sink.Take(), !outcome.AllSucceeded());
    });
    return {succeeded.begin(), succeeded.end()};
}

} // namespace korvane::cli
