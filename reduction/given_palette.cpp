/*
 * Turns a palette file into a list of colours, or into an error that names the line or value at
 * fault. The format is settled first, from the bytes alone, and the reader for that format then
 * fills one shared result, adding colours as it goes and returning at the first fault. Readers do
 * not check the signature or size again, so they must run only after detection has matched. Text
 * is split with its blank lines kept, which makes a line's index plus one its number in the file.
 * Given a path, the code reads at most 1 MiB to decide; a picture then goes to the image loader,
 * which opens the path itself, and other content takes the same route as plain bytes.
 */
#include "reduction/given_palette.hpp"

#include "format/palette_word.hpp"
#include "image/dib_image.hpp"
#include "platform/input_file.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <string_view>

namespace korvane {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kJascSignature = "JASC-PAL";
constexpr std::string_view kGimpSignature = "GIMP Palette";
constexpr std::size_t kAdobeSize = 768;          // 256 RGB triples
constexpr std::size_t kAdobeSizeWithCount = 772; // then a count and a transparent index
constexpr int kMaxColours = 256;
// Korvane writes palettes of 16 and 256 words, and text-plane palettes of 16
// to 240 words in steps of 16: whole blocks of 16 words.
constexpr std::size_t kWordBlockBytes = 32;
// 256 words of two bytes, the most entries a palette has.
constexpr std::size_t kMaxWordBytes = 512;

// Sizes of 32, 64, 96 and so on up to 512 pass, so a size that passes is even and the bytes split
// into whole words.
bool HasWordsSize(std::size_t size)
{
    return size >= kWordBlockBytes && size <= kMaxWordBytes && size % kWordBlockBytes == 0;
}

// The first word with bit 0 set, which no word Korvane writes has; -1 when none.
long FirstWordWithBitZeroSet(std::span<const std::uint8_t> bytes)
{
    // Words are stored high byte first, so bit 0 of a word lies in the byte at an odd index: a set
    // bit in byte 5 is reported as word 2.
    for (std::size_t i = 1; i < bytes.size(); i += 2)
        if ((bytes[i] & 1) != 0)
            return static_cast<long>(i / 2);
    return -1;
}

// The view points into `bytes`, and so do the lines cut from it, so the bytes must outlive them
// all. Bytes without a byte order mark are returned whole.
std::string_view TextOf(std::span<const std::uint8_t> bytes)
{
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with(kUtf8Bom))
        text.remove_prefix(kUtf8Bom.size());
    return text;
}

// `s` without the blanks (and a line's CR) around it.
std::string_view Trim(std::string_view s)
{
    // The blanks are listed here rather than asked of the C library, so the result does not depend
    // on the locale.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The lines of a text, each trimmed; a last line without an end counts.
std::vector<std::string_view> LinesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // When no newline is left, `end` is npos and substr takes the rest of the text. A final
        // newline adds no empty line: "a\nb\n" gives two lines, while "a\n\nb" gives three.
        const std::size_t end = text.find('\n');
        lines.push_back(Trim(text.substr(0, end)));
        // Stopping here matters: npos + 1 wraps to 0, so nothing would be removed and the loop
        // would never end.
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// A whole decimal number of at most `max`; none for anything else.
std::optional<long> Number(std::string_view s, long max)
{
    // Four digits at most keep the value at 9999 or below, so the sum cannot overflow. Leading
    // zeros count towards the four: "0255" is read, "00255" is not.
    if (s.empty() || s.size() > 4)
        return std::nullopt;
    long value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > max)
        return std::nullopt;
    return value;
}

// "R G B" and, when `nameMayFollow`, anything after the third number (a
// GIMP palette names its colours).
std::optional<bmp::RGBQUAD> ColourLine(std::string_view line, bool nameMayFollow)
{
    std::array<long, 3> values{};
    for (long& value : values) {
        line = Trim(line);
        // The number ends at the next space or tab, or at the end of the line when find_first_of
        // gives npos. A line with only two numbers leaves an empty piece for the third, which
        // Number refuses.
        const std::size_t end = std::min(line.find_first_of(" \t"), line.size());
        const std::optional<long> number = Number(line.substr(0, end), 255);
        if (!number)
            return std::nullopt;
        value = *number;
        line.remove_prefix(end);
    }
    // What is left after the third number is a name or an error: "12 34 56 Sky" passes for a GIMP
    // palette and fails for a JASC one.
    if (!nameMayFollow && !Trim(line).empty())
        return std::nullopt;
    bmp::RGBQUAD colour;
    colour.rgbRed = static_cast<std::uint8_t>(values[0]);
    colour.rgbGreen = static_cast<std::uint8_t>(values[1]);
    colour.rgbBlue = static_cast<std::uint8_t>(values[2]);
    return colour;
}

