// What the timed gifts make happen above them, which they may not include: the flow
// controller's reward and gift canvases. The hook is set by the game's wiring
// (flow/game_wiring.cpp); unset it does nothing, so a gift plays on its own in tests.
#pragma once

#include <functional>

namespace gift_hooks {

/// Shows the flow controller's CanvasReward and CanvasGift, where the gift is presented.
inline std::function<void()> showRewardCanvases;

}  // namespace gift_hooks
