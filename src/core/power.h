// The power control's rule, shared by the dice tables, the Roleta and the prize wheel: the
// slider's value becomes the power a throw or spin uses.
#pragma once

namespace power {

/// The power a slider value gives: times 100, rounded half to even, over 100 (0.125 -> 0.12).
float RoundPower(float sliderValue);

}  // namespace power
