/*
 * Builds the damaged, forged and unusual BMP and PNG inputs for the hostile tests, each with a
 * name, a reason, its bytes, a pixel limit and the outcome expected of the converters. Most cases
 * patch, cut or rebuild one small reference picture; others hold hand-written run-length codes. A
 * few helpers describe the outcomes: refused, converted like a well-formed equivalent, or loaded
 * but not written. HostileCorpus gathers the cases in a new vector at each call, and CaseTestName
 * makes their names fit for tests.
 */
#include "hostile/hostile_corpus.hpp"

#include "convert/messages.hpp"
#include "support/bmp_builder.hpp"
#include "support/png_builder.hpp"

#include <algorithm>
#include <cctype>
#include <climits>

namespace korvane::test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Offsets in a file with a 40-byte info header.
constexpr std::size_t kBfOffBits = 10;
constexpr std::size_t kBiSize = 14;
constexpr std::size_t kBiWidth = 18;
constexpr std::size_t kBiHeight = 22;
constexpr std::size_t kBiPlanes = 26;
constexpr std::size_t kBiBitCount = 28;
constexpr std::size_t kBiCompression = 30;
constexpr std::size_t kBiClrUsed = 46;
constexpr std::size_t kTableStart = 54;
// The table has 256 entries of 4 bytes, so the rows start at 1078 and the reference file, with two
// rows of 16 bytes, is 1110 bytes long.
constexpr std::size_t kRowsStart = kTableStart + 4 * 256;

// Writes the low byte first, as BMP fields are stored. The caller must see that both bytes lie
// inside the vector, as nothing is checked here.
void Patch16(Bytes& b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Patch32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The four members follow different patterns over the index, so a swapped channel or a table read
// from the wrong entry changes the colours.
std::vector<Rgb> ReferencePalette()
{
    std::vector<Rgb> palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                           static_cast<std::uint8_t>((i * 7) & 0xFF), static_cast<std::uint8_t>(i ^ 0x5A)});
    return palette;
}

// The 32 pixels take the indices 0, 8, 16 up to 248, all different, so a moved or lost pixel shows
// in the output.
BmpSpec ReferenceSpec()
{
    BmpSpec spec;
    spec.width = 16;
    spec.height = 2;
    spec.palette = ReferencePalette();
    for (std::uint32_t i = 0; i < 32; ++i)
        spec.pixels.push_back((i * 8) & 0xFF); // index 0 first, for the transparent pair
    return spec;
}

