/*
 * Checks the run-length encoder, decoder and size count against fixed streams, malformed streams
 * and generated inputs. A stream is a row of byte pairs, a value and then the number of further
 * repeats, so one pair covers 1 to 256 bytes. Encoder checks go through Encode, which puts guard
 * bytes behind the output, so each encoded input also shows where writing stopped. The decoder
 * tests add eight guard bytes of their own. The random tests compare with a test helper's
 * expansion and with a plain byte-by-byte encoder.
 */
#include "format/run_length.hpp"
#include "support/conversion_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Repeat(std::size_t n, std::uint8_t v)
{
    // Parentheses are needed here: braces would ask for a list of two elements instead of n copies
    // of v.
    return Bytes(n, v);
}
Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Allows for the worst case of one pair per input byte and trims the buffer to the length the
// encoder returned. The two loops tell a write past the 2n bytes from one that stays inside them
// but goes past the returned length.
Bytes Encode(const Bytes& input)
{
    Bytes out(2 * input.size() + 8, 0xCD); // guard bytes past the worst case
    const int n = RunLengthEncode(input.data(), out.data(), static_cast<int>(input.size()));
    for (std::size_t i = 2 * input.size(); i < out.size(); ++i)
        EXPECT_EQ(out[i], 0xCD) << "wrote past the caller's area at " << i;
    for (std::size_t i = static_cast<std::size_t>(n); i < 2 * input.size(); ++i)
        EXPECT_EQ(out[i], 0xCD) << "touched a byte past the returned length at " << i;
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// The stream is compared byte for byte, so another split of the same run fails even though it
// would decode to the same input.
struct Case {
    const char* name;
    Bytes input;
    Bytes stream;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// without it a failure would print the struct's contents instead of its name.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class RunLengthTable : public testing::TestWithParam<Case> {};

TEST_P(RunLengthTable, EncodesExactly)
{
    EXPECT_EQ(Encode(GetParam().input), GetParam().stream);
}

// The decoder reads each stream back to its input, writing nothing past it.
TEST_P(RunLengthTable, DecodesBack)
{
    const Bytes& stream = GetParam().stream;
    const std::size_t size = GetParam().input.size();
    EXPECT_EQ(RunLengthDecodedSize(stream.data(), stream.size()), size);
    Bytes out(size + 8, 0xCD);
    EXPECT_TRUE(RunLengthDecode(stream.data(), stream.size(), out.data(), size));
    EXPECT_EQ(Bytes(out.begin() + static_cast<std::ptrdiff_t>(size), out.end()), Bytes(8, 0xCD));
    out.resize(size);
    EXPECT_EQ(out, GetParam().input);
}

// The second byte is the run length less one: 300 equal bytes are 256 (0xFF) and 44 (0x2B), and
// 513 are 256, 256 and 1. The 769 zeros of TwoLongRuns are three full pairs and a single.
INSTANTIATE_TEST_SUITE_P(
    Streams, RunLengthTable,
    testing::Values(Case{"RunThenSingle", {0x41, 0x41, 0x41, 0x42}, {0x41, 0x02, 0x42, 0x00}},
                    Case{"OneByte", {0x7F}, {0x7F, 0x00}}, Case{"TwoDifferent", {0x41, 0x42}, {0x41, 0x00, 0x42, 0x00}},
                    Case{"GrowingRuns", {1, 2, 2, 3, 3, 3}, {1, 0, 2, 1, 3, 2}},
                    Case{"Run255", Repeat(255, 0x09), {0x09, 0xFE}}, Case{"Run256", Repeat(256, 0x00), {0x00, 0xFF}},
                    Case{"Run257", Repeat(257, 0x00), {0x00, 0xFF, 0x00, 0x00}},
                    Case{"Run300", Repeat(300, 0x05), {0x05, 0xFF, 0x05, 0x2B}},
                    Case{"Run513", Repeat(513, 0x07), {0x07, 0xFF, 0x07, 0xFF, 0x07, 0x00}},
                    Case{"TwoLongRuns",
                         Concat(Repeat(257, 0x01), Repeat(769, 0x00)),
                         {0x01, 0xFF, 0x01, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00}}),
    [](const testing::TestParamInfo<Case>& param) { return param.param.name; });

// In each row capacity and decodedSize differ by one, in either direction, so the refusals are
// tested right at the edge.
struct BadStream {
    const char* name;
    Bytes stream;
    std::size_t capacity;
    std::uint64_t decodedSize; // what RunLengthDecodedSize counts
};

void PrintTo(const BadStream& c, std::ostream* os)
{
    *os << c.name;
}

class RunLengthRefused : public testing::TestWithParam<BadStream> {};

// A stream that does not fill its output exactly is refused, and nothing past
// the output is written.
TEST_P(RunLengthRefused, WithoutWritingPastTheOutput)
{
    const BadStream& c = GetParam();
    EXPECT_EQ(RunLengthDecodedSize(c.stream.data(), c.stream.size()), c.decodedSize);
    Bytes out(c.capacity + 8, 0xCD);
    EXPECT_FALSE(RunLengthDecode(c.stream.data(), c.stream.size(), out.data(), c.capacity));
    EXPECT_EQ(Bytes(out.begin() + static_cast<std::ptrdiff_t>(c.capacity), out.end()), Bytes(8, 0xCD));
}

// A trailing half pair counts for nothing: 0x41 0x02 gives 3 bytes and the lone 0x42 adds none.
// 0x41 0xFF needs 256 bytes and is refused at 255.
INSTANTIATE_TEST_SUITE_P(Streams, RunLengthRefused,
                         testing::Values(BadStream{"HalfAPairAtTheEnd", {0x41, 0x02, 0x42}, 4, 3},
                                         BadStream{"RunsPastTheOutput", {0x41, 0x02, 0x42, 0x00}, 3, 4},
                                         BadStream{"LongRunPastTheOutput", {0x41, 0xFF}, 255, 256},
                                         BadStream{"LeavesTheOutputShort", {0x41, 0x02}, 4, 3},
                                         BadStream{"EmptyForOneByte", {}, 1, 0}),
                         [](const testing::TestParamInfo<BadStream>& param) { return param.param.name; });

// Neighbours differ by 7 modulo 256 and so are never equal; 1000 bytes must give 1000 pairs, each
// with a repeat count of 0.
TEST(RunLength, NoEqualNeighboursGivesTwiceTheCount)
{
    Bytes input(1000);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<std::uint8_t>(i * 7);
    const Bytes stream = Encode(input);
    ASSERT_EQ(stream.size(), 2 * input.size());
    for (std::size_t i = 1; i < stream.size(); i += 2)
        EXPECT_EQ(stream[i], 0);
}

TEST(RunLength, RandomInputsRoundTripAndStayGreedy)
{
    // A fixed seed and plain remainders, not library distributions, give the same inputs on every
    // platform, so a trial number is enough to repeat a failure.
    std::mt19937 rng(1234);
    for (int trial = 0; trial < 300; ++trial) {
        // Few distinct values and long stretches, so runs near 256 and 512 occur.
        const std::size_t size = 1 + rng() % 2000;
        Bytes input;
        while (input.size() < size) {
            // One stretch in four is 1 to 600 bytes long, the others 1 to 4. Adjacent stretches
            // may draw the same value and merge into a longer run.
            const std::size_t run = std::size_t{1} + (rng() % 4 == 0 ? rng() % 600 : rng() % 4);
            input.insert(input.end(), std::min(run, size - input.size()), static_cast<std::uint8_t>(rng() % 3));
        }
        const Bytes stream = Encode(input);
        ASSERT_EQ(test::ExpandRunLength(stream), input) << "trial " << trial;
        // Neighbouring pairs differ in value unless the first is a full run.
        for (std::size_t i = 2; i < stream.size(); i += 2)
            if (stream[i - 1] != 0xFF) {
                ASSERT_NE(stream[i], stream[i - 2]) << "trial " << trial << " pair " << i / 2;
            }
    }
}

// The encoding steps one byte at a time, exactly as the format is defined:
// the oracle for the encoder, which finds where runs end 64 bytes at a time
// and writes a block of noise in one go.
Bytes EncodeByteByByte(const Bytes& input)
{
    // The input must not be empty, since its first byte is read at once; the callers generate at
    // least one byte.
    Bytes out;
    std::size_t position = 1;
    std::uint8_t value = input[0];
    if (input.size() == 1)
        return {value, 0};
    for (;;) {
        int extra = 0;
        bool ended = false;
        // The index stays in range because a single byte has returned already and reaching the end
        // leaves the loop. The check for 255 comes first, so a full run that finishes the input
        // leaves ended false.
        while (input[position] == value) {
            ++position;
            if (++extra == 255)
                break;
            if (position == input.size()) {
                ended = true;
                break;
            }
        }
        out.push_back(value);
        out.push_back(static_cast<std::uint8_t>(extra));
        // The second test catches that full run: 256 equal bytes stop at position 256 with 255
        // repeats, and reading on would pass the end.
        if (ended || position == input.size())
            return out;
        value = input[position++];
        if (position == input.size()) {
            out.push_back(value);
            out.push_back(0);
            return out;
        }
    }
}

TEST(RunLength, BlockScanAgreesWithTheByteByByteSteps)
{
    std::mt19937 rng(99);
    // Run lengths around the word and block sizes and the pair's limit.
    const std::size_t lengths[] = {1, 2, 7, 8, 9, 63, 64, 65, 255, 256, 257, 263, 511, 512, 513};
    for (int trial = 0; trial < 2000; ++trial) {
        const std::size_t size = 1 + rng() % 800; // every tail length, so reads near the end are tried
        Bytes input;
        while (input.size() < size) {
            if (rng() % 2 == 0) { // noise: any byte, so neighbours rarely match
                for (std::size_t n = 1 + rng() % 150; n > 0 && input.size() < size; --n)
                    input.push_back(static_cast<std::uint8_t>(rng()));
            } else {
                // Only four values are drawn, so neighbouring runs can join and cross the listed
                // lengths.
                const std::size_t run = lengths[rng() % std::size(lengths)];
                input.insert(input.end(), std::min(run, size - input.size()), static_cast<std::uint8_t>(rng() % 4));
            }
        }
        ASSERT_EQ(Encode(input), EncodeByteByByte(input)) << "trial " << trial;
    }
}

} // namespace
} // namespace korvane
