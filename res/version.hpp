#pragma once
// The version, as the programs show it. The numbers come from the project()
// version in CMakeLists.txt, as do the Windows version block and the packages'.

#include "language/language.hpp"
#include "res/project_version.hpp" // generated into the build folder

namespace korvane::res {

// The full number: `korvane --version`, the packages.
inline constexpr const char* kVersion = KORVANE_VERSION;

// The About box names the major and minor number only: kVersionLine is
// kVersionLinePattern with {version} filled in, as shown when no language is
// in use.
inline constexpr const char* kVersionMajorMinor = KORVANE_VERSION_MAJOR_MINOR;
inline constexpr const char* kVersionLinePattern = language::N_("Korvane、バージョン {version}");
inline constexpr const char* kVersionLine = "Korvane、バージョン " KORVANE_VERSION_MAJOR_MINOR;

} // namespace korvane::res
