// A Pasi holder marker's mirror of the number recorded for its die, which the round controller
// reads to put the number's picture on the marker.
#pragma once

#include "core/game_types.h"
#include "platform/component.h"
#include "tables/number_game_manager.h"

class NumberDiceGetFrontValue : public rt::Component {
public:
    /// The entry of the controller's recorded numbers this marker mirrors: 0, 1 or 2.
    int id = 0;
    /// The mirrored number, refreshed every frame.
    NumberNameWin numberName = NumberNameWin::None;

    void Update() override {
        if (const NumberGameManager* round = NumberGameManager::Instance)
            if (id >= 0 && id < 3) numberName = round->idNumberNames[static_cast<std::size_t>(id)];
    }
};
