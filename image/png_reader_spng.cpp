// DecodePng through libspng.

#include "image/byte_source.hpp"
#include "image/png_reader.hpp"

#include <spng.h>

#include <memory>
#include <utility>
#include <vector>

namespace korvane {

namespace {

// Ancillary chunks (text, colour profiles, Exif) are kept in memory while
// decoding; a file may not make that cost more than this.
constexpr std::size_t kMaxChunkBytes = std::size_t{16} << 20;
constexpr std::size_t kMaxChunkCacheBytes = std::size_t{64} << 20;

struct ContextFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

// The source as libspng reads it, through its read callback whether the
// bytes are in a file or in memory. A read that the source cannot fill is
// remembered: libspng lets one pass in the last bytes (the CRC of IEND), and
// a file cut short anywhere is refused.
struct Source {
    ByteSource& bytes;
    bool cutShort = false;
};

int ReadFromSource(spng_ctx*, void* user, void* dest, std::size_t length)
{
    auto* source = static_cast<Source*>(user);
    const std::int64_t got = source->bytes.Read(dest, length);
    if (got < 0)
        return SPNG_IO_ERROR;
    if (static_cast<std::size_t>(got) == length)
        return 0;
    source->cutShort = true;
    return SPNG_IO_EOF;
}

// Where each pass of Adam7 puts its pixels in a row: the first column and
// the step between columns.
constexpr std::uint32_t kPassStart[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr std::uint32_t kPassStep[7] = {8, 8, 4, 4, 2, 2, 1};

// Decodes a picture with alpha as 8-bit red, green, blue and alpha, a row (or
// an interlaced pass's part of one) at a time into `rgba`, and moves each
// pixel the row holds into the record's row and the alpha row.
int DecodeWithAlpha(spng_ctx* ctx, const PngHeader& header, bool interlaced, const PngRowTarget& row,
                    const PngRowTarget& alphaRow)
{
    std::vector<std::uint8_t> rgba(4 * static_cast<std::size_t>(header.width));
    int status = 0;
    do {
        spng_row_info info{};
        status = spng_get_row_info(ctx, &info);
        if (status != 0)
            break;
        status = spng_decode_row(ctx, rgba.data(), rgba.size());
        if (status != 0 && status != SPNG_EOI)
            break;
        std::uint8_t* bgr = row(info.row_num);
        std::uint8_t* alpha = alphaRow(info.row_num);
        if (bgr == nullptr || alpha == nullptr)
            return SPNG_EMEM;
        const auto pass = static_cast<std::size_t>(interlaced ? info.pass : 6);
        for (std::uint32_t x = kPassStart[pass]; x < header.width; x += kPassStep[pass]) {
            const std::uint8_t* p = rgba.data() + 4 * std::size_t{x};
            std::uint8_t* out = bgr + 3 * std::size_t{x};
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
            alpha[x] = p[3];
        }
    } while (status == 0);
    return status;
}

} // namespace

bool DecodePng(ByteSource& bytes, const PngHeader& header, PngPalette& palette, const PngRowTarget& row,
               const PngRowTarget& alphaRow)
{
    Source source{bytes};
    const Context context(spng_ctx_new(0));
    spng_ctx* ctx = context.get();
    // A wrong CRC refuses the file in any chunk, not only in the critical ones.
    if (ctx == nullptr || spng_set_crc_action(ctx, SPNG_CRC_ERROR, SPNG_CRC_ERROR) != 0 ||
        spng_set_chunk_limits(ctx, kMaxChunkBytes, kMaxChunkCacheBytes) != 0 ||
        spng_set_png_stream(ctx, ReadFromSource, &source) != 0)
        return false;

    spng_ihdr ihdr{};
    if (spng_get_ihdr(ctx, &ihdr) != 0 || ihdr.width != header.width || ihdr.height != header.height ||
        ihdr.bit_depth != header.bitDepth || ihdr.color_type != header.colourType)
        return false;

    const bool indexed = header.IsPalette();
    spng_trns trns{};
    const bool transparency = spng_get_trns(ctx, &trns) == 0;
    if (indexed) {
        spng_plte plte{};
        if (spng_get_plte(ctx, &plte) != 0)
            return false;
        palette = PngPalette{};
        for (std::uint32_t i = 0; i < plte.n_entries; ++i)
            palette.colours.push_back({plte.entries[i].blue, plte.entries[i].green, plte.entries[i].red, 0});
        if (transparency) {
            palette.alpha.assign(plte.n_entries, 0xFF);
            for (std::uint32_t i = 0; i < trns.n_type3_entries && i < plte.n_entries; ++i)
                palette.alpha[i] = trns.type3_alpha[i];
        }
    }

    // Palette pictures keep their packed indices; every other kind becomes
    // 8-bit red, green, blue (16-bit samples keep their high byte), and one
    // with alpha gives that apart: libspng compares tRNS's colour with the
    // samples before it narrows them.
    const bool withAlpha = !indexed && (header.colourType == 4 || header.colourType == 6 || transparency);
    const int format = indexed ? SPNG_FMT_PNG : withAlpha ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8;
    std::size_t imageBytes = 0;
    if (spng_decoded_image_size(ctx, format, &imageBytes) != 0 ||
        spng_decode_image(ctx, nullptr, 0, format, SPNG_DECODE_PROGRESSIVE | (withAlpha ? SPNG_DECODE_TRNS : 0)) != 0)
        return false;
    const std::size_t rowBytes = imageBytes / header.height;

    // An interlaced picture comes in seven passes, each filling part of
    // many rows; row_num says which row a pass's line belongs to.
    int status = 0;
    if (withAlpha) {
        status = DecodeWithAlpha(ctx, header, ihdr.interlace_method != 0, row, alphaRow);
    } else {
        do {
            spng_row_info info{};
            status = spng_get_row_info(ctx, &info);
            std::uint8_t* target = status == 0 ? row(info.row_num) : nullptr;
            if (status == 0)
                status = target != nullptr ? spng_decode_row(ctx, target, rowBytes) : SPNG_EMEM;
        } while (status == 0);
    }
    // The chunks after the image data are read up to IEND: that checks the
    // last image chunk's CRC and refuses a file cut short after the pixels.
    if (status != SPNG_EOI || spng_decode_chunks(ctx) != 0 || source.cutShort)
        return false;

    if (!indexed && !withAlpha) {
        for (std::uint32_t y = 0; y < header.height; ++y) {
            std::uint8_t* pixel = row(y);
            for (std::uint32_t x = 0; x < header.width; ++x, pixel += 3)
                std::swap(pixel[0], pixel[2]);
        }
    }
    return true;
}

} // namespace korvane
