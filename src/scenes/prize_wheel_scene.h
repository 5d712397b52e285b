// Scene 3, Dader Edived: the prize wheel reached from the menu. The entry screen offers a spin
// for a rewarded advertisement; the wheel screen has the power, spin and move controls and the
// result with its claim button; the prize list and the balances stay beside both.
#pragma once

#include "platform/runtime.h"

namespace scenes {

/// The authored prize list and chance tables, by resource path.
inline constexpr const char* kPrizeListAsset = "LuckyRoleta/Lucky Roleta Prize Object";
inline constexpr const char* kChanceTableAssets[] = {"LuckyRoleta/Money Chance Table - Modest",
                                                     "LuckyRoleta/Money Chance Table - Lively"};

void BuildPrizeWheelScene(rt::Runtime& runtime);

}  // namespace scenes
