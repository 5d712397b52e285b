// Settings keys of the wheels.
#pragma once

#include <string_view>

namespace wheel_keys {

/// Plain entry: 1 once the player has accepted the prize wheel's advertisement notice; the
/// notice is not shown again. Absent reads as 0.
inline constexpr std::string_view kShowConfirmationAdsroleta = "ShowConfirmationAdsroleta";

}  // namespace wheel_keys
