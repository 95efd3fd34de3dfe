#pragma once
// Sprite sheets: one picture cut into frames of one size, numbered from 0
// left to right, then top to bottom. The sheet is loaded and reduced once;
// each frame is then converted as a picture of its own that shares the
// sheet's colour table, into files named NAME_NNN; the palette files are
// written once, under the sheet's own name.

#include "convert/convert_command.hpp"
#include "convert/message_sink.hpp"
#include "convert/request.hpp"
#include "image/dib_image.hpp"
#include "platform/file_error.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// How a sheet is cut, as the user asks.
struct SheetCut {
    enum class By { kFrameSize, kCounts };
    By by = By::kFrameSize;
    int first = 0;               // the frame's width, or the number of columns
    int second = 0;              // the frame's height, or the number of rows
    bool skipEmpty = false;      // a frame of index 0 alone writes no file
    bool skipDuplicates = false; // nor one whose indices equal an earlier frame's
    bool manifest = false;       // NAME.json: the grid and every frame
};

// The frames of one sheet.
struct SheetGrid {
    int frameWidth = 0;
    int frameHeight = 0;
    int columns = 0;
    int rows = 0;
    std::size_t Frames() const { return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows); }
    // The top left pixel of frame `number`, in the sheet's coordinates.
    int X(std::size_t number) const
    {
        return static_cast<int>(number % static_cast<std::size_t>(columns)) * frameWidth;
    }
    int Y(std::size_t number) const
    {
        return static_cast<int>(number / static_cast<std::size_t>(columns)) * frameHeight;
    }
};

// The grid that `cut` makes of a picture of `width` × `height` pixels;
// nothing when it does not divide the picture into whole frames of at least
// one pixel.
std::optional<SheetGrid> GridOf(const SheetCut& cut, int width, int height);

// The main name of frame `number` of the sheet named `baseName`: "NAME_000",
// the number with at least three digits.
std::string FrameName(std::string_view baseName, std::size_t number);

// The suffix of the manifest, NAME.json.
inline constexpr std::string_view kManifestSuffix = ".json";

// What is known of one frame before it is converted.
struct FrameSurvey {
    bool empty = false;                // every pixel has index 0
    std::optional<std::size_t> sameAs; // the first earlier frame with the same pixels
    bool written = true;               // not skipped: its files are written
};

// Every frame of `sheet` (a loaded record that `grid` divides), in number
// order: which are empty, which repeat an earlier one, and which `cut` skips.
// Frames compare by their stored pixels: the indices of an indexed sheet.
std::vector<FrameSurvey> SurveyFrames(const CDibImage& sheet, const SheetGrid& grid, const SheetCut& cut);

// The manifest's bytes: UTF-8 JSON, one line, ending with a line break.
// `source` is the INPUT as given.
std::string ManifestText(std::string_view source, std::string_view baseName, int width, int height,
                         const SheetGrid& grid, const std::vector<FrameSurvey>& frames);

// Where the messages of a sheet go, and how its frames share the threads.
class SheetReport {
public:
    virtual ~SheetReport() = default;
    // Messages of the sheet as a whole: its loading and reduction, a kind
    // refused for the whole sheet.
    virtual MessageSink& Sheet() = 0;
    // The sheet has `count` frames; called once, before any Frame.
    virtual void Frames(std::size_t count) = 0;
    // Messages of frame `number`; each frame's on the thread that runs it.
    virtual MessageSink& Frame(std::size_t number) = 0;
    // Runs `work(number)` for every frame below `count`, on any threads.
    virtual void ForEachFrame(std::size_t count, const std::function<void(std::size_t number)>& work) = 0;
};

enum class SheetError {
    kNone,
    kNotLoaded,     // the sheet could not be read or reduced: every kind failed as usual
    kDoesNotDivide, // the cut does not divide the picture: nothing written
};

struct SheetOutcome {
    SheetError error = SheetError::kNone;
    int width = 0; // the picture's size, once loaded
    int height = 0;
    SheetGrid grid;
    std::vector<FrameSurvey> frames;
    bool allSucceeded = false;                         // every kind of the sheet and of every frame written
    std::vector<std::string> files;                    // every file written, the manifest first
    std::optional<platform::FileError> manifestFailed; // the manifest could not be written
};

// Converts the sheet that `request` names (its kinds, its reduction, its
// output folder and main name), cut as `cut` says: the palette files of
// each kind once, from the sheet, then every frame that is not skipped, and
// the manifest last, when asked and when every kind of every frame
// succeeded (a build tool never takes a failed run's frames for done).
// `source` is the INPUT as the manifest names it.
SheetOutcome RunSheet(const ConversionRequest& request, const SheetCut& cut, std::string_view source,
                      SheetReport& report);

// Every file that RunSheet may write for a sheet of `grid` (each frame's
// files, skipped or not), in the order it writes them, then the manifest
// when asked.
std::vector<std::string> SheetOutputs(const ConversionRequest& request, const SheetCut& cut, const SheetGrid& grid);

// A warning of a frame in the sheet's coordinates: moved by the frame's top
// left pixel, so that the artist finds it in the sheet.
class FrameSink final : public MessageSink {
public:
    FrameSink(MessageSink& outer, int x, int y) : outer_(outer), x_(x), y_(y) {}
    void ShowMessage(std::string_view text) override { outer_.ShowMessage(text); }
    void ReportFailure(const Failure& failure) override { outer_.ReportFailure(failure); }
    void ShowOversize(const OversizePicture& picture) override { outer_.ShowOversize(picture); }
    bool ReportWarnings(std::span<const Warning> warnings) override;
    void ShowReductionFailure(ReductionError error) override { outer_.ShowReductionFailure(error); }

private:
    MessageSink& outer_;
    int x_;
    int y_;
};

} // namespace korvane
