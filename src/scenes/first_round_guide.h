// A short guide to the first round at each table, beside the table's help: tap an option, set
// an amount, confirm, set the power, throw. It shows the first time the player opens the table
// to play, and once dismissed it does not come back.
#pragma once

#include "core/game_types.h"
#include "platform/component.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace scenes {

class FirstRoundGuide : public rt::Component {
public:
    SelectGame table = SelectGame::None;
    /// The guide's own canvas, over the board beside the table.
    rt::SceneObject* card = nullptr;

    /// Hides the guide for good.
    void Dismiss();
    void OnDisable() override;
    void Update() override;

private:
    bool dismissed_ = false;
};

FirstRoundGuide& BuildFirstRoundGuide(rt::Runtime& rt, rt::SceneObject& canvas, SelectGame table);

}  // namespace scenes
