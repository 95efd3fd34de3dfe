// The source is opened without sharing, so a file that another program holds
// open cannot be loaded; and the loader lets go of the file once it has read it.

#include "convert/converters.hpp"
#include "convert/messages.hpp"
#include "image/dib_image.hpp"
#include "support/bmp_builder.hpp"
#include "support/recording_sink.hpp"

#include <gtest/gtest.h>

#include <windows.h>

namespace korvane {
namespace {

// The access and share values go to CreateFileA as they stand, playing the other program. The name
// becomes the end of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct Holder {
    const char* name;
    DWORD access;
    DWORD share;
};

class HeldSource : public testing::TestWithParam<Holder> {};

TEST_P(HeldSource, CannotBeLoadedUntilReleased)
{
    test::TempDir dir;
    const std::string source = dir / "in.bmp";
    test::BmpSpec spec;
    spec.width = 4;
    spec.height = 2;
    spec.palette = test::GreyPalette(256);
    // Counted in rows of four, column 3 of row 1 is entry 1 * 4 + 3 = 7, the value 8 that the
    // successful load is checked against.
    spec.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    test::WriteFile(source, test::BuildBmp(spec));

    // This handle has to stay open across both the direct load and the conversion, as it is what
    // makes them fail.
    HANDLE other = CreateFileA(source.c_str(), GetParam().access, GetParam().share, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);

    CDibImage image;
    EXPECT_EQ(image.Load(source.c_str()), 0);
    EXPECT_EQ(image.m_bLoaded, 0);

    ConversionRequest request;
    request.m_strBmpPath = source;
    request.m_strOutFolder = dir.path();
    request.m_strBaseName = "out";
    test::RecordingSink sink;
    EXPECT_EQ(ConvertFlat16(request, sink), 0);
    // Exactly one message is expected, and a held file gets the same one as a picture of the wrong
    // kind.
    EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(messages::kNot256ColourBmp)});
    EXPECT_FALSE(test::FileExists(dir / "out.GRP"));

    // The same image object is loaded again, so a failed load must not spoil a later one.
    CloseHandle(other);
    ASSERT_EQ(image.Load(source.c_str()), 1) << "the file should load once nobody holds it";
    EXPECT_EQ(image.GetPixelIndex(3, 1), 8);

    // The record keeps the pixels, not the file: another program may now take
    // the file for itself.
    HANDLE exclusive = CreateFileA(source.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    // With a share mode of 0 the open fails while any other handle can read or write the file, so
    // success shows the loader's handle is closed.
    EXPECT_NE(exclusive, INVALID_HANDLE_VALUE) << "the loader kept the source open";
    if (exclusive != INVALID_HANDLE_VALUE)
        CloseHandle(exclusive);
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldSource,
                         testing::Values(Holder{"ReaderSharingEverything", GENERIC_READ,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
                                         Holder{"ReaderSharingReading", GENERIC_READ, FILE_SHARE_READ},
                                         Holder{"WriterSharingReading", GENERIC_WRITE, FILE_SHARE_READ},
                                         Holder{"ExclusiveWriter", GENERIC_WRITE, 0}),
                         [](const testing::TestParamInfo<Holder>& param) { return param.param.name; });

} // namespace
} // namespace korvane
