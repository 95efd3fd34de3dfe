#pragma once
// Converting the pictures of a run on several threads. Each picture runs the
// convert command on one thread, its kinds in their fixed order; pictures
// write files of different names (checked before), so the bytes written do
// not depend on how many threads there are or which one takes a picture.

#include "cli/inputs.hpp"
#include "cli/report.hpp"
#include "convert/request.hpp"

#include <cstddef>
#include <functional>
#include <vector>

namespace korvane::cli {

// One worker thread a core; at least one.
int DefaultJobs();

// Runs `work` for each of `count` pictures, 0 first, on at most `jobs`
// threads (the calling one among them). Each thread keeps the blocks of one
// picture for its next.
void ForEachPicture(std::size_t count, int jobs, const std::function<void(std::size_t)>& work);

// Converts every picture with the kinds of `kinds` into its output folder, on
// at most `jobs` threads, and reports each to `report`. `strict`: a kind that
// would warn fails instead and writes nothing.
void ConvertPictures(const std::vector<Picture>& pictures, const ConversionRequest& kinds, int jobs, bool strict,
                     RunReport& report);

} // namespace korvane::cli
