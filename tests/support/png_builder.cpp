/*
 * Turns a PngSpec into the bytes of a PNG file, and finds and repairs chunks in such bytes. Pixels
 * pass from StoredRow through Scanlines, which picks rows and columns, to StoredZlib, which wraps
 * them; BuildPng then cuts the stream into IDAT chunks. PutChunk writes each chunk and leaves its
 * checksum to FixPngCrc, which tests can also call after changing data. The spec's values are not
 * checked against each other, so it can describe files that break the format's rules.
 */
#include "support/png_builder.hpp"

#include "image/png_crc.hpp"
#include "image/png_reader.hpp"

#include <algorithm>
#include <cstring>
#include <span>

namespace korvane::test {

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutBe32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Needs four bytes from `at` on; it does not check the size.
std::uint32_t Be32(const Bytes& b, std::size_t at)
{
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

// The length and a zero CRC are written first, because FixPngCrc reads the length back and
// overwrites the last four bytes. Three bytes of data make a chunk of 4 + 4 + 3 + 4 = 15.
void PutChunk(Bytes& out, const char* type, const Bytes& data)
{
    const std::size_t start = out.size();
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, 0);
    FixPngCrc(out, start);
}

unsigned Channels(const PngSpec& s)
{
    // Grey, palette and any unlisted type count as one channel.
    return s.colourType == 2 ? 3 : s.colourType == 4 ? 2 : s.colourType == 6 ? 4 : 1;
}

// One stored row: its filter type byte (0, "none", leaves the samples as
// they are), then the pixels (x, y) for every x of `columns`, samples packed
// most significant first, 16-bit samples high byte first.
Bytes StoredRow(const PngSpec& s, std::uint32_t y, const std::vector<std::uint32_t>& columns)
{
    const unsigned channels = Channels(s);
    const unsigned bitsPerPixel = channels * s.bitDepth;
    // Rows end on a whole byte: 5 pixels of 2 bits are 10 bits, and (10 + 7) / 8 gives 2 bytes,
    // the spare bits 0.
    Bytes row((columns.size() * bitsPerPixel + 7) / 8, 0);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        // The pixel is looked up by its x in the whole picture but stored at place k of the row;
        // the two differ in interlaced passes. Pixels missing from the spec count as 0.
        const std::size_t i = std::size_t{y} * s.width + columns[k];
        const std::uint32_t v = i < s.pixels.size() ? s.pixels[i] : 0;
        if (s.bitDepth == 16 && !s.samples16.empty()) {
            for (unsigned c = 0; c < channels; ++c) {
                // Read without a bounds check, so samples16 must hold width * height * channels
                // values.
                const std::uint16_t sample = s.samples16[i * channels + c];
                row[(k * channels + c) * 2] = static_cast<std::uint8_t>(sample >> 8);
                row[(k * channels + c) * 2 + 1] = static_cast<std::uint8_t>(sample);
            }
        } else if (s.bitDepth < 8) {
            // At 2 bits, pixel 5 starts at bit 10: byte 1, shifted left by 8 - 2 - 2 = 4. The mask
            // keeps an oversized value out of its neighbours' bits.
            const std::size_t bit = k * s.bitDepth;
            const unsigned mask = (1u << s.bitDepth) - 1;
            row[bit / 8] |= static_cast<std::uint8_t>((v & mask) << (8 - s.bitDepth - bit % 8));
        } else if (s.bitDepth == 16) { // grey from `pixels`
            row[2 * k] = static_cast<std::uint8_t>(v >> 8);
            row[2 * k + 1] = static_cast<std::uint8_t>(v);
        } else {
            // Channels in the file's order: grey or red, green, blue, then alpha.
            std::uint8_t* p = row.data() + k * channels;
            const auto r = static_cast<std::uint8_t>(v >> 16), g = static_cast<std::uint8_t>(v >> 8),
                       b = static_cast<std::uint8_t>(v), a = static_cast<std::uint8_t>(v >> 24);
            switch (s.colourType) {
            case 2:
                p[0] = r, p[1] = g, p[2] = b;
                break;
            case 4:
                p[0] = b, p[1] = a;
                break;
            case 6:
                p[0] = r, p[1] = g, p[2] = b, p[3] = a;
                break;
            default:
                p[0] = static_cast<std::uint8_t>(v);
                break;
            }
        }
    }
    // Added last, so that the offsets above count from the first pixel byte.
    row.insert(row.begin(), s.filterType);
    return row;
}

