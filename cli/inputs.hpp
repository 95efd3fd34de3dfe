#pragma once
// From the INPUTs of the command line to the pictures of a run: folders
// scanned, wildcards expanded where the shell does not, and the checks that
// come before anything is written.

#include "convert/request.hpp"
#include "platform/file_error.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::cli {

struct Picture {
    std::string path;     // the source, as given or as found in a folder
    std::string baseName; // the main name of its output files
};

struct Inputs {
    std::vector<Picture> pictures;
    // Files of a folder scan that were left out, and why; UTF-8 lines
    // without the program's name.
    std::vector<std::string> notes;
    // INPUTs that gave no picture because they could not be read (a folder
    // that cannot be listed, a pattern that matches nothing). UTF-8 lines.
    std::vector<std::string> failures;
    // The folders among the INPUTs, as given, each once listed.
    std::vector<std::string> folders;
};

// Whether a file of a folder scan is a picture: the extension ".bmp" in any
// case, and not a hidden file (a name starting with "."), as a shell's *.bmp.
bool IsPictureFileName(std::string_view name);

// The pictures that `inputs` stand for, in order: a folder stands for its
// pictures in name order, anything else for itself (a missing file, too: its
// conversion says what is wrong with it). On Windows, an INPUT with * or ?
// stands for what matches it. Each picture's main name is its file name
// without extension.
Inputs ResolveInputs(const std::vector<std::string>& inputs);

// The files that the kinds of `request` write for `picture`, in the order they
// write them; the ".GRP" that both flat kinds write is named once.
std::vector<std::string> PictureOutputs(const Picture& picture, const ConversionRequest& request);

// Why the pictures cannot be converted together: two of them would write a
// file of the same name into the output folder. Empty when they can.
std::string FindOutputClash(const std::vector<Picture>& pictures, const ConversionRequest& request);
// The same for pictures that each write main name + each of `suffixes` into
// `folder` (korvane reduce).
std::string FindOutputClash(const std::vector<Picture>& pictures, const std::string& folder,
                            std::span<const std::string_view> suffixes);

} // namespace korvane::cli