void ReadJasc(std::string_view text, PaletteFileResult& result)
{
    const std::vector<std::string_view> lines = LinesOf(text);
    if (lines.size() < 2 || lines[1] != "0100") {
        result.error = PaletteFileError::kJascVersion;
        result.line = 2;
        return;
    }
    const std::optional<long> count = lines.size() < 3 ? std::nullopt : Number(lines[2], kMaxColours);
    if (!count || *count < 1) {
        result.error = PaletteFileError::kJascCount;
        result.line = 3;
        return;
    }
    // Stored before the colours are read, so that a file ending early can be reported with both
    // the announced count and the number found.
    result.count = *count;
    std::size_t at = 3;
    // Stops at the announced count or at the end of the text, whichever comes first. A blank line
    // among the colours is a fault, since ColourLine finds no number in it.
    for (; at < lines.size() && static_cast<long>(result.colours.size()) < *count; ++at) {
        const std::optional<bmp::RGBQUAD> colour = ColourLine(lines[at], false);
        if (!colour) {
            result.error = PaletteFileError::kColourLine;
            result.line = static_cast<int>(at + 1);
            return;
        }
        result.colours.push_back(*colour);
    }
    if (static_cast<long>(result.colours.size()) < *count) {
        result.error = PaletteFileError::kJascMissingColours;
        result.value = static_cast<long>(result.colours.size());
        return;
    }
    for (; at < lines.size(); ++at)
        if (!lines[at].empty()) {
            result.error = PaletteFileError::kJascExtraLine;
            result.line = static_cast<int>(at + 1);
            return;
        }
}

void ReadGimp(std::string_view text, PaletteFileResult& result)
{
    const std::vector<std::string_view> lines = LinesOf(text);
    for (std::size_t at = 1; at < lines.size(); ++at) {
        const std::string_view line = lines[at];
        if (line.empty() || line.front() == '#')
            continue;
        // Header lines count only before the first colour. A later "Name:" line goes on to
        // ColourLine and is refused as a bad colour line.
        if (result.colours.empty() && (line.starts_with("Name:") || line.starts_with("Columns:")))
            continue;
        const std::optional<bmp::RGBQUAD> colour = ColourLine(line, true);
        if (!colour) {
            result.error = PaletteFileError::kColourLine;
            result.line = static_cast<int>(at + 1);
            return;
        }
        // Tested before adding, so 256 colours are accepted and the next one is refused. The line
        // is parsed first, so a malformed line after the 256th colour is reported as malformed,
        // not as one too many.
        if (result.colours.size() == kMaxColours) {
            result.error = PaletteFileError::kTooManyColours;
            result.line = static_cast<int>(at + 1);
            return;
        }
        result.colours.push_back(*colour);
    }
    if (result.colours.empty())
        result.error = PaletteFileError::kGimpNoColours;
}

// `digits` hexadecimal digits and nothing else: their value.
std::optional<std::uint32_t> HexNumber(std::string_view s, std::size_t digits)
{
    // The exact length separates RRGGBB from AARRGGBB, and with at most eight digits asked for,
    // the value fits 32 bits.
    if (s.size() != digits)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : s) {
        const int v = HexDigitValue(c);
        if (v < 0)
            return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(v);
    }
    return value;
}

std::string_view WithoutHash(std::string_view line)
{
    if (line.starts_with('#'))
        line.remove_prefix(1);
    return line;
}

// The first line of `text` that is not blank.
std::string_view FirstLine(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // A last line is returned even when blank, because without a newline there is nothing more
        // to remove and the loop could not advance.
        if (const std::string_view line = Trim(text.substr(0, end)); !line.empty() || end == std::string_view::npos)
            return line;
        text.remove_prefix(end + 1);
    }
    return {};
}

// Detection uses the same test that ReadHexLines applies to each line, so a file told as
// hexadecimal has at least one readable colour.
bool IsHexLine(std::string_view line)
{
    return HexNumber(WithoutHash(line), 6).has_value();
}

// No # is stripped here, so "#FF8000" is never taken for a line of this format.
bool IsPaintNetLine(std::string_view line)
{
    return line.starts_with(';') || HexNumber(line, 8).has_value();
}

