/*
 * Copies the recorded colour each frame; an id outside 0 to 2 leaves colorName unchanged.
 */
#include "tables/dice_get_front_value.h"

#include "tables/color_game_manager.h"

void DiceGetFrontValue::Update() {
    if (ColorGameManager* round = ColorGameManager::Instance)
        if (id >= 0 && id < 3) colorName = round->idColorNames[static_cast<std::size_t>(id)];
}
