// Pasi's own part of the main scene: the dice set with number dice, the camera that sees it,
// the table's controls and the round controller with its idle watch.
#pragma once

#include "platform/runtime.h"
#include "scenes/main_scene.h"

namespace scenes {

/// Authors Pasi on the screen BuildTableScreen made for it; call after BuildModePanels.
void BuildPasiTable(rt::Runtime& rt, MainScene& scene);

}  // namespace scenes
