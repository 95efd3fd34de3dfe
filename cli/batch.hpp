#pragma once
// Converting the pictures of a run on several threads. Each picture runs the
// convert command on one thread, its kinds in their fixed order; pictures
// write files of different names (checked before), so the bytes written do
// not depend on how many threads there are or which one takes a picture.

#include "cli/inputs.hpp"
#include "cli/report.hpp"
#include "convert/request.hpp"
#include "platform/stop_request.hpp"

#include <vector>

namespace korvane::cli {

// One worker thread a core; at least one.
int DefaultJobs();

// Converts every picture with the kinds of `kinds` into its output folder, on
// at most `jobs` threads (the calling one among them), and reports each to
// `report`. No output replaces a picture, nor a file of `kinds.inputs`. Once
// `stop` is requested, no further picture is begun; those begun are finished.
// Returns, for each picture, whether every kind of it succeeded (false for
// one not begun).
std::vector<bool> ConvertPictures(const std::vector<Picture>& pictures, const ConversionRequest& kinds, int jobs,
                                  RunReport& report, const platform::StopRequest* stop = nullptr);

} // namespace korvane::cli
