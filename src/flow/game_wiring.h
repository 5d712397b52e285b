// Sets the hooks through which the lower layers reach what stands above or beside them (the
// tables reach the missions and trophies, the advertisements reach the gifts and the prize
// wheel). The flow layer is the lowest that sees every subsystem, so the wiring lives here.
#pragma once

namespace game_wiring {

/// Sets every hook; safe to call again (it sets the same hooks).
void Install();

}  // namespace game_wiring
