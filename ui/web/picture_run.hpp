#pragma once
// The page's two calls into the core: a picture's bytes loaded into a record
// (for the preview), and a picture's bytes converted with the kinds asked for,
// giving the files written as names and bytes. The browser hands over bytes,
// never paths.

#include "convert/request.hpp"
#include "image/dib_image.hpp"
#include "image/picture_size.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvane::web {

// One message of a conversion, as the dialog shows it.
struct RunMessage {
    std::optional<Kind> kind; // the kind that failed; none for the size refusal
    std::string text;
};

// Takes each file a run wrote: its name (main name and suffix, no folder)
// and its bytes, which live only for the call.
using FileSink = std::function<void(const std::string& name, std::span<const std::uint8_t> bytes)>;

struct PictureRun {
    // In the order they came: a refusal for size first (once), then each
    // kind's failures as the dialog shows them (quiet ones left out).
    std::vector<RunMessage> messages;
    std::optional<OversizePicture> oversize;
    int lastResult = 0; // the last kind's result, as the dialog's final message takes it
    // The names of the files the kinds wrote, as the FileSink took them.
    std::vector<std::string> files;
};

// `bytes` loaded into `image` under the default pixel limit, as the dialog
// loads a picked file. Returns Load's result.
int LoadPicture(std::span<const std::uint8_t> bytes, CDibImage& image);

// `bytes` converted with the kinds `kinds` asks for (its flags and pixel
// limit; its texts are not read), every file named `baseName` + suffix.
// Each file written goes to `files` once, in the kinds' fixed order (the
// ".GRP" of both flat kinds once), one at a time, so that no more than one
// of them is held at once.
PictureRun RunPicture(std::span<const std::uint8_t> bytes, const ConversionRequest& kinds, const std::string& baseName,
                      const FileSink& files);

} // namespace korvane::web
