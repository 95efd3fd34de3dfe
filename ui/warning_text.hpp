#pragma once
// The dialog's words for what a kind loses (convert/warnings.hpp): the texts
// of res/texts.hpp in the language in use, with the warning's numbers filled
// in.

#include "convert/warnings.hpp"

#include <span>
#include <string>

namespace korvane::ui {

// One warning's text, UTF-8.
std::string WarningText(const Warning& warning);

// What the dialog shows under the preview for a kind: each warning's text
// on a line of its own, or that there is none.
std::string ViewNotes(std::span<const Warning> warnings);

} // namespace korvane::ui
