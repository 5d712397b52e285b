#include "flow/game_wiring.h"

#include "flow/ui_manager.h"
#include "tables/table_hooks.h"

namespace game_wiring {

void Install() {
    table_hooks::showOrHideBetBoard = [] {
        if (UIManager::instance) UIManager::instance->ShowOrHideBetBoard();
    };
    // Each subsystem's hooks follow, one block per subsystem, each call through the live
    // controller's instance reference (absent in a scene that has none).
}

}  // namespace game_wiring