// A text palette of one colour a line as a hexadecimal number (RRGGBB, or
// AARRGGBB whose alpha is not read), blank lines and, for paint.net's,
// ";" comments between.
void ReadHexLines(std::string_view text, bool paintNet, PaletteFileResult& result)
{
    const std::vector<std::string_view> lines = LinesOf(text);
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const std::string_view line = lines[at];
        if (line.empty() || (paintNet && line.starts_with(';')))
            continue;
        const std::optional<std::uint32_t> value = paintNet ? HexNumber(line, 8) : HexNumber(WithoutHash(line), 6);
        if (!value) {
            result.error = paintNet ? PaletteFileError::kPaintNetLine : PaletteFileError::kHexLine;
            result.line = static_cast<int>(at + 1);
            return;
        }
        if (result.colours.size() == kMaxColours) {
            result.error = PaletteFileError::kTooManyColours;
            result.line = static_cast<int>(at + 1);
            return;
        }
        bmp::RGBQUAD colour;
        // The casts keep the low 8 bits, which also drops any alpha: 80FF4020 shifted right by 16
        // is 80FF, and the red kept is FF.
        colour.rgbRed = static_cast<std::uint8_t>(*value >> 16);
        colour.rgbGreen = static_cast<std::uint8_t>(*value >> 8);
        colour.rgbBlue = static_cast<std::uint8_t>(*value);
        result.colours.push_back(colour);
    }
    // Reached by a paint.net palette that holds only comments and blank lines.
    if (result.colours.empty())
        result.error = PaletteFileError::kTextNoColours;
}

// Needs exactly 768 or 772 bytes, as detection ensures. The shorter form has no count and gives
// all 256 entries; the longer gives only its first `count` triples, so a count stored as 00 10
// yields 16 colours. The last index read is at most 3 × 255 + 2 = 767, inside the table.
void ReadAdobe(std::span<const std::uint8_t> bytes, PaletteFileResult& result)
{
    long count = kMaxColours;
    if (bytes.size() == kAdobeSizeWithCount) {
        // The transparent index after the count names no colour of ours:
        // transparency is the pictures' own.
        count = (bytes[kAdobeSize] << 8) | bytes[kAdobeSize + 1];
        if (count < 1 || count > kMaxColours) {
            result.error = PaletteFileError::kAdobeCount;
            result.value = count;
            return;
        }
    }
    for (long i = 0; i < count; ++i) {
        bmp::RGBQUAD colour;
        colour.rgbRed = bytes[static_cast<std::size_t>(3 * i)];
        colour.rgbGreen = bytes[static_cast<std::size_t>(3 * i + 1)];
        colour.rgbBlue = bytes[static_cast<std::size_t>(3 * i + 2)];
        result.colours.push_back(colour);
    }
}

// Each pair of bytes becomes one entry: 12 34 is the word 1234, stored as the 8-bit colour
// PaletteColour gives for it. A 32-byte file yields 16 entries.
void ReadWords(std::span<const std::uint8_t> bytes, PaletteFileResult& result)
{
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        result.colours.push_back(PaletteColour(static_cast<std::uint16_t>((bytes[i] << 8) | bytes[i + 1])));
}

} // namespace

