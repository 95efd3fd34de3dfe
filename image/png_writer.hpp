#pragma once
// Decoded pictures as indexed PNG files, through the system's PNG codec:
// libspng on Linux and macOS (png_writer_spng.cpp), the Windows Imaging
// Component on Windows (png_writer_wic.cpp); into a byte sink, or to a file
// through the same code.

#include "image/byte_sink.hpp"
#include "image/indexed_picture.hpp"
#include "platform/file_error.hpp"

#include <cstdint>
#include <vector>

namespace korvane {

struct IndexedPngOptions {
    // A tRNS chunk makes entry 0 wholly transparent, every other entry opaque
    // (a reduced picture whose index 0 holds its transparent pixels).
    bool zeroTransparent = false;
};

// Writes `picture` as a PNG of colour type 3 (palette), 8 bits an index,
// whose PLTE holds exactly its colours. Returns 1; 0, writing nothing, when
// the picture breaks the contract of IndexedPicture or the codec refuses it.
int WriteIndexedPng(const IndexedPicture& picture, ByteSink& sink);
int WriteIndexedPng(const IndexedPicture& picture, ByteSink& sink, const IndexedPngOptions& options);

// The same to the file at `path`. Returns 1 when the whole file was written;
// 0 when the picture cannot be written (nothing is opened) or the system
// refused the file: the target then keeps what it held, and `error`, when
// given, learns why.
int WriteIndexedPng(const IndexedPicture& picture, const char* path, platform::FileError* error = nullptr);
int WriteIndexedPng(const IndexedPicture& picture, const char* path, platform::FileError* error,
                    const IndexedPngOptions& options);

// The codec's part: the whole PNG file of a picture that keeps the contract.
// False when the codec fails.
bool EncodeIndexedPng(const IndexedPicture& picture, bool zeroTransparent, std::vector<std::uint8_t>& png);

} // namespace korvane
