#pragma once
// Converting the pictures of a run on several threads. Each picture runs the
// convert command on one thread, its kinds in their fixed order; pictures
// write files of different names (checked before), so the bytes written do
// not depend on how many threads there are or which one takes a picture.

#include "cli/inputs.hpp"
#include "cli/report.hpp"
#include "convert/request.hpp"
#include "convert/sheet.hpp"
#include "platform/stop_request.hpp"
#include "reduction/colour_reduction.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace korvane::cli {

// One worker thread a core; at least one.
int DefaultJobs();

// Runs `work(item, thread)` once for every item below `count`, on at most
// `jobs` threads (the calling one among them, `thread` 0 to threads − 1),
// each thread taking the next item; returns once every item is done. Blocks
// given back on a thread are kept for its next item (BlockReuse).
void ForEachItem(std::size_t count, int jobs, const std::function<void(std::size_t item, std::size_t thread)>& work);

// --shared-palette, when request.reduction asks for it: the first pass, which
// puts into request.reduction the palette of at most its N colours built from
// the colours of every picture that loads (under the request's pixel limit),
// read on `jobs` threads. The histograms are exact sums, so neither the
// order of the pictures nor the threads change it. A picture that does not
// load adds nothing; its conversion will say why. Nothing without the option.
void BuildSharedPalette(const std::vector<Picture>& pictures, ConversionRequest& request, int jobs);

// Sprite sheets: how every picture of a run is cut, and what each wrote.
struct Sheets {
    SheetCut cut;
    // For each picture whose kinds all succeeded, every file it wrote (the
    // manifest first); empty for the others.
    std::vector<std::vector<std::string>> files;
};

// Converts every picture with the kinds of `request` into its output folder, on
// at most `jobs` threads (the calling one among them), and reports each to
// `report`. `strict`: a kind that would warn fails instead and writes
// nothing. No output replaces a picture, nor a file of `request.inputs`. Once
// `stop` is requested, no further picture is begun; those begun are finished.
// Returns, for each picture, whether every kind of it succeeded (false for
// one not begun). With `sheets`, each picture is a sprite sheet, cut as it
// says: the sheets one after the other, each one's frames on the threads.
std::vector<bool> ConvertPictures(const std::vector<Picture>& pictures, const ConversionRequest& request, int jobs,
                                  bool strict, RunReport& report, const platform::StopRequest* stop = nullptr,
                                  Sheets* sheets = nullptr);

} // namespace korvane::cli