PaletteFormat DetectPaletteFormat(std::span<const std::uint8_t> bytes)
{
    // The sizes are tested before any byte is compared, so short and empty input is never read
    // past its end.
    if ((bytes.size() >= kPngSignature.size() &&
         std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) ||
        (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'))
        return PaletteFormat::kPicture;
    const std::string_view text = TextOf(bytes);
    // The whole first line must be the signature, apart from blanks around it. One that merely
    // begins with it, such as "JASC-PAL2", falls through to the later checks.
    if (text.starts_with(kJascSignature) && Trim(text.substr(0, text.find('\n'))) == kJascSignature)
        return PaletteFormat::kJasc;
    if (text.starts_with(kGimpSignature) && Trim(text.substr(0, text.find('\n'))) == kGimpSignature)
        return PaletteFormat::kGimp;
    // Empty when the text has nothing but blanks; both tests below then fail and the checks by
    // size decide.
    const std::string_view first = FirstLine(text);
    if (IsHexLine(first))
        return PaletteFormat::kHex;
    if (IsPaintNetLine(first))
        return PaletteFormat::kPaintNet;
    if (bytes.size() == kAdobeSize || bytes.size() == kAdobeSizeWithCount)
        return PaletteFormat::kAdobe;
    // The size is tested first, so the search for a set bit sees only whole words.
    if (HasWordsSize(bytes.size()) && FirstWordWithBitZeroSet(bytes) < 0)
        return PaletteFormat::kWords;
    return PaletteFormat::kUnknown;
}

PaletteFileResult ReadPaletteFile(std::span<const std::uint8_t> bytes)
{
    PaletteFileResult result;
    if (bytes.empty()) {
        result.error = PaletteFileError::kEmpty;
        return result;
    }
    result.format = DetectPaletteFormat(bytes);
    switch (result.format) {
    case PaletteFormat::kUnknown:
        // Words but for one bit say which word; anything else, every format.
        if (HasWordsSize(bytes.size())) {
            result.error = PaletteFileError::kWordBitSet;
            // Never -1 here: a file of this size with bit 0 clear in every word would have been
            // detected as kWords.
            result.value = FirstWordWithBitZeroSet(bytes);
        } else {
            result.error = PaletteFileError::kNotAPalette;
            result.value = static_cast<long>(bytes.size());
        }
        break;
    case PaletteFormat::kPicture:
        result.error = PaletteFileError::kPicture;
        break;
    case PaletteFormat::kJasc:
        ReadJasc(TextOf(bytes), result);
        break;
    case PaletteFormat::kGimp:
        ReadGimp(TextOf(bytes), result);
        break;
    case PaletteFormat::kHex:
    case PaletteFormat::kPaintNet:
        ReadHexLines(TextOf(bytes), result.format == PaletteFormat::kPaintNet, result);
        break;
    case PaletteFormat::kAdobe:
        ReadAdobe(bytes, result);
        break;
    case PaletteFormat::kWords:
        ReadWords(bytes, result);
        break;
    }
    // Readers add colours before they meet a fault, so a failed read is emptied here and no caller
    // gets part of a palette. The format, line, value and count stay for the message.
    if (result.error != PaletteFileError::kNone)
        result.colours.clear();
    return result;
}

PaletteFileResult ReadPaletteFileAt(const std::string& path, std::uint64_t maxPixels)
{
    // Text palettes of 256 named colours take a few kilobytes.
    constexpr std::uint64_t kMaxPaletteFileBytes = std::uint64_t{1} << 20;
    PaletteFileResult result;
    std::vector<std::uint8_t> bytes;
    {
        // The inner block ends the file object's life before the loader opens the same path.
        platform::InputFile file;
        if (!file.Open(path.c_str())) {
            result.error = PaletteFileError::kUnreadable;
            result.cause = file.Error();
            return result;
        }
        // The cap bounds the memory a huge file can take, while the bytes kept still suffice to
        // recognise a picture by its first few.
        bytes.resize(static_cast<std::size_t>(std::min(file.Size(), kMaxPaletteFileBytes)));
        const std::int64_t read = file.Read(bytes.data(), bytes.size());
        if (read < 0) {
            result.error = PaletteFileError::kUnreadable;
            result.cause = file.Error();
            return result;
        }
        // Cut to what was really read, so that the zeros resize put in the buffer are not parsed
        // as palette data.
        bytes.resize(static_cast<std::size_t>(read));
        if (file.Size() > kMaxPaletteFileBytes && DetectPaletteFormat(bytes) != PaletteFormat::kPicture) {
            result.error = PaletteFileError::kNotAPalette;
            // The size of the whole file, not of the part read, held to LONG_MAX because a long
            // has only 32 bits on some platforms.
            result.value = static_cast<long>(std::min<std::uint64_t>(file.Size(), LONG_MAX));
            return result;
        }
    }
    // Since pictures are turned aside here, ReadPaletteFile cannot answer kPicture on this route.
    // An empty file does go through it and comes back as kEmpty.
    if (DetectPaletteFormat(bytes) != PaletteFormat::kPicture)
        return ReadPaletteFile(bytes);

    // A picture: the loader reads it, as it reads any picture given.
    result.format = PaletteFormat::kPicture;
    CDibImage picture;
    if (!picture.Load(path.c_str(), maxPixels)) {
        result.error = PaletteFileError::kPictureNotLoaded;
        result.cause = picture.LoadError();
        // The pixel limit is given only when the picture was refused for its size; 0 means another
        // cause.
        result.value = picture.Oversize() ? static_cast<long>(std::min<std::uint64_t>(maxPixels, LONG_MAX)) : 0;
        return result;
    }
    if (picture.ColorCount() == 0) {
        result.error = PaletteFileError::kPictureWithoutTable;
        result.value = picture.GetBitCount();
        return result;
    }
    for (int i = 0; i < picture.ColorCount(); ++i) {
        bmp::RGBQUAD entry;
        picture.GetColorTableEntry(i, entry);
        // Only the three components count as the colour, so the entry's fourth byte is cleared
        // whatever the picture held there.
        entry.rgbReserved = 0;
        result.colours.push_back(entry);
    }
    return result;
}

// Each range is offset from its first character, so 'c' and 'C' both give 2 + 10 = 12. Callers
// must test for a negative result before using it as a digit, as HexNumber does.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace korvane
