// The landing sound of a die: plays "GiftShake" when the die enters a zone tagged "Ground".
// One component serves the dice of both tables.
#pragma once

#include "platform/component.h"
#include "platform/physics.h"

class DiceSound : public rt::Component {
public:
    void OnTriggerEnter(rt::Collider& other) override;
};
