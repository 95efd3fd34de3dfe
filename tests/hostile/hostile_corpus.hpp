#pragma once
// The corpus of bad and odd BMP files: each case is the file's bytes and what
// running every kind on it must give. Shared by the hostile tests and by the
// program that writes the corpus out as fuzzing seeds.

#include "image/picture_size.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::test {

// The main file name every case is converted under.
inline constexpr std::string_view kCaseBaseName = "OUT";

struct HostileExpectation {
    std::vector<std::string_view> messages; // every message of the six kinds, in order
    std::vector<std::string> files;         // the files written, sorted
    int lastResult = 0;                     // the transparent pair's result: it runs last
    // A well-formed file whose conversion must give the very same files.
    std::optional<std::vector<std::uint8_t>> sameAs;
    // The cases near the size caps convert into a missing folder, so that no
    // gigabyte is written: the messages alone tell a load from a refusal.
    bool outputFolderMissing = false;
    // Every kind refuses the picture for its pixel count (and reports it so).
    bool refusedForSize = false;
};

struct HostileCase {
    std::string name; // also the seed's file name
    std::string why;  // what the case is and why it must end so
    std::vector<std::uint8_t> bytes;
    HostileExpectation expect;
    // The pixel limit of the run. The cases of the caps raise it to the
    // largest allowed, so that the caps themselves are what they meet.
    std::uint64_t maxPixels = kDefaultMaxPixels;
};

std::vector<HostileCase> HostileCorpus();

// The case's name as a test's name: letters and digits, "_" for the rest.
std::string CaseTestName(const HostileCase& c);

// The reference file most cases start from: 8 bits, 16 × 2 pixels, a full
// 256-entry table of distinct colours, every pixel a different index.
std::vector<std::uint8_t> ReferenceBmp();

} // namespace korvane::test