// Sorted because the tests compare it with a sorted folder listing.
std::vector<std::string> AllFiles()
{
    std::vector<std::string> names;
    for (std::string_view suffix :
         {".GRP", "_16.PAL", "_256.PAL", "_16.RL", "_256.RL", ".TRL", ".PAL", "_F.bmp", "_F_a.bmp"})
        names.push_back(std::string(kCaseBaseName) + std::string(suffix));
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<std::string_view> kFiveRefusals(5, messages::kNot256ColourBmp);

// The loader refuses: each of the five 8-bit kinds says so, the transparent
// pair fails without a word, and nothing is written.
HostileExpectation Refused()
{
    // The values fill messages, files, lastResult, sameAs and outputFolderMissing by position, so
    // the order of the struct's fields matters here and in the helpers below.
    return {kFiveRefusals, {}, 0, std::nullopt, false};
}

// Loads as the 8-bit picture `clean` holds: every kind writes what it writes for `clean`.
HostileExpectation ConvertedAs(Bytes clean)
{
    return {{}, AllFiles(), 1, std::move(clean), false};
}

// Loads with a bit count other than 8: only the transparent pair is written.
HostileExpectation TransparentOnlyAs(Bytes clean)
{
    // These names must be written in sorted order, '.' before '_', to match the sorted listing.
    std::vector<std::string> files = {std::string(kCaseBaseName) + "_F.bmp", std::string(kCaseBaseName) + "_F_a.bmp"};
    return {kFiveRefusals, files, 1, std::move(clean), false};
}

// Loads (at a bit count other than 8) a picture too large to write here: the
// transparent pair reports its failure, which a refused load never does.
HostileExpectation LoadedButNotWritten()
{
    // The missing output folder makes the write fail at once, so the case proves the load without
    // producing a huge file.
    std::vector<std::string_view> expected = kFiveRefusals;
    expected.push_back(messages::kTransBmpCreateFailed);
    return {expected, {}, 0, std::nullopt, true};
}

// Like a plain refusal, but with no output folder: if the picture were loaded after all, the
// transparent pair would report that it could not create its file. The bounded-memory test picks
// its cases by this missing folder and the absence of that message, so a case built from this
// helper joins it too.
HostileExpectation RefusedNearTheCap()
{
    HostileExpectation e = Refused();
    e.outputFolderMissing = true;
    return e;
}

// Refused for having more pixels than the run's limit, before anything large
// is taken; were it loaded, the missing folder would show it by its messages.
HostileExpectation RefusedForSize()
{
    HostileExpectation e = RefusedNearTheCap();
    e.refusedForSize = true;
    return e;
}

// A header alone, as a forged file would have: the reference's 14 + 40 bytes
// with the given picture, padded (or cut) to `size` bytes.
Bytes ForgedHeader(std::int32_t width, std::int32_t height, std::uint16_t bits, std::size_t size)
{
    // The other fields keep the reference's values. A size of 54 leaves the headers alone, and 62
    // also keeps the first two table entries, which is what a 1-bit picture needs.
    Bytes b = ReferenceBmp();
    Patch32(b, kBiWidth, static_cast<std::uint32_t>(width));
    Patch32(b, kBiHeight, static_cast<std::uint32_t>(height));
    Patch16(b, kBiBitCount, bits);
    b.resize(size, 0);
    return b;
}

// Puts the codes into a file 16 pixels wide as they stand. In them a count and a value form a run,
// and a leading 0 is an escape: 0 ends the row, 1 ends the picture, 2 is a delta, and a larger
// number starts a literal. With 4 bits and compression 2 it also builds RLE4 files.
Bytes Rle8(const std::vector<std::uint8_t>& codes, std::int32_t height = 2, std::uint16_t bits = 8,
           std::uint32_t compression = 1)
{
    BmpSpec spec;
    spec.width = 16;
    spec.height = height;
    spec.bitCount = bits;
    spec.compression = compression;
    spec.palette = GreyPalette(bits == 8 ? 256 : 16);
    spec.rawRows = codes;
    return BuildBmp(spec);
}

// The plain 8-bit 16 × 2 grey picture of the given indices, top row first.
Bytes Plain8(std::vector<std::uint32_t> pixels)
{
    BmpSpec spec;
    spec.width = 16;
    spec.height = 2;
    spec.palette = GreyPalette(256);
    // A short list is filled up with index 0, the value the loader is expected to leave in pixels
    // that no code draws.
    pixels.resize(32, 0);
    spec.pixels = std::move(pixels);
    return BuildBmp(spec);
}

std::vector<std::uint32_t> Row(std::uint32_t value, int count = 16)
{
    return std::vector<std::uint32_t>(count, value);
}

// When joining rows for Plain8, pass the top row first; run-length codes draw the bottom row
// first, so the two orders are opposite.
std::vector<std::uint32_t> Concat(std::vector<std::uint32_t> a, const std::vector<std::uint32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void AddCutShortCases(std::vector<HostileCase>& cases)
{
    const Bytes whole = ReferenceBmp();
    // Inside each header, at each field of the info header, inside the colour
    // table and inside the rows.
    const std::size_t cuts[] = {0,
                                1,
                                2,
                                6,
                                10,
                                13,
                                14,
                                15,
                                kBiWidth,
                                kBiWidth + 1,
                                kBiHeight + 2,
                                kBiPlanes,
                                kBiBitCount,
                                kBiBitCount + 1,
                                kBiCompression,
                                kBiClrUsed,
                                kTableStart - 1,
                                kTableStart,
                                kTableStart + 2,
                                kTableStart + 4 * 100 + 1,
                                kRowsStart - 1,
                                kRowsStart,
                                kRowsStart + 1,
                                kRowsStart + 16,
                                kRowsStart + 31};
    for (std::size_t cut : cuts) {
        HostileCase c;
        c.name = "cut-at-" + std::to_string(cut);
        c.bytes.assign(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        // A cut at 28 loses the whole bit count, which then reads as 0. A cut at 29 keeps its low
        // byte, 8, and the missing high byte is zero in the full file too, so that file loads.
        if (cut <= kBiBitCount) {
            // Without the low byte of biBitCount (or without "BM", biSize, the
            // width or the height) the missing bytes read as zero and refuse.
            c.why = "a file cut inside its headers before the bit count is refused";
            c.expect = Refused();
        } else {
            // What the file does not supply reads as zero: the same file with
            // its tail zeroed converts the same.
            Bytes zeroTail = whole;
            std::fill(zeroTail.begin() + static_cast<std::ptrdiff_t>(cut), zeroTail.end(), 0);
            c.why = "a file cut short after its bit count loads, the missing bytes zero";
            c.expect = ConvertedAs(zeroTail);
        }
        cases.push_back(std::move(c));
    }
}

// PNG files: each kind of picture against the BMP of the same picture, and
// damaged files, which are refused whole.
void AddPngCases(std::vector<HostileCase>& cases)
{
    // The reference picture (16 × 2, every pixel another index), its table
    // without the reserved bytes, which a PNG has no place for.
    std::vector<Rgb> colours = ReferencePalette();
    for (Rgb& c : colours)
        c.reserved = 0;
    // The remainder keeps each index inside the table: at 4 bits the indices are 0 and 8 with 15
    // entries, and at 1 and 2 bits they are all 0.
    const auto palettePng = [&](std::uint8_t depth, std::size_t entries) {
        PngSpec png;
        png.width = 16;
        png.height = 2;
        png.bitDepth = depth;
        png.palette.assign(colours.begin(), colours.begin() + static_cast<std::ptrdiff_t>(entries));
        for (std::uint32_t i = 0; i < 32; ++i)
            png.pixels.push_back((i * 8) % (1u << depth));
        return png;
    };
    // The equivalent states its colour count outright, as the table may hold fewer than 256
    // entries: 1, 3 or 15 at the lower depths.
    const auto bmpOf = [](const PngSpec& png) {
        BmpSpec bmp;
        bmp.width = static_cast<std::int32_t>(png.width);
        bmp.height = static_cast<std::int32_t>(png.height);
        bmp.palette = png.palette;
        bmp.clrUsed = static_cast<std::uint32_t>(png.palette.size());
        bmp.pixels = png.pixels;
        return BuildBmp(bmp);
    };
    for (const std::uint8_t depth : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{4}, std::uint8_t{8}}) {
        // Short PLTEs below 8 bits, so that the palettes' later words are 0.
        const PngSpec png = palettePng(depth, depth == 8 ? 256 : (1u << depth) - 1);
        cases.push_back({"png-palette-" + std::to_string(depth),
                         "a palette PNG converts as the 8-bit BMP of its indices and PLTE", BuildPng(png),
                         ConvertedAs(bmpOf(png))});
    }
    {
        // Each step adds 7, 5 and 3 to the three colour bytes. The largest, 31 × 7 = 217, still
        // fits its byte, so nothing carries into the next channel and all 32 colours differ.
        PngSpec png;
        png.width = 16;
        png.height = 2;
        png.colourType = 2;
        BmpSpec bmp;
        bmp.width = 16;
        bmp.height = 2;
        bmp.bitCount = 24;
        for (std::uint32_t i = 0; i < 32; ++i)
            png.pixels.push_back(i * 0x070503);
        bmp.pixels = png.pixels;
        cases.push_back({"png-colour", "a colour PNG loads at 24 bits: only the transparent pair takes it",
                         BuildPng(png), TransparentOnlyAs(BuildBmp(bmp))});
    }

    const Bytes whole = BuildPng(palettePng(8, 256));
    const std::size_t idat = PngChunkAt(whole, "IDAT");
    // Flips bits in one byte of the good file and leaves the CRCs as they were, so damage inside a
    // chunk shows as a mismatch.
    const auto damaged = [&](std::string name, std::string why, std::size_t at, std::uint8_t flip) {
        Bytes b = whole;
        b[at] ^= flip;
        cases.push_back({std::move(name), std::move(why), std::move(b), Refused()});
    };
    // A chunk opens with 4 bytes of length and 4 of type, so offset 20 is the 13th byte of the
    // compressed data.
    damaged("png-bad-crc", "a PNG whose image data does not match its CRC is refused", idat + 20, 0x10);
    damaged("png-bad-signature", "a PNG signature with one byte wrong is neither PNG nor BMP", 1, 0x20);
    {
        Bytes b = whole;
        // The low four bits of a zlib stream's first byte name the method, and 8 means deflate;
        // 0x79 has 9 there. The CRC is then mended so that the refusal comes from the zlib header
        // and not from the checksum.
        b[idat + 8] = 0x79; // not deflate
        FixPngCrc(b, idat);
        cases.push_back({"png-bad-zlib", "a PNG whose image data is not a zlib stream is refused", b, Refused()});
    }
    cases.push_back({"png-cut-in-image-data", "a PNG cut short inside its image data is refused",
                     Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(idat + 20)), Refused()});
    // The image data is complete here and only the closing chunk is gone, so this covers a reader
    // that stops once it has all the pixels.
    cases.push_back({"png-without-end", "a PNG without its IEND chunk is refused",
                     Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(PngChunkAt(whole, "IEND"))),
                     Refused()});
    {
        Bytes b = whole;
        const std::uint8_t side[4] = {0x00, 0x01, 0x00, 0x00}; // 65536 × 65536: 2^32 pixels
        // IHDR starts at 8, after the signature, and its data at 16: the width and then the
        // height, both big-endian. Its CRC is renewed so that the declared size is what gets the
        // file refused.
        std::copy_n(side, 4, b.begin() + 16);
        std::copy_n(side, 4, b.begin() + 20);
        FixPngCrc(b, 8);
        cases.push_back({"png-over-cap", "a PNG header declaring more than the caps is refused before decoding", b,
                         RefusedForSize()});
    }
}

} // namespace

