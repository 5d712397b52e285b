// A Rivod Ozoz holder marker's mirror of the colour recorded for its die, which the round
// controller reads to colour the marker.
#pragma once

#include "core/game_types.h"
#include "platform/component.h"
#include "tables/color_game_manager.h"

class DiceGetFrontValue : public rt::Component {
public:
    /// The entry of the controller's recorded colours this marker mirrors: 0, 1 or 2.
    int id = 0;
    /// The mirrored colour, refreshed every frame.
    ColorNameWin colorName = ColorNameWin::None;

    void Update() override {
        if (const ColorGameManager* round = ColorGameManager::Instance)
            if (id >= 0 && id < 3) colorName = round->idColorNames[static_cast<std::size_t>(id)];
    }
};
