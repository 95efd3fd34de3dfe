// RunConverters runs the ticked kinds in one fixed order; each result
// replaces the last, and a failure does not stop the kinds after it.

#include "convert/convert_command.hpp"
#include "convert/messages.hpp"
#include "support/conversion_fixture.hpp"
#include "support/png_builder.hpp"

#include <bitset>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <span>

namespace korvane::test {
namespace {

using Messages = std::vector<std::string>;

// The kinds in their fixed order, each with the file that a folder in its way
// makes fail and the message that follows.
struct Kind {
    bool ConversionRequest::*flag;
    std::string_view blockedSuffix;
    std::string_view message;
};

const Kind kKinds[] = {
    {&ConversionRequest::m_bOutFlat16, suffix::kPal16, messages::kPal16CreateFailed},
    {&ConversionRequest::m_bOutFlat256, suffix::kPal256, messages::kPal256CreateFailed},
    {&ConversionRequest::m_bOutRl16, suffix::kRl16, messages::kRl16CreateFailed},
    {&ConversionRequest::m_bOutRl256, suffix::kRl256, messages::kRl256CreateFailed},
    {&ConversionRequest::m_bOutTextRl, suffix::kTrl, messages::kTrlCreateFailed},
    {&ConversionRequest::m_bOutTransBmp, suffix::kTransColour, messages::kTransBmpCreateFailed},
};

class ConvertCommand : public ConversionTest {
protected:
    ConvertCommand() { WriteSource(Picture(16, 2, std::vector<std::uint32_t>(32, 1), GreyPalette(256))); }
    void TickAll()
    {
        for (const Kind& kind : kKinds)
            request_.*kind.flag = true;
    }
    ConvertOutcome RunAll() { return RunConverters(request_, sink_); }
};

TEST_F(ConvertCommand, AllSixSucceed)
{
    TickAll();
    const ConvertOutcome outcome = RunAll();
    EXPECT_EQ(outcome.lastResult, 1);
    EXPECT_EQ(outcome.ran, 6);
    EXPECT_EQ(outcome.failed, 0);
    EXPECT_TRUE(outcome.AllSucceeded());
    EXPECT_TRUE(sink_.messages.empty());
    EXPECT_EQ(FinalMessage(outcome.lastResult), messages::kConvertDone);
    // Nine files, the ".GRP" written twice; nothing else is left behind.
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"PIC.GRP", "PIC.PAL", "PIC.TRL", "PIC_16.PAL", "PIC_16.RL",
                                                       "PIC_256.PAL", "PIC_256.RL", "PIC_F.bmp", "PIC_F_a.bmp"}));
    Bytes grp;
    for (int i = 0; i < 32; ++i)
        grp.insert(grp.end(), {0x00, 0x01});
    EXPECT_EQ(ReadOut(suffix::kGrp), grp);
}

// The design's case: a 24-bit source, refused by the first kind, converted by
// the last. The last result stands; the first failure was told on its own.
TEST_F(ConvertCommand, FirstFailsAndLastSucceeds)
{
    BmpSpec spec;
    spec.width = 4;
    spec.bitCount = 24;
    WriteSource(spec);
    request_.m_bOutFlat16 = true;
    request_.m_bOutTransBmp = true;
    const ConvertOutcome outcome = RunAll();
    EXPECT_EQ(sink_.messages, Messages{std::string(messages::kNot256ColourBmp)});
    EXPECT_EQ(outcome.lastResult, 1);
    EXPECT_EQ(outcome.ran, 2);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_FALSE(outcome.AllSucceeded());
    EXPECT_EQ(FinalMessage(outcome.lastResult), messages::kConvertDone);
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"PIC_F.bmp", "PIC_F_a.bmp"}));
}

TEST_F(ConvertCommand, FirstSucceedsAndLastFails)
{
    request_.m_bOutFlat16 = true;
    request_.m_bOutTransBmp = true;
    std::filesystem::create_directory(Out(suffix::kTransColour));
    const ConvertOutcome outcome = RunAll();
    EXPECT_EQ(sink_.messages, Messages{std::string(messages::kTransBmpCreateFailed)});
    EXPECT_EQ(outcome.lastResult, 0);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(FinalMessage(outcome.lastResult), messages::kConvertFailed);
    EXPECT_TRUE(std::filesystem::exists(Out(suffix::kPal16)));
}

