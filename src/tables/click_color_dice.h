// The body of a Rivod Ozoz die: marks the die when it crosses a zone tagged "OutsideBounds",
// so that it is thrown again once it rests.
#pragma once

#include "platform/component.h"
#include "platform/physics.h"
#include "platform/scene_object.h"
#include "tables/color_dice.h"
#include "tables/color_game_manager.h"
#include "tables/dice_round.h"

class ClickColorDice : public rt::Component {
public:
    /// Copied from the ColorDice of the first child when this first runs.
    int diceColorID = 0;
    /// The die left the board during the current throw; cleared by the round controller.
    bool isOutsideBounds = false;

    void Start() override {
        rt::SceneObject* model = Object().Child(0);
        if (const auto* die = model ? model->GetComponent<ColorDice>() : nullptr)
            diceColorID = die->diceColorID;
    }
    /// Marks the die on entering a zone tagged "OutsideBounds", once, unless a re-throw is pending.
    void OnTriggerEnter(rt::Collider& other) override {
        dice::MarkIfOffBoard(Object(), isOutsideBounds, ColorGameManager::Instance, other);
    }
};
