#pragma once
// What the files of a run of several pictures are named: the main name each
// picture gives its files, and the pictures that would write files of one
// name. The command line writes into one folder, the web page into one zip;
// both name the files by these rules and put the clash into their own words.

#include "convert/request.hpp"
#include "platform/path_text.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvane {

// The source's file name without folder and extension: "a/b/pic.bmp" ->
// "pic", ".hidden" -> ".hidden" (a leading dot starts no extension).
std::string DefaultBaseName(const std::string& bmpPath);

// Two pictures of a run whose files would have one name.
struct OutputClash {
    std::size_t first = 0;  // the picture that names the file first
    std::size_t second = 0; // the later one, whose main name + suffix is the name
    std::string_view suffix;
};

// The key under which two file names are one file where they are written:
// platform::FileNameKey for a folder of this system.
using FileNameKeyOf = std::string (*)(std::string_view name);

// The first picture (in the run's order) that would write a file of a name an
// earlier one writes, with the kinds that `request` asks for and the main names
// `baseNames` (one a picture); none when every file has a name of its own.
std::optional<OutputClash> FindOutputClash(std::span<const std::string> baseNames, const ConversionRequest& request,
                                           FileNameKeyOf key = platform::FileNameKey);
// The same for pictures that each write main name + each of `suffixes` (a
// suffix twice is one file of the picture's).
std::optional<OutputClash> FindOutputClash(std::span<const std::string> baseNames,
                                           std::span<const std::string_view> suffixes,
                                           FileNameKeyOf key = platform::FileNameKey);

} // namespace korvane
