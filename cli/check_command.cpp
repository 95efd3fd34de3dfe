/*
 * Checks pictures by converting them in memory and reporting what each requested kind would lose,
 * without writing output. RunCheck has the command line read with CheckLine as its final check,
 * resolves the inputs, builds the shared palette if asked for, then runs CheckPicture on each
 * picture. CheckPicture loads and reduces a picture and hands the result to CheckKinds, or to
 * CheckSheet, which calls CheckKinds on frames. Messages gather in sinks, move into a list of
 * entries per picture and reach the RunReport with one flag, and these flags feed the exit status.
 * The request is complete before threads start, and they only read it.
 */
#include "cli/check_command.hpp"

#include "cli/batch.hpp"
#include "cli/command.hpp"
#include "cli/inputs.hpp"
#include "cli/options.hpp"
#include "cli/report.hpp"
#include "cli/sheet_run.hpp"
#include "convert/converters.hpp"
#include "convert/source.hpp"
#include "image/dib_image.hpp"
#include "language/language.hpp"
#include "platform/console_text.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

namespace korvane::cli {

using language::N_;

namespace {

// These are compile-time constants, so they hold the untranslated text; the language is known only
// at run time. "All six" has to stay in step with CheckLine, which turns on every kind of
// kKindsInOrder when none is given.
constexpr std::string_view kKindsHeading = N_("Kinds (all six when none is given):");
constexpr std::string_view kReductionHeading =
    N_("Colour reduction (the pictures are checked as the convert command reduces\nthem with the same options):");
constexpr std::string_view kOthersHeading = N_("Other options:");

// Laid out for help2man, as the convert command's text is.
const CommandText kCheckCommand = {
    "korvane check",
    N_("Usage: korvane check [KINDS] [--colors N [--keep-palette FILE] | --palette FILE]\n"
       "                     [-q] INPUT...\n"),
    N_("\n"
       "Tells what the files of each kind would not show as the pictures do, without\n"
       "writing anything: each picture is loaded and converted in memory, and every\n"
       "warning and failure is one line on stderr, as the convert command prints\n"
       "them:\n"
       "  korvane: SOURCE: --KIND: warning: TEXT\n"
       "INPUTs are pictures and folders of pictures, as for the convert command.\n"
       "With --colors or --palette, each kind is checked on the reduced picture, the\n"
       "one the convert command converts with the same options.\n"
       "Build scripts and pre-commit hooks can run it.\n"
       "\n"),
    N_("Exit status:\n"
       "  0  no kind of any picture warns or fails\n"
       "  1  one or more kinds warn or fail\n"
       "  2  usage error; nothing was read\n"
       "\n"
       "Examples:\n"
       "  $ korvane check --rl16 --text-rl art/title_screen.bmp\n"
       "  tells what TITLE_16.RL and TITLE.TRL with TITLE.PAL would lose.\n"
       "\n"
       "  $ korvane check -q art/sprites || exit 1\n"
       "  a pre-commit hook's line: stops the commit when a sprite of the folder\n"
       "  would lose anything in any kind.\n"),
};

std::vector<OptionOf<CommandLine>> MakeCheckOptions()
{
    std::vector<OptionOf<CommandLine>> options;
    AddKindOptions(options, kKindsHeading);
    for (OptionOf<CommandLine>& option : ColourReductionOptions<CommandLine>(kReductionHeading))
        options.push_back(std::move(option));
    for (OptionOf<CommandLine>& option : SheetOptions<CommandLine>(kSheetHeading, false))
        options.push_back(std::move(option));
    options.push_back(QuietOption<CommandLine>(kOthersHeading, N_("print the warnings and failures only")));
    options.push_back(MaxPixelsOption<CommandLine>(kOthersHeading));
    options.push_back(HelpOption<CommandLine>(kOthersHeading));
    options.push_back(VersionOption<CommandLine>(kOthersHeading));
    options.push_back(
        EndOfOptionsHelp<CommandLine>(kOthersHeading, N_("end of options (for an INPUT whose name starts with -)")));
    return options;
}

// The table is built on the first call and lives until the program ends. The returned span does
// not own its elements, so a vector local to the call would leave it dangling.
std::span<const OptionOf<CommandLine>> CheckOptions()
{
    static const std::vector<OptionOf<CommandLine>> options = MakeCheckOptions();
    return options;
}

// Completes and checks the parsed line: returns the text of the first error met, or an empty
// string when the line can be run. It also changes `line`, filling in the request that RunCheck
// works from.
std::string CheckLine(CommandLine& line)
{
    // The pixel limit is settled first because CheckReduction below is given it.
    if (line.maxPixels) {
        if (std::string error = ParseMaxPixels(*line.maxPixels, line.request.maxPixels); !error.empty())
            return error;
    }
    if (line.operands.empty())
        return std::string(language::Tr("no picture file or folder given"));
    // No kind flag at all means every kind. With only --rl16 given, AnyKind is true and the other
    // flags stay off.
    if (!AnyKind(line.request)) {
        for (const Kind kind : kKindsInOrder)
            line.request.*KindFlag(kind) = true;
    }
    if (std::string error = CheckSheetLine(line.sheet); !error.empty())
        return error;
    if (std::string error = CheckReduction(line.reduction, line.request.maxPixels, false); !error.empty())
        return error;
    // Copied only once CheckReduction has accepted the options. BuildSharedPalette and
    // CheckPicture read the reduction from the request, not from line.reduction.
    line.request.reduction = line.reduction.request;
    return {};
}

// The kinds `request` asks for, in their fixed order, on `converted`: their
// warnings and failures into `sink`. `kinds`, when given, learns which of
// them failed (set to false). True when there was any warning or failure.
bool CheckKinds(const CDibImage& converted, const ConversionRequest& request, MessageSink& sink,
                ConversionRequest* failed = nullptr)
{
    bool any = false;
    const IndexCensus census = CensusFor(converted); // counted once for every kind
    for (const Kind kind : kKindsInOrder) {
        if (!(request.*KindFlag(kind)))
            continue;
        // The census depends on the picture alone, so every kind can read the same one. It is
        // passed by address and has to outlive the loop.
        const MemoryConversion result = CheckInMemory(kind, converted, &census);
        // With `failed` given, warnings are neither reported nor counted: that pass looks for
        // refusals only, on a first frame that may itself be one to skip. The pass over the frames
        // reports warnings.
        if (!result.warnings.empty() && failed == nullptr)
            sink.ReportWarnings(result.warnings);
        if (result.failure) {
            sink.ReportFailure(*result.failure);
            if (failed != nullptr)
                failed->*KindFlag(kind) = false;
        }
        any = any || (!result.warnings.empty() && failed == nullptr) || result.failure;
    }
    return any;
}

// A sprite sheet: the kinds' refusals of its frames once (as the convert
// command makes its palette files from the first frame), then every frame
// that is not skipped, its lines naming it and its pixels in the sheet's
// coordinates.
bool CheckSheet(const CDibImage& sheet, const ConversionRequest& request, const SheetCut& cut, int jobs,
                PictureSink& sink, std::vector<PictureSink::Entry>& entries)
{
    // A sheet that the cut does not divide gives one entry for the whole sheet and counts as
    // flagged; no kind is run on it.
    const std::optional<SheetGrid> grid = GridOf(cut, sheet.GetWidth(), sheet.GetHeight());
    if (!grid) {
        entries.push_back({DoesNotDivideText(cut, sheet.GetWidth(), sheet.GetHeight()), std::nullopt, {}});
        return true;
    }
    const std::vector<FrameSurvey> frames = SurveyFrames(sheet, *grid, cut);
    // A copy, since the first pass clears the flags of the kinds that refuse the first frame. In a
    // sheet of 64 frames such a kind is then told once and left out of the pass over the frames,
    // instead of being tried 64 times.
    ConversionRequest each = request;
    CDibImage first;
    // Frame 0 is used even when the survey says it is not written.
    first.LoadFrame(sheet, 0, 0, grid->frameWidth, grid->frameHeight);
    bool any = CheckKinds(first, request, sink, &each);
    for (PictureSink::Entry& entry : sink.Take())
        entries.push_back(std::move(entry));

    // The first argument is the strict setting: false keeps warnings as warnings instead of
    // turning them into failures.
    SheetSinks sinks(false, jobs);
    sinks.Frames(frames.size());
    // One char a frame, as frames are checked on several threads: the elements of a vector<bool>
    // share bytes, and neighbouring writes would race. Skipped frames keep their 0.
    std::vector<char> flagged(frames.size(), 0);
    sinks.ForEachFrame(frames.size(), [&](std::size_t n) {
        if (!frames[n].written)
            return;
        CDibImage frame;
        frame.LoadFrame(sheet, grid->X(n), grid->Y(n), grid->frameWidth, grid->frameHeight);
        // Moves positions by the frame's corner: pixel 3, 4 of a frame at 32, 64 is told as 35, 68
        // of the sheet.
        FrameSink moved(sinks.Frame(n), grid->X(n), grid->Y(n));
        // `each` is shared by the threads, so it is passed as the request only; passing it as
        // `failed` too would have them write to it.
        flagged[n] = CheckKinds(frame, each, moved) ? 1 : 0;
    });
    for (PictureSink::Entry& entry : sinks.Take())
        entries.push_back(std::move(entry));
    return any || std::find(flagged.begin(), flagged.end(), 1) != flagged.end();
}

// One picture: its warnings and failures, kind by kind in their fixed order,
// into `entries`, on the record the convert command would convert (with
// `cut`, each of its frames). True when there was any.
bool CheckPicture(const std::string& path, const ConversionRequest& request, const std::optional<SheetCut>& cut,
                  int jobs, std::vector<PictureSink::Entry>& entries)
{
    PictureSink sink;
    CDibImage image;
    // The result is not tested here: a failed load shows later in m_bLoaded, and the kinds then
    // report it.
    image.Load(path.c_str(), request.maxPixels);
    CDibImage reduced;
    // The result is a reference, so `image` and `reduced` both stay in scope until the checks are
    // done.
    const CDibImage& converted = PictureToConvert(image, request.reduction, reduced, sink);
    // A picture that did not load or could not be reduced fails every kind.
    bool any = false;
    if (cut && converted.m_bLoaded) {
        // Messages from the reduction are moved out first, so that they stand before those of the
        // frames.
        for (PictureSink::Entry& entry : sink.Take())
            entries.push_back(std::move(entry));
        any = CheckSheet(converted, request, *cut, jobs, sink, entries);
    } else {
        any = CheckKinds(converted, request, sink);
    }
    for (PictureSink::Entry& entry : sink.Take())
        entries.push_back(std::move(entry));
    return any;
}

} // namespace

int RunCheck(const std::vector<std::string>& args)
{
    CommandLine line;
    if (const std::optional<int> status =
            ReadCommandLine<CommandLine>(kCheckCommand, CheckOptions(), args, line, CheckLine))
        return *status;

    Inputs inputs = ResolveInputs(line.operands);
    const std::vector<Picture>& pictures = inputs.pictures;
    // Inputs that failed to resolve are not a usage error: the run goes on to report them even
    // when no picture is left, and the loops below then do nothing.
    if (pictures.empty() && inputs.failures.empty())
        return UsageError(kCheckCommand, std::string(language::Tr("no BMP or PNG file found in the folders given")));

    // The same lines as the convert command's, which start with its name.
    RunReport report(
        {.pictures = pictures.size(),
         .quiet = line.quiet,
         .progress = platform::IsTerminal(stderr),
         .summary = language::N_("{done} of {pictures} pictures checked, {failed} with a warning or a failed kind")});
    for (const std::string& note : inputs.notes)
        report.Note(note);
    for (const std::string& failure : inputs.failures)
        report.InputFailed(failure);
    const int jobs = DefaultJobs();
    // Has to come before any check: it stores the palette in line.request, which the threads below
    // read without a lock. It returns at once when no shared palette is asked for.
    BuildSharedPalette(pictures, line.request, jobs);
    if (line.sheet.cut) {
        // Sheets one after the other, each one's frames on the threads.
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            std::vector<PictureSink::Entry> entries;
            const bool flagged = CheckPicture(pictures[i].path, line.request, line.sheet.cut, jobs, entries);
            // `flagged` is true for a warning alone, so a picture that converts but loses
            // something counts as failed here and makes the exit status 1.
            report.Finished(i, pictures[i].path, std::move(entries), flagged);
        }
    } else {
        ForEachItem(pictures.size(), jobs, [&](std::size_t i, std::size_t) {
            std::vector<PictureSink::Entry> entries;
            // The job count matters only to CheckSheet, which is not reached without a cut; here
            // the threads are spent on pictures. Each item has its own entries, but `report` is
            // shared, so Finished is called from several threads.
            const bool flagged = CheckPicture(pictures[i].path, line.request, std::nullopt, 1, entries);
            report.Finished(i, pictures[i].path, std::move(entries), flagged);
        });
    }
    if (pictures.size() > 1)
        report.Summarise();
    return report.AnyFailure() ? kExitFailure : kExitSuccess;
}

} // namespace korvane::cli
