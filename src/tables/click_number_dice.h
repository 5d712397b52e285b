// The body of a Pasi die: marks the die when it crosses a zone tagged "OutsideBounds",
// so that it is thrown again once it rests.
#pragma once

#include "platform/component.h"
#include "platform/physics.h"

class ClickNumberDice : public rt::Component {
public:
    /// Copied from the NumberDice of the first child when this first runs.
    int diceNumberId = 0;
    /// The die left the board during the current throw; cleared by the round controller.
    bool isOutsideBounds = false;

    void Start() override;
    void OnTriggerEnter(rt::Collider& other) override;
};