TEST_F(ConvertCommand, OnlyTheFirstTickedAndItFails)
{
    UseMissingFolder();
    request_.m_bOutFlat16 = true;
    const ConvertOutcome outcome = RunAll();
    EXPECT_EQ(sink_.messages, Messages{std::string(messages::kGrpCreateFailed)});
    EXPECT_EQ(outcome.lastResult, 0);
    EXPECT_EQ(outcome.ran, 1);
    EXPECT_FALSE(outcome.AllSucceeded());
    EXPECT_EQ(FinalMessage(outcome.lastResult), messages::kConvertFailed);
}

TEST_F(ConvertCommand, NoneTicked)
{
    const ConvertOutcome outcome = RunAll();
    EXPECT_EQ(outcome.lastResult, 0);
    EXPECT_EQ(outcome.ran, 0);
    EXPECT_FALSE(outcome.AllSucceeded());
    EXPECT_TRUE(sink_.messages.empty());
    EXPECT_TRUE(OutputNames().empty());
    EXPECT_EQ(FinalMessage(outcome.lastResult), messages::kConvertFailed);
}

// A sink that keeps, beside the texts a message box would show, what the
// command line is told of each failure.
class ContextSink : public MessageSink {
public:
    struct Entry {
        std::optional<korvane::Kind> kind;
        std::string message;
        platform::FileError cause;
        bool quiet;
    };
    void ShowMessage(std::string_view text) override { shown.emplace_back(text); }
    void ReportFailure(const Failure& failure) override
    {
        failures.push_back({failure.kind, std::string(failure.message), failure.cause, failure.quiet});
        MessageSink::ReportFailure(failure);
    }
    Messages shown;
    std::vector<Entry> failures;
};

TEST_F(ConvertCommand, FailuresCarryTheirKindAndTheFileTheSystemRefused)
{
    TickAll();
    Messages texts;
    for (const Kind& kind : kKinds) {
        std::filesystem::create_directory(Out(kind.blockedSuffix));
        texts.emplace_back(kind.message);
    }
    ContextSink sink;
    RunConverters(request_, sink);
    EXPECT_EQ(sink.shown, texts); // a message box shows the text alone
    ASSERT_EQ(sink.failures.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(sink.failures[i].kind, kKindsInOrder[i]);
        EXPECT_EQ(sink.failures[i].message, texts[i]);
        EXPECT_EQ(sink.failures[i].cause.path, Out(kKinds[i].blockedSuffix));
        EXPECT_NE(sink.failures[i].cause.code, 0);
        EXPECT_FALSE(sink.failures[i].quiet);
    }
}

TEST_F(ConvertCommand, AMissingSourceIsReportedWithTheSystemsReason)
{
#if defined(_WIN32)
    constexpr int kNotFound = 2; // ERROR_FILE_NOT_FOUND
#else
    constexpr int kNotFound = ENOENT;
#endif
    TickAll();
    request_.m_strBmpPath = dir_ / "gone.bmp";
    ContextSink sink;
    RunConverters(request_, sink);
    // The message boxes: five of the 8-bit kinds' message; the transparent
    // pair shows none, as it never has.
    EXPECT_EQ(sink.shown, Messages(5, std::string(messages::kNot256ColourBmp)));
    ASSERT_EQ(sink.failures.size(), 6u);
    for (const ContextSink::Entry& failure : sink.failures) {
        EXPECT_EQ(failure.cause.path, request_.m_strBmpPath);
        EXPECT_EQ(failure.cause.code, kNotFound);
    }
    EXPECT_EQ(sink.failures.back().kind, korvane::Kind::kTransBmp);
    EXPECT_EQ(sink.failures.back().message, messages::kBmpReadFailed);
    EXPECT_TRUE(sink.failures.back().quiet);
    EXPECT_FALSE(platform::ErrorCodeText(kNotFound).empty());
}

// Every subset of the six kinds, each kind made to fail with a message of its
// own: the messages come in the fixed order, whichever kinds are ticked.
class ConvertOrder : public ConversionFixture<testing::TestWithParam<unsigned>> {
protected:
    // Ticks the kinds of the parameter's bits, each blocked by a folder where
    // its file would go; the messages they give, in the fixed order.
    Messages TickBlockedKinds()
    {
        WriteSource(Picture(16, 1, std::vector<std::uint32_t>(16, 2)));
        const std::bitset<6> ticked(GetParam());
        Messages expected;
        for (std::size_t i = 0; i < 6; ++i) {
            std::filesystem::create_directory(Out(kKinds[i].blockedSuffix));
            if (ticked[i]) {
                request_.*kKinds[i].flag = true;
                expected.emplace_back(kKinds[i].message);
            }
        }
        return expected;
    }
};

