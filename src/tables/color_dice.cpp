/*
 * Gives a die random orientations and turns its pose into a colour; Update refreshes the reading
 * while the body may be read, and the round records the latest one.
 */
#include "tables/color_dice.h"

#include "core/ui_manager.h"
#include "platform/scene_object.h"

void ColorDice::Awake() {
    rb = Object().GetComponentInParent<rt::Rigidbody>();
}

void ColorDice::Start() {
    RandomColorDice();
}

void ColorDice::Update() {
    if (dice::MayRead(rb)) GetColorDiceValue();
}

void ColorDice::RandomColorDice() {
    const std::array<int, 3> spin = dice::DrawShuffle(rotationAngles);
    xSpin = spin[0];
    ySpin = spin[1];
    zSpin = spin[2];
    dice::TurnInHolder(Object(), spin);
}

void ColorDice::GetColorDiceValue() {
    // A result of 0 means no face, so the previous reading stays.
    if (const int face = dice::ReadFace(Object(), dice::kColorFaces)) {
        diceColorValue = face;
        colorNameWin = static_cast<ColorNameWin>(face);
    }
}

int ColorDice::GetDiceCount() {
    // Zeroing first makes a failed read return 0, not the earlier face; colorNameWin keeps its old
    // value.
    diceColorValue = 0;
    GetColorDiceValue();
    return diceColorValue;
}
