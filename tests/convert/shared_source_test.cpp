// The converters of one command share one reading of the source. Whatever
// changes between two kinds must still reach the later one: a source
// rewritten, or a ".GRP" that the first flat kind wrote and someone changed.
// A failing palette of the first flat kind gives the moment in between.

#include "convert/convert_command.hpp"
#include "convert/messages.hpp"
#include "convert/source.hpp"
#include "support/conversion_fixture.hpp"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

// Calls `between` at the first failure it is told of; keeps the warnings.
class HookedSink final : public RecordingSink {
public:
    std::function<void()> between;
    std::vector<Warning> warnings;
    void ReportFailure(const Failure& failure) override
    {
        if (between)
            std::exchange(between, nullptr)();
        RecordingSink::ReportFailure(failure);
    }
    bool ReportWarnings(std::span<const Warning> reported) override
    {
        warnings.insert(warnings.end(), reported.begin(), reported.end());
        return true;
    }
};

Bytes GrpOf(std::uint8_t index, int pixels)
{
    Bytes grp;
    for (int i = 0; i < pixels; ++i)
        grp.insert(grp.end(), {0x00, index});
    return grp;
}

// Moves a file's time of last change on, so that a rewrite of the same size
// shows even on a file system whose clock has not ticked since.
void Touch(const fs::path& path)
{
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
}

class SharedSourceRun : public ConversionFixture<testing::TestWithParam<const char*>> {
protected:
    SharedSourceRun()
    {
        WriteSource(Picture(16, 2, std::vector<std::uint32_t>(32, 1)));
        // The first flat kind writes its ".GRP", then fails on its palette.
        fs::create_directory(Out(suffix::kPal16));
        request_.m_bOutFlat16 = true;
        request_.m_bOutFlat256 = true;
    }
    HookedSink hooked_;
};

TEST_P(SharedSourceRun, TheSecondFlatKindSeesWhatChangedAfterTheFirst)
{
    const std::string change = GetParam();
    std::optional<platform::FileIdentity> firstGrp;
    hooked_.between = [&] {
        EXPECT_EQ(ReadOut(suffix::kGrp), GrpOf(1, 32)) << "the first kind's .GRP";
        if (change == "source rewritten") {
            std::vector<Rgb> palette = BlackPalette();
            palette[0] = kOrange;
            WriteSource(Picture(16, 2, std::vector<std::uint32_t>(32, 2), palette));
            Touch(request_.m_strBmpPath);
        } else if (change == "GRP rewritten") {
            WriteFile(Out(suffix::kGrp), GrpOf(7, 32));
            Touch(Out(suffix::kGrp));
        } else if (change == "GRP removed") {
            fs::remove(Out(suffix::kGrp));
        }
        firstGrp = platform::IdentifyFile(Out(suffix::kGrp));
    };
    const ConvertOutcome outcome = RunConverters(request_, hooked_);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(hooked_.messages, std::vector<std::string>{std::string(messages::kPal16CreateFailed)});

    const bool newSource = change == "source rewritten";
    EXPECT_EQ(ReadOut(suffix::kGrp), GrpOf(newSource ? 2 : 1, 32));
    // Entry 0 of the palette the second kind read.
    const Bytes pal = ReadOut(suffix::kPal256);
    ASSERT_EQ(pal.size(), 512u);
    EXPECT_EQ((Bytes{pal[0], pal[1]}), (newSource ? Bytes{0x87, 0xC0} : Bytes{0x00, 0x00}));
    // An unchanged ".GRP" of the same picture is not written a second time.
    if (change == "nothing") {
        EXPECT_EQ(platform::IdentifyFile(Out(suffix::kGrp)), firstGrp);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, SharedSourceRun,
                         testing::Values("nothing", "source rewritten", "GRP rewritten", "GRP removed"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             std::string name;
                             for (const char* c = param.param; *c != '\0'; ++c)
                                 if (std::isalpha(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

using SharedSourceCensus = ConversionTest;

// The kinds' census follows the record: a source rewritten after the first
// kind counted it is counted again for the next.
TEST_F(SharedSourceCensus, ASourceRewrittenIsCountedAgain)
{
    // The first kind counts the picture (no index past 15), then fails on its palette.
    WriteSource(Picture(16, 2, std::vector<std::uint32_t>(32, 1)));
    fs::create_directory(Out(suffix::kPal16));
    request_.m_bOutFlat16 = true;
    request_.m_bOutRl16 = true;
    std::vector<std::uint32_t> pixels(32, 1);
    pixels[21] = 20;
    HookedSink hooked;
    hooked.between = [&] {
        WriteSource(Picture(16, 2, pixels));
        Touch(request_.m_strBmpPath);
    };
    RunConverters(request_, hooked);
    ASSERT_EQ(hooked.warnings.size(), 1u);
    EXPECT_EQ(hooked.warnings[0].kind, Kind::kRl16);
    EXPECT_EQ(hooked.warnings[0].pixels, 1u);
    EXPECT_EQ(hooked.warnings[0].x, 5);
    EXPECT_EQ(hooked.warnings[0].y, 1);
}

// A load that failed is not kept: the next kind tries the file again.
TEST(SharedSource, AFailedLoadIsTriedAgain)
{
    TempDir dir;
    ConversionRequest request;
    request.m_strBmpPath = dir / "late.bmp";
    RecordingSink sink;
    SharedSource shared;
    EXPECT_EQ(shared.Load(request, sink).m_bLoaded, 0);

    BmpSpec spec;
    spec.width = 4;
    spec.height = 1;
    spec.pixels = {3, 3, 3, 3};
    spec.palette = BlackPalette();
    WriteFile(request.m_strBmpPath, BuildBmp(spec));
    const CDibImage& image = shared.Load(request, sink);
    ASSERT_EQ(image.m_bLoaded, 1);
    EXPECT_EQ(image.GetPixelIndex(0, 0), 3);
}

} // namespace
} // namespace korvane::test
