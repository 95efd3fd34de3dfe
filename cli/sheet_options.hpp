#pragma once
// Sprite sheets on the command line: --frame WxH or --frames CxR, which cut
// every picture into frames, --skip-empty, --skip-duplicates and (for the
// convert command) --manifest; declared once for the convert command and
// korvane check.

#include "cli/option_parser.hpp"
#include "convert/sheet.hpp"
#include "language/language.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::cli {

// The sheet options of a line as given; CheckSheetLine makes the cut of them.
struct SheetLine {
    std::optional<SheetCut> cut; // set when --frame or --frames was given
    bool frameSize = false;      // --frame given
    bool counts = false;         // --frames given
    bool skipEmpty = false;
    bool skipDuplicates = false;
    bool manifest = false;
};

// Reads "WxH" (two whole numbers from 1 to 65535, "x" between them) into
// `first` and `second`; the usage error when it is not one.
std::string ParseSize(std::string_view option, const std::string& value, int& first, int& second);

// The usage errors only the whole line shows: --frame with --frames, and
// the other options without either. Completes line.cut. Empty when none.
std::string CheckSheetLine(SheetLine& line);

// "frame size 32x48 does not divide the picture's size 100x96", "... is
// larger than ..." and the like,
// for a picture of `width` × `height` pixels that `cut` does not divide.
std::string DoesNotDivideText(const SheetCut& cut, int width, int height);

// The options, under `heading`; --manifest only with `manifest`.
template <typename Line> std::vector<OptionOf<Line>> SheetOptions(std::string_view heading, bool manifest)
{
    std::vector<OptionOf<Line>> options;
    options.push_back({{"", "--frame", "WxH", heading,
                        language::N_("cut each picture into frames of W by H pixels, numbered\nfrom 0 left to right, "
                                     "then top to bottom; each frame's\nfiles are named NAME_000, NAME_001 ..., the "
                                     "palette files\nare written once, as NAME's")},
                       [](Line& line, const std::string& value) {
                           line.sheet.frameSize = true;
                           line.sheet.cut.emplace().by = SheetCut::By::kFrameSize;
                           return ParseSize("--frame", value, line.sheet.cut->first, line.sheet.cut->second);
                       }});
    options.push_back(
        {{"", "--frames", "CxR", heading, language::N_("cut each picture into C columns and R rows of frames")},
         [](Line& line, const std::string& value) {
             line.sheet.counts = true;
             line.sheet.cut.emplace().by = SheetCut::By::kCounts;
             return ParseSize("--frames", value, line.sheet.cut->first, line.sheet.cut->second);
         }});
    options.push_back(
        {{"", "--skip-empty", "", heading, language::N_("a frame whose pixels all have index 0 writes no file")},
         [](Line& line, const std::string&) {
             line.sheet.skipEmpty = true;
             return std::string();
         }});
    options.push_back({{"", "--skip-duplicates", "", heading,
                        language::N_("a frame whose indices equal an earlier frame's writes no\nfile")},
                       [](Line& line, const std::string&) {
                           line.sheet.skipDuplicates = true;
                           return std::string();
                       }});
    if (manifest) {
        options.push_back({{"", "--manifest", "", heading,
                            language::N_("also write NAME.json: the sheet's grid and every frame\n(name, place, "
                                         "empty, same as, written)")},
                           [](Line& line, const std::string&) {
                               line.sheet.manifest = true;
                               return std::string();
                           }});
    }
    return options;
}

} // namespace korvane::cli
