// Skipping the start: on every start of the game after the first, a tap or a key takes the
// player from the splash and the loading screen to the menu. The first start plays them
// whole, and a start is counted once the loading screen has played to its end.
#pragma once

#include <string_view>

namespace start_skip {

/// Protected bool: true once a start has played the loading screen to its end.
inline constexpr std::string_view kStartSeen = "StartSeen";

/// Whether this start may be skipped: an earlier one was seen whole.
bool Allowed();
/// Notes that this start was seen whole, so later ones may be skipped.
void MarkSeen();

/// A skip asked for on the splash, which the loading screen then honours at once; the splash
/// clears it when it starts, the loading screen when it reads it.
inline bool requested = false;

}  // namespace start_skip