// GoogleTest allows only letters, digits and underscores in a parameter's name and wants each name
// once. Case names must therefore still differ after the change: "a-b" and "a_b" would collide.
// The cast is needed because isalnum is undefined for negative values.
std::string CaseTestName(const HostileCase& c)
{
    std::string name;
    for (char ch : c.name)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

std::vector<std::uint8_t> ReferenceBmp()
{
    return BuildBmp(ReferenceSpec());
}

std::vector<HostileCase> HostileCorpus()
{
    std::vector<HostileCase> cases;
    const Bytes reference = ReferenceBmp();
    // Pass a width of 2 for 16-bit fields. Four bytes written at the bit count would also
    // overwrite the low half of the compression field, and four at the planes would overwrite the
    // bit count.
    const auto patched = [&reference](std::size_t at, std::uint32_t value, int width = 4) {
        Bytes b = reference;
        if (width == 2)
            Patch16(b, at, static_cast<std::uint16_t>(value));
        else
            Patch32(b, at, value);
        return b;
    };
    const auto add = [&cases](std::string name, std::string why, Bytes bytes, HostileExpectation expect,
                              std::uint64_t maxPixels = kDefaultMaxPixels) {
        cases.push_back({std::move(name), std::move(why), std::move(bytes), std::move(expect), maxPixels});
    };

    add("reference", "the well-formed reference file converts", reference, ConvertedAs(reference));
    AddCutShortCases(cases);

    // bfOffBits is honoured only past the table and inside the file.
    for (std::uint32_t off : {0xFFFFFFF0u, static_cast<std::uint32_t>(reference.size()), 20u, 600u})
        add("offbits-" + std::to_string(off), "a bfOffBits past the end, in the headers or in the table is ignored",
            patched(kBfOffBits, off), ConvertedAs(reference));
    {
        // The gap moves the rows from 1078 to 1118, so reading them straight after the table would
        // give other pixels than the reference.
        BmpSpec gap = ReferenceSpec();
        gap.gapBeforeRows = 40;
        add("offbits-gap", "rows that start further on, at bfOffBits, are read from there", BuildBmp(gap),
            ConvertedAs(reference));
    }

    // Sizes the loader cannot take.
    for (std::int32_t width : {0, -1, -16, INT_MIN})
        add("width-" + std::to_string(width), "a width of 0 or less is refused",
            patched(kBiWidth, static_cast<std::uint32_t>(width)), Refused());
    add("height-0", "a height of 0 is refused", patched(kBiHeight, 0), Refused());
    add("height-min", "a height of -2^31 has no magnitude and is refused",
        patched(kBiHeight, static_cast<std::uint32_t>(INT_MIN)), Refused());

    // Near the caps: 2^31 pixels, 1 GiB of rows, a 32-bit row stride. The
    // limit is raised as far as it goes, so the caps are what these meet.
    add("pixels-under-2^31", "46341 x 46340 at 1 bit: just under 2^31 pixels and 256 MiB of rows, so it loads",
        ForgedHeader(46341, 46340, 1, 62), LoadedButNotWritten(), kMaxPixelCount);
    // The expected outcome is a refusal for size even with the limit at kMaxPixelCount, so that
    // constant has to stay below 2^31.
    add("pixels-2^31", "65536 x 32768 at 1 bit is 2^31 pixels and is refused", ForgedHeader(65536, 32768, 1, 62),
        RefusedForSize(), kMaxPixelCount);
    // 46341 squared is 2147488281, which is 4633 more than 2^31, while one row fewer stays under
    // it.
    add("pixels-over-2^31", "46341 x 46341 at 1 bit is just over 2^31 pixels and is refused",
        ForgedHeader(46341, 46341, 1, 62), RefusedForSize(), kMaxPixelCount);
    // The row takes 4 × (2^30 + 1) = 2^32 + 4 bytes, which would wrap to 4 in 32 bits. The pixel
    // count itself is within the limit, so this is not a refusal for size.
    add("stride-over-32-bits", "width 2^30 + 1 at 32 bits: a row of over 4 GiB is refused",
        ForgedHeader((1 << 30) + 1, 1, 32, 54), RefusedNearTheCap(), kMaxPixelCount);
    add("block-at-cap", "16384 x 16384 at 32 bits: rows of exactly 1 GiB load", ForgedHeader(16384, 16384, 32, 54),
        LoadedButNotWritten(), kMaxPixelCount);
    // The extra row adds 65536 bytes to exactly 2^30. With about 2^28 pixels the picture is far
    // below the pixel limit, so only the cap on the rows can refuse it.
    add("block-over-cap", "16384 x 16385 at 32 bits: one row past 1 GiB is refused", ForgedHeader(16384, 16385, 32, 54),
        RefusedNearTheCap(), kMaxPixelCount);
    // The count is 10^10; cut to 32 bits it would be 1410065408 and pass the limit, so this case
    // needs a 64-bit product.
    add("huge-in-60-bytes", "100000 x 100000 at 8 bits declared in a 60-byte file is refused",
        ForgedHeader(100000, 100000, 8, 60), RefusedForSize(), kMaxPixelCount);

    // The limit: 8192 x 8192 pixels unless the run allows more or fewer.
    add("limit-default-at", "8192 x 8192 at 1 bit: exactly the default limit, so it loads",
        ForgedHeader(8192, 8192, 1, 62), LoadedButNotWritten());
    add("limit-default-over", "8192 x 8193 at 8 bits: one row past the default limit is refused",
        ForgedHeader(8192, 8193, 8, 54), RefusedForSize());
    add("limit-default-over-top-down", "8192 x -8193: rows stored top down count the same",
        ForgedHeader(8192, -8193, 8, 54), RefusedForSize());
    // The limit equals the pixel count exactly, which shows that it is inclusive.
    add("limit-raised", "8192 x 8193 at 1 bit loads when the limit is raised to its pixel count",
        ForgedHeader(8192, 8193, 1, 62), LoadedButNotWritten(), std::uint64_t{8192} * 8193);
    add("limit-lowered-over", "the 16 x 2 reference is refused under a limit of 31 pixels", reference, RefusedForSize(),
        31);
    add("limit-lowered-at", "the 16 x 2 reference converts under a limit of 32 pixels", reference,
        ConvertedAs(reference), 32);
    // The rows would take 32768 × 32767 bytes, just under 1 GiB, so the caps alone would let this
    // picture through and the default limit has to stop it.
    add("forged-32767-square", "a 54-byte header declaring 32767 x 32767 at 8 bits is refused",
        ForgedHeader(32767, 32767, 8, 54), RefusedForSize());
    {
        // 5 KB of run-length codes that would draw a picture of 2^29 pixels:
        // runs of 255, each row ended, as a forged file would hold them.
        std::vector<std::uint8_t> codes;
        // Each round adds 6 bytes, so 667 rounds give 4002 bytes of codes.
        while (codes.size() < 4000)
            codes.insert(codes.end(), {255, 7, 255, 9, 0, 0});
        codes.insert(codes.end(), {0, 1});
        Bytes rle = Rle8(codes);
        // The size is patched in afterwards because Rle8 builds a 16-pixel-wide file; the codes
        // stay as they are.
        Patch32(rle, kBiWidth, 131072);
        Patch32(rle, kBiHeight, 4096);
        add("rle8-131072x4096", "a 5 KB run-length file declaring 131072 x 4096 pixels is refused", rle,
            RefusedForSize());
    }

    // Fields of the info header.
    for (int bits : {0, 2, 30000})
        add("bits-" + std::to_string(bits), "a bit count other than 1, 4, 8, 16, 24, 32 is refused",
            patched(kBiBitCount, static_cast<std::uint32_t>(bits), 2), Refused());
    for (int planes : {0, 3})
        add("planes-" + std::to_string(planes), "biPlanes plays no part in loading",
            patched(kBiPlanes, static_cast<std::uint32_t>(planes), 2), ConvertedAs(reference));
    for (std::uint32_t size : {12u, 39u, 125u, 5000u})
        add("infoheader-" + std::to_string(size), "an info header below 40 or above 124 bytes is refused",
            patched(kBiSize, size), Refused());
    // A header of 41 bytes puts the colour table at offset 55, so this also covers a table that is
    // not aligned.
    for (std::uint32_t size : {41u, 66u}) {
        BmpSpec longer = ReferenceSpec();
        longer.infoHeaderSize = size;
        add("infoheader-" + std::to_string(size), "the bytes of a longer info header are skipped", BuildBmp(longer),
            ConvertedAs(reference));
    }
    // 257 is the first count past the range. 0x80000010 is negative when read as signed and 16
    // when cut to its low half, so either mistake would let it through.
    for (std::uint32_t used : {257u, 300u, 0x12341234u, 0x80000010u})
        add("clrused-" + std::to_string(used), "a colour count above 256 is refused", patched(kBiClrUsed, used),
            Refused());
    {
        // Only 100 of 256 entries are there; the rest and the rows read as zero.
        Bytes shortTable(reference.begin(), reference.begin() + static_cast<std::ptrdiff_t>(kTableStart + 400));
        Bytes zeroTail = reference;
        std::fill(zeroTail.begin() + static_cast<std::ptrdiff_t>(kTableStart + 400), zeroTail.end(), 0);
        add("table-past-end", "a colour table that runs past the end loads with the missing entries black", shortTable,
            ConvertedAs(zeroTail));
    }
    {
        // 16 colours, pixel indices up to 248: the indices stay, their colours are 0.
        BmpSpec few = ReferenceSpec();
        // The short table also moves the rows forward to 54 + 4 × 16 = 118, so the loader must
        // place them by the file's own colour count or offset.
        few.clrUsed = 16;
        few.palette.resize(16);
        BmpSpec blackTail = ReferenceSpec();
        std::fill(blackTail.palette.begin() + 16, blackTail.palette.end(), Rgb{});
        add("indices-past-count", "indices beyond the colour count are kept; their colour is black", BuildBmp(few),
            ConvertedAs(BuildBmp(blackTail)));
    }
    for (std::uint32_t compression : {3u, 4u, 5u, 0xDEADBEEFu})
        add("compression-" + std::to_string(compression), "compression other than none or RLE8 at 8 bits is refused",
            patched(kBiCompression, compression), Refused());

    // Run-length coded rows.
    add("rle8-run-past-row", "a run longer than the row is cut at the row's end", Rle8({20, 7, 0, 0, 16, 9, 0, 1}),
        ConvertedAs(Plain8(Concat(Row(9), Row(7)))));
    {
        // All 20 bytes of the literal must be consumed although only 16 fit the row; otherwise 17
        // to 20 would be read as codes. The length is even, so no padding byte follows.
        std::vector<std::uint8_t> codes = {0, 20};
        for (std::uint8_t i = 1; i <= 20; ++i)
            codes.push_back(i);
        codes.insert(codes.end(), {0, 0, 0, 1});
        std::vector<std::uint32_t> bottom;
        for (std::uint32_t i = 1; i <= 16; ++i)
            bottom.push_back(i);
        add("rle8-literal-past-row", "a literal longer than the row is cut at the row's end", Rle8(codes),
            ConvertedAs(Plain8(Concat(Row(0), bottom))));
    }
    // The delta moves 20 to the right on a row of 16, so the three 5s fall outside. The end-of-row
    // code brings drawing back to column 0, where the two 6s land on the top row.
    add("rle8-delta-past-row", "a delta past the row's end drops what follows on that row",
        Rle8({0, 2, 20, 0, 3, 5, 0, 0, 2, 6, 0, 1}),
        ConvertedAs(Plain8(Concat(Concat(Row(6, 2), Row(0, 14)), Row(0)))));
    // The delta goes up 5 rows in a picture of 2, so the run of 9s has no row left and only the
    // four 1s at the bottom remain.
    add("rle8-delta-past-picture", "a delta above the top row ends the picture", Rle8({4, 1, 0, 2, 0, 5, 16, 9, 0, 1}),
        ConvertedAs(Plain8(Concat(Row(0), Concat(Row(1, 4), Row(0, 12))))));
    // The literal above the picture is dropped too, but its four bytes still have to be passed
    // over to reach the end code.
    add("rle8-run-past-picture", "runs above the top row are dropped",
        Rle8({16, 1, 0, 0, 16, 2, 0, 0, 16, 3, 0, 0, 0, 4, 9, 9, 9, 9, 0, 1}),
        ConvertedAs(Plain8(Concat(Row(2), Row(1)))));
    add("rle8-no-end-code", "a stream without its end code loads what it drew", Rle8({16, 3, 0, 0, 16, 4}),
        ConvertedAs(Plain8(Concat(Row(4), Row(3)))));
    // The literal promises 10 indices and supplies 3; those three are kept and the rest of the top
    // row stays 0.
    add("rle8-ends-inside-literal", "a stream that ends inside a literal keeps the pixels it had",
        Rle8({16, 3, 0, 0, 0, 10, 1, 2, 3}), ConvertedAs(Plain8(Concat({1, 2, 3}, Concat(Row(0, 13), Row(3))))));
    add("rle8-ends-inside-code", "a stream that ends after half a code loads what it drew", Rle8({16, 3, 0}),
        ConvertedAs(Plain8(Concat(Row(0), Row(3)))));
    add("rle8-ends-inside-delta", "a stream that ends inside a delta loads what it drew", Rle8({16, 3, 0, 2, 5}),
        ConvertedAs(Plain8(Concat(Row(0), Row(3)))));
    add("rle8-top-down", "run-length rows with a negative height are refused", Rle8({16, 3, 0, 1}, -2), Refused());
    add("rle8-at-4-bits", "RLE8 at 4 bits is refused", Rle8({16, 3, 0, 1}, 2, 4, 1), Refused());
    add("rle4-at-8-bits", "RLE4 at 8 bits is refused", Rle8({16, 3, 0, 1}, 2, 8, 2), Refused());
    {
        BmpSpec plain4;
        plain4.width = 16;
        plain4.height = 2;
        plain4.bitCount = 4;
        plain4.palette = GreyPalette(16);
        plain4.pixels = Concat(Row(5), std::vector<std::uint32_t>{1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2});
        BmpSpec literal4 = plain4;
        // The literal's 19 indices take ten bytes, high half first. The first 16 are 1 to 15 and
        // then 1; the 2, 3 and 4 after them are cut off, and the last half byte is filler.
        literal4.pixels =
            Concat(Row(7), std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1});
        add("rle4-literal-past-row", "a 4-bit literal longer than the row is cut at the row's end",
            Rle8({0, 19, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF1, 0x23, 0x40, 0, 0, 16, 0x77, 0, 1}, 2, 4, 2),
            TransparentOnlyAs(BuildBmp(literal4)));
        // An RLE4 run alternates the two halves of its value byte, so 16 and 0x12 draw 1, 2, 1, 2
        // across the bottom row.
        add("rle4-picture", "a run-length coded 4-bit picture loads; only the transparent pair takes it",
            Rle8({16, 0x12, 0, 0, 16, 0x55, 0, 1}, 2, 4, 2), TransparentOnlyAs(BuildBmp(plain4)));
    }

    // Files that are hardly files.
    add("empty", "an empty file is refused", {}, Refused());
    add("one-byte", "a 1-byte file is refused", {'B'}, Refused());
    // Stored low byte first, 0x4142 makes the file start with "BA": the first letter is right, so
    // the second must be checked as well.
    add("not-bm", "a file that does not start with \"BM\" is refused", patched(0, 0x4142, 2), Refused());
    AddPngCases(cases);
    return cases;
}

} // namespace korvane::test
