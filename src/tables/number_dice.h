// A number die of Pasi: shuffles itself in its holder and reads the number that points
// up once it rests during play. It sits on the die's first child, under the body that carries
// the rigid body; the child's own rotation inside the body is what the shuffle sets.
#pragma once

#include <array>

#include "core/game_types.h"
#include "core/round_state.h"
#include "platform/component.h"
#include "platform/physics.h"
#include "platform/scene_object.h"
#include "tables/dice_rules.h"

class NumberDice : public rt::Component {
public:
    /// Which die this is: 1, 2 or 3; authored.
    int diceNumberID = 0;
    /// The number read last, 1 to 6; 0 before any reading.
    int diceNumberValue = 0;
    /// The face read last; None before any reading.
    NumberNameWin numberNameWin = NumberNameWin::None;
    /// The angles a shuffle picks from, in degrees.
    std::array<int, 4> rotationAngles = dice::kRotationAngles;

    /// A new random face-aligned orientation in the holder.
    void RandomNumberDice() { dice::Shuffle(Object(), rotationAngles, xSpin, ySpin, zSpin); }
    /// Reads the number pointing up; keeps the last reading when no face points up.
    void GetNumberDiceValue() {
        dice::ReadInto(Object(), dice::kNumberFaces, diceNumberValue, numberNameWin);
    }
    /// Clears the reading, reads again and returns it (0 when no face points up).
    int GetDiceCount() {
        diceNumberValue = 0;
        GetNumberDiceValue();
        return diceNumberValue;
    }
    /// The die's body; nullptr when the die sits under no rigid body.
    rt::Rigidbody* Body() const { return rb; }

    void Awake() override { rb = Object().GetComponentInParent<rt::Rigidbody>(); }
    /// A die shuffles itself when it first runs.
    void Start() override { RandomNumberDice(); }
    void Update() override {
        if (dice::MayRead(rb, round_state::State())) GetNumberDiceValue();
    }

private:
    rt::Rigidbody* rb = nullptr;
    int xSpin = 0;
    int ySpin = 0;
    int zSpin = 0;
};
