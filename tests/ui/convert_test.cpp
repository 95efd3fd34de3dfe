// The convert button runs the same converters as the command line and shows
// every message in a message box, the last converter's result at the end.

#include "convert/messages.hpp"
#include "ui_fixture.hpp"

#include <QDir>

#include <cstdlib>
#include <ostream>
#include <string_view>

namespace korvane::test {
namespace {

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr int kKindBoxes[] = {res::kIdFlat16, res::kIdFlat256, res::kIdRl16,
                              res::kIdRl256,  res::kIdTextRl,  res::kIdTransBmp};

using ConvertButton = DialogTest;

TEST_F(ConvertButton, AllSixKindsWriteTheSameFilesAsTheCommandLine)
{
    const std::string gui = dir / "gui";
    const std::string cli = dir / "cli";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(gui)));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(cli)));

    BrowseBmp(KORVANE_SAMPLE_BMP);
    ASSERT_EQ(dialog->Image().m_bLoaded, 1);
    Edit(res::kIdOutFolder)->setText(QString::fromStdString(gui));
    Edit(res::kIdBaseName)->setText(QStringLiteral("SAMPLE"));
    for (int id : kKindBoxes)
        Click(id); // ticks each box as the user does
    Click(res::kIdConvert);
    EXPECT_EQ(services.messages, QStringList{Text(messages::kConvertDone)});

    std::string command =
        std::string("\"") + KORVANE_EXE + "\" --all -o \"" + cli + "\" -n SAMPLE \"" + KORVANE_SAMPLE_BMP + "\"";
#if defined(_WIN32)
    command = "\"" + command + "\""; // cmd.exe drops the outer pair of quotes
#endif
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const QStringList written = QDir(QString::fromStdString(gui)).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written, QDir(QString::fromStdString(cli)).entryList(QDir::Files, QDir::Name));
    EXPECT_EQ(written, (QStringList{"SAMPLE.GRP", "SAMPLE.PAL", "SAMPLE.TRL", "SAMPLE_16.PAL", "SAMPLE_16.RL",
                                    "SAMPLE_256.PAL", "SAMPLE_256.RL", "SAMPLE_F.bmp", "SAMPLE_F_a.bmp"}));
    for (const QString& name : written) {
        const std::vector<std::uint8_t> ours = ReadFile(gui + "/" + name.toStdString());
        EXPECT_FALSE(ours.empty()) << name.toStdString();
        EXPECT_EQ(ours, ReadFile(cli + "/" + name.toStdString())) << name.toStdString();
    }
}

// A file of a ticked kind that would take the picture's place: that kind
// says so and writes nothing, the others write, and the picture keeps its bytes.
TEST_F(ConvertButton, APictureNamedLikeATargetIsKept)
{
    BmpSpec spec;
    spec.width = 16;
    spec.height = 2;
    spec.palette = GreyPalette(256);
    const std::string source = WriteBmp("x_F.bmp", spec);
    const std::vector<std::uint8_t> picture = ReadFile(source);
    Edit(res::kIdBmpPath)->setText(QString::fromStdString(source));
    Edit(res::kIdOutFolder)->setText(QString::fromStdString(dir.path()));
    Edit(res::kIdBaseName)->setText(QStringLiteral("x"));
    Check(res::kIdFlat16)->setChecked(true);
    Check(res::kIdTransBmp)->setChecked(true);

    Click(res::kIdConvert);
    EXPECT_EQ(services.messages, (QStringList{Text(messages::kOutputIsSource), Text(messages::kConvertFailed)}));
    EXPECT_EQ(ReadFile(source), picture);
    EXPECT_TRUE(FileExists(dir / "x.GRP"));
    EXPECT_FALSE(FileExists(dir / "x_F_a.bmp"));
}

struct FinalCase {
    const char* name;
    std::uint16_t bitCount; // of a source 8 pixels wide, which the text-plane kind refuses
    std::vector<int> boxes;
    std::vector<std::string_view> shown;
    friend void PrintTo(const FinalCase& c, std::ostream* out) { *out << c.name; }
};

class ConvertMessages : public DialogTest, public ::testing::WithParamInterface<FinalCase> {};

// A 24-bit source is refused by the five palette kinds and taken by the
// transparent pair; an 8-bit one 8 pixels wide is refused by the text-plane kind.
TEST_P(ConvertMessages, ShowsEachFailureThenTheLastConvertersResult)
{
    BmpSpec spec;
    spec.width = 8;
    spec.height = 2;
    spec.bitCount = GetParam().bitCount;
    if (spec.bitCount == 8)
        spec.palette = GreyPalette(256);
    Edit(res::kIdBmpPath)->setText(QString::fromStdString(WriteBmp("source.bmp", spec)));
    Edit(res::kIdOutFolder)->setText(QString::fromStdString(dir.path()));
    Edit(res::kIdBaseName)->setText(QStringLiteral("OUT"));
    for (int id : GetParam().boxes)
        Check(id)->setChecked(true);

    Click(res::kIdConvert);

    QStringList expected;
    for (std::string_view text : GetParam().shown)
        expected.push_back(Text(text));
    EXPECT_EQ(services.messages, expected);
    EXPECT_TRUE(services.ownedByDialog);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ConvertMessages,
    ::testing::Values(
        FinalCase{"NoneTicked", 8, {}, {messages::kConvertFailed}},
        FinalCase{"OnlyAFailingKind", 24, {res::kIdFlat16}, {messages::kNot256ColourBmp, messages::kConvertFailed}},
        FinalCase{"FailureThenSuccess",
                  24,
                  {res::kIdFlat16, res::kIdTransBmp},
                  {messages::kNot256ColourBmp, messages::kConvertDone}},
        FinalCase{"SuccessThenFailure",
                  8,
                  {res::kIdFlat16, res::kIdTextRl},
                  {messages::kWidthNotMultipleOf16, messages::kConvertFailed}}),
    [](const ::testing::TestParamInfo<FinalCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace korvane::test
