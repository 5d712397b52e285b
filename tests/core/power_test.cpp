#include <gtest/gtest.h>

#include "core/power.h"

namespace {

struct PowerCase {
    const char* says;
    float slider;
    float power;
};

// The same rule sets the dice tables' throws and both wheels' spins.
constexpr PowerCase kPowerCases[] = {
    {"a half below goes down to the even hundredth", 0.125f, 0.12f},
    {"a half above goes up to the even hundredth", 0.375f, 0.38f},
    {"a whole hundredth stays", 0.5f, 0.5f},
    {"a value rounds to its nearest hundredth", 0.736f, 0.74f},
    {"full power stays full", 1.0f, 1.0f},
};

TEST(Power, SliderRoundsToHundredthsWithHalvesToEven) {
    for (const PowerCase& c : kPowerCases)
        EXPECT_FLOAT_EQ(power::RoundPower(c.slider), c.power) << c.says;
}

}  // namespace
