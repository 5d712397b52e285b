/*
 * Shuffles a die once at start, then stores the face it finds as both number and name in the
 * frames where dice::MayRead allows a reading.
 */
#include "tables/number_dice.h"

#include "core/ui_manager.h"
#include "platform/scene_object.h"

void NumberDice::Awake() {
    rb = Object().GetComponentInParent<rt::Rigidbody>();
}

void NumberDice::Start() {
    RandomNumberDice();
}

void NumberDice::Update() {
    if (dice::MayRead(rb)) GetNumberDiceValue();
}

void NumberDice::RandomNumberDice() {
    const std::array<int, 3> spin = dice::DrawShuffle(rotationAngles);
    xSpin = spin[0];
    ySpin = spin[1];
    zSpin = spin[2];
    dice::TurnInHolder(Object(), spin);
}

void NumberDice::GetNumberDiceValue() {
    // A face of 0 fails this test, so the previous reading stays.
    if (const int face = dice::ReadFace(Object(), dice::kNumberFaces)) {
        diceNumberValue = face;
        numberNameWin = static_cast<NumberNameWin>(face);
    }
}

int NumberDice::GetDiceCount() {
    // Zeroed first so that a failed reading returns 0 instead of the old number; numberNameWin
    // keeps its last face.
    diceNumberValue = 0;
    GetNumberDiceValue();
    return diceNumberValue;
}
