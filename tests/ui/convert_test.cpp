// The convert button runs the same converters as the command line and shows
// every message in a message box, the last converter's result at the end.

#include "support/dialog_cases.hpp"
#include "ui_fixture.hpp"

#include <QDir>

#include <cstdlib>

namespace korvane::test {
namespace {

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
    EXPECT_EQ(services.messages, std::vector<std::string>{std::string(messages::kConvertDone)});

    std::string command =
        std::string("\"") + KORVANE_EXE + "\" --all -o \"" + cli + "\" -n SAMPLE \"" + KORVANE_SAMPLE_BMP + "\"";
#if defined(_WIN32)
    command = "\"" + command + "\""; // cmd.exe drops the outer pair of quotes
#endif
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const QStringList written = QDir(QString::fromStdString(gui)).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written, QDir(QString::fromStdString(cli)).entryList(QDir::Files, QDir::Name));
    QStringList expected;
    for (const std::string& name : kAllKindsFiles)
        expected.push_back(QString::fromStdString(name));
    EXPECT_EQ(written, expected);
    for (const QString& name : written) {
        const std::vector<std::uint8_t> ours = ReadFile(gui + "/" + name.toStdString());
        EXPECT_FALSE(ours.empty()) << name.toStdString();
        EXPECT_EQ(ours, ReadFile(cli + "/" + name.toStdString())) << name.toStdString();
    }
}

// With 減色 at 16色, a true-colour picture with alpha converts as the
// command line's --colors 16 converts it.
TEST_F(ConvertButton, ReducedTrueColourPictureGivesTheCommandLinesFiles)
{
    ExpectConvertReducesAsTheCommandLine(*this);
}

class ConvertMessages : public DialogTest, public ::testing::WithParamInterface<FinalCase> {};

TEST_P(ConvertMessages, ShowsEachFailureThenTheLastConvertersResult)
{
    ExpectConvertMessages(*this, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ConvertMessages, ::testing::ValuesIn(kFinalCases), CaseName<FinalCase>);

} // namespace
} // namespace korvane::test
