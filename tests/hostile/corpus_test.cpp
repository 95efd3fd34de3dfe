// Every case of the hostile corpus, run through all six kinds at once.

#include "convert/convert_command.hpp"
#include "convert/messages.hpp"
#include "hostile/hostile_corpus.hpp"
#include "hostile/run_cli.hpp"
#include "image/picture_pixels.hpp"
#include "reduction/reduce_picture.hpp"
#include "support/bmp_builder.hpp"
#include "support/recording_sink.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace korvane {
namespace {

using test::HostileCase;

ConversionRequest AllKinds(const std::string& source, const std::string& folder,
                           std::uint64_t maxPixels = kDefaultMaxPixels)
{
    ConversionRequest request;
    request.maxPixels = maxPixels;
    request.m_strBmpPath = source;
    request.m_strOutFolder = folder;
    request.m_strBaseName = std::string(test::kCaseBaseName);
    request.m_bOutFlat16 = request.m_bOutFlat256 = request.m_bOutRl16 = true;
    request.m_bOutRl256 = request.m_bOutTextRl = request.m_bOutTransBmp = true;
    return request;
}

std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class HostileCorpus : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileCorpus, EveryKindEndsAsTheCaseSays)
{
    const HostileCase& c = GetParam();
    SCOPED_TRACE(c.why);
    test::TempDir dir;
    test::WriteFile(dir / "in.bmp", c.bytes);
    const std::string out = dir / "out";
    if (!c.expect.outputFolderMissing)
        std::filesystem::create_directory(out);

    test::RecordingSink sink;
    const ConvertOutcome outcome = RunConverters(AllKinds(dir / "in.bmp", out, c.maxPixels), sink);
    EXPECT_EQ(sink.messages, std::vector<std::string>(c.expect.messages.begin(), c.expect.messages.end()));
    EXPECT_EQ(outcome.lastResult, c.expect.lastResult);
    // A refusal for size is reported by every kind, with the run's limit.
    EXPECT_EQ(sink.oversize.size(), c.expect.refusedForSize ? 6u : 0u);
    for (const OversizePicture& picture : sink.oversize)
        EXPECT_EQ(picture.limit, c.maxPixels);
    if (c.expect.outputFolderMissing) {
        EXPECT_FALSE(test::FileExists(out));
        return;
    }
    EXPECT_EQ(Listing(out), c.expect.files);

    if (c.expect.sameAs) {
        // The well-formed equivalent gives the same files, byte for byte.
        test::WriteFile(dir / "clean.bmp", *c.expect.sameAs);
        const std::string cleanOut = dir / "clean-out";
        std::filesystem::create_directory(cleanOut);
        test::RecordingSink cleanSink;
        RunConverters(AllKinds(dir / "clean.bmp", cleanOut), cleanSink);
        ASSERT_EQ(Listing(cleanOut), c.expect.files) << "the equivalent file itself does not convert";
        for (const std::string& name : c.expect.files)
            EXPECT_EQ(test::ReadFile(out + "/" + name), test::ReadFile(cleanOut + "/" + name)) << name;
    }
}

std::string CaseName(const testing::TestParamInfo<HostileCase>& info)
{
    return test::CaseTestName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileCorpus, testing::ValuesIn(test::HostileCorpus()), CaseName);

class HostileReduced : public testing::TestWithParam<HostileCase> {};

