/*
 * Feeds the shared idle watch for the three dice of this table. Start collects the ColorDice
 * components once; each Update copies the round's flags and names, works out which dice are done
 * and passes that to dice::WatchIdle with the timer fields.
 */
#include "tables/check_idle_color_game.h"

#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "tables/color_dice.h"
#include "tables/color_game_manager.h"
#include "tables/dice_rules.h"

void CheckIdleColorGame::Awake() {
    Instance = this;
    ClearOnDestroy(Instance);
}

void CheckIdleColorGame::Start() {
    colorDice = Object().GetRuntime().FindAll<ColorDice>();
}

void CheckIdleColorGame::Update() {
    // Without a live round manager the values copied last stay in use.
    if (const ColorGameManager* round = ColorGameManager::Instance) {
        dice1Complete = round->dice1Complete;
        dice2Complete = round->dice2Complete;
        dice3Complete = round->dice3Complete;
        colorNameWin_1 = round->idColorNames[0];
        colorNameWin_2 = round->idColorNames[1];
        colorNameWin_3 = round->idColorNames[2];
    }
    const ColorNameWin none = ColorNameWin::None;
    // A die counts as done by its flag or by having a colour named.
    const std::array<bool, 3> done{dice1Complete || colorNameWin_1 != none,
                                   dice2Complete || colorNameWin_2 != none,
                                   dice3Complete || colorNameWin_3 != none};
    std::vector<rt::SceneObject*> models;
    for (ColorDice* d : colorDice) models.push_back(&d->Object());
    dice::WatchIdle(resetTimer, maxTime, timesUp, done, models);
}
