// The writers of decoded pictures, 8-bit BMP and indexed PNG: files the
// loader reads back unchanged, the BMP byte for byte as the tests' own
// builder makes it, the PNG a palette picture of exactly the colours, and
// pictures that break the writers' contract refused without a byte. Written
// into memory; the file form writes the same bytes, or says why it could not.

#include "image/bmp8_writer.hpp"
#include "image/dib_image.hpp"
#include "image/indexed_picture.hpp"
#include "image/png_writer.hpp"
#include "support/bmp_builder.hpp"
#include "support/png_builder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Writer {
    const char* name;
    int (*write)(const IndexedPicture&, ByteSink&);
    int (*writeFile)(const IndexedPicture&, const char*, platform::FileError*);
};

const Writer kWriters[] = {{"Bmp", WriteIndexedBmp, WriteIndexedBmp}, {"Png", WriteIndexedPng, WriteIndexedPng}};

// The file `write` makes of `picture`, in memory.
Bytes Written(int (*write)(const IndexedPicture&, ByteSink&), const IndexedPicture& picture)
{
    MemorySink sink;
    EXPECT_EQ(write(picture, sink), 1);
    return sink.Take();
}

void PrintTo(const Writer& w, std::ostream* os)
{
    *os << w.name;
}

struct Shape {
    int width;
    int height;
    int colours;
};

void PrintTo(const Shape& s, std::ostream* os)
{
    *os << s.width << "x" << s.height << "/" << s.colours;
}

// Indices that use every colour, rows unlike each other; colours unlike each
// other in every component.
IndexedPicture MakePicture(const Shape& s)
{
    IndexedPicture p;
    p.width = s.width;
    p.height = s.height;
    for (int i = 0; i < s.width * s.height; ++i)
        p.indices.push_back(static_cast<std::uint8_t>((i * 7 + i / s.width) % s.colours));
    for (int i = 0; i < s.colours; ++i) {
        bmp::RGBQUAD c;
        c.rgbRed = static_cast<std::uint8_t>(i);
        c.rgbGreen = static_cast<std::uint8_t>(255 - i);
        c.rgbBlue = static_cast<std::uint8_t>(i * 3);
        p.colours.push_back(c);
    }
    return p;
}

class IndexedBmp : public testing::TestWithParam<Shape> {};

TEST_P(IndexedBmp, SameBytesAsTheBuilder)
{
    const IndexedPicture picture = MakePicture(GetParam());
    test::BmpSpec spec;
    spec.width = picture.width;
    spec.height = picture.height;
    spec.clrUsed = static_cast<std::uint32_t>(picture.colours.size());
    for (const bmp::RGBQUAD& c : picture.colours)
        spec.palette.push_back({c.rgbRed, c.rgbGreen, c.rgbBlue, 0});
    spec.pixels.assign(picture.indices.begin(), picture.indices.end());
    EXPECT_EQ(Written(WriteIndexedBmp, picture), test::BuildBmp(spec));
}

// The record made straight from a picture is the record its BMP loads as:
// headers, table and rows byte for byte, whatever the record held before
// (here a 32-bit picture with bit fields and an alpha mask).
TEST_P(IndexedBmp, LoadIndexedMakesTheRecordOfItsFile)
{
    const IndexedPicture picture = MakePicture(GetParam());
    CDibImage loaded;
    ASSERT_EQ(loaded.Load(Written(WriteIndexedBmp, picture)), 1);

    test::BmpSpec before;
    before.bitCount = 32;
    before.compression = bmp::kBiBitfields;
    before.infoHeaderSize = 56;
    before.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    before.pixels = {0x123456};
    CDibImage made;
    ASSERT_EQ(test::LoadBytes(made, test::BuildBmp(before)), 1);
    ASSERT_TRUE(made.HasAlpha());
    ASSERT_EQ(made.LoadIndexed(picture), 1);

    const auto bytes = [](const MemoryBlock& block) { return Bytes(block.get(), block.get() + block.size()); };
    std::uint8_t fileA[bmp::kFileHeaderSize];
    std::uint8_t fileB[bmp::kFileHeaderSize];
    loaded.m_fileHeader.Encode(fileA);
    made.m_fileHeader.Encode(fileB);
    EXPECT_EQ(Bytes(fileA, fileA + sizeof fileA), Bytes(fileB, fileB + sizeof fileB));
    std::uint8_t infoA[bmp::kInfoHeaderSize];
    std::uint8_t infoB[bmp::kInfoHeaderSize];
    loaded.m_infoHeader.Encode(infoA);
    made.m_infoHeader.Encode(infoB);
    EXPECT_EQ(Bytes(infoA, infoA + sizeof infoA), Bytes(infoB, infoB + sizeof infoB));
    EXPECT_EQ(made.m_bLoaded, 1);
    EXPECT_EQ(made.m_bNoColorTable, loaded.m_bNoColorTable);
    EXPECT_EQ(bytes(made.m_pBitmapInfo), bytes(loaded.m_pBitmapInfo));
    EXPECT_EQ(bytes(made.m_pBits), bytes(loaded.m_pBits));
    EXPECT_FALSE(made.HasAlpha());
    EXPECT_FALSE(made.SourceStamp());
    ASSERT_EQ(made.ColorCount(), loaded.ColorCount());
    for (int i = 0; i < made.ColorCount(); ++i) {
        bmp::RGBQUAD a;
        bmp::RGBQUAD b;
        ASSERT_TRUE(loaded.GetColorTableEntry(i, a));
        ASSERT_TRUE(made.GetColorTableEntry(i, b));
        EXPECT_EQ((Bytes{a.rgbRed, a.rgbGreen, a.rgbBlue, a.rgbReserved}),
                  (Bytes{b.rgbRed, b.rgbGreen, b.rgbBlue, b.rgbReserved}))
            << "entry " << i;
    }
}

