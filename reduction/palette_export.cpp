/*
 * Turns a colour table into the bytes of a palette file, in one of five formats. ParseExportFormat
 * picks the format from a word, ExportSuffix gives the matching file suffix, and ExportPalette
 * builds the whole file in memory. The text formats are put together from Line and Append, with
 * OneLine cleaning the name where one is written; the Adobe table is filled in as raw bytes.
 * Nothing is kept between calls.
 */
#include "reduction/palette_export.hpp"

#include <array>
#include <cstdio>

namespace korvane {
namespace {

constexpr std::size_t kAdobeEntries = 256;
// An Adobe table's transparent index when no entry is transparent.
constexpr std::uint16_t kAdobeNoTransparent = 0xFFFF;

void Append(std::vector<std::uint8_t>& out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
}

// `format` filled with the entry's red, green and blue, in that order.
std::string Line(const char* format, const bmp::RGBQUAD& c)
{
    std::array<char, 64> line{};
    // The longest format here, GIMP's, makes 18 characters, so the 64 hold any line with room to
    // spare. A longer format must still fit, because n is the full length wanted, not the length
    // stored.
    const int n = std::snprintf(line.data(), line.size(), format, c.rgbRed, c.rgbGreen, c.rgbBlue);
    return std::string(line.data(), static_cast<std::size_t>(n));
}

std::string OneLine(std::string_view name)
{
    // A line break in the name would start a new line of the palette file, so "a\nb" becomes "a
    // b". The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would be
    // negative and turn into spaces too.
    std::string line(name);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return line;
}

} // namespace

// The match is exact and case counts, so "GPL" gives no format. The words are not the suffixes:
// "jasc" is written to ".jasc.pal".
std::optional<ExportFormat> ParseExportFormat(std::string_view word)
{
    if (word == "gpl")
        return ExportFormat::kGimp;
    if (word == "jasc")
        return ExportFormat::kJasc;
    if (word == "act")
        return ExportFormat::kAdobe;
    if (word == "hex")
        return ExportFormat::kHex;
    if (word == "txt")
        return ExportFormat::kPaintNet;
    return std::nullopt;
}

std::string_view ExportSuffix(ExportFormat format)
{
    switch (format) {
    case ExportFormat::kGimp:
        return ".gpl";
    case ExportFormat::kJasc:
        return ".jasc.pal";
    case ExportFormat::kAdobe:
        return ".act";
    case ExportFormat::kHex:
        return ".hex";
    case ExportFormat::kPaintNet:
        return ".txt";
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

std::vector<std::uint8_t> ExportPalette(ExportFormat format, std::span<const bmp::RGBQUAD> colours,
                                        std::string_view name, bool zeroTransparent)
{
    std::vector<std::uint8_t> out;
    switch (format) {
    case ExportFormat::kGimp:
        // GIMP's own layout; 16 columns show a palette of 16 or 256 in rows.
        Append(out, "GIMP Palette\nName: " + OneLine(name) + "\nColumns: 16\n#\n");
        // Entry 3 of colour (0, 128, 255) gives "  0 128 255", a tab and "Index 3".
        for (std::size_t i = 0; i < colours.size(); ++i)
            Append(out, Line("%3d %3d %3d\tIndex ", colours[i]) + std::to_string(i) + "\n");
        break;
    case ExportFormat::kJasc:
        Append(out, "JASC-PAL\r\n0100\r\n" + std::to_string(colours.size()) + "\r\n");
        for (const bmp::RGBQUAD& c : colours)
            Append(out, Line("%d %d %d\r\n", c));
        break;
    case ExportFormat::kAdobe: {
        // The table is always 768 bytes: entries past the palette's end stay black, and colours
        // past the 256th are left out.
        out.assign(3 * kAdobeEntries, 0);
        for (std::size_t i = 0; i < colours.size() && i < kAdobeEntries; ++i) {
            out[3 * i] = colours[i].rgbRed;
            out[3 * i + 1] = colours[i].rgbGreen;
            out[3 * i + 2] = colours[i].rgbBlue;
        }
        // A full table needs no count; a shorter one says how many entries
        // are real, and which holds the transparent pixels, big-endian.
        if (colours.size() < kAdobeEntries) {
            // Sixteen colours add 00 10, then 00 00 if entry 0 is transparent or FF FF if not, for
            // 772 bytes in all.
            const auto count = static_cast<std::uint16_t>(colours.size());
            const std::uint16_t transparent = zeroTransparent ? 0 : kAdobeNoTransparent;
            out.insert(out.end(),
                       {static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count),
                        static_cast<std::uint8_t>(transparent >> 8), static_cast<std::uint8_t>(transparent)});
        }
        break;
    }
    case ExportFormat::kHex:
        for (const bmp::RGBQUAD& c : colours)
            Append(out, Line("%02x%02x%02x\n", c));
        break;
    case ExportFormat::kPaintNet:
        Append(out, "; paint.net Palette File\n; " + OneLine(name) + ": " + std::to_string(colours.size()) +
                        " colours as the target shows them\n");
        // The leading FF is a fixed opaque alpha, so (255, 128, 0) becomes FFFF8000; a transparent
        // entry 0 is not marked in this format.
        for (const bmp::RGBQUAD& c : colours)
            Append(out, Line("FF%02X%02X%02X\n", c));
        break;
    }
    return out;
}

} // namespace korvane
