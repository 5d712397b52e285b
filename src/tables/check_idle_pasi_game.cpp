/*
 * Does for the NumberDice what the colour table's watch does for its own dice. Start gathers the
 * components, and each Update mirrors the state of NumberGameManager into the fields, reduces it
 * to one done flag per die and hands over to dice::WatchIdle.
 */
#include "tables/check_idle_pasi_game.h"

#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "tables/dice_rules.h"
#include "tables/number_dice.h"
#include "tables/number_game_manager.h"

void CheckIdlePasiGame::Awake() {
    Instance = this;
    ClearOnDestroy(Instance);
}

void CheckIdlePasiGame::Start() {
    numberDice = Object().GetRuntime().FindAll<NumberDice>();
}

void CheckIdlePasiGame::Update() {
    if (const NumberGameManager* round = NumberGameManager::Instance) {
        dice1Complete = round->dice1Complete;
        dice2Complete = round->dice2Complete;
        dice3Complete = round->dice3Complete;
        numberNameWin_1 = round->idNumberNames[0];
        numberNameWin_2 = round->idNumberNames[1];
        numberNameWin_3 = round->idNumberNames[2];
    }
    const NumberNameWin none = NumberNameWin::None;
    // Either sign is enough: a die with its flag unset but a number already named is done.
    const std::array<bool, 3> done{dice1Complete || numberNameWin_1 != none,
                                   dice2Complete || numberNameWin_2 != none,
                                   dice3Complete || numberNameWin_3 != none};
    // Rebuilt on each update because WatchIdle is given scene objects, not NumberDice components.
    std::vector<rt::SceneObject*> models;
    for (NumberDice* d : numberDice) models.push_back(&d->Object());
    dice::WatchIdle(resetTimer, maxTime, timesUp, done, models);
}
