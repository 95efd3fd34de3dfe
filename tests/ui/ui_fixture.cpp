#include "ui_fixture.hpp"

#include <QApplication>

namespace korvane::test {

namespace {

// One application object for the whole test program, made before the first
// test and destroyed after the last.
class QtEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[18] = "korvane_ui_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

std::string DialogTest::WriteBmp(const std::string& name, const BmpSpec& spec) const
{
    const std::string path = dir / name;
    WriteFile(path, BuildBmp(spec));
    return path;
}

void DialogTest::BrowseBmp(const std::string& path)
{
    services.fileAnswer = path;
    Click(res::kIdBrowseBmp);
}

BmpSpec QuadrantBmp(int width, int height)
{
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.palette = GreyPalette(256);
    for (int i = 0; i < 4; ++i) {
        const unsigned c = kQuadrantColours[i];
        spec.palette[static_cast<std::size_t>(i + 1)] =
            Rgb{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c), 0};
    }
    spec.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned quadrant = (y < height / 2 ? 0u : 2u) + (x < width / 2 ? 0u : 1u);
            spec.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                quadrant + 1;
        }
    }
    return spec;
}

QString FromUtf8(const char* text)
{
    return QString::fromUtf8(text);
}

QStringList Messages(const ScriptedServices& services)
{
    QStringList texts;
    for (const std::string& message : services.messages)
        texts.push_back(QString::fromStdString(message));
    return texts;
}

} // namespace korvane::test
