/*
 * Takes the system's tag from the process environment, in the order LocaleVariablesTag keeps.
 */
#include "platform/user_language.hpp"

#include <cstdlib>

namespace korvane::platform {

std::string SystemLanguageTag()
{
    return LocaleVariablesTag([](const char* name) { return static_cast<const char*>(std::getenv(name)); });
}

} // namespace korvane::platform