// The rows as the format stores them: top to bottom, or Adam7's seven
// passes, each a smaller picture of every pixel its grid takes.
Bytes Scanlines(const PngSpec& s)
{
    struct Pass {
        std::uint32_t x0, y0, dx, dy;
    };
    // Start and step in x and y. A 3 by 3 picture gets 1, 0, 0, 1, 2, 2 and 3 pixels from the
    // seven passes, 9 in all.
    constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    constexpr Pass kWhole[] = {{0, 0, 1, 1}};
    Bytes out;
    for (const Pass& pass : s.interlaced ? std::span<const Pass>(kAdam7) : std::span<const Pass>(kWhole)) {
        std::vector<std::uint32_t> columns;
        for (std::uint32_t x = pass.x0; x < s.width; x += pass.dx)
            columns.push_back(x);
        // A pass without columns must store nothing, not even filter bytes; one without rows does
        // so by itself, as the loop below never runs.
        if (columns.empty())
            continue;
        for (std::uint32_t y = pass.y0; y < s.height; y += pass.dy) {
            const Bytes row = StoredRow(s, y, columns);
            out.insert(out.end(), row.begin(), row.end());
        }
    }
    return out;
}

// A zlib stream of stored deflate blocks: header, blocks of up to 65535
// bytes (final flag, length, its complement, the bytes), Adler-32.
Bytes StoredZlib(const Bytes& data)
{
    Bytes out = {0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once, so empty data still gets its final block, of length 0. 70000
    // bytes make two blocks: 65535 with flag 0, then 4465 with flag 1.
    do {
        const std::size_t n = std::min<std::size_t>(data.size() - at, 65535);
        out.push_back(at + n == data.size() ? 1 : 0);
        // Low byte first, unlike PNG's own numbers: a length of 5 is stored as 05 00 FA FF.
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(~n));
        out.push_back(static_cast<std::uint8_t>(~n >> 8));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < data.size());
    // Reducing at every step keeps both sums below 65521, so nothing overflows. The single byte 5
    // gives a = 6, b = 6 and the checksum 0x00060006.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBe32(out, (b << 16) | a);
    return out;
}

Bytes Text(const char* keyword, const char* text)
{
    Bytes data(keyword, keyword + std::strlen(keyword));
    data.push_back(0);
    data.insert(data.end(), text, text + std::strlen(text));
    return data;
}

} // namespace

std::vector<std::uint8_t> BuildPng(const PngSpec& s)
{
    Bytes out(std::begin(kPngSignature), std::end(kPngSignature));
    Bytes ihdr;
    PutBe32(ihdr, s.width);
    PutBe32(ihdr, s.height);
    ihdr.insert(ihdr.end(), {s.bitDepth, s.colourType, 0, 0, static_cast<std::uint8_t>(s.interlaced ? 1 : 0)});
    PutChunk(out, "IHDR", ihdr);
    if (s.textChunks)
        PutChunk(out, "tEXt", Text("Comment", "before the image data"));
    // PNG wants the palette before tRNS, and both before the image data.
    if (!s.palette.empty()) {
        Bytes plte;
        for (const Rgb& c : s.palette)
            plte.insert(plte.end(), {c.red, c.green, c.blue});
        PutChunk(out, "PLTE", plte);
    }
    if (!s.trns.empty())
        PutChunk(out, "tRNS", s.trns);
    const Bytes zlib = StoredZlib(Scanlines(s));
    const std::size_t pieces = std::max<std::size_t>(s.idatPieces, 1);
    // Each piece starts where the last one ended, whatever the rounding: 10 bytes in 3 pieces are
    // cut at 3 and 6. More pieces than bytes leave some chunks empty.
    for (std::size_t i = 0; i < pieces; ++i)
        PutChunk(out, "IDAT",
                 Bytes(zlib.begin() + static_cast<std::ptrdiff_t>(zlib.size() * i / pieces),
                       zlib.begin() + static_cast<std::ptrdiff_t>(zlib.size() * (i + 1) / pieces)));
    if (s.textChunks)
        PutChunk(out, "tEXt", Text("Comment", "after the image data"));
    PutChunk(out, "IEND", {});
    return out;
}

std::size_t PngChunkAt(const std::vector<std::uint8_t>& png, const std::string& type, int index)
{
    // Steps over length, type, data and CRC. 0 can mean "none" because the signature comes before
    // the first chunk.
    for (std::size_t at = sizeof kPngSignature; at + 12 <= png.size(); at += 12 + Be32(png, at)) {
        // `type` needs at least four characters. The index counts down on matches only, so index 1
        // passes over the first match and returns the second.
        if (std::memcmp(png.data() + at + 4, type.data(), 4) == 0 && index-- == 0)
            return at;
    }
    return 0;
}

void FixPngCrc(std::vector<std::uint8_t>& png, std::size_t chunk)
{
    const std::uint32_t length = Be32(png, chunk);
    // The CRC covers type and data but not the length. For a 13-byte IHDR at offset 8 that is 17
    // bytes from offset 12, and the CRC goes to 29. The stored length must fit inside `png`.
    const std::uint32_t crc = FinishPngCrc(UpdatePngCrc(kPngCrcStart, png.data() + chunk + 4, length + 4));
    for (int i = 0; i < 4; ++i)
        png[chunk + 8 + length + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
}

} // namespace korvane::test
