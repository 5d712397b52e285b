// What the timed gifts make happen above them, which they may not include: the flow
// controller's reward and gift canvases, and finishing the mission card whose advertisement
// was watched. Each hook is set by the game's wiring (flow/game_wiring.h); an unset hook does
// nothing, so a gift plays on its own in tests.
#pragma once

#include <functional>

class MissionObject;

namespace gift_hooks {

/// Shows the flow controller's CanvasReward and CanvasGift.
inline std::function<void()> showRewardCanvases;
/// Finishes a mission card whose rewarded advertisement was watched, if its table is one of
/// the three.
inline std::function<void(MissionObject&)> finishMissionCard;

}  // namespace gift_hooks
