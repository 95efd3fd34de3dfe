// The five converters that demand an 8-bit source refuse every other one with
// the same message, before anything is written.

#include "convert/messages.hpp"
#include "support/conversion_fixture.hpp"

#include <optional>

namespace korvane::test {
namespace {

struct NamedConverter {
    const char* name;
    Converter convert;
};

const NamedConverter kEightBitConverters[] = {
    {"Flat16", ConvertFlat16}, {"Flat256", ConvertFlat256}, {"Rl16", ConvertRl16},
    {"Rl256", ConvertRl256},   {"TextRl", ConvertTextRl},
};

struct BadSource {
    const char* name;
    std::optional<Bytes> bytes; // nothing: the file does not exist
};

BmpSpec OfBits(std::uint16_t bits, int width)
{
    BmpSpec spec;
    spec.width = width;
    spec.height = 2;
    spec.bitCount = bits;
    if (bits <= 8)
        spec.palette = GreyPalette(1 << bits);
    spec.pixels.assign(static_cast<std::size_t>(2 * width), 1);
    return spec;
}

// Widths of 8 are refused for their bits: the width is tested only after the
// bit count, so the text-plane kind gives the same message.
const BadSource kBadSources[] = {
    {"FourBit", BuildBmp(OfBits(4, 8))},
    {"OneBit", BuildBmp(OfBits(1, 8))},
    {"TwentyFourBit", BuildBmp(OfBits(24, 16))},
    {"ThirtyTwoBit", BuildBmp(OfBits(32, 16))},
    {"Missing", std::nullopt},
    {"NotABmp", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}},
    {"Empty", Bytes{}},
};

const std::string_view kAllSuffixes[] = {
    suffix::kGrp, suffix::kPal16,   suffix::kPal256,      suffix::kRl16,      suffix::kRl256,
    suffix::kTrl, suffix::kTextPal, suffix::kTransColour, suffix::kTransMask,
};

class RefusedSource : public ConversionFixture<testing::TestWithParam<std::tuple<NamedConverter, BadSource>>> {};

TEST_P(RefusedSource, ShowsTheMessageAndLeavesEveryTargetAsItWas)
{
    const auto& [converter, source] = GetParam();
    if (source.bytes)
        WriteFile(request_.m_strBmpPath, *source.bytes);
    const Bytes old{'o', 'l', 'd'};
    for (std::string_view s : kAllSuffixes)
        WriteFile(Out(s), old);
    const std::vector<std::string> before = OutputNames();

    EXPECT_EQ(Run(converter.convert), 0);
    EXPECT_EQ(sink_.messages, (std::vector<std::string>{std::string(messages::kNot256ColourBmp)}));
    EXPECT_EQ(OutputNames(), before);
    for (std::string_view s : kAllSuffixes)
        EXPECT_EQ(ReadOut(s), old) << s;
}

INSTANTIATE_TEST_SUITE_P(Sources, RefusedSource,
                         testing::Combine(testing::ValuesIn(kEightBitConverters), testing::ValuesIn(kBadSources)),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).name;
                         });

} // namespace
} // namespace korvane::test
