// The two browse buttons: which BMPs the dialog keeps, what it says of the
// others, and what cancelling leaves alone.

#include "res/texts.hpp"
#include "support/png_builder.hpp"
#include "ui_fixture.hpp"

#include <QDir>

#include <ostream>

namespace korvane::test {
namespace {

struct BrowseCase {
    const char* name;
    BmpSpec spec;        // written as the picked file
    bool notABmp;        // write text instead of the BMP
    const char* message; // nullptr: accepted without a word
    friend void PrintTo(const BrowseCase& c, std::ostream* out) { *out << c.name; }
};

BmpSpec Spec(int width, int height, std::uint16_t bitCount)
{
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitCount = bitCount;
    if (bitCount <= 8)
        spec.palette = GreyPalette(1 << bitCount);
    return spec;
}

class BrowseOutcome : public DialogTest, public ::testing::WithParamInterface<BrowseCase> {};
using Browse = DialogTest;

TEST_P(BrowseOutcome, KeepsOnlyEightBitBmpsFiveHundredTwelveOrTenTwentyFourWide)
{
    const BrowseCase& c = GetParam();
    const std::string path = dir / "picked.bmp";
    if (c.notABmp)
        WriteFile(path, {'n', 'o', 't', ' ', 'a', ' ', 'B', 'M', 'P'});
    else
        WriteBmp("picked.bmp", c.spec);

    BrowseBmp(path);

    EXPECT_EQ(Edit(res::kIdBmpPath)->text(), QString::fromStdString(path));
    EXPECT_EQ(dialog->Request().m_strBmpPath, path);
    if (c.message == nullptr) {
        EXPECT_TRUE(services.messages.isEmpty()) << services.messages.join(u'\n').toStdString();
        ASSERT_EQ(dialog->Image().m_bLoaded, 1);
        EXPECT_EQ(dialog->Image().GetWidth(), c.spec.width);
        EXPECT_EQ(dialog->Image().GetHeight(), c.spec.height);
    } else {
        EXPECT_EQ(services.messages, QStringList{FromUtf8(c.message)});
        EXPECT_TRUE(services.ownedByDialog);
        EXPECT_EQ(dialog->Image().m_bLoaded, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, BrowseOutcome,
    ::testing::Values(BrowseCase{"TwentyFourBit", Spec(512, 4, 24), false, res::texts::kNot256Colours},
                      BrowseCase{"FourBit", Spec(512, 4, 4), false, res::texts::kNot256Colours},
                      BrowseCase{"Width640", Spec(640, 4, 8), false, res::texts::kWidthNot512Or1024},
                      BrowseCase{"Width513", Spec(513, 4, 8), false, res::texts::kWidthNot512Or1024},
                      BrowseCase{"NotABmp", {}, true, res::texts::kBmpReadFailed},
                      BrowseCase{"Width512Height2000", Spec(512, 2000, 8), false, nullptr},
                      BrowseCase{"Width1024Height1", Spec(1024, 1, 8), false, nullptr}),
    [](const ::testing::TestParamInfo<BrowseCase>& param) { return std::string(param.param.name); });

struct PngBrowseCase {
    const char* name;
    std::uint32_t width;
    std::uint8_t colourType;
    std::uint8_t depth;
    bool damaged;        // a wrong CRC in the image data
    const char* message; // nullptr: accepted without a word
    friend void PrintTo(const PngBrowseCase& c, std::ostream* out) { *out << c.name; }
};

class PngBrowseOutcome : public DialogTest, public ::testing::WithParamInterface<PngBrowseCase> {};

// A palette PNG is an 8-bit picture; any other PNG a picture of colours.
TEST_P(PngBrowseOutcome, KeepsPalettePngsFiveHundredTwelveOrTenTwentyFourWide)
{
    const PngBrowseCase& c = GetParam();
    PngSpec spec;
    spec.width = c.width;
    spec.height = 3;
    spec.colourType = c.colourType;
    spec.bitDepth = c.depth;
    if (c.colourType == 3)
        spec.palette = GreyPalette(1 << c.depth);
    std::vector<std::uint8_t> png = BuildPng(spec);
    if (c.damaged)
        png[PngChunkAt(png, "IDAT") + 9] ^= 0x01;
    const std::string path = dir / "picked.png";
    WriteFile(path, png);

    BrowseBmp(path);

    EXPECT_EQ(Edit(res::kIdBmpPath)->text(), QString::fromStdString(path));
    if (c.message == nullptr) {
        EXPECT_TRUE(services.messages.isEmpty()) << services.messages.join(u'\n').toStdString();
        ASSERT_EQ(dialog->Image().m_bLoaded, 1);
        EXPECT_EQ(dialog->Image().GetWidth(), static_cast<int>(c.width));
        EXPECT_EQ(dialog->Image().GetBitCount(), 8);
    } else {
        EXPECT_EQ(services.messages, QStringList{FromUtf8(c.message)});
        EXPECT_EQ(dialog->Image().m_bLoaded, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PngBrowseOutcome,
    ::testing::Values(PngBrowseCase{"Palette4Bits512", 512, 3, 4, false, nullptr},
                      PngBrowseCase{"Palette1Bit1024", 1024, 3, 1, false, nullptr},
                      PngBrowseCase{"Palette8BitsWidth640", 640, 3, 8, false, res::texts::kWidthNot512Or1024},
                      PngBrowseCase{"Colour512", 512, 2, 8, false, res::texts::kNot256Colours},
                      PngBrowseCase{"Grey1024", 1024, 0, 8, false, res::texts::kNot256Colours},
                      PngBrowseCase{"DamagedPalette512", 512, 3, 8, true, res::texts::kBmpReadFailed}),
    [](const ::testing::TestParamInfo<PngBrowseCase>& param) { return std::string(param.param.name); });

TEST_F(Browse, MissingFileIsAReadError)
{
    BrowseBmp(dir / "absent.bmp");
    EXPECT_EQ(services.messages, QStringList{FromUtf8(res::texts::kBmpReadFailed)});
    EXPECT_EQ(dialog->Image().m_bLoaded, 0);
}

// A refused pick leaves no image behind, also the one accepted before it.
TEST_F(Browse, RefusalDropsThePreviouslyAcceptedImage)
{
    const std::string good = WriteBmp("good.bmp", Spec(512, 8, 8));
    const std::string wide = WriteBmp("wide.bmp", Spec(640, 8, 8));
    const std::string text = dir / "text.bmp";
    WriteFile(text, {'h', 'e', 'l', 'l', 'o'});

    for (const std::string& refused : {wide, text}) {
        BrowseBmp(good);
        ASSERT_EQ(dialog->Image().m_bLoaded, 1);
        BrowseBmp(refused);
        EXPECT_EQ(dialog->Image().m_bLoaded, 0) << refused;
    }
    EXPECT_EQ(services.messages,
              (QStringList{FromUtf8(res::texts::kWidthNot512Or1024), FromUtf8(res::texts::kBmpReadFailed)}));
}

// Cancelling either picker changes neither the fields nor the image, but the
// edits' texts have been taken into the request first.
TEST_F(Browse, CancellingChangesNothingButTakesTheTypedTexts)
{
    const std::string good = WriteBmp("good.bmp", Spec(1024, 8, 8));
    BrowseBmp(good);
    ASSERT_EQ(dialog->Image().m_bLoaded, 1);

    for (int button : {res::kIdBrowseBmp, res::kIdBrowseFolder}) {
        Edit(res::kIdOutFolder)->setText(QStringLiteral("typed/folder"));
        Edit(res::kIdBaseName)->setText(QStringLiteral("TYPED"));
        Check(res::kIdRl256)->setChecked(true);
        services.fileAnswer.reset();
        services.folderAnswer.reset();
        Click(button);

        EXPECT_EQ(dialog->Image().m_bLoaded, 1);
        EXPECT_EQ(dialog->Image().GetWidth(), 1024);
        EXPECT_EQ(Edit(res::kIdBmpPath)->text(), QString::fromStdString(good));
        EXPECT_EQ(Edit(res::kIdOutFolder)->text(), QStringLiteral("typed/folder"));
        EXPECT_EQ(dialog->Request().m_strBmpPath, good);
        EXPECT_EQ(dialog->Request().m_strOutFolder, "typed/folder");
        EXPECT_EQ(dialog->Request().m_strBaseName, "TYPED");
        EXPECT_TRUE(dialog->Request().m_bOutRl256);
    }
    EXPECT_EQ(services.filePickers, 2);
    EXPECT_EQ(services.folderPickers, 1);
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(Browse, FilePickerOpensInTheFolderOfThePathTextAndOffersPicturesAndAllFiles)
{
    const std::string nested = dir / "nested";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(nested)));
    Edit(res::kIdBmpPath)->setText(QString::fromStdString(nested + "/some.bmp"));
    Click(res::kIdBrowseBmp);
    EXPECT_EQ(services.fileFolderAsked, QString::fromStdString(nested));

    Edit(res::kIdBmpPath)->setText(QString::fromStdString(nested)); // a folder names itself
    Click(res::kIdBrowseBmp);
    EXPECT_EQ(services.fileFolderAsked, QString::fromStdString(nested));

    const QStringList filters = services.filtersAsked.split(QStringLiteral(";;"));
    ASSERT_EQ(filters.size(), 2);
    EXPECT_TRUE(filters[0].endsWith(QStringLiteral("(*.bmp *.png)"))) << filters[0].toStdString();
    EXPECT_TRUE(filters[1].endsWith(QStringLiteral("(*)"))) << filters[1].toStdString();
}

TEST_F(Browse, FolderPickerStartsAtTheFolderTextAndFillsIt)
{
    Edit(res::kIdOutFolder)->setText(QStringLiteral("/start/here"));
    services.folderAnswer = QString::fromStdString(dir.path());
    Click(res::kIdBrowseFolder);

    EXPECT_EQ(services.folderAsked, QStringLiteral("/start/here"));
    EXPECT_EQ(Edit(res::kIdOutFolder)->text(), QString::fromStdString(dir.path()));
    EXPECT_EQ(dialog->Request().m_strOutFolder, dir.path());
    EXPECT_TRUE(services.messages.isEmpty());
}

} // namespace
} // namespace korvane::test
