// Fuzz target: the decoding rules on any bytes, as a picture file of any kind
// with any width and any palette file. What decodes must be a whole picture
// whose every index has a colour; encoding it again and decoding that gives
// the same indices; and its 8-bit BMP and its PNG load back unchanged.
//
// One input:  byte 0       the kind (its low two bits)
//             bytes 1, 2   the width − 1, little-endian (1 to 65536)
//             bytes 3, 4   n, little-endian: the palette file's size
//             n bytes      the palette file (for ".GRP" and ".TRL")
//             the rest     the picture file

#include "format/pixel_packing.hpp"
#include "format/run_length.hpp"
#include "fuzz/fuzz_input.hpp"
#include "image/bmp8_writer.hpp"
#include "image/dib_image.hpp"
#include "image/png_writer.hpp"
#include "inspect/decode.hpp"

#include <algorithm>
#include <vector>

namespace {

using namespace korvane;
using fuzz::Check;
using Bytes = std::vector<std::uint8_t>;

// Larger pictures only take longer to compare; the size rules are weighed
// before anything is expanded, so they are tried whatever the size.
constexpr std::uint64_t kMaxFuzzPixels = std::uint64_t{1} << 18;
// Writing and loading the BMP and the PNG costs a codec's time; small
// pictures show their faults.
constexpr std::uint64_t kMaxBmpPixels = std::uint64_t{1} << 12;

// The file the converters would write for `picture`'s indices, without its
// palette part's words (zeros): what DecodePixels must read back.
Bytes Encode(PictureFormat kind, const IndexedPicture& picture)
{
    const int w = picture.width;
    const auto width = static_cast<std::size_t>(w);
    const auto height = static_cast<std::size_t>(picture.height);
    Bytes packed;
    Bytes file;
    switch (kind) {
    case PictureFormat::kGrp:
        file.resize(2 * width * height);
        for (std::size_t y = 0; y < height; ++y)
            PackPixelWords(picture.indices.data() + y * width, w, file.data() + 2 * y * width);
        return file;
    case PictureFormat::kRl256:
        packed = picture.indices;
        file.assign(512, 0);
        break;
    case PictureFormat::kRl16: {
        packed.resize((width + 1) / 2 * height);
        std::uint8_t* p = packed.data();
        for (std::size_t y = 0; y < height; ++y)
            p = PackTwoPerByte(picture.indices.data() + y * width, w, p);
        file.assign(32, 0);
        break;
    }
    case PictureFormat::kTrl: {
        const std::size_t planeSize = width / 8 * height;
        packed.resize(4 * planeSize);
        for (std::size_t y = 0; y < height; ++y)
            PackPlaneRow(picture.indices.data() + y * width, w, packed.data() + y * (width / 8), planeSize);
        break;
    }
    }
    Bytes stream(2 * packed.size());
    stream.resize(
        static_cast<std::size_t>(RunLengthEncode(packed.data(), stream.data(), static_cast<int>(packed.size()))));
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return -1;
    const auto kind = static_cast<PictureFormat>(data[0] & 3);
    const int width = 1 + (data[1] | (data[2] << 8));
    const std::size_t paletteSize = std::min<std::size_t>(data[3] | (data[4] << 8), size - 5);
    const std::uint8_t* palette = data + 5;
    const std::uint8_t* file = palette + paletteSize;
    const std::size_t fileSize = size - 5 - paletteSize;

    const PixelLayout layout = MeasurePixels(kind, file, fileSize, width);
    if (layout.error == DecodeError::kNone &&
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(layout.height) > kMaxFuzzPixels)
        return -1; // keeps the input out of the corpus
    DecodedPicture decoded;
    const DecodeError error = DecodePixels(kind, file, fileSize, width, decoded);
    Check(error == layout.error);
    if (error != DecodeError::kNone)
        return 0;

    // A whole picture of the measured rows, indices in the kind's range.
    const IndexedPicture& picture = decoded.picture;
    Check(picture.width == width && picture.height == layout.height && picture.height >= 1);
    Check(picture.indices.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(picture.height));
    const std::uint8_t highest = *std::max_element(picture.indices.begin(), picture.indices.end());
    if (kind == PictureFormat::kRl16 || kind == PictureFormat::kTrl)
        Check(highest < 16);
    Check(decoded.paletteWords.size() == (kind == PictureFormat::kRl16    ? 16u
                                          : kind == PictureFormat::kRl256 ? 256u
                                                                          : 0u));

    // Encoded again, the indices decode to themselves.
    const Bytes again = Encode(kind, picture);
    DecodedPicture redecoded;
    Check(DecodePixels(kind, again.data(), again.size(), width, redecoded) == DecodeError::kNone);
    Check(redecoded.picture.indices == picture.indices);

    if (kind == PictureFormat::kGrp || kind == PictureFormat::kTrl) {
        if (ParsePaletteFile(palette, paletteSize, decoded.paletteWords) != DecodeError::kNone)
            return 0;
        Check(paletteSize % 2 == 0 && decoded.paletteWords.size() == paletteSize / 2);
    }
    MakeColours(decoded);
    Check(!picture.colours.empty() && picture.colours.size() <= 256 && highest < picture.colours.size());
    Check(picture.colours.size() == std::max<std::size_t>(decoded.paletteWords.size(), highest + 1u));

    if (picture.indices.size() > kMaxBmpPixels)
        return 0;
    using Writer = int (*)(const IndexedPicture&, ByteSink&);
    for (const Writer write : {Writer{WriteIndexedBmp}, Writer{WriteIndexedPng}}) {
        MemorySink written;
        Check(write(picture, written) == 1);
        CDibImage image;
        Check(image.Load(written.Take()) == 1);
        Check(image.GetBitCount() == 8 && image.GetWidth() == width && image.GetHeight() == picture.height &&
              image.ColorCount() == static_cast<int>(picture.colours.size()));
        for (int y = 0; y < picture.height; ++y)
            Check(std::equal(picture.indices.begin() + static_cast<std::ptrdiff_t>(y) * width,
                             picture.indices.begin() + static_cast<std::ptrdiff_t>(y + 1) * width, image.GetRow(y)));
    }
    return 0;
}
