// The settings keys of the services (advertising), named once beside the other subsystems'
// (core/settings_keys.h). The texts are what stored files hold, so they never change.
#pragma once

#include <string_view>

namespace keys {

// Protected entries.
/// Full-screen advertisement requests counted since the last interstitial chance, 0 to 3 (int).
inline constexpr std::string_view AdCountDown = "AdCountDown";

}  // namespace keys