TEST_P(ConvertOrder, KindsRunInTheFixedOrder)
{
    const std::bitset<6> ticked(GetParam());
    const Messages expected = TickBlockedKinds();
    const ConvertOutcome outcome = RunConverters(request_, sink_);
    EXPECT_EQ(sink_.messages, expected);
    EXPECT_EQ(outcome.ran, static_cast<int>(ticked.count()));
    EXPECT_EQ(outcome.failed, static_cast<int>(ticked.count()));
    EXPECT_EQ(outcome.lastResult, 0);
}

// The same order on a record loaded from the source's bytes, each kind's
// files into the request's folder.
TEST_P(ConvertOrder, KindsRunInTheFixedOrderOnALoadedRecord)
{
    const std::bitset<6> ticked(GetParam());
    const Messages expected = TickBlockedKinds();
    CDibImage image;
    ASSERT_EQ(image.Load(ReadFile(request_.m_strBmpPath)), 1);
    FileOutput output(request_, nullptr);
    const ConvertOutcome outcome = RunConverters(image, request_, output, sink_);
    EXPECT_EQ(sink_.messages, expected);
    EXPECT_EQ(outcome.ran, static_cast<int>(ticked.count()));
    EXPECT_EQ(outcome.failed, static_cast<int>(ticked.count()));
    EXPECT_EQ(outcome.lastResult, 0);
}

INSTANTIATE_TEST_SUITE_P(Subsets, ConvertOrder, testing::Range(1u, 64u),
                         [](const testing::TestParamInfo<unsigned>& param) {
                             return std::bitset<6>(param.param).to_string();
                         });

// The command on a record loaded from bytes, each file handed on as it is
// finished, as the web page runs it.
class RecordRun : public ConvertCommand {
protected:
    struct Handed {
        std::string suffix;
        Bytes bytes;
    };
    ConvertOutcome RunOnRecord(const CDibImage& image, MessageSink& sink)
    {
        HandOffOutput output([this](std::string_view suffix, std::span<const std::uint8_t> bytes) {
            handed_.push_back({std::string(suffix), Bytes(bytes.begin(), bytes.end())});
        });
        return RunConverters(image, request_, output, sink);
    }
    std::vector<std::string> HandedSuffixes() const
    {
        std::vector<std::string> suffixes;
        for (const Handed& file : handed_)
            suffixes.push_back(file.suffix);
        return suffixes;
    }
    std::vector<Handed> handed_;
};

// Every kind on the sample: the files the command writes on paths, handed on
// in the fixed order, the ".GRP" of both flat kinds once.
TEST_F(RecordRun, HandsOnTheFilesOfTheCommandOnPaths)
{
    WriteFile(request_.m_strBmpPath, ReadFile(KORVANE_SAMPLE_BMP));
    TickAll();
    ASSERT_EQ(RunAll().lastResult, 1);
    CDibImage image;
    ASSERT_EQ(image.Load(ReadFile(request_.m_strBmpPath)), 1);
    const ConvertOutcome outcome = RunOnRecord(image, sink_);
    EXPECT_EQ(outcome.lastResult, 1);
    EXPECT_EQ(outcome.ran, 6);
    EXPECT_EQ(outcome.failed, 0);
    EXPECT_TRUE(sink_.messages.empty());
    EXPECT_EQ(HandedSuffixes(), (std::vector<std::string>{".GRP", "_16.PAL", "_256.PAL", "_16.RL", "_256.RL", ".TRL",
                                                          ".PAL", "_F.bmp", "_F_a.bmp"}));
    for (const Handed& file : handed_)
        EXPECT_EQ(file.bytes, ReadOut(file.suffix)) << file.suffix;
}

