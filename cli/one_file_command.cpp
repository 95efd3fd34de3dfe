/*
 * Drives commands that make one file from each picture, with the actual writing supplied by the
 * caller as `write`. RunOneFileEach resolves the operands, refuses name clashes, reports what the
 * inputs gave, and then either lists the files or makes the folder, settles the shared palette and
 * calls `write` for the pictures on several jobs. The two helpers at the end serve such a
 * callback: they put their failures into the picture's sink, whose entries go to the report that
 * decides the exit status.
 */
#include "cli/one_file_command.hpp"

#include "cli/batch.hpp"
#include "language/language.hpp"
#include "platform/block_memory.hpp"
#include "platform/console_text.hpp"
#include "platform/path_text.hpp"

#include <cstdio>

namespace korvane::cli {

int RunOneFileEach(const OneFileRun& run, const WriteOneFile& write)
{
    Inputs inputs = ResolveInputs(run.operands);
    std::vector<Picture>& pictures = inputs.pictures;
    if (pictures.empty() && inputs.failures.empty())
        return UsageError(run.command, std::string(language::Tr("no BMP or PNG file found in the folders given")));
    // The single suffix is passed as a span of one element. The check precedes the dry run, so
    // a/x.bmp and b/x.png, both with main name x, end in a usage error there too.
    const std::string clash = FindOutputClash(pictures, run.outFolder.path, std::span(&run.suffix, 1));
    if (!clash.empty())
        return UsageError(run.command, clash);

    RunReport report({.pictures = pictures.size(),
                      .quiet = run.quiet,
                      .progress = !run.dryRun && platform::IsTerminal(stderr),
                      .command = &run.command,
                      .summary = run.summary});
    for (const std::string& note : inputs.notes)
        report.Note(note);
    for (const std::string& failure : inputs.failures)
        report.InputFailed(failure);
    // --dry-run: what the run would say of its INPUTs and every file it
    // would write, one a line; no picture is read.
    if (run.dryRun) {
        std::string files;
        for (const Picture& picture : pictures)
            files += platform::PathToUtf8(run.outFolder.File(picture.baseName + std::string(run.suffix))) + "\n";
        platform::WriteText(stdout, files);
        return report.AnyFailure() ? kExitFailure : kExitSuccess;
    }
    if (const std::string failure = MakeOutputFolder(run.command, run.outFolder); !failure.empty()) {
        platform::WriteText(stderr, failure + "\n");
        return kExitFailure;
    }

    // The same request the convert command would make of these options.
    ConversionRequest request;
    request.maxPixels = run.pixelLimit;
    request.reduction = run.reduction;
    const int jobs = run.jobs > 0 ? run.jobs : DefaultJobs();
    // This works on the request's own copy of the reduction, so what follows has to use
    // request.reduction; run.reduction is still the one from before the shared palette.
    BuildSharedPalette(pictures, request, jobs);

    platform::KeepBuffersInTheHeap();
    const platform::FileSet inputFiles = RunInputs(pictures, request.reduction);
    ForEachItem(pictures.size(), jobs, [&](std::size_t i, std::size_t) {
        // Each picture gets its own sink, so jobs running side by side do not mix their failures.
        // An empty optional from `write` marks the picture as failed, whereas an empty string
        // still counts as success.
        PictureSink sink;
        const std::optional<std::string> written = write(request.reduction, pictures[i], inputFiles, sink);
        report.Finished(i, pictures[i].path, sink.Take(), !written, written.value_or(std::string()));
    });
    if (pictures.size() > 1)
        report.Summarise();
    return report.AnyFailure() ? kExitFailure : kExitSuccess;
}

bool LoadPictureOrSay(CDibImage& image, const Picture& picture, std::uint64_t pixelLimit, PictureSink& sink)
{
    if (image.Load(picture.path.c_str(), pixelLimit))
        return true;
    // Exceeding the pixel limit is asked about first because it has a message of its own; other
    // failures share the general line, with the load error as cause.
    if (image.Oversize())
        sink.ShowOversize(*image.Oversize());
    else
        sink.ReportFailure(
            {.message = language::N_("cannot be read as a BMP or PNG picture"), .cause = image.LoadError()});
    return false;
}

bool WouldReplaceAnInput(const std::string& out, const platform::FileSet& inputs, PictureSink& sink)
{
    // The comparison is by file identity, not by path text, so another spelling of an input's path
    // is caught too. A target without an identity counts as no input. Call this before opening
    // `out` for writing, or the input may already be lost.
    const std::optional<platform::FileIdentity> target = platform::IdentifyFile(out);
    if (!target || !inputs.Holds(*target))
        return false;
    sink.ReportFailure({.message = language::N_("its file would replace an input of this run; nothing was written"),
                        .cause = {out, 0, language::N_("is an input of this run")}});
    return true;
}

} // namespace korvane::cli
