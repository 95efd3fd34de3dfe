#include "ui/template_in_language.hpp"

#include "language/language.hpp"
#include "res/version.hpp"

#include <string_view>

namespace korvane::ui {

namespace {

// The text a control shows: the version line is made from its pattern, so
// the number stays out of the catalogues.
std::string ShownText(const char* written)
{
    if (std::string_view(written) == res::kVersionLine)
        return language::Tr(res::kVersionLinePattern, {{"version", res::kVersionMajorMinor}});
    if (*written == '\0')
        return {};
    return std::string(language::Tr(written));
}

// Whether the texts shown are Japanese, as the templates were drawn for.
bool ShowsJapanese()
{
    const std::string_view language = language::LanguageInUse();
    return language.empty() || language == "ja";
}

} // namespace

TemplateInLanguage::TemplateInLanguage(const res::DialogTemplate& written)
    : caption_(language::Tr(written.caption)), shown_(written)
{
    const bool wide = written.id == res::kMainDialogId && !ShowsJapanese();
    texts_.reserve(written.controls.size());
    controls_.reserve(written.controls.size());
    for (std::size_t i = 0; i < written.controls.size(); ++i) {
        res::ControlTemplate control = written.controls[i];
        texts_.push_back(ShownText(control.text));
        control.text = texts_.back().c_str();
        if (wide) {
            const res::ControlPlace& place = res::kMainDialogWidePlaces[i];
            control.x = place.x;
            control.y = place.y;
            control.cx = place.cx;
            control.cy = place.cy;
        }
        controls_.push_back(control);
    }
    shown_.caption = caption_.c_str();
    shown_.controls = controls_;
}

} // namespace korvane::ui
