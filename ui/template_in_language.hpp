#pragma once
// The dialog templates as the language in use shows them: every text
// translated and, where the words run longer than Japanese ones, the main
// dialog's wider labels. Both faces build their dialogs from these.

#include "res/dialog_templates.hpp"

#include <string>
#include <vector>

namespace korvane::ui {

// A copy of a template of res/ for the language in use when it is made. Its
// texts are UTF-8 and live as long as it does; it stays where it is made.
// With no language in use, or Japanese, it is the template as written; any
// other language takes the main dialog's wider places.
class TemplateInLanguage {
public:
    explicit TemplateInLanguage(const res::DialogTemplate& written);
    TemplateInLanguage(const TemplateInLanguage&) = delete;
    TemplateInLanguage& operator=(const TemplateInLanguage&) = delete;

    const res::DialogTemplate& Get() const { return shown_; }

private:
    std::string caption_;
    std::vector<std::string> texts_; // one a control, reserved up front so their texts stay put
    std::vector<res::ControlTemplate> controls_;
    res::DialogTemplate shown_;
};

} // namespace korvane::ui
