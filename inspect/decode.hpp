#pragma once
// Reading back the picture files the converters write, so that a user can see
// what one holds: the format from the file's name, the palette indices from its
// bytes and a width given from outside (no file stores one), the palette from
// the file's own head or from a palette file, and each palette word as the
// colour the target machine shows for it.

#include "format/kinds.hpp"
#include "image/indexed_picture.hpp"
#include "platform/file_error.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The layouts of the picture files the kinds write, which decoding reads.
enum class PictureFormat {
    kGrp,   // 2-byte pixel words (0x00, index); palette in a file beside it
    kRl16,  // 16 palette words, then the stream of two pixels a byte
    kRl256, // 256 palette words, then the stream of one pixel a byte
    kTrl,   // the stream of four bit planes; palette in a file beside it
};

// The format that the end of `path` names: ".GRP", "_16.RL", "_256.RL" or
// ".TRL", in any mix of case. None for any other name.
std::optional<PictureFormat> PictureFormatOf(std::string_view path);
// The format of the picture file `kind` writes first; none for --trans-bmp,
// whose picture is a 32-bit BMP (DecodeColourAlphaBmp reads it).
std::optional<PictureFormat> PictureFormatOf(Kind kind);

enum class DecodeError {
    kNone,
    kUnreadable,          // the file cannot be opened or read
    kTooLarge,            // the picture's 8-bit BMP rows would pass kMaxPixelBlockBytes
    kNoPixels,            // the file holds no pixel data at all
    kShorterThanPalette,  // an RL file that ends inside its palette words
    kHalfPixelWord,       // a ".GRP" of an odd number of bytes
    kBrokenPair,          // a run-length stream that ends in half a pair
    kPartialRow,          // the pixel data does not make whole rows of the width
    kWidthNotMultipleOf8, // a ".TRL" row gives whole bytes to each plane
    kNoPalette,           // no palette file given and none found beside the picture
    kPaletteHalfWord,     // a palette file of an odd number of bytes
    kPaletteEmpty,        // a palette file of no words
    kPaletteTooLong,      // more than 256 words: a byte cannot index them
};

// How a picture file's pixel data measures against a width, found without
// expanding anything.
struct PixelLayout {
    DecodeError error = DecodeError::kNone;
    int height = 0;              // whole rows of the width
    std::uint64_t dataBytes = 0; // the pixel data: the file's bytes, or what its stream stands for
    std::uint64_t rowBytes = 0;  // of that data, one row's share
};

// `width` is at least 1. The height is the data's rows: ".GRP" 2 × width
// bytes a row; "_256.RL" width bytes; "_16.RL" (width + 1) / 2; ".TRL" width
// / 8 bytes in each of the four planes.
PixelLayout MeasurePixels(PictureFormat format, const std::uint8_t* file, std::size_t size, int width);

struct DecodedPicture {
    IndexedPicture picture;                  // colours filled by MakeColours
    std::vector<std::uint16_t> paletteWords; // as the file holds them, entry 0 first
};

// The palette indices of a picture file's bytes, and for the RL kinds the
// palette words at its head:
//   ".GRP"     the second byte of each pixel word
//   "_256.RL"  one index a byte
//   "_16.RL"   the high nibble, then the low one; an odd width's last low
//              nibble in each row is padding and dropped
//   ".TRL"     bit k of an index in plane k, the leftmost pixel in bit 7
// Fills `out.picture`'s size and indices; leaves its colours alone.
DecodeError DecodePixels(PictureFormat format, const std::uint8_t* file, std::size_t size, int width,
                         DecodedPicture& out);

// A palette file: 1 to 256 words, each high byte first.
DecodeError ParsePaletteFile(const std::uint8_t* file, std::size_t size, std::vector<std::uint16_t>& words);

// Sets the picture's colours: one for each palette word, then black entries
// up to the highest index its pixels use, which a palette shorter than the
// picture needs (a ".GRP" with a "_16.PAL" keeps indices above 15).
void MakeColours(DecodedPicture& decoded);

// The palette files looked for beside a ".GRP" ("NAME_256.PAL", then
// "NAME_16.PAL") or a ".TRL" ("NAME.PAL"); none for the RL kinds.
std::vector<std::string> PalettePathsBeside(PictureFormat format, const std::string& path);

struct DecodeResult {
    DecodeError error = DecodeError::kNone;
    bool paletteAtFault = false;            // the error is the palette file's, not the picture's
    std::string palettePath;                // the palette file read (or at fault); empty for RL kinds and bytes
    std::vector<std::string> palettesTried; // with kNoPalette: the names looked for
    PixelLayout layout;                     // the picture's measure, also with kPartialRow
    platform::FileError cause;              // with kUnreadable: the file the system refused, and why
};

// A picture file's bytes decoded with `width`, as DecodeFile decodes the
// file's: the RL kinds take their own palette; the others take `palette`,
// a palette file's bytes (none: kNoPalette). The picture's faults are found
// before the palette's. Makes the colours.
DecodeResult DecodeBytes(PictureFormat format, std::span<const std::uint8_t> file, int width,
                         std::optional<std::span<const std::uint8_t>> palette, DecodedPicture& out);

// Reads the picture file at `path`, of the format its name gives, and decodes
// it as DecodeBytes does, with the palette file at `palettePath` when that
// is not empty, else the first file of PalettePathsBeside that opens.
DecodeResult DecodeFile(PictureFormat format, const std::string& path, int width, const std::string& palettePath,
                        DecodedPicture& out);

} // namespace korvane
