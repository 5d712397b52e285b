// The game's scenes by build index, registered with a runtime.
#pragma once

#include "platform/runtime.h"

namespace scenes {

inline constexpr int kSplashScene = 0;
inline constexpr int kLoadingScene = 1;
inline constexpr int kMainScene = 2;
inline constexpr int kPrizeWheelScene = 3;

/// Registers every scene of the game; returns the index the game starts in.
int RegisterAll(rt::Runtime& runtime);

}  // namespace scenes
