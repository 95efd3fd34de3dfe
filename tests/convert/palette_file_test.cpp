// The palettes of the flat and RL kinds: the "_16.PAL" and "_256.PAL" files,
// and the same bytes at the head of the "_16.RL" and "_256.RL" files.

#include "support/conversion_fixture.hpp"

namespace korvane::test {
namespace {

struct PaletteHolder {
    const char* name;
    Kind kind;
    std::string_view suffix;
    std::size_t entries;
    bool followedByStream; // the RL files carry the picture after the palette
};

const PaletteHolder kHolders[] = {
    {"Flat16", Kind::kFlat16, suffix::kPal16, 16, false},
    {"Flat256", Kind::kFlat256, suffix::kPal256, 256, false},
    {"Rl16", Kind::kRl16, suffix::kRl16, 16, true},
    {"Rl256", Kind::kRl256, suffix::kRl256, 256, true},
};

class PaletteFile : public testing::TestWithParam<PaletteHolder> {
protected:
    // The palette bytes of the file made of `source`, after checking that it
    // holds exactly the kind's entries (and, for RL, a stream behind them).
    static Bytes WrittenPalette(const BmpSpec& source)
    {
        const MemoryConversion conversion = ConvertBytes(GetParam().kind, BuildBmp(source));
        EXPECT_FALSE(conversion.failure);
        Bytes file = FileOf(conversion, GetParam().suffix);
        const std::size_t size = 2 * GetParam().entries;
        if (GetParam().followedByStream)
            EXPECT_GT(file.size(), size);
        else
            EXPECT_EQ(file.size(), size);
        file.resize(std::min(file.size(), size));
        return file;
    }
};

// Words are green, red, blue levels from the table, high byte first; the
// reserved byte is ignored and components below 8 vanish.
TEST_P(PaletteFile, WordsOfKnownColours)
{
    std::vector<Rgb> palette = BlackPalette();
    palette[0] = kOrange;
    palette[1] = kWhite;
    palette[2] = {7, 7, 7, 0};
    palette[3] = {8, 0, 0, 0};   // red level 1
    palette[4] = {0, 8, 0, 0};   // green level 1
    palette[5] = {0, 0, 8, 0};   // blue level 1
    palette[6] = {0, 0, 0, 255}; // only the reserved byte
    palette[15] = {15, 16, 255, 0};
    palette[16] = kWhite;
    palette[255] = {255, 0, 0, 0};
    const BmpSpec source = Picture(2, 2, {0, 1, 2, 3}, palette);

    std::vector<std::uint16_t> words(GetParam().entries, 0);
    words[0] = 0x87C0;
    words[1] = 0xFFFE;
    words[3] = 0x0040;
    words[4] = 0x0800;
    words[5] = 0x0002;
    words[15] = 0x1000 | 0x0040 | 0x003E; // green 2, red 1, blue 31
    if (GetParam().entries == 256) {
        words[16] = 0xFFFE;
        words[255] = 0x07C0;
    }
    EXPECT_EQ(WrittenPalette(source), WordBytes(words));
}

// A table of 2 entries: their words, then zero words up to the kind's count;
// the bytes behind the table in the file are never taken for entries.
TEST_P(PaletteFile, ShortTableIsFilledWithZeroWords)
{
    BmpSpec spec = Picture(4, 1, {0xFF, 0xFF, 0xFF, 0xFF}, {kOrange, kWhite});
    spec.clrUsed = 2;

    std::vector<std::uint16_t> words(GetParam().entries, 0);
    words[0] = 0x87C0;
    words[1] = 0xFFFE;
    EXPECT_EQ(WrittenPalette(spec), WordBytes(words));
}

// A full table of 256 entries whose words are all different: the first
// entries, in order, and no more.
TEST_P(PaletteFile, LongerTableIsCutAtTheKindsCount)
{
    std::vector<Rgb> palette = BlackPalette();
    std::vector<std::uint16_t> words;
    for (int i = 0; i < 256; ++i) {
        // Green and red levels spell out i; blue level 31 marks the entry as set.
        palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>((i & 0x0F) << 3),
                                                static_cast<std::uint8_t>((i >> 4) << 3), 255, 0};
        words.push_back(static_cast<std::uint16_t>(((i >> 4) << 11) | ((i & 0x0F) << 6) | 0x3E));
    }
    words.resize(GetParam().entries);
    EXPECT_EQ(WrittenPalette(Picture(1, 1, {0}, palette)), WordBytes(words));
}

INSTANTIATE_TEST_SUITE_P(Kinds, PaletteFile, testing::ValuesIn(kHolders),
                         [](const testing::TestParamInfo<PaletteHolder>& param) { return param.param.name; });

} // namespace
} // namespace korvane::test
