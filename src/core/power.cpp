#include "core/power.h"

#include <cmath>

namespace power {

float RoundPower(float sliderValue) {
    // nearbyint rounds in the current mode, which is to nearest with halves to even.
    return std::nearbyint(sliderValue * 100.0f) / 100.0f;
}

}  // namespace power
