/*
 * Turns a BmpSpec into the bytes of a BMP file, and gives tests the file and folder helpers to
 * store and inspect such files. PackRows lays the pixel values out as stored rows; BuildBmp puts
 * the headers, masks, palette and gap in front of them. Header fields go out as the spec gives
 * them, unchecked, so a test can contradict the data on purpose; only the sizes of file and pixel
 * data and the offset of the rows are worked out here.
 */
#include "support/bmp_builder.hpp"

#include "image/dib_image.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>

namespace korvane::test {

namespace {

// Low byte first, as BMP stores numbers: 0x1234 becomes 34 12. Bits above the sixteenth are
// dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

std::vector<std::uint8_t> PackRows(const BmpSpec& s)
{
    // Widened before the sign is turned, as the lowest 32-bit height has no positive counterpart
    // in 32 bits.
    const std::int64_t height = s.height < 0 ? -static_cast<std::int64_t>(s.height) : s.height;
    // Rounds the bits of a row up to whole 32-bit words: 5 pixels of 8 bits are 40 bits, (40 + 31)
    // / 32 = 2 words, so 8 bytes. The padding stays zero.
    const std::size_t stride = ((static_cast<std::size_t>(s.width) * s.bitCount + 31) / 32) * 4;
    std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(height), 0);
    for (std::int64_t y = 0; y < height; ++y) {
        // File row for picture row y: bottom-up unless the height is negative.
        const std::int64_t fileRow = s.height < 0 ? y : height - 1 - y;
        std::uint8_t* row = rows.data() + static_cast<std::size_t>(fileRow) * stride;
        for (std::int32_t x = 0; x < s.width; ++x) {
            const std::size_t i =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(x);
            // Pixels the spec leaves out are 0, so a test that cares only about the header need
            // not list them.
            const std::uint32_t v = i < s.pixels.size() ? s.pixels[i] : 0;
            switch (s.bitCount) {
            case 1:
                // The leftmost pixel is the highest bit: x = 9 goes to byte 1, shifted by 6.
                // Or-ing works because the rows start as zeros.
                row[x / 8] |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8));
                break;
            case 4:
                // The even pixel takes the high half of the byte: x = 2 and x = 3 share byte 1,
                // high then low.
                row[x / 2] |= static_cast<std::uint8_t>((v & 0x0F) << (x % 2 == 0 ? 4 : 0));
                break;
            case 8:
                row[x] = static_cast<std::uint8_t>(v);
                break;
            case 16:
                row[2 * x] = static_cast<std::uint8_t>(v);
                row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                break;
            case 24:
            case 32: {
                const std::size_t at = static_cast<std::size_t>(x) * (s.bitCount / 8);
                row[at] = static_cast<std::uint8_t>(v);           // blue
                row[at + 1] = static_cast<std::uint8_t>(v >> 8);  // green
                row[at + 2] = static_cast<std::uint8_t>(v >> 16); // red
                if (s.bitCount == 32)
                    row[at + 3] = static_cast<std::uint8_t>(v >> 24);
                break;
            }
            // A depth not listed keeps its rows as zeros, so a file with an odd bitCount can still
            // be built.
            default:
                break;
            }
        }
    }
    return rows;
}

} // namespace

std::vector<std::uint8_t> BuildBmp(const BmpSpec& s)
{
    const std::vector<std::uint8_t> rows = s.rawRows.empty() ? PackRows(s) : s.rawRows;
    const bool masksAfterHeader = s.infoHeaderSize == 40 && !s.masks.empty();
    // With a 40-byte header and 256 palette entries this is 14 + 40 + 1024 = 1078; with three
    // masks and no palette, 14 + 40 + 12 = 66. It must count the same parts that are written
    // below.
    const std::uint32_t offBits = 14 + s.infoHeaderSize +
                                  (masksAfterHeader ? 4 * static_cast<std::uint32_t>(s.masks.size()) : 0) +
                                  4 * static_cast<std::uint32_t>(s.palette.size()) + s.gapBeforeRows;

    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offBits + static_cast<std::uint32_t>(rows.size()));
    Put32(out, 0);
    Put32(out, offBits);

    Put32(out, s.infoHeaderSize);
    Put32(out, static_cast<std::uint32_t>(s.width));
    // A negative height goes out in two's complement: -2 as 0xFFFFFFFE.
    Put32(out, static_cast<std::uint32_t>(s.height));
    Put16(out, s.planes);
    Put16(out, s.bitCount);
    Put32(out, s.compression);
    Put32(out, static_cast<std::uint32_t>(rows.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, s.clrUsed);
    Put32(out, 0);
    // The fields above fill the first 40 bytes of the info header; this is the rest of a longer
    // one.
    std::vector<std::uint8_t> extra(s.infoHeaderSize > 40 ? s.infoHeaderSize - 40 : 0, 0);
    if (!masksAfterHeader) {
        // Masks that don't fit whole are left out: a 52-byte header has 12 bytes here, room for
        // three, and a fourth would need 16.
        for (std::size_t i = 0; i < s.masks.size() && 4 * i + 4 <= extra.size(); ++i)
            for (int b = 0; b < 4; ++b)
                extra[4 * i + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(s.masks[i] >> (8 * b));
    }
    out.insert(out.end(), extra.begin(), extra.end());
    if (masksAfterHeader)
        for (std::uint32_t m : s.masks)
            Put32(out, m);
    for (const Rgb& c : s.palette) {
        out.push_back(c.blue);
        out.push_back(c.green);
        out.push_back(c.red);
        out.push_back(c.reserved);
    }
    // The filler isn't zero, so a reader that ignores the offset and takes the rows right after
    // the table gets 0xEE bytes instead of plausible black.
    out.insert(out.end(), s.gapBeforeRows, 0xEE);
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

// Levels are single bytes, so past 256 entries the ramp starts again at 0.
std::vector<Rgb> GreyPalette(int count)
{
    std::vector<Rgb> palette;
    for (int i = 0; i < count; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        palette.push_back({v, v, v, 0});
    }
    return palette;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // Without binary mode, Windows would write each 0x0A byte as two.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int LoadBytes(CDibImage& image, const std::vector<std::uint8_t>& bytes)
{
    return image.Load(std::span<const std::uint8_t>(bytes));
}

// An empty file gives the same result as a missing one; FileExists tells them apart. The
// stream-buffer iterators take every byte, where formatted reading would skip white space.
std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Looks at the entry itself without following links, so a link whose target is gone still counts
// as existing.
bool FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

TempDir::TempDir()
{
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        const auto candidate = base / ("korvane-test-" + std::to_string(rd()));
        std::error_code ec;
        // True only when this call made the folder. A name already taken gives false and another
        // number is tried, so two tests never share a folder.
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate.string();
            return;
        }
    }
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Restore write access that a test took away, so everything can go.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    // Errors go to `ec` and are dropped, as an exception leaving a destructor would end the test
    // run.
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // Folders are listed like files, but not entered. The system gives entries in no set order,
    // hence the sort before tests compare them.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> TempDir::List() const
{
    return ListFolder(path_);
}

} // namespace korvane::test
