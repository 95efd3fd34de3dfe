// EncodeIndexedPng through libspng, into a buffer of libspng's own.

#include "image/png_writer.hpp"

#include <spng.h>

#include <cstdlib>
#include <memory>

namespace korvane {

namespace {

struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
// libspng allocates the finished PNG with malloc and hands it to the caller, so it is released
// with free and not with delete.
struct BufferDeleter {
    void operator()(void* buffer) const { std::free(buffer); }
};

} // namespace

bool EncodeIndexedPng(const IndexedPicture& picture, bool zeroTransparent, std::vector<std::uint8_t>& png)
{
    const std::unique_ptr<spng_ctx, ContextDeleter> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx || spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1) != 0)
        return false;
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(picture.width);
    ihdr.height = static_cast<std::uint32_t>(picture.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_INDEXED;
    // The entry array of spng_plte is fixed at 256, so the loop below relies on the picture having
    // no more colours than that.
    spng_plte plte{};
    plte.n_entries = static_cast<std::uint32_t>(picture.colours.size());
    for (std::size_t i = 0; i < picture.colours.size(); ++i)
        plte.entries[i] = {picture.colours[i].rgbRed, picture.colours[i].rgbGreen, picture.colours[i].rgbBlue, 0xFF};
    spng_trns trns{};
    trns.n_type3_entries = 1; // entry 0 transparent; the entries after it opaque
    trns.type3_alpha[0] = 0;
    // The header comes first and the palette before tRNS, which for indexed pictures refers to
    // palette entries. SPNG_FMT_PNG takes the indices as they are, one byte a pixel, and
    // SPNG_ENCODE_FINALIZE writes the closing chunk, without which the buffer would not be a whole
    // file.
    if (spng_set_ihdr(ctx.get(), &ihdr) != 0 || spng_set_plte(ctx.get(), &plte) != 0 ||
        (zeroTransparent && spng_set_trns(ctx.get(), &trns) != 0) ||
        spng_encode_image(ctx.get(), picture.indices.data(), picture.indices.size(), SPNG_FMT_PNG,
                          SPNG_ENCODE_FINALIZE) != 0)
        return false;
    std::size_t size = 0;
    int error = 0;
    const std::unique_ptr<void, BufferDeleter> buffer(spng_get_png_buffer(ctx.get(), &size, &error));
    if (!buffer || error != 0)
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer.get());
    // Copied, because `buffer` frees libspng's memory on return.
    png.assign(bytes, bytes + size);
    return true;
}

} // namespace korvane
