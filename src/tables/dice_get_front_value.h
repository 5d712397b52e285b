// A Rivod Ozoz holder marker's mirror of the colour recorded for its die, which the round
// controller reads to colour the marker.
#pragma once

#include "core/game_types.h"
#include "platform/component.h"

class DiceGetFrontValue : public rt::Component {
public:
    /// The entry of the controller's recorded colours this marker mirrors: 0, 1 or 2.
    int id = 0;
    /// The mirrored colour, refreshed every frame.
    ColorNameWin colorName = ColorNameWin::None;

    void Update() override;
};
