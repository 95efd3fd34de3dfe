// Fuzz target: one kind, named by KORVANE_FUZZ_KIND at build time, run on
// any bytes as its source, loaded and converted in memory as a preview or a
// web page runs it. A kind makes all its files or none: with none it names
// its failure; with all, in its order, each of the size its picture gives.

#include "convert/converters.hpp"
#include "fuzz/fuzz_input.hpp"
#include "image/bmp32_writer.hpp"

#include <span>

#ifndef KORVANE_FUZZ_KIND
#error "KORVANE_FUZZ_KIND names the kind under test"
#endif

namespace {

using namespace korvane;
using fuzz::Check;

// Larger pictures are real work, not hostile input; see IsRealWork.
constexpr std::uint64_t kMaxFuzzPixels = std::uint64_t{1} << 16;

constexpr Kind kKind = Kind::KORVANE_FUZZ_KIND;

// The size of the file of `suffix` that the kinds decide from the picture
// alone; 0 for the run-length files, whose size follows their content.
std::uint64_t SizeOf(std::string_view suffix, const CDibImage& image)
{
    const auto pixels = static_cast<std::uint64_t>(image.GetWidth()) * static_cast<std::uint64_t>(image.GetHeight());
    if (suffix == suffix::kGrp)
        return 2 * pixels;
    if (suffix == suffix::kPal16)
        return 32;
    if (suffix == suffix::kPal256)
        return 512;
    if (suffix == suffix::kTransColour || suffix == suffix::kTransMask)
        return Bmp32FileSize(image);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (fuzz::IsRealWork(data, size, kMaxFuzzPixels))
        return -1; // keeps the input out of the corpus
    CDibImage image;
    image.Load(std::span<const std::uint8_t>(data, size));
    const MemoryConversion conversion = ConvertInMemory(kKind, image);
    if (conversion.failure) {
        Check(conversion.files.empty() && !conversion.failure->message.empty() && conversion.failure->kind == kKind);
        return 0;
    }

    const std::span<const std::string_view> suffixes = KindSuffixes(kKind);
    Check(conversion.files.size() == suffixes.size());
    for (std::size_t i = 0; i < suffixes.size(); ++i) {
        const MemoryFile& file = conversion.files[i];
        Check(file.suffix == suffixes[i]);
        if (const std::uint64_t expected = SizeOf(file.suffix, image); expected != 0)
            Check(file.bytes.size() == expected);
        // Palette words and run-length pairs come two bytes at a time; the
        // RL files' palettes stand in front of their pairs.
        if (file.suffix == suffix::kRl16)
            Check(file.bytes.size() >= 34 && file.bytes.size() % 2 == 0);
        if (file.suffix == suffix::kRl256)
            Check(file.bytes.size() >= 514 && file.bytes.size() % 2 == 0);
        if (file.suffix == suffix::kTrl)
            Check(file.bytes.size() >= 2 && file.bytes.size() % 2 == 0);
        if (file.suffix == suffix::kTextPal)
            Check(file.bytes.size() >= 32 && file.bytes.size() <= 480 && file.bytes.size() % 32 == 0);
    }
    return 0;
}
