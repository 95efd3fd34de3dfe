// The byte sinks: any mix of single bytes, copied blocks of any size and
// room made in the window ends as the same bytes in memory and in a file,
// across every window boundary.

#include "image/byte_sink.hpp"
#include "support/bmp_builder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Puts a random mix into `sink` and returns the bytes put, in order. Block
// sizes reach past a file sink's window and past the largest Append.
Bytes PutRandomly(ByteSink& sink, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes expected;
    while (expected.size() < (std::size_t{3} << 20)) {
        const auto value = static_cast<std::uint8_t>(rng());
        switch (rng() % 5) {
        case 0:
            sink.Put(value);
            expected.push_back(value);
            break;
        case 1:
        case 2: {
            const std::size_t size = rng() % 2 == 0 ? rng() % 64 : rng() % (std::size_t{3} << 19);
            Bytes block(size);
            for (std::size_t i = 0; i < size; ++i)
                block[i] = static_cast<std::uint8_t>(value + i);
            sink.Write(block.data(), block.size());
            expected.insert(expected.end(), block.begin(), block.end());
            break;
        }
        default: {
            const std::size_t size = rng() % (ByteSink::kMaxAppend + 1);
            std::uint8_t* room = sink.Append(size);
            for (std::size_t i = 0; i < size; ++i)
                room[i] = static_cast<std::uint8_t>(value ^ i);
            expected.insert(expected.end(), room, room + size);
            break;
        }
        }
    }
    return expected;
}

class Sinks : public testing::TestWithParam<std::uint32_t> {};

TEST_P(Sinks, MemoryHoldsEveryByteInOrder)
{
    for (const std::size_t expectedSize : {std::size_t{0}, std::size_t{100}, std::size_t{5} << 20}) {
        MemorySink sink(expectedSize);
        const Bytes expected = PutRandomly(sink, GetParam());
        EXPECT_EQ(sink.Take(), expected) << "sized for " << expectedSize;
        EXPECT_TRUE(sink.Take().empty()) << "taken once";
    }
}

TEST_P(Sinks, AFileHoldsEveryByteInOrder)
{
    test::TempDir dir;
    platform::OutputFile file;
    ASSERT_TRUE(file.Open(dir / "out"));
    FileSink sink(file);
    const Bytes expected = PutRandomly(sink, GetParam());
    ASSERT_TRUE(sink.Commit());
    EXPECT_EQ(test::ReadFile(dir / "out"), expected);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Sinks, testing::Values(1u, 2u, 3u));

// A writer that refuses leaves the target as it was, and says nothing.
TEST(WriteThroughFile, CommitsOnlyWhatTheWriterFinished)
{
    test::TempDir dir;
    test::WriteFile(dir / "out", {1, 2, 3});
    platform::FileError error;
    EXPECT_EQ(WriteThroughFile((dir / "out").c_str(), &error,
                               [](ByteSink& sink) {
                                   sink.Put(9);
                                   return 0;
                               }),
              0);
    EXPECT_FALSE(error);
    EXPECT_EQ(test::ReadFile(dir / "out"), (Bytes{1, 2, 3}));
    EXPECT_EQ(dir.List(), std::vector<std::string>{"out"});

    EXPECT_EQ(WriteThroughFile((dir / "out").c_str(), &error,
                               [](ByteSink& sink) {
                                   sink.Put(9);
                                   return 1;
                               }),
              1);
    EXPECT_EQ(test::ReadFile(dir / "out"), Bytes{9});
}

} // namespace
} // namespace korvane
