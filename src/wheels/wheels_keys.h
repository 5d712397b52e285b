// The settings keys of the wheels, named once beside the other subsystems' (core/settings_keys.h).
// The texts are what stored files hold, so they never change.
#pragma once

#include <string_view>

namespace keys {

// Plain entries (flags).
/// 1 once the player has accepted the prize wheel's advertisement notice, which is then not
/// shown again; absent reads as 0.
inline constexpr std::string_view ShowConfirmationAdsroleta = "ShowConfirmationAdsroleta";

}  // namespace keys
