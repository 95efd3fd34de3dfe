// Fuzz target: any picture through the four kinds that keep its indices and
// back through the decoder, all in memory: the picture as the bytes of its
// 8-bit BMP, loaded, converted, decoded. Each picture file must decode to
// what its kind keeps of every index (all 8 bits for ".GRP" and "_256.RL",
// the stored nibbles for "_16.RL", the low four bits for ".TRL") and to the
// source's palette words.
//
// One input:  byte 0     the width − 1 (1 to 256)
//             byte 1     picks the 256 colours (see Colours)
//             the rest   the indices, top row first; a last part row is dropped

#include "convert/converters.hpp"
#include "format/palette_word.hpp"
#include "fuzz/fuzz_input.hpp"
#include "image/bmp8_writer.hpp"
#include "inspect/decode.hpp"

#include <functional>
#include <optional>
#include <span>

namespace {

using namespace korvane;
using fuzz::Check;

// 256 colours that differ in every component and in their low bits, which
// the palette words drop.
std::vector<bmp::RGBQUAD> Colours(std::uint8_t pick)
{
    std::vector<bmp::RGBQUAD> colours(256);
    for (unsigned i = 0; i < 256; ++i) {
        colours[i].rgbRed = static_cast<std::uint8_t>(i * 37u + pick);
        colours[i].rgbGreen = static_cast<std::uint8_t>(i ^ pick);
        colours[i].rgbBlue = static_cast<std::uint8_t>(255u - i * 5u);
    }
    return colours;
}

// Converts `image` with `kind`, decodes its picture file (the first it
// makes) with its palette file (the second, when there is one), and checks it
// against the source: `kept` gives what the kind keeps of pixel x of a row.
void Compare(Kind kind, const CDibImage& image, const IndexedPicture& source,
             const std::function<int(const std::uint8_t* row, int x)>& kept)
{
    const MemoryConversion conversion = ConvertInMemory(kind, image);
    Check(!conversion.failure && !conversion.files.empty());
    const MemoryFile& picture = conversion.files.front();
    std::optional<std::span<const std::uint8_t>> palette;
    if (conversion.files.size() > 1)
        palette = conversion.files[1].bytes;
    DecodedPicture decoded;
    const DecodeResult result =
        DecodeBytes(*PictureFormatOf(picture.suffix), picture.bytes, source.width, palette, decoded);
    Check(result.error == DecodeError::kNone);
    Check(decoded.picture.width == source.width && decoded.picture.height == source.height);
    for (int y = 0; y < source.height; ++y) {
        const std::uint8_t* row = source.indices.data() + static_cast<std::ptrdiff_t>(y) * source.width;
        for (int x = 0; x < source.width; ++x)
            Check(decoded.picture.indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(source.width) +
                                          static_cast<std::size_t>(x)] == kept(row, x));
    }
    for (std::size_t i = 0; i < decoded.paletteWords.size(); ++i) {
        const bmp::RGBQUAD& c = source.colours[i];
        Check(decoded.paletteWords[i] == MakePaletteWord(c.rgbBlue, c.rgbGreen, c.rgbRed));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return -1;
    IndexedPicture source;
    source.width = 1 + data[0];
    source.height = static_cast<int>((size - 2) / static_cast<std::size_t>(source.width));
    if (source.height == 0)
        return -1;
    source.indices.assign(data + 2, data + 2 + static_cast<std::size_t>(source.width) * source.height);
    source.colours = Colours(data[1]);

    MemorySink bmp;
    Check(WriteIndexedBmp(source, bmp) == 1);
    CDibImage image;
    Check(image.Load(bmp.Take()) == 1);
    const int width = source.width;

    Compare(Kind::kFlat256, image, source, [](const std::uint8_t* row, int x) { return row[x]; });
    Compare(Kind::kRl256, image, source, [](const std::uint8_t* row, int x) { return row[x]; });
    // (16 × a + b) mod 256 for the pixels a, b at x and x + 1, b = 0 past the end.
    Compare(Kind::kRl16, image, source, [width](const std::uint8_t* row, int x) {
        const int first = x - x % 2;
        const unsigned byte = (16u * row[first] + (first + 1 < width ? row[first + 1] : 0u)) & 0xFFu;
        return static_cast<int>(x % 2 == 0 ? byte >> 4 : byte & 0x0Fu);
    });
    if (width % 16 == 0)
        Compare(Kind::kTextRl, image, source, [](const std::uint8_t* row, int x) { return row[x] & 0x0F; });
    return 0;
}
