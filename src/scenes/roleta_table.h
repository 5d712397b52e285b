// The Roleta's own part of the main scene: the wheel on its stand in 3D, the camera that faces
// it, the table's controls on its canvas and the controller that runs them.
#pragma once

#include "platform/runtime.h"
#include "scenes/main_scene.h"

namespace scenes {

/// Authors the Roleta on the screen BuildTableScreen made for it; call after BuildModePanels.
void BuildRoletaTable(rt::Runtime& rt, MainScene& scene);

}  // namespace scenes
