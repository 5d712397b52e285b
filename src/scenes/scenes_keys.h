// The settings keys of the scenes' own choices, named once beside the other subsystems'
// (core/settings_keys.h). The texts are what stored files hold, so they never change.
#pragma once

#include <string_view>

namespace keys {

// Plain entries (flags).
/// 1 while the colour-blind aid puts a symbol on each colour's dice faces, mat squares, wheel
/// sectors and option buttons; absent reads as 0 (off).
inline constexpr std::string_view ColourSymbols = "ColourSymbols";

}  // namespace keys
