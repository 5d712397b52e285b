// Pasi's idle watch: every `maxTime` seconds of play it forces the dice that lie flat
// but keep twitching to sleep, so that they can be read. A tilted die is left alone.
#pragma once

#include <array>
#include <vector>

#include "core/game_types.h"
#include "platform/component.h"

class NumberDice;

class CheckIdlePasiGame : public rt::Component {
public:
    /// The live idle watch of the loaded scene.
    static inline CheckIdlePasiGame* Instance = nullptr;

    /// Set when the round is complete; stops the watch for the rest of the scene.
    bool timesUp = false;
    /// Seconds between forced sleeps; 6.
    float maxTime = 6;
    /// Game seconds counted towards maxTime; cleared by the controller before a re-throw.
    float resetTimer = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    std::vector<NumberDice*> numberDice;
    bool dice1Complete = false;
    bool dice2Complete = false;
    bool dice3Complete = false;
    NumberNameWin numberNameWin_1 = NumberNameWin::None;
    NumberNameWin numberNameWin_2 = NumberNameWin::None;
    NumberNameWin numberNameWin_3 = NumberNameWin::None;
};
