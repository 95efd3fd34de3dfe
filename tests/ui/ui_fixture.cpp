/*
 * Owns the single QApplication that widgets need and holds the fixture's longer helpers. BrowseBmp
 * sets the picker's scripted answer before it clicks; ListItems, NoteText and Shot read back what
 * the dialog then shows. Texts leave Qt as UTF-8 std::string, while FromUtf8 and Messages go the
 * other way.
 */
#include "ui_fixture.hpp"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>

namespace korvane::test {

namespace {

// One application object for the whole test program, made before the first
// test and destroyed after the last.
class QtEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }

private:
    // QApplication keeps a reference to argc_ and uses argv_ as long as it lives, so both are
    // members and stand before app_, which is destroyed first.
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

std::vector<std::string> DialogTest::ListItems(int id) const
{
    std::vector<std::string> items;
    for (int i = 0; i < List(id)->count(); ++i)
        items.push_back(List(id)->itemText(i).toStdString());
    return items;
}

std::string DialogTest::NoteText() const
{
    return qobject_cast<QPlainTextEdit*>(dialog->Control(res::kIdViewNotes))->toPlainText().toStdString();
}

std::function<std::uint32_t(int, int)> DialogTest::Shot() const
{
    // The image is grabbed once and kept in the lambda, so reads show the dialog as it was then.
    return [shot = dialog->grab().toImage()](int x, int y) { return static_cast<std::uint32_t>(shot.pixel(x, y)); };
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
