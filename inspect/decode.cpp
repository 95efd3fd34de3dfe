/*
 * Turns picture files of four formats, flat words, two run-length forms with a palette at their
 * head, and run-length bit planes, into one palette index a pixel plus a colour table. The files
 * hold no height, so the data is first measured against the caller's width; only when it makes
 * whole rows is it expanded into buffers of exactly that size. Formats without a palette of their
 * own then take one from a separate file or span, and the colours are made last, from palette
 * words and indices together. Errors travel in the result, which also tells picture faults from
 * palette faults.
 */
#include "inspect/decode.hpp"

#include "format/kinds.hpp"
#include "format/palette_word.hpp"
#include "format/run_length.hpp"
#include "image/dib_image.hpp"
#include "language/language.hpp"
#include "platform/input_file.hpp"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdint>

namespace korvane {

namespace {

// Four planes give each pixel a 4-bit index, 0 to 15.
constexpr int kPlanes = 4;
constexpr std::size_t kWordBytes = 2;
constexpr std::size_t kMaxPaletteWords = 256; // a byte indexes no more

// The palette words at the head of an RL file.
std::size_t PaletteHeadWords(PictureFormat format)
{
    return format == PictureFormat::kRl16 ? 16 : format == PictureFormat::kRl256 ? 256 : 0;
}

// The largest picture file worth reading: a ".GRP" whose picture is at the
// cap, or an RL file of such a picture that no run shortened.
constexpr std::uint64_t kMaxPictureFileBytes = 2 * kMaxPixelBlockBytes + kWordBytes * kMaxPaletteWords;

bool EndsWithNoCase(std::string_view text, std::string_view end)
{
    if (text.size() < end.size())
        return false;
    // Compares only the tail of `text`; the length test above keeps the start iterator inside it.
    // The casts matter because toupper is undefined for negative char values, which bytes above
    // 0x7F can be.
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()), [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
}

// High byte first whatever the machine's own order: the bytes 0x12 0x34 give 0x1234.
std::uint16_t ReadBe16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// Reads the whole file, refusing one larger than `maxBytes` before reading it.
// `cause` says why a file is kUnreadable.
DecodeError ReadWhole(const std::string& path, std::uint64_t maxBytes, DecodeError tooLarge,
                      std::vector<std::uint8_t>& bytes, platform::FileError& cause)
{
    platform::InputFile file;
    if (!file.Open(path.c_str())) {
        cause = file.Error();
        return DecodeError::kUnreadable;
    }
    // Tested before the resize, so an oversized file costs no memory.
    if (file.Size() > maxBytes)
        return tooLarge;
    bytes.resize(static_cast<std::size_t>(file.Size()));
    const std::int64_t read = file.Read(bytes.data(), bytes.size());
    // A short read counts as a failure too. The system has no error to report for it, so the cause
    // is made here with code 0 and its own text.
    if (read < 0 || static_cast<std::uint64_t>(read) != bytes.size()) {
        cause = read < 0 ? file.Error() : platform::FileError{path, 0, language::N_("ended before its size")};
        return DecodeError::kUnreadable;
    }
    return DecodeError::kNone;
}

} // namespace

std::optional<PictureFormat> PictureFormatOf(std::string_view path)
{
    if (EndsWithNoCase(path, suffix::kGrp))
        return PictureFormat::kGrp;
    if (EndsWithNoCase(path, suffix::kRl16))
        return PictureFormat::kRl16;
    if (EndsWithNoCase(path, suffix::kRl256))
        return PictureFormat::kRl256;
    if (EndsWithNoCase(path, suffix::kTrl))
        return PictureFormat::kTrl;
    return std::nullopt;
}

// Kinds of file that are no picture in these formats give nullopt. There is no default label, so a
// compiler can warn when Kind gains a value that is not handled here.
std::optional<PictureFormat> PictureFormatOf(Kind kind)
{
    switch (kind) {
    case Kind::kFlat16:
    case Kind::kFlat256:
        return PictureFormat::kGrp;
    case Kind::kRl16:
        return PictureFormat::kRl16;
    case Kind::kRl256:
        return PictureFormat::kRl256;
    case Kind::kTextRl:
        return PictureFormat::kTrl;
    case Kind::kTransBmp:
        break;
    }
    return std::nullopt;
}

// Finds the height by dividing the bytes of pixel data by the bytes of a row, without expanding
// anything. A kGrp file of 64 bytes at width 8 has rows of 16 bytes, so its height is 4. The
// height is set only when no error is found.
PixelLayout MeasurePixels(PictureFormat format, const std::uint8_t* file, std::size_t size, int width)
{
    // A width of 0 would make rowBytes 0, and the tests below divide by it.
    assert(width >= 1);
    PixelLayout layout;
    const auto w = static_cast<std::uint64_t>(width);
    // 32 bytes for kRl16, 512 for kRl256, and 0 for the formats that keep their palette elsewhere.
    const std::size_t head = kWordBytes * PaletteHeadWords(format);
    switch (format) {
    case PictureFormat::kGrp:
        layout.dataBytes = size;
        layout.rowBytes = kWordBytes * w;
        break;
    case PictureFormat::kRl16:
    case PictureFormat::kRl256:
        // Must come before `size - head`, which is unsigned and would wrap round for a file
        // shorter than its palette.
        if (size < head) {
            layout.error = DecodeError::kShorterThanPalette;
            return layout;
        }
        layout.dataBytes = RunLengthDecodedSize(file + head, size - head);
        // Two pixels share a byte in kRl16 and an odd width rounds up: 5 pixels take 3 bytes.
        layout.rowBytes = format == PictureFormat::kRl16 ? (w + 1) / 2 : w;
        break;
    case PictureFormat::kTrl:
        if (width % 8 != 0) {
            layout.error = DecodeError::kWidthNotMultipleOf8;
            return layout;
        }
        layout.dataBytes = RunLengthDecodedSize(file, size);
        // One bit a pixel in each plane: a width of 16 takes 2 bytes in each of 4 planes, 8 in
        // all.
        layout.rowBytes = kPlanes * w / 8;
        break;
    }

    // Tested first, since zero bytes would pass the divisibility tests below and end as a picture
    // of height 0. The order of the tests also decides which fault is reported when a file has
    // several.
    if (size == head)
        layout.error = DecodeError::kNoPixels;
    else if (format == PictureFormat::kGrp && size % 2 != 0)
        layout.error = DecodeError::kHalfPixelWord;
    else if (format != PictureFormat::kGrp && (size - head) % 2 != 0)
        layout.error = DecodeError::kBrokenPair;
    else if (layout.dataBytes % layout.rowBytes != 0)
        layout.error = DecodeError::kPartialRow;
    else if (layout.dataBytes / layout.rowBytes > kMaxPixelBlockBytes / bmp::RowStride(width, 8))
        layout.error = DecodeError::kTooLarge; // its BMP would not load again
    else
        layout.height = static_cast<int>(layout.dataBytes / layout.rowBytes);
    return layout;
}

namespace {

// DecodePixels of data that MeasurePixels found to make `layout`'s whole rows.
void ExpandPixels(PictureFormat format, const std::uint8_t* file, std::size_t size, int width,
                  const PixelLayout& layout, DecodedPicture& out)
{
    const int height = layout.height;
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    const std::size_t head = kWordBytes * PaletteHeadWords(format);
    const std::uint8_t* stream = file + head;
    const std::size_t streamSize = size - head;

    IndexedPicture& picture = out.picture;
    picture.width = width;
    picture.height = height;
    picture.indices.assign(w * h, 0);
    out.paletteWords.clear();
    // Runs zero times for kGrp and kTrl, whose palette words stay empty until a palette file is
    // parsed.
    for (std::size_t i = 0; i < head; i += kWordBytes)
        out.paletteWords.push_back(ReadBe16(file + i));

    // MeasurePixels found the data to make exactly these rows, so each
    // expansion below fills its buffer.
    std::vector<std::uint8_t> data;
    switch (format) {
    case PictureFormat::kGrp:
        // Each pixel is a big-endian word of which only the low byte is kept: the bytes 00 05 give
        // index 5.
        for (std::size_t i = 0; i < w * h; ++i)
            picture.indices[i] = file[2 * i + 1];
        break;
    case PictureFormat::kRl256:
        RunLengthDecode(stream, streamSize, picture.indices.data(), picture.indices.size());
        break;
    case PictureFormat::kRl16: {
        //   byte  hhhh llll  ->  pixel x = 2i: hhhh, pixel 2i + 1: llll
        const std::size_t rowBytes = (w + 1) / 2;
        data.resize(rowBytes * h);
        RunLengthDecode(stream, streamSize, data.data(), data.size());
        // Every row starts on a new byte. At width 5, pixel 4 is the high half of the row's third
        // byte, and the low half of that byte is skipped.
        for (std::size_t y = 0; y < h; ++y) {
            const std::uint8_t* row = data.data() + y * rowBytes;
            std::uint8_t* dst = picture.indices.data() + y * w;
            for (std::size_t x = 0; x < w; ++x)
                dst[x] = x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
        }
        break;
    }
    case PictureFormat::kTrl: {
        //   plane k, byte g of row y: bit 7 - j is bit k of pixel (8g + j, y)
        const std::size_t planeSize = w / 8 * h;
        data.resize(kPlanes * planeSize);
        RunLengthDecode(stream, streamSize, data.data(), data.size());
        for (std::size_t i = 0; i < w * h; ++i) {
            const std::size_t byte = i / 8;
            const int bit = 7 - static_cast<int>(i % 8);
            unsigned index = 0;
            // Plane 0 gives the lowest bit: the bits 1, 0, 1, 0 from planes 0 to 3 make index 5.
            for (int k = 0; k < kPlanes; ++k)
                index |= ((data[static_cast<std::size_t>(k) * planeSize + byte] >> bit) & 1u) << k;
            picture.indices[i] = static_cast<std::uint8_t>(index);
        }
        break;
    }
    }
}

// DecodeBytes of a picture file whose pixel data MeasurePixels has measured
// into result.layout.
void DecodeMeasured(PictureFormat format, std::span<const std::uint8_t> file, int width,
                    std::optional<std::span<const std::uint8_t>> palette, DecodedPicture& out, DecodeResult& result)
{
    result.error = result.layout.error;
    if (result.error != DecodeError::kNone)
        return;
    // The pixels are expanded before the palette is looked at, so after a palette error `out`
    // holds the new indices but its colours have not been remade.
    ExpandPixels(format, file.data(), file.size(), width, result.layout, out);
    // A palette passed for a format that carries its own is ignored.
    if (PaletteHeadWords(format) == 0) {
        if (!palette) {
            result.error = DecodeError::kNoPalette;
            return;
        }
        result.error = ParsePaletteFile(palette->data(), palette->size(), out.paletteWords);
        if (result.error != DecodeError::kNone) {
            result.paletteAtFault = true;
            return;
        }
    }
    MakeColours(out);
}

} // namespace

// Fills the indices and any palette words from the file's head, but not the colours; MakeColours
// does that once the words are complete.
DecodeError DecodePixels(PictureFormat format, const std::uint8_t* file, std::size_t size, int width,
                         DecodedPicture& out)
{
    const PixelLayout layout = MeasurePixels(format, file, size, width);
    if (layout.error == DecodeError::kNone)
        ExpandPixels(format, file, size, width, layout, out);
    return layout.error;
}

// Every test comes before the clear, so `words` keeps what it held when the file is refused. The
// most accepted is 512 bytes, 256 words.
DecodeError ParsePaletteFile(const std::uint8_t* file, std::size_t size, std::vector<std::uint16_t>& words)
{
    if (size == 0)
        return DecodeError::kPaletteEmpty;
    if (size % kWordBytes != 0)
        return DecodeError::kPaletteHalfWord;
    if (size > kWordBytes * kMaxPaletteWords)
        return DecodeError::kPaletteTooLong;
    words.clear();
    for (std::size_t i = 0; i < size; i += kWordBytes)
        words.push_back(ReadBe16(file + i));
    return DecodeError::kNone;
}

// Needs both the palette words and the indices in place, because the table is made long enough for
// the highest index used. With 16 words and a highest index of 20 it grows to 21 colours, the last
// 5 value-initialised.
void MakeColours(DecodedPicture& decoded)
{
    std::vector<bmp::RGBQUAD>& colours = decoded.picture.colours;
    colours.clear();
    for (std::uint16_t word : decoded.paletteWords)
        colours.push_back(PaletteColour(word));
    const std::vector<std::uint8_t>& indices = decoded.picture.indices;
    // An empty range has no largest element to dereference.
    if (!indices.empty()) {
        const std::size_t highest = *std::max_element(indices.begin(), indices.end());
        if (colours.size() <= highest)
            colours.resize(highest + 1);
    }
}

// Expects `path` to end in the format's suffix, as that many characters are cut off unchecked. The
// order of the list is the order of preference: DecodeFile takes the first file that opens.
std::vector<std::string> PalettePathsBeside(PictureFormat format, const std::string& path)
{
    if (format != PictureFormat::kGrp && format != PictureFormat::kTrl)
        return {};
    const std::string stem = path.substr(0, path.size() - suffix::kGrp.size()); // ".TRL" is as long
    if (format == PictureFormat::kGrp)
        return {stem + std::string(suffix::kPal256), stem + std::string(suffix::kPal16)};
    return {stem + std::string(suffix::kTextPal)};
}

// Works on memory alone and looks for no files: kGrp and kTrl without a `palette` end in
// kNoPalette.
DecodeResult DecodeBytes(PictureFormat format, std::span<const std::uint8_t> file, int width,
                         std::optional<std::span<const std::uint8_t>> palette, DecodedPicture& out)
{
    DecodeResult result;
    result.layout = MeasurePixels(format, file.data(), file.size(), width);
    DecodeMeasured(format, file, width, palette, out, result);
    return result;
}

// Reads and measures the picture, then settles on one palette file, and only then expands the
// pixels. On failure, `cause` explains a file that could not be read, and `paletteAtFault` says
// that the error concerns the palette file.
DecodeResult DecodeFile(PictureFormat format, const std::string& path, int width, const std::string& palettePath,
                        DecodedPicture& out)
{
    DecodeResult result;
    std::vector<std::uint8_t> bytes;
    result.error = ReadWhole(path, kMaxPictureFileBytes, DecodeError::kTooLarge, bytes, result.cause);
    if (result.error != DecodeError::kNone)
        return result;
    // The palette is at the head of these files, so `palettePath` plays no part.
    if (PaletteHeadWords(format) != 0)
        return DecodeBytes(format, bytes, width, std::nullopt, out);

    // The picture's own faults come before any palette file is looked for.
    result.layout = MeasurePixels(format, bytes.data(), bytes.size(), width);
    result.error = result.layout.error;
    if (result.error != DecodeError::kNone)
        return result;
    // A palette named by the caller is the only one considered; `palettesTried` then stays empty,
    // and no file beside the picture stands in if it cannot be read.
    if (!palettePath.empty()) {
        result.palettePath = palettePath;
    } else {
        result.palettesTried = PalettePathsBeside(format, path);
        for (const std::string& candidate : result.palettesTried) {
            // Opened only to see whether it can be; ReadWhole opens the chosen file again and
            // reports its errors.
            if (platform::InputFile file; file.Open(candidate.c_str())) {
                result.palettePath = candidate;
                break;
            }
        }
        if (result.palettePath.empty()) {
            result.error = DecodeError::kNoPalette;
            return result;
        }
    }
    std::vector<std::uint8_t> palette;
    result.error = ReadWhole(result.palettePath, kWordBytes * kMaxPaletteWords, DecodeError::kPaletteTooLong, palette,
                             result.cause);
    if (result.error != DecodeError::kNone) {
        result.paletteAtFault = true;
        return result;
    }
    // Uses the layout measured above, so the run-length data is not measured a second time.
    DecodeMeasured(format, bytes, width, palette, out, result);
    return result;
}

} // namespace korvane
