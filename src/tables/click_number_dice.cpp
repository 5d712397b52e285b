/*
 * Links a Pasi die's body to its round by copying the model's id and handing boundary contacts to
 * the shared marking rule.
 */
#include "tables/click_number_dice.h"

#include "platform/scene_object.h"
#include "tables/number_dice.h"
#include "tables/number_game_manager.h"

void ClickNumberDice::Start() {
    // A body with no child, or whose first child has no NumberDice, keeps its id unchanged.
    if (rt::SceneObject* model = Object().Child(0))
        if (auto* die = model->GetComponent<NumberDice>()) diceNumberId = die->diceNumberID;
}

void ClickNumberDice::OnTriggerEnter(rt::Collider& other) {
    NumberGameManager* round = NumberGameManager::Instance;
    if (!round || !dice::IsOutsideBounds(other)) return;
    dice::MarkOffBoard(Object(), isOutsideBounds, &round->isOutsideBounds, round->isRepeat);
}