// With colour reduction asked for, the kinds on a record convert its reduced
// picture: the files the command writes on paths with the same request.
TEST_F(RecordRun, ReducesTheRecordAsTheRequestAsks)
{
    test::PngSpec png;
    png.width = 32;
    png.height = 3;
    png.colourType = 6;
    for (std::uint32_t i = 0; i < 96; ++i)
        png.pixels.push_back(((i % 7 == 0 ? 0u : 255u) << 24) | (i * 0x030507u & 0xFFFFFF));
    WriteFile(request_.m_strBmpPath, test::BuildPng(png));
    request_.reduction.colours = 5;
    TickAll();
    ASSERT_EQ(RunAll().lastResult, 1);
    CDibImage image;
    ASSERT_EQ(image.Load(ReadFile(request_.m_strBmpPath)), 1);
    EXPECT_EQ(RunOnRecord(image, sink_).failed, 0);
    ASSERT_EQ(handed_.size(), 9u);
    for (const Handed& file : handed_)
        EXPECT_EQ(file.bytes, ReadOut(file.suffix)) << file.suffix;
}

// The second flat kind alone still makes the ".GRP": only a file this run
// handed on is held.
TEST_F(RecordRun, EachFlatKindAloneMakesTheGrp)
{
    CDibImage image;
    ASSERT_EQ(image.Load(ReadFile(request_.m_strBmpPath)), 1);
    for (const bool sixteen : {true, false}) {
        request_.m_bOutFlat16 = sixteen;
        request_.m_bOutFlat256 = !sixteen;
        handed_.clear();
        RunOnRecord(image, sink_);
        EXPECT_EQ(HandedSuffixes(), (std::vector<std::string>{".GRP", sixteen ? "_16.PAL" : "_256.PAL"}));
    }
}

TEST_F(RecordRun, FirstFailsAndLastSucceeds)
{
    BmpSpec spec;
    spec.width = 4;
    spec.bitCount = 24;
    CDibImage image;
    ASSERT_EQ(image.Load(BuildBmp(spec)), 1);
    request_.m_bOutFlat16 = true;
    request_.m_bOutTransBmp = true;
    const ConvertOutcome outcome = RunOnRecord(image, sink_);
    EXPECT_EQ(sink_.messages, Messages{std::string(messages::kNot256ColourBmp)});
    EXPECT_EQ(outcome.lastResult, 1);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(HandedSuffixes(), (std::vector<std::string>{"_F.bmp", "_F_a.bmp"}));
}

// Bytes that are no picture: each kind refuses the record as it refuses a
// source it cannot read, its reports marked with its kind.
TEST_F(RecordRun, ARecordNotLoadedFailsEveryKind)
{
    TickAll();
    CDibImage image;
    ASSERT_EQ(image.Load(Bytes{'n', 'o', 't'}), 0);
    ContextSink sink;
    const ConvertOutcome outcome = RunOnRecord(image, sink);
    EXPECT_EQ(sink.shown, Messages(5, std::string(messages::kNot256ColourBmp)));
    ASSERT_EQ(sink.failures.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(sink.failures[i].kind, kKindsInOrder[i]);
    EXPECT_TRUE(sink.failures.back().quiet);
    EXPECT_EQ(outcome.lastResult, 0);
    EXPECT_EQ(outcome.failed, 6);
    EXPECT_TRUE(handed_.empty());
}

// Every report in the order it came.
class ReportLog final : public MessageSink {
public:
    void ShowMessage(std::string_view text) override { reports.emplace_back(text); }
    void ShowOversize(const OversizePicture& picture) override
    {
        reports.push_back("oversize " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
                          " over " + std::to_string(picture.limit));
    }
    Messages reports;
};

// The command on paths hears of the size from every kind that loads the
// source; on a record loaded once, it hears of it once, before the kinds.
TEST_F(RecordRun, ARecordRefusedForItsSizeIsReportedOnceFirst)
{
    TickAll();
    CDibImage image;
    ASSERT_EQ(image.Load(ReadFile(request_.m_strBmpPath), 31), 0);
    ReportLog log;
    const ConvertOutcome outcome = RunOnRecord(image, log);
    Messages expected{"oversize 16x2 over 31"};
    expected.insert(expected.end(), 5, std::string(messages::kNot256ColourBmp));
    EXPECT_EQ(log.reports, expected);
    EXPECT_EQ(outcome.lastResult, 0);
    EXPECT_TRUE(handed_.empty());
}

TEST(FinalMessage, SpeaksOfTheResult)
{
    EXPECT_EQ(FinalMessage(1), "変換処理完了");
    EXPECT_EQ(FinalMessage(-3), "変換処理完了");
    EXPECT_EQ(FinalMessage(0), "保存処理中にエラーが発生しました");
}

} // namespace
} // namespace korvane::test
