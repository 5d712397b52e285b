// The sound player's authored list: every sound name the game asks for, with its clip,
// loudness, pitch, loop flag and mixer group.
#pragma once

#include <vector>

#include "core/audio_manager.h"

namespace scenes {

/// The 19 sounds of the game, the theme first; clips come from the game's sound recipes (made
/// only when a sound device first plays them) and groups from the game's mixer (the theme on
/// Music, everything else on SFX).
std::vector<Sound> AuthoredSounds();

}  // namespace scenes
