/*
 * Refreshes the mirrored number each frame; without a controller or an id in range, it stays.
 */
#include "tables/number_dice_get_front_value.h"

#include "tables/number_game_manager.h"

void NumberDiceGetFrontValue::Update() {
    if (NumberGameManager* round = NumberGameManager::Instance)
        if (id >= 0 && id < 3) numberName = round->idNumberNames[static_cast<std::size_t>(id)];
}
