// Forged headers at each cap and each limit, through the command line: every
// kind refuses them before anything large is taken, and a refusal for size
// says so in one line. Memory is measured in the child (its peak resident
// size, as wait4 reports it), never time.

#include "convert/messages.hpp"
#include "hostile/hostile_corpus.hpp"
#include "hostile/run_cli.hpp"
#include "support/bmp_builder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace korvane {
namespace {

using test::HostileCase;

// A refused picture may cost the program no more than this beyond what
// converting a tiny one costs. The pixel blocks these headers declare take
// from 64 MiB to gigabytes (but for the tiny picture under a lowered limit).
constexpr long kAllowanceKiB = 16 * 1024;

std::vector<std::string> Arguments(const std::string& source, const std::string& out, std::uint64_t maxPixels)
{
    return {"--all", "-o", out, "-n", "OUT", "--max-pixels", std::to_string(maxPixels), source};
}

long TinyPictureMemoryKiB()
{
    static const long peak = [] {
        test::TempDir dir;
        test::WriteFile(dir / "in.bmp", test::ReferenceBmp());
        const test::CliRun run = test::RunKorvane(Arguments(dir / "in.bmp", dir.path(), kDefaultMaxPixels));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.peakMemoryKiB;
    }();
    return peak;
}

// The picture's size as the header at the usual place declares it: a PNG's
// IHDR, big-endian, or a BMP's info header.
std::string DeclaredSize(const std::vector<std::uint8_t>& b)
{
    if (b.size() >= 24 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') {
        const auto be32 = [&b](std::size_t at) {
            return (std::uint64_t{b[at]} << 24) | (std::uint64_t{b[at + 1]} << 16) | (std::uint64_t{b[at + 2]} << 8) |
                   b[at + 3];
        };
        return std::to_string(be32(16)) + " × " + std::to_string(be32(20));
    }
    const auto le32 = [&b](std::size_t at) {
        return static_cast<std::int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                         (static_cast<std::uint32_t>(b[at + 3]) << 24));
    };
    return std::to_string(std::abs(static_cast<std::int64_t>(le32(18)))) + " × " +
           std::to_string(std::abs(static_cast<std::int64_t>(le32(22))));
}

class RefusedBeforeLoading : public testing::TestWithParam<HostileCase> {};

TEST_P(RefusedBeforeLoading, InBoundedMemoryWithALineThatSaysWhy)
{
    const HostileCase& c = GetParam();
    SCOPED_TRACE(c.why);
    test::TempDir dir;
    const std::string source = dir / "in.bmp";
    test::WriteFile(source, c.bytes);
    const std::string out = dir / "out";

    // Files limited to a mebibyte (room for the lines on stderr): were a
    // forged picture loaded after all, its gigabytes could not be written,
    // and the lines would show the load.
    const test::CliRun run = test::RunKorvane(Arguments(source, out, c.maxPixels), {.fileSizeLimit = 1ul << 20});
    EXPECT_EQ(run.exitCode, 1);
    std::vector<std::string> expected;
    if (c.expect.refusedForSize)
        expected.push_back("korvane: " + source + ": " + DeclaredSize(c.bytes) + " pixels is more than the limit of " +
                           std::to_string(c.maxPixels) + " (--max-pixels)");
    for (const char* option : {"--flat16", "--flat256", "--rl16", "--rl256", "--text-rl"})
        expected.push_back("korvane: " + source + ": " + option + ": " + std::string(messages::kNot256ColourBmp));
    expected.push_back("korvane: " + source + ": --trans-bmp: " + std::string(messages::kBmpReadFailed));
    expected.emplace_back(messages::kConvertFailed);
    EXPECT_EQ(run.ErrLines(), expected);
    EXPECT_TRUE(test::ListFolder(out).empty());

    EXPECT_GT(run.peakMemoryKiB, 0);
    EXPECT_LE(run.peakMemoryKiB, TinyPictureMemoryKiB() + kAllowanceKiB)
        << "a tiny picture takes " << TinyPictureMemoryKiB() << " KiB";
}

// The corpus cases that every kind refuses at the caps or the limit: those
// that a loaded picture would show by a failing transparent pair.
std::vector<HostileCase> ForgedSizes()
{
    std::vector<HostileCase> forged;
    for (HostileCase& c : test::HostileCorpus()) {
        const auto& m = c.expect.messages;
        if (c.expect.outputFolderMissing && std::find(m.begin(), m.end(), messages::kTransBmpCreateFailed) == m.end())
            forged.push_back(std::move(c));
    }
    return forged;
}

INSTANTIATE_TEST_SUITE_P(Forged, RefusedBeforeLoading, testing::ValuesIn(ForgedSizes()),
                         [](const testing::TestParamInfo<HostileCase>& param) {
                             return test::CaseTestName(param.param);
                         });

} // namespace
} // namespace korvane
