#pragma once
// Palette files given to map pictures to (--palette FILE), told apart by
// their content, never by their name:
//
//   1. a picture: the PNG signature, or "BM" at the start. Its colour table
//      is the picture loader's to read, so it is reported, not parsed here;
//   2. a JASC-PAL text palette: "JASC-PAL", "0100", the count, then one
//      line "R G B" for each colour;
//   3. a GIMP text palette: "GIMP Palette", then lines "R G B name", with
//      "Name:", "Columns:", comments (#) and blank lines between;
//   4. a hexadecimal text palette (lospec's .hex): one colour a line, six
//      hexadecimal digits RRGGBB with an optional # before them, told by its
//      first line that is not blank;
//   5. a paint.net text palette (.txt): ";" comment lines and one colour a
//      line as eight hexadecimal digits AARRGGBB, told by a first line that
//      is a comment or such a colour (the alpha is not read: transparency is
//      the pictures' own);
//   6. an Adobe colour table (.act): 768 bytes of 256 RGB triples, or 772
//      with a big-endian colour count and transparent index after them;
//   7. Korvane's own palette files ("_16.PAL", "_256.PAL", ".PAL"): palette
//      words, high byte first, in whole blocks of 16 (16 to 256 words: 32 to
//      512 bytes in steps of 32; the ".PAL" of the text-plane kind holds 16
//      to 240), each with bit 0 clear, as Korvane writes them all.
//
// The checks run in that order. The signatures of 1 to 3 cannot begin a
// palette Korvane wrote, since each has bit 0 set in one of its first two
// words ("BM", "JA", "GI", and the PNG signature's "NG"), and Korvane writes
// every word with bit 0 clear; an Adobe table is longer than any palette of
// words (512 bytes at most). The text palettes 4 and 5 are told by a whole
// first line of hexadecimal digits (or a ";"), which palette words or an
// Adobe table could spell only by a freak of their colours. So a 512-byte file is 256 palette words unless it
// starts with a signature. Any other file (a short text, a file of odd size)
// is none of them and is refused. Text palettes may start with a UTF-8 byte
// order mark and end lines with CR LF.

#include "image/dib_format.hpp"
#include "platform/file_error.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvane {

enum class PaletteFormat {
    kUnknown,
    kPicture,
    kJasc,
    kGimp,
    kHex,
    kPaintNet,
    kAdobe,
    kWords,
};

enum class PaletteFileError {
    kNone,
    kEmpty,              // no bytes at all
    kPicture,            // a picture: its colour table is the loader's to read
    kNotAPalette,        // none of the formats; `value` is the file's size
    kWordBitSet,         // the size of palette words, but word `value` (from 0) has bit 0 set
    kAdobeCount,         // a 772-byte table naming `value` colours, not 1 to 256
    kJascVersion,        // line 2 is not "0100"
    kJascCount,          // line 3 is not a count of 1 to 256
    kColourLine,         // `line` is not three numbers of 0 to 255
    kJascMissingColours, // the file ends after `value` of its `count` colours
    kJascExtraLine,      // `line` is more than the `count` colours announced
    kGimpNoColours,      // a GIMP palette of no colours
    kTooManyColours,     // `line` holds a 257th colour (a GIMP, hexadecimal or paint.net palette)
    kHexLine,            // `line` is not six hexadecimal digits RRGGBB (a # before them allowed)
    kPaintNetLine,       // `line` is neither a ";" comment nor eight hexadecimal digits AARRGGBB
    kTextNoColours,      // a hexadecimal or paint.net palette of no colours
    // Only a file given by its path (ReadPaletteFileAt):
    kUnreadable,          // the system refused it: `cause` says why
    kPictureNotLoaded,    // a picture the loader refused (damaged, or more than `value` pixels)
    kPictureWithoutTable, // a picture of `value` bits a pixel, which has no colour table
};

struct PaletteFileResult {
    PaletteFileError error = PaletteFileError::kNone;
    PaletteFormat format = PaletteFormat::kUnknown;
    int line = 0;   // the text line at fault, counted from 1
    long value = 0; // the count or size the error names
    long count = 0; // a JASC palette's announced count
    // The palette's colours, entry 0 first, as the file gives them: 8-bit
    // components (palette words as the colour the target shows for them).
    std::vector<bmp::RGBQUAD> colours;
    platform::FileError cause; // with kUnreadable, and a picture that could not be read
};

// The format that `bytes` has by the rules above (kUnknown when none fits).
PaletteFormat DetectPaletteFormat(std::span<const std::uint8_t> bytes);

// Reads a palette file of any of the formats above except a picture.
PaletteFileResult ReadPaletteFile(std::span<const std::uint8_t> bytes);

// The palette file at `path`: a picture's colour table (any picture the
// loader takes under `maxPixels` that has one: 1, 4 and 8 bits, palette PNGs,
// a 16-bit BMP with a table), or ReadPaletteFile of its bytes. A file of
// more than 1 MiB that is no picture is no palette either.
PaletteFileResult ReadPaletteFileAt(const std::string& path, std::uint64_t maxPixels);

// A hexadecimal digit's value (either case), or -1 for any other character:
// the palette files' colours and the command line's --key-colour.
int HexDigitValue(char c);

} // namespace korvane
