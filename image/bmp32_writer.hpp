#pragma once
// The two 32-bit BMP files of a record: the picture with alpha, index 0
// transparent, and its black-and-white mask (black where the index is 0).
// Each is written into a byte sink, or to a file through the same code; the
// picture with alpha is read back from its bytes.

#include "image/byte_sink.hpp"
#include "image/dib_image.hpp"
#include "image/rgba_picture.hpp"
#include "platform/file_error.hpp"

#include <cstdint>
#include <span>

namespace korvane {

// The size of either file of `image`: 122 + 4 × width × height bytes; 0 when
// the record is not loaded or the file would pass the format's 32-bit size
// field (a larger picture has no BMP of this layout).
std::uint64_t Bmp32FileSize(const CDibImage& image);

// Write the whole file into `sink`. Return 1; 0, writing nothing, when
// Bmp32FileSize is 0.
int WriteColorAlphaBmp(const CDibImage& image, ByteSink& sink);
int WriteMaskBmp(const CDibImage& image, ByteSink& sink);

// The same to the file at `path`. Return 1 when the whole file was written;
// 0 when the record cannot be written (nothing is opened) or the system
// refused the file: the target then keeps what it held, and `error`, when
// given, learns why.
int WriteColorAlphaBmp(const CDibImage& image, const char* path, platform::FileError* error = nullptr);
int WriteMaskBmp(const CDibImage& image, const char* path, platform::FileError* error = nullptr);

// The pixels of a picture with alpha as WriteColorAlphaBmp writes it (its
// 122 bytes of headers, 32 bits in red, green, blue, alpha byte order, then
// the rows bottom first): straight RGBA, top row first. False, leaving `out`
// alone, for bytes of any other layout or too few.
bool DecodeColourAlphaBmp(std::span<const std::uint8_t> file, RgbaPicture& out);

} // namespace korvane
