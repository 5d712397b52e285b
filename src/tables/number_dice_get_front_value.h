// A Pasi holder marker's mirror of the number recorded for its die, which the round controller
// reads to put the number's picture on the marker.
#pragma once

#include "core/game_types.h"
#include "platform/component.h"

class NumberDiceGetFrontValue : public rt::Component {
public:
    /// The entry of the controller's recorded numbers this marker mirrors: 0, 1 or 2.
    int id = 0;
    /// The mirrored number, refreshed every frame.
    NumberNameWin numberName = NumberNameWin::None;

    void Update() override;
};