// Every case the loader takes, reduced to 16 colours with a key colour as
// the kinds would convert it: an 8-bit record of the reduced indices; unless
// the picture keeps its own, at most 16 colours, every index inside the
// table, index 0 exactly on the pixels that are transparent (alpha below
// 128, or the key colour); the same indices again from the same bytes.
TEST_P(HostileReduced, EveryPictureTheLoaderTakesReducesToTheContract)
{
    const HostileCase& c = GetParam();
    SCOPED_TRACE(c.why);
    CDibImage source;
    if (!source.Load(c.bytes, std::min<std::uint64_t>(c.maxPixels, std::uint64_t{1} << 20)))
        return; // refused by the loader: every kind says so, as HostileCorpus checks
    ReductionRequest request;
    request.colours = 16;
    request.keyColour = RgbColour{0, 0, 0};
    CDibImage reduced;
    ReductionError error = ReductionError::kBadPicture;
    const CDibImage& converted = RecordToConvert(source, request, reduced, error);
    ASSERT_EQ(error, ReductionError::kNone);
    ASSERT_EQ(converted.m_bLoaded, 1);
    ASSERT_EQ(converted.GetBitCount(), 8);
    RgbaPicture colours;
    ASSERT_TRUE(ReadColours(source, colours));
    std::vector<std::uint8_t> indices;
    ASSERT_TRUE(ReadIndices(converted, indices));
    // A picture that keeps its own indices (all below 16) keeps its table too.
    ReducedPicture picture;
    Reduction how = Reduction::kReduced;
    ASSERT_EQ(ReducePicture(source, request, picture, &how), ReductionError::kNone);
    EXPECT_EQ(picture.picture.indices, indices);
    if (how == Reduction::kReduced) {
        EXPECT_LE(converted.ColorCount(), 16);
        bool anyTransparent = false;
        for (std::size_t i = 0; i < indices.size(); ++i)
            anyTransparent = anyTransparent || IsTransparent(colours.pixels.data() + 4 * i, request.keyColour);
        for (std::size_t i = 0; i < indices.size(); ++i) {
            ASSERT_LT(indices[i], converted.ColorCount());
            if (anyTransparent) {
                ASSERT_EQ(indices[i] == 0, IsTransparent(colours.pixels.data() + 4 * i, request.keyColour)) << i;
            }
        }
    }
    CDibImage again;
    CDibImage reducedAgain;
    ASSERT_EQ(again.Load(c.bytes, std::min<std::uint64_t>(c.maxPixels, std::uint64_t{1} << 20)), 1);
    std::vector<std::uint8_t> indicesAgain;
    ReadIndices(RecordToConvert(again, request, reducedAgain, error), indicesAgain);
    EXPECT_EQ(indicesAgain, indices);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileReduced, testing::ValuesIn(test::HostileCorpus()), CaseName);

// Sources that are not files one can read: each kind refuses them as it
// refuses a bad BMP, through the command line as a user would meet it.
struct SourceCase {
    std::string name;
    bool needsPermissions; // a mode of 000 stops only a user without root's rights
    void (*make)(const std::string& path);
    std::string reason; // the system's, when it refused the file; empty when the bytes are at fault
};

const SourceCase kSourceCases[] = {
    {"Unreadable", true,
     [](const std::string& p) {
         test::WriteFile(p, test::ReferenceBmp());
         ::chmod(p.c_str(), 0);
     },
     "Permission denied"},
    {"Missing", false, [](const std::string&) {}, "No such file or directory"},
    {"Empty", false, [](const std::string& p) { test::WriteFile(p, {}); }, ""},
    {"OneByte", false, [](const std::string& p) { test::WriteFile(p, {'B'}); }, ""},
};

class UnreadableSource : public testing::TestWithParam<SourceCase> {};

TEST_P(UnreadableSource, EveryKindRefusesIt)
{
    test::TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string source = dir / "in.bmp";
    GetParam().make(source);
    const std::string out = dir / "out";
    std::filesystem::create_directory(out);
    ::chmod(out.c_str(), 0777);

    // As root a mode of 000 is no obstacle, so the program runs as "nobody".
    const test::CliRun run =
        test::RunKorvane({"--all", "-o", out, "-n", "OUT", source}, {0, GetParam().needsPermissions});
    // Each kind says so, with the system's reason where it refused the file;
    // the transparent pair, which reads any BMP, in words of its own.
    const std::string reason = GetParam().reason.empty() ? "" : " (" + source + ": " + GetParam().reason + ")";
    std::vector<std::string> expected;
    for (const char* option : {"--flat16", "--flat256", "--rl16", "--rl256", "--text-rl"})
        expected.push_back("korvane: " + source + ": " + option + ": " + std::string(messages::kNot256ColourBmp) +
                           reason);
    expected.push_back("korvane: " + source + ": --trans-bmp: " + std::string(messages::kBmpReadFailed) + reason);
    expected.emplace_back(messages::kConvertFailed);
    EXPECT_EQ(run.ErrLines(), expected);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Listing(out).empty());
}

std::string SourceName(const testing::TestParamInfo<SourceCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Sources, UnreadableSource, testing::ValuesIn(kSourceCases), SourceName);

// A folder given to the command line stands for the pictures in it; a
// folder's path in the dialog's path field reaches the converters, and each
// refuses it as it refuses a bad BMP.
TEST(FolderAsSource, EveryConverterRefusesIt)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir / "in.bmp");
    const std::string out = dir / "out";
    std::filesystem::create_directory(out);
    test::RecordingSink sink;
    const ConvertOutcome outcome = RunConverters(AllKinds(dir / "in.bmp", out), sink);
    EXPECT_EQ(sink.messages, std::vector<std::string>(5, std::string(messages::kNot256ColourBmp)));
    EXPECT_EQ(outcome.failed, 6);
    EXPECT_TRUE(Listing(out).empty());
}

} // namespace
} // namespace korvane
