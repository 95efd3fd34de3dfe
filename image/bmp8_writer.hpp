#pragma once
// Decoded pictures as 8-bit BMP files, which any program opens and the
// converters read again; into a byte sink, or to a file through the same
// code.

#include "image/byte_sink.hpp"
#include "image/indexed_picture.hpp"
#include "platform/file_error.hpp"

namespace korvane {

// The file and info headers of the BMP below; false when `picture` is not
// IsWritable or its file would pass the format's 32-bit size field.
bool IndexedBmpHeaders(const IndexedPicture& picture, bmp::BITMAPFILEHEADER& file, bmp::BITMAPINFOHEADER& info);

// Writes `picture` as an uncompressed 8-bit BMP: 40-byte info header, a colour
// table of exactly its colours (biClrUsed), rows bottom row first, each padded
// to 4 bytes. Returns 1; 0, writing nothing, when the picture is not
// IsWritable or its file would pass the format's 32-bit size field.
int WriteIndexedBmp(const IndexedPicture& picture, ByteSink& sink);

// The same to the file at `path`. Returns 1 when the whole file was written;
// 0 when the picture cannot be written (nothing is opened) or the system
// refused the file: the target then keeps what it held, and `error`, when
// given, learns why.
int WriteIndexedBmp(const IndexedPicture& picture, const char* path, platform::FileError* error = nullptr);

} // namespace korvane
