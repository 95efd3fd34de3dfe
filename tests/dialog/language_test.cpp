// The dialog in each language, no toolkit: the templates as shown (texts,
// and the wider places where the words run longer than Japanese ones), the
// warnings' words, and the logic's items and messages in English.

#include "logic_fixture.hpp"
#include "res/version.hpp"
#include "support/dialog_cases.hpp"
#include "ui/layout.hpp"
#include "ui/template_in_language.hpp"
#include "ui/warning_text.hpp"

#include <algorithm>
#include <string>

namespace korvane::test {
namespace {

// Whether `text` is plain ASCII: no Japanese left in an English text, and
// every {name} filled in.
bool PlainEnglish(const std::string& text)
{
    // The cast matters where char is signed: a byte such as 0xE3 would be negative there, and so
    // below 0x80. An empty text passes both tests, so a caller that needs words must check for
    // them separately.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }) &&
           text.find('{') == std::string::npos;
}

TEST(TemplateInLanguage, JapaneseAndNoLanguageShowTheTemplatesAsTheyAre)
{
    // The empty string is the case with no language chosen and must give the same result as "ja".
    // The scope is made anew on each pass and before the templates, so each of them is built under
    // the language being tried.
    for (const char* language : {"", "ja"}) {
        const LanguageScope scope(language);
        for (const res::DialogTemplate* written : {&res::kMainDialog, &res::kAboutDialog}) {
            const ui::TemplateInLanguage shown(*written);
            EXPECT_STREQ(shown.Get().caption, written->caption) << language;
            EXPECT_EQ(shown.Get().cx, written->cx);
            EXPECT_EQ(shown.Get().cy, written->cy);
            // The loop below indexes both lists by the written template's size, so a differing
            // count has to end the test here; carrying on could read past the end of the shown
            // list.
            ASSERT_EQ(shown.Get().controls.size(), written->controls.size());
            for (std::size_t i = 0; i < written->controls.size(); ++i) {
                const res::ControlTemplate& a = shown.Get().controls[i];
                const res::ControlTemplate& b = written->controls[i];
                EXPECT_STREQ(a.text, b.text) << language << " " << i;
                // The extra parentheses are needed: the preprocessor splits macro arguments at
                // commas inside braces, so a bare Rect{...} would count as several arguments.
                EXPECT_EQ((ui::Rect{a.x, a.y, a.cx, a.cy}), (ui::Rect{b.x, b.y, b.cx, b.cy})) << language << " " << i;
                EXPECT_EQ(a.id, b.id);
                EXPECT_EQ(a.kind, b.kind);
            }
        }
    }
}

TEST(TemplateInLanguage, EnglishTranslatesEveryTextAndTakesTheWiderPlaces)
{
    // Comes first, so that both the main and the About template below are made while English is in
    // use.
    const LanguageScope scope("en");
    const ui::TemplateInLanguage main(res::kMainDialog);
    EXPECT_STREQ(main.Get().caption, "Convert 256-colour BMPs");
    // Places are matched to controls by position alone: entry i of the wide places belongs to
    // control i of the template. A control added, removed or moved in one table needs the same
    // change in the other. The loop further down relies on equal counts when it indexes by i.
    ASSERT_EQ(main.Get().controls.size(), std::size(res::kMainDialogWidePlaces));
    const std::pair<int, const char*> buttons[] = {
        {res::kIdBrowseBmp, "Browse..."},      {res::kIdConvert, "Convert"}, {res::kIdCancel, "Cancel"},
        {res::kIdFlat16, "Flat 16"},           {res::kIdRl256, "RL 256"},    {res::kIdTextRl, "Text RL"},
        {res::kIdTransBmp, "Transparent BMP"},
    };
    // Buttons are looked up by id, so this part doesn't depend on their order in the template.
    for (const auto& [id, text] : buttons) {
        // The capture is written id = id because a structured binding can't be captured by its
        // plain name before C++20.
        const auto control = std::find_if(main.Get().controls.begin(), main.Get().controls.end(),
                                          [id = id](const res::ControlTemplate& c) { return c.id == id; });
        // Stops before the end iterator would be dereferenced on the next line.
        ASSERT_NE(control, main.Get().controls.end());
        EXPECT_STREQ(control->text, text);
    }
    for (std::size_t i = 0; i < main.Get().controls.size(); ++i) {
        const res::ControlTemplate& c = main.Get().controls[i];
        const res::ControlPlace& place = res::kMainDialogWidePlaces[i];
        EXPECT_TRUE(PlainEnglish(c.text)) << c.text;
        EXPECT_EQ((ui::Rect{c.x, c.y, c.cx, c.cy}), (ui::Rect{place.x, place.y, place.cx, place.cy})) << i;
        // Ids and kinds come from the written template: only texts and places may change with the
        // language.
        EXPECT_EQ(c.id, res::kMainDialog.controls[i].id);
        EXPECT_EQ(c.kind, res::kMainDialog.controls[i].kind);
    }
    // The wider places keep the frame, and with it the preview's box.
    EXPECT_EQ(ui::FrameOf(main.Get()), ui::FrameOf(res::kMainDialog));

    const ui::TemplateInLanguage about(res::kAboutDialog);
    EXPECT_STREQ(about.Get().caption, "About Korvane");
    // Both sides are std::string, so the characters are compared, not the pointers.
    EXPECT_EQ(std::string(about.Get().controls[1].text), std::string("Korvane, version ") + res::kVersionMajorMinor);
    EXPECT_STREQ(about.Get().controls[2].text, "A converter for 256-colour BMPs");
    EXPECT_EQ(about.Get().controls[1].x, res::kAboutDialog.controls[1].x) << "the About box keeps its places";
}

// The version line is made from its pattern alike in every language that
// shows Japanese.
TEST(TemplateInLanguage, VersionLineIsThePatternFilledIn)
{
    EXPECT_EQ(language::FillIn(res::kVersionLinePattern, {{"version", res::kVersionMajorMinor}}), res::kVersionLine);
}

// The wider places, in dialog units: inside the dialog and apart, as the
// template's own are.
TEST(TemplateInLanguage, WiderPlacesLieInsideTheDialogAndApart)
{
    // Both the client area and the places are in dialog units, so no font or base units come into
    // it.
    const ui::Rect client{0, 0, res::kMainDialog.cx, res::kMainDialog.cy};
    for (std::size_t i = 0; i < std::size(res::kMainDialogWidePlaces); ++i) {
        const res::ControlPlace& a = res::kMainDialogWidePlaces[i];
        const ui::Rect ra{a.x, a.y, a.cx, a.cy};
        EXPECT_TRUE(client.Contains(ra)) << i;
        // Starting at i + 1 takes each pair once and never sets a place against itself, which
        // would count as an overlap.
        for (std::size_t j = i + 1; j < std::size(res::kMainDialogWidePlaces); ++j) {
            const res::ControlPlace& b = res::kMainDialogWidePlaces[j];
            EXPECT_FALSE(ra.Intersects(ui::Rect{b.x, b.y, b.cx, b.cy})) << i << " / " << j;
        }
    }
}

struct WordsCase {
    const char* name;
    const char* language;
    Warning warning;
    const char* text;
    friend void PrintTo(const WordsCase& c, std::ostream* out) { *out << c.name; }
};

// Two groups of different sizes, so the expected texts show both joins: "3 and 7" within a group,
// then "; " in English before "10 and 12 and 14".
Warning SharedWord()
{
    Warning warning;
    warning.loss = Loss::kSharedWord;
    warning.pixels = 5;
    warning.x = 1;
    warning.y = 2;
    warning.groups = {{3, 7}, {10, 12, 14}};
    return warning;
}

// x is left at its default, which the expected texts show as "x 0". The limit of 48 appears twice
// in them: as the first index without a colour, and less one as the last entry that has one, 47.
Warning PastTextPalette()
{
    Warning warning;
    warning.loss = Loss::kPastTextPalette;
    warning.pixels = 4096;
    warning.y = 32;
    warning.limit = 48;
    return warning;
}

const WordsCase kWordsCases[] = {
    {"SharedWordAsWritten", "", SharedWord(),
     "パレットの3と7、10と12と14番は色が違うのに同じパレットワードになり、同じ色で表示されます（画素5個、最初は x 1, "
     "y 2）。"},
    {"SharedWordInJapanese", "ja", SharedWord(),
     "パレットの3と7、10と12と14番は色が違うのに同じパレットワードになり、同じ色で表示されます（画素5個、最初は x 1, "
     "y 2）。"},
    {"SharedWordInEnglish", "en", SharedWord(),
     "Palette entries 3 and 7; 10 and 12 and 14 differ in colour but give the same palette word, so they are shown "
     "in one colour (pixels: 5, the first at x 1, y 2)."},
    {"PastTextPaletteInJapanese", "ja", PastTextPalette(),
     "インデックスが48以上の画素が4096個あります（最初は x 0, y 32）。テキストパレットは黒でない最後の色のブロックまで"
     "（47番まで）のため、その色がありません。"},
    {"PastTextPaletteInEnglish", "en", PastTextPalette(),
     "Pixels with an index of 48 or more: 4096 (the first at x 0, y 32). The text palette ends with the last block "
     "that holds a colour other than black (at entry 47), so it has no colour for them."},
};

// Instantiated tests carry the prefix Losses/, so the plain TEST below can use the same suite name
// without a clash of fixtures.
class WarningWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(WarningWords, AreTheLanguagesWithTheNumbersFilledIn)
{
    const LanguageScope scope(GetParam().language);
    EXPECT_EQ(ui::WarningText(GetParam().warning), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Losses, WarningWords, ::testing::ValuesIn(kWordsCases), CaseName<WordsCase>);

// Every loss has English words, with every number filled in.
TEST(WarningWords, EveryLossHasEnglishWords)
{
    const LanguageScope scope("en");
    // The list is kept by hand: a loss added to the enum is tested only once it is named here.
    for (const Loss loss : {Loss::kNoWordPastSixteen, Loss::kNibbleOverflow, Loss::kPastTextPaletteMax,
                            Loss::kPastTextPalette, Loss::kSharedWord, Loss::kOddWidth, Loss::kNoColours,
                            Loss::kTransparentWrittenOpaque, Loss::kOpaqueWrittenTransparent}) {
        // Starts from SharedWord() so that count, position and groups are all filled in whichever
        // loss is set; the limit is added below. None of those other numbers contains a 5, so they
        // can't stand in for the pixel count in the search.
        Warning warning = SharedWord();
        warning.loss = loss;
        warning.limit = 24;
        const std::string text = ui::WarningText(warning);
        EXPECT_TRUE(PlainEnglish(text)) << text;
        EXPECT_NE(text.find("5"), std::string::npos) << text;
    }
    EXPECT_EQ(ui::ViewNotes({}), "No warnings.");
}

// The logic made while English is in use: its items, messages and notes.
class EnglishLogic : private LanguageScope, public LogicTest {
public:
    // Bases are built in the order listed, so LanguageScope has to stay ahead of LogicTest:
    // English is then in use before anything the fixture makes, and until after it is gone.
    EnglishLogic() : LanguageScope("en") {}
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test beside the one from LogicTest.
class EnglishBrowseOutcome : public EnglishLogic, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(EnglishBrowseOutcome, RefusesInEnglish)
{
    ExpectBrowseOutcome(*this, GetParam());
    // Cases that give no message pass this loop untouched; the outcome itself is checked by the
    // call above.
    for (const std::string& message : services.messages)
        EXPECT_TRUE(PlainEnglish(message)) << message;
}

INSTANTIATE_TEST_SUITE_P(Pictures, EnglishBrowseOutcome, ::testing::ValuesIn(kBrowseCases), CaseName<BrowseCase>);

TEST_F(EnglishLogic, OffersEnglishItemsFiltersAndMessages)
{
    ExpectViewChoices(*this);
    EXPECT_EQ(ListItems(res::kIdReduction), (std::vector<std::string>{"No", "To 16 colours", "To 256 colours"}));

    ExpectFilePickerStartFoldersAndFilters(*this);
    // These entries exist only because the call above has asked for the files.
    EXPECT_EQ(services.filtersAsked[0].first, "BMP and PNG files (*.bmp *.png)");
    EXPECT_EQ(services.filtersAsked[1].first, "All files (*)");

    BrowseBmp(WriteBmp("deep.bmp", PlainBmp(512, 8, 24)));
    BrowseBmp(WriteBmp("wide.bmp", PlainBmp(640, 8, 8)));
    Click(res::kIdConvert);
    // The whole list is compared, one message for each of the three actions in order, so the
    // checks above must not have left any message behind.
    EXPECT_EQ(services.messages,
              (std::vector<std::string>{"Choose a 256-colour BMP.", "Choose a BMP 512 or 1024 pixels wide.",
                                        "An error occurred while saving"}));
}

class EnglishConvertMessages : public EnglishLogic, public ::testing::WithParamInterface<FinalCase> {};

TEST_P(EnglishConvertMessages, ShowEachFailureThenTheResultInEnglish)
{
    ExpectConvertMessages(*this, GetParam());
    for (const std::string& message : services.messages)
        EXPECT_TRUE(PlainEnglish(message)) << message;
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnglishConvertMessages, ::testing::ValuesIn(kFinalCases), CaseName<FinalCase>);

// Under the preview each kind's losses are told in English.
TEST_F(EnglishLogic, TellsEachKindsLossesInEnglish)
{
    BrowseBmp(WriteBmp("lossy.bmp", LossyBmp()));
    // A refused picture would leave a message, and the notes below would then not be about its
    // losses.
    ASSERT_TRUE(services.messages.empty());
    for (int item = 1; item <= 6; ++item) {
        Choose(res::kIdView, item);
        EXPECT_TRUE(PlainEnglish(NoteText())) << item << ": " << NoteText();
        // Needed beside PlainEnglish, which accepts an empty text.
        EXPECT_FALSE(NoteText().empty()) << item;
    }
    Choose(res::kIdView, 3);
    EXPECT_NE(NoteText().find("Pixels with an index of 16 or more: "), std::string::npos) << NoteText();
    // Going from a view with losses to one without shows that the old note is replaced, not kept.
    Choose(res::kIdView, 6);
    EXPECT_EQ(NoteText(), "No warnings.");
}

} // namespace
} // namespace korvane::test
