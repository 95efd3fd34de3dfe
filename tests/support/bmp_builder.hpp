#pragma once
// Builds BMP files byte by byte for tests, with every header field open to
// change, so each loader rule can be shown with a file of a few dozen bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {
class CDibImage;
}

namespace korvane::test {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t reserved = 0;
};

struct BmpSpec {
    std::int32_t width = 1;
    std::int32_t height = 1; // negative: rows stored top row first
    std::uint16_t bitCount = 8;
    std::uint16_t planes = 1;
    std::uint32_t compression = 0;
    std::uint32_t infoHeaderSize = 40; // bytes past 40 are written as zeros (or masks)
    std::uint32_t clrUsed = 0;
    std::vector<Rgb> palette;         // written as the colour table, as given
    std::vector<std::uint32_t> masks; // after a 40-byte header, or inside a longer one
    std::uint32_t gapBeforeRows = 0;  // bytes between the table and the rows; bfOffBits follows
    // Pixel indices (or raw values at 16/24/32 bits: 0xRRGGBB), top row
    // first, |height| rows of width values. Ignored when `rawRows` is set.
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> rawRows; // the pixel data exactly as stored (e.g. RLE codes)
};

// The whole file. Rows are laid out as the format stores them: bottom row
// first for a positive height, padded to 4 bytes.
std::vector<std::uint8_t> BuildBmp(const BmpSpec& spec);

// A grey ramp palette of `count` entries: entry i is (i, i, i).
std::vector<Rgb> GreyPalette(int count);

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
// Loads `bytes` into `image` as the file holding them would load; Load's result.
int LoadBytes(CDibImage& image, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFile(const std::string& path); // empty when missing
bool FileExists(const std::string& path);
// Names of the entries in `folder`, sorted; empty when it cannot be read.
std::vector<std::string> ListFolder(const std::string& folder);

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> List() const;

private:
    std::string path_;
};

} // namespace korvane::test
