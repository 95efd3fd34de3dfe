#pragma once
// The version the About box names. The Windows version block takes the full
// number (1.0.0.1) from the project.

namespace korvane::res {

inline constexpr const char* kVersionLine = "Korvane、バージョン 1.0";

} // namespace korvane::res
