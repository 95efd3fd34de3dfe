// DecodePng through libspng.

#include "image/byte_source.hpp"
#include "image/png_reader.hpp"

#include <spng.h>

#include <memory>
#include <utility>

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

} // namespace

bool DecodePng(ByteSource& bytes, const PngHeader& header, std::vector<bmp::RGBQUAD>& palette, const PngRowTarget& row)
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
    if (indexed) {
        spng_plte plte{};
        if (spng_get_plte(ctx, &plte) != 0)
            return false;
        palette.clear();
        for (std::uint32_t i = 0; i < plte.n_entries; ++i)
            palette.push_back({plte.entries[i].blue, plte.entries[i].green, plte.entries[i].red, 0});
    }

    // Palette pictures keep their packed indices; every other kind becomes
    // 8-bit red, green, blue (16-bit samples keep their high byte), without
    // the transparency that tRNS or an alpha channel gives.
    const int format = indexed ? SPNG_FMT_PNG : SPNG_FMT_RGB8;
    std::size_t imageBytes = 0;
    if (spng_decoded_image_size(ctx, format, &imageBytes) != 0 ||
        spng_decode_image(ctx, nullptr, 0, format, SPNG_DECODE_PROGRESSIVE) != 0)
        return false;
    const std::size_t rowBytes = imageBytes / header.height;

    // An interlaced picture comes in seven passes, each filling part of
    // many rows; row_num says which row a pass's line belongs to.
    int status = 0;
    do {
        spng_row_info info{};
        status = spng_get_row_info(ctx, &info);
        if (status == 0)
            status = spng_decode_row(ctx, row(info.row_num), rowBytes);
    } while (status == 0);
    // The chunks after the image data are read up to IEND: that checks the
    // last image chunk's CRC and refuses a file cut short after the pixels.
    if (status != SPNG_EOI || spng_decode_chunks(ctx) != 0 || source.cutShort)
        return false;

    if (!indexed) {
        for (std::uint32_t y = 0; y < header.height; ++y) {
            std::uint8_t* pixel = row(y);
            for (std::uint32_t x = 0; x < header.width; ++x, pixel += 3)
                std::swap(pixel[0], pixel[2]);
        }
    }
    return true;
}

} // namespace korvane
