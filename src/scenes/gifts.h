// The seven timed gifts of the main scene: a coin gift and a star gift on each table screen,
// a random gift of coins or stars on the menu, and the reward screen on which a gift is shown
// and credited. The coin gifts and the random gift are claimed through a rewarded
// advertisement (with a confirmation the first time); the star gifts are taken with a tap.
#pragma once

#include "platform/runtime.h"
#include "scenes/main_scene.h"

namespace scenes {

/// The gift canvas, shown over the reward canvas's dim while a gift is presented.
rt::SceneObject& BuildGiftCanvas(rt::Runtime& runtime);
/// The gifts and their buttons; needs the tables' screens, the menu and both reward canvases.
void BuildGifts(rt::Runtime& runtime, MainScene& scene);

}  // namespace scenes