// Widths of every padding (0 to 3 bytes a row), one colour to 256.
const Shape kShapes[] = {{1, 1, 1}, {3, 2, 2}, {4, 1, 3}, {5, 3, 16}, {6, 4, 200}, {16, 2, 256}, {17, 5, 256}};

INSTANTIATE_TEST_SUITE_P(Shapes, IndexedBmp, testing::ValuesIn(kShapes));

class IndexedWriters : public testing::TestWithParam<std::tuple<Writer, Shape>> {};

TEST_P(IndexedWriters, LoadBackUnchanged)
{
    const auto& [writer, shape] = GetParam();
    const IndexedPicture picture = MakePicture(shape);
    CDibImage image;
    ASSERT_EQ(image.Load(Written(writer.write, picture)), 1);
    ASSERT_EQ(image.GetBitCount(), 8);
    ASSERT_EQ(image.GetWidth(), picture.width);
    ASSERT_EQ(image.GetHeight(), picture.height);
    ASSERT_EQ(image.ColorCount(), static_cast<int>(picture.colours.size()));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            ASSERT_EQ(image.GetPixelIndex(x, y), picture.indices[static_cast<std::size_t>(y * picture.width + x)])
                << x << ", " << y;
    for (int i = 0; i < image.ColorCount(); ++i) {
        bmp::RGBQUAD entry;
        ASSERT_TRUE(image.GetColorTableEntry(i, entry));
        const bmp::RGBQUAD& c = picture.colours[static_cast<std::size_t>(i)];
        EXPECT_EQ((Bytes{entry.rgbRed, entry.rgbGreen, entry.rgbBlue, entry.rgbReserved}),
                  (Bytes{c.rgbRed, c.rgbGreen, c.rgbBlue, 0}))
            << "entry " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(WritersAndShapes, IndexedWriters,
                         testing::Combine(testing::ValuesIn(kWriters), testing::ValuesIn(kShapes)));

class IndexedWriter : public testing::TestWithParam<Writer> {};

// The file holds exactly what the writer puts into memory, replaces what was
// there, and leaves no temporary file beside it.
TEST_P(IndexedWriter, TheFileHoldsTheSinksBytes)
{
    const IndexedPicture picture = MakePicture({5, 3, 16});
    test::TempDir dir;
    test::WriteFile(dir / "out", Bytes(3000, 0xAB));
    ASSERT_EQ(GetParam().writeFile(picture, (dir / "out").c_str(), nullptr), 1);
    EXPECT_EQ(test::ReadFile(dir / "out"), Written(GetParam().write, picture));
    EXPECT_EQ(dir.List(), std::vector<std::string>{"out"});
}

TEST_P(IndexedWriter, AMissingFolderGivesZeroAndTheSystemsReason)
{
    test::TempDir dir;
    platform::FileError error;
    EXPECT_EQ(GetParam().writeFile(MakePicture({2, 2, 4}), (dir / "missing/out").c_str(), &error), 0);
    EXPECT_TRUE(dir.List().empty());
    EXPECT_EQ(error.path, dir / "missing/out");
    EXPECT_NE(error.code, 0);
}

INSTANTIATE_TEST_SUITE_P(Writers, IndexedWriter, testing::ValuesIn(kWriters),
                         [](const testing::TestParamInfo<Writer>& param) { return param.param.name; });

std::uint32_t Be32(const Bytes& b, std::size_t at)
{
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

// A palette picture of 8 bits an index whose PLTE holds exactly the colours,
// all opaque: no tRNS.
TEST(IndexedPng, IsAPalettePictureOfExactlyItsColours)
{
    for (const Shape& shape : kShapes) {
        const IndexedPicture picture = MakePicture(shape);
        const Bytes png = Written(WriteIndexedPng, picture);
        const std::size_t ihdr = test::PngChunkAt(png, "IHDR");
        ASSERT_EQ(ihdr, 8u);
        EXPECT_EQ(Be32(png, ihdr + 8), static_cast<std::uint32_t>(shape.width));
        EXPECT_EQ(Be32(png, ihdr + 12), static_cast<std::uint32_t>(shape.height));
        EXPECT_EQ((Bytes{png[ihdr + 16], png[ihdr + 17], png[ihdr + 20]}), (Bytes{8, 3, 0})); // depth, type, interlace
        const std::size_t plte = test::PngChunkAt(png, "PLTE");
        ASSERT_NE(plte, 0u);
        ASSERT_EQ(Be32(png, plte), 3 * picture.colours.size());
        for (std::size_t i = 0; i < picture.colours.size(); ++i) {
            const bmp::RGBQUAD& c = picture.colours[i];
            ASSERT_EQ(Bytes(png.begin() + static_cast<std::ptrdiff_t>(plte + 8 + 3 * i),
                            png.begin() + static_cast<std::ptrdiff_t>(plte + 11 + 3 * i)),
                      (Bytes{c.rgbRed, c.rgbGreen, c.rgbBlue}))
                << "entry " << i;
        }
        EXPECT_EQ(test::PngChunkAt(png, "tRNS"), 0u);
    }
}

// With entry 0 transparent: a tRNS chunk after the PLTE, entry 0 wholly
// transparent and every other entry opaque, so the picture loads back with
// alpha 0 exactly on its index-0 pixels and its colours unchanged.
TEST(IndexedPng, ZeroTransparentHasTrnsForEntryZero)
{
    for (const Shape& shape : kShapes) {
        const IndexedPicture picture = MakePicture(shape);
        MemorySink sink;
        ASSERT_EQ(WriteIndexedPng(picture, sink, {.zeroTransparent = true}), 1);
        const Bytes png = sink.Take();
        const std::size_t trns = test::PngChunkAt(png, "tRNS");
        ASSERT_NE(trns, 0u);
        EXPECT_GT(trns, test::PngChunkAt(png, "PLTE"));
        EXPECT_LT(trns, test::PngChunkAt(png, "IDAT"));
        ASSERT_GE(Be32(png, trns), 1u);
        EXPECT_EQ(png[trns + 8], 0);
        for (std::uint32_t i = 1; i < Be32(png, trns); ++i)
            EXPECT_EQ(png[trns + 8 + i], 0xFF) << "entry " << i;

        CDibImage image;
        ASSERT_EQ(test::LoadBytes(image, png), 1);
        for (int y = 0; y < shape.height; ++y)
            for (int x = 0; x < shape.width; ++x) {
                const std::uint8_t index = picture.indices[static_cast<std::size_t>(y * shape.width + x)];
                ASSERT_EQ(image.GetPixelIndex(x, y), index);
                ASSERT_EQ(image.GetPixelAlpha(x, y), index == 0 ? 0 : 255) << x << ", " << y;
            }
    }
}

struct Broken {
    const char* name;
    void (*change)(IndexedPicture&);
};

void PrintTo(const Broken& b, std::ostream* os)
{
    *os << b.name;
}

class IndexedWritersRefuse : public testing::TestWithParam<std::tuple<Writer, Broken>> {};

TEST_P(IndexedWritersRefuse, WritingNoByteAndNoFile)
{
    const auto& [writer, broken] = GetParam();
    IndexedPicture picture = MakePicture({4, 2, 16});
    broken.change(picture);
    MemorySink sink;
    EXPECT_EQ(writer.write(picture, sink), 0);
    EXPECT_TRUE(sink.Take().empty());
    test::TempDir dir;
    EXPECT_EQ(writer.writeFile(picture, (dir / "out").c_str(), nullptr), 0);
    EXPECT_TRUE(dir.List().empty());
}

const Broken kBroken[] = {
    {"NoColours", [](IndexedPicture& p) { p.colours.clear(); }},
    {"MoreThan256Colours", [](IndexedPicture& p) { p.colours.resize(257); }},
    {"AnIndexWithoutAColour", [](IndexedPicture& p) { p.indices[5] = 16; }},
    {"IndicesShort", [](IndexedPicture& p) { p.indices.pop_back(); }},
    {"NoWidth", [](IndexedPicture& p) { p.width = 0; }},
    {"NoHeight", [](IndexedPicture& p) { p.height = 0; }},
};

INSTANTIATE_TEST_SUITE_P(WritersAndPictures, IndexedWritersRefuse,
                         testing::Combine(testing::ValuesIn(kWriters), testing::ValuesIn(kBroken)),
                         [](const testing::TestParamInfo<std::tuple<Writer, Broken>>& param) {
                             return std::string(std::get<0>(param.param).name) + std::get<1>(param.param).name;
                         });

class IndexedRecordRefuses : public testing::TestWithParam<Broken> {};

// A picture the BMP writer refuses has no record either: the one held before
// is emptied.
TEST_P(IndexedRecordRefuses, LeavingTheRecordEmpty)
{
    IndexedPicture picture = MakePicture({4, 2, 16});
    GetParam().change(picture);
    CDibImage record;
    ASSERT_EQ(record.LoadIndexed(MakePicture({4, 2, 16})), 1);
    EXPECT_EQ(record.LoadIndexed(picture), 0);
    EXPECT_EQ(record.m_bLoaded, 0);
    EXPECT_EQ(record.GetWidth(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, IndexedRecordRefuses, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<Broken>& param) { return std::string(param.param.name); });

} // namespace
} // namespace korvane
