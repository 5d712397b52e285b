// The two scenes the game opens with: the splash (0) and the loading screen (1).
#pragma once

#include "platform/runtime.h"

namespace scenes {

/// Scene 0: the maker's mark and the game's name, revealed with a sparkle.
void BuildSplashScene(rt::Runtime& runtime);
/// Scene 1: the loading bars and status lines, and the services that live for the whole run.
void BuildLoadingScene(rt::Runtime& runtime);

}  // namespace scenes
