#pragma once
// What korvane reduce and korvane palette share: each picture of the run is
// loaded, reduced as the convert command would reduce it, and gives one file,
// DIR/NAME + a suffix; the INPUTs, name clashes, output folder, report,
// shared palette and threads are the convert command's.

#include "cli/command.hpp"
#include "cli/inputs.hpp"
#include "cli/report.hpp"
#include "image/dib_image.hpp"
#include "platform/file_identity.hpp"
#include "reduction/colour_reduction.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::cli {

struct OneFileRun {
    const CommandText& command;
    const std::vector<std::string>& operands;
    const OutputFolder& outFolder;
    std::string_view suffix;           // of each picture's file
    const ReductionRequest& reduction; // the options' request, before --shared-palette
    std::uint64_t pixelLimit;
    int jobs = 0; // 0: one a core
    bool quiet = false;
    bool dryRun = false;      // list each picture's file and read nothing
    std::string_view summary; // the summary's text (RunReport::Settings)
};

// Writes one picture's file (DIR/NAME + suffix) with the run's request,
// sparing `inputs`; its failures go to `sink`. Returns the picture's line on
// stdout, or nothing after a failure.
using WriteOneFile = std::function<std::optional<std::string>(const ReductionRequest& request, const Picture& picture,
                                                              const platform::FileSet& inputs, PictureSink& sink)>;

// Runs the command over its INPUTs; returns its exit status.
int RunOneFileEach(const OneFileRun& run, const WriteOneFile& write);

// Loads `picture` under `pixelLimit`; false after saying why to `sink`.
bool LoadPictureOrSay(CDibImage& image, const Picture& picture, std::uint64_t pixelLimit, PictureSink& sink);

// Whether the file `out` is one of the run's `inputs`; if so, says so to `sink`.
bool WouldReplaceAnInput(const std::string& out, const platform::FileSet& inputs, PictureSink& sink);

} // namespace korvane::cli
