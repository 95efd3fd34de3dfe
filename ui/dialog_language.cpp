/*
 * Passes the dialog's language choice straight to the platform layer.
 */
#include "ui/dialog_language.hpp"

#include "platform/user_language.hpp"

namespace korvane::ui {

void UseDialogLanguage()
{
    platform::UseUsersLanguage();
}

} // namespace korvane::ui
