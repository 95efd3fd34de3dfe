#pragma once
// --depfile FILE: Make rules that tell a build tool which files a run wrote
// and what each was made from, in the form GCC's -MD writes. Make includes
// such a file, Ninja reads it through `depfile`, and CMake through the
// DEPFILE of a custom command; Ninja wants a command's first output to be
// the first target, which each rule's order of files gives.

#include "cli/command.hpp"
#include "cli/inputs.hpp"
#include "platform/file_identity.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::cli {

// "TARGET... : PREREQUISITE...": the files one picture's kinds wrote, in the
// order written, and the files they were made from.
struct DepfileRule {
    std::vector<std::string> targets;
    std::vector<std::string> prerequisites;
};

// The convert command's rules: for each picture that `succeeded` says had
// every kind succeed, its files (PictureOutputs) made from the picture, then
// from every other picture of the run when they shared a palette, and from
// the --palette file. A picture with a failed kind gets none, so that no
// build tool takes its files for up to date. With `sheetFiles`, the
// pictures were sprite sheets, and a sheet's targets are the files it wrote
// (the manifest first).
std::vector<DepfileRule> PictureRules(const std::vector<Picture>& pictures, const ConversionRequest& request,
                                      const std::vector<bool>& succeeded,
                                      const std::vector<std::vector<std::string>>* sheetFiles = nullptr);

// `path` as a file name in a rule, escaped as GCC escapes it and as Make,
// Ninja and CMake unescape it: a space as "\ " and "#" as "\#" (with the
// backslashes just before either doubled), "$" as "$$"; everything else as it
// stands. Nothing when the name cannot be written in a rule at all: a line
// break or a tab in it.
std::optional<std::string> DepfileName(std::string_view path);

// The rules, one a line. Nothing when a file name cannot be written; then
// `unwritable` holds it.
std::optional<std::string> DepfileText(const std::vector<DepfileRule>& rules, std::string& unwritable);

// Writes the rules to `path` whole, replacing it only when complete, as every
// output is; a file that is an input of the run (in `inputs`) is left alone.
// Returns the failure line, or an empty text.
std::string WriteDepfile(const CommandText& command, const std::string& path, const std::vector<DepfileRule>& rules,
                         const platform::FileSet& inputs);

} // namespace korvane::cli
