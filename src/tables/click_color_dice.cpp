/*
 * Ties a colour die's moving body to the round by copying the model's id and passing boundary
 * contacts to the shared marking rule.
 */
#include "tables/click_color_dice.h"

#include "platform/scene_object.h"
#include "tables/color_dice.h"
#include "tables/color_game_manager.h"

void ClickColorDice::Start() {
    if (rt::SceneObject* model = Object().Child(0))
        if (auto* die = model->GetComponent<ColorDice>()) diceColorID = die->diceColorID;
}

void ClickColorDice::OnTriggerEnter(rt::Collider& other) {
    ColorGameManager* round = ColorGameManager::Instance;
    // Without a live controller the contact is dropped, and the die's own flag stays as it was.
    if (!round || !dice::IsOutsideBounds(other)) return;
    dice::MarkOffBoard(Object(), isOutsideBounds, &round->isOutsideBounds, round->isRepeat);
}
