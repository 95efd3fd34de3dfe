#pragma once
// The page's two calls into the core, on the bytes the browser gives: a
// picture loaded into a record (for the preview), and a picture converted
// with the kinds asked for, each file handed on as a name and bytes as soon
// as it is made. Nothing here touches a file system.

#include "convert/request.hpp"
#include "convert/warnings.hpp"
#include "image/dib_image.hpp"
#include "image/picture_size.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvane::web {

// What the page's controls ask of every picture of a run, read once from the
// worker's message.
struct PageOptions {
    ConversionRequest request; // the ticked kinds, the 減色 choice and the pixel limit; no paths
};

// One message of a conversion, kept as the core gives it so that the page
// can say it in any of its languages (`SayMessage`): a failure as the
// dialog shows it, or one of a kind's warnings.
struct RunMessage {
    std::optional<Kind> kind; // the kind that failed or warns; none for the size refusal
    std::string text;         // a failure's text as written in the code, untranslated
    std::optional<Warning> warning{};
};

// `message` in the language in use: a failure's text translated, a warning
// in the dialog's words.
std::string SayMessage(const RunMessage& message);

// Takes each file a run made: its name (main name and suffix, no folder) and
// its bytes, which live only for the call.
using FileTaker = std::function<void(const std::string& name, std::span<const std::uint8_t> bytes)>;

struct PictureRun {
    // In the order they came: each kind's warnings and failures as the
    // dialog shows them (quiet failures left out). A refusal for size comes
    // before them, in `oversize`.
    std::vector<RunMessage> messages;
    std::optional<OversizePicture> oversize;
    int lastResult = 0; // the last kind's result, as the dialog's final message takes it
};

// `bytes` loaded into `image` as every picture of a run with `options` is
// loaded (under its pixel limit). Returns Load's result.
int LoadPicture(std::span<const std::uint8_t> bytes, const PageOptions& options, CDibImage& image);

// The picture `bytes` loaded once, reduced when `options` asks for 減色,
// and converted with the kinds it asks for, in the fixed order, every file
// named `baseName` + suffix: the command line's files for the same options
// (--colors N alone, each picture reduced on its own). Each
// file goes to `files` as soon as it is made and is let go when `files`
// returns (the ".GRP" of both flat kinds once), so that no more than one of
// them is held at a time. `bytes` are let go once the picture is loaded.
PictureRun RunPicture(std::vector<std::uint8_t> bytes, const PageOptions& options, const std::string& baseName,
                      const FileTaker& files);

} // namespace korvane::web
