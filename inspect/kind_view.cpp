#include "inspect/kind_view.hpp"

#include "convert/converters.hpp"
#include "image/bmp32_writer.hpp"
#include "image/dib_image.hpp"
#include "inspect/decode.hpp"

#include <array>
#include <cstring>
#include <span>

namespace korvane {

namespace {

// Each index's colour, opaque. Decoding gave a colour to every index used.
RgbaPicture ToRgba(const IndexedPicture& picture)
{
    std::array<std::array<std::uint8_t, 4>, 256> table{};
    for (std::size_t i = 0; i < picture.colours.size() && i < table.size(); ++i) {
        const bmp::RGBQUAD& colour = picture.colours[i];
        table[i] = {colour.rgbRed, colour.rgbGreen, colour.rgbBlue, 0xFF};
    }
    RgbaPicture rgba{picture.width, picture.height, {}};
    rgba.pixels.resize(4 * picture.indices.size());
    std::uint8_t* out = rgba.pixels.data();
    for (const std::uint8_t index : picture.indices) {
        std::memcpy(out, table[index].data(), 4);
        out += 4;
    }
    return rgba;
}

} // namespace

KindView ViewKind(Kind kind, const CDibImage& image)
{
    MemoryConversion made = ConvertInMemory(kind, image);
    KindView view{.failure = std::move(made.failure), .warnings = std::move(made.warnings), .shown = {}};
    if (view.failure || made.files.empty())
        return view;

    // The files in the order the kind writes them: the picture first, then
    // its palette file where it has one (the transparent pair's mask shows
    // nothing the colour file does not).
    const std::vector<std::uint8_t>& picture = made.files.front().bytes;
    const std::optional<PictureFormat> format = PictureFormatOf(kind);
    if (!format) {
        DecodeColourAlphaBmp(picture, view.shown);
        return view;
    }
    std::optional<std::span<const std::uint8_t>> palette;
    if (made.files.size() > 1)
        palette = std::span<const std::uint8_t>(made.files[1].bytes);
    DecodedPicture decoded;
    if (DecodeBytes(*format, picture, image.GetWidth(), palette, decoded).error == DecodeError::kNone)
        view.shown = ToRgba(decoded.picture);
    return view;
}

} // namespace korvane
