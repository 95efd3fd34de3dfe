#pragma once
// Decoded pictures as indexed PNG files, through the system's PNG codec:
// libspng on Linux and macOS (png_writer_spng.cpp), the Windows Imaging
// Component on Windows (png_writer_wic.cpp).

#include "image/indexed_picture.hpp"

#include <cstdint>
#include <vector>

namespace korvane {

// Writes `picture` as a PNG of colour type 3 (palette), 8 bits an index,
// whose PLTE holds exactly its colours. The file is made in memory and then
// written through OutputFile. Returns 1 when the whole file was written; 0
// when the picture breaks the contract of IndexedPicture, the codec refuses
// it, or the file could not be written (the target then keeps what it held);
// then `error`, when given, receives why the system refused the file.
int WriteIndexedPng(const IndexedPicture& picture, const char* path, platform::FileError* error = nullptr);

// The codec's part: the whole PNG file of a picture that keeps the contract.
// False when the codec fails.
bool EncodeIndexedPng(const IndexedPicture& picture, std::vector<std::uint8_t>& png);

} // namespace korvane
