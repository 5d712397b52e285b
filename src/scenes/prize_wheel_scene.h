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

// The prize wheel's controls from the scene root, for the tests, the audit and the scripts.
namespace control_paths {

inline constexpr const char* kMenuPrizeWheel = "Canvas_Menu/BtnLuckyRoulette";
inline constexpr const char* kPrizeEntry = "CanvasButtons";
inline constexpr const char* kPrizePlay = "CanvasButtons/Card/BtnPlay";
inline constexpr const char* kPrizePleaseWait = "CanvasButtons/PleaseWaitText";
inline constexpr const char* kPrizeWheelScreen = "CanvasRoleta";
inline constexpr const char* kPrizePower = "CanvasRoleta/PowerSlider";
inline constexpr const char* kPrizeSpin = "CanvasRoleta/BtnSpin";
inline constexpr const char* kPrizeMove = "CanvasRoleta/BtnMove";
inline constexpr const char* kPrizeRewardPanel = "CanvasRoleta/RewardPanel";
inline constexpr const char* kPrizeRewardText = "CanvasRoleta/RewardPanel/RewardWinText";
inline constexpr const char* kPrizeClaim = "CanvasRoleta/ClaimGroup/BtnClaim";
inline constexpr const char* kPrizeBack = "CanvasTop/BtnBack";
inline constexpr const char* kPrizeCoinText = "CanvasTop/CoinText";
inline constexpr const char* kPrizeStarText = "CanvasTop/StarText";
inline constexpr const char* kPrizeList = "CanvasPrizes/Card/List";

}  // namespace control_paths
