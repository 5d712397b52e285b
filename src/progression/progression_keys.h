// The settings keys of the progression subsystem (the timed gifts).
#pragma once

#include <string>
#include <string_view>

namespace progression_keys {

/// Prefix of the plain flag, followed by a gift's id in decimal ("ShowConfirmationAds2"):
/// that gift's confirmation has been answered once.
inline constexpr std::string_view kShowConfirmationAds = "ShowConfirmationAds";
inline std::string ShowConfirmationAds(int drcId) {
    return std::string(kShowConfirmationAds) + std::to_string(drcId);
}

// Each gift's protected string: when it is next available, as the decimal text of a 64-bit
// binary local date-time. Distinct from each other and from every other key.
inline constexpr std::string_view kNextRewardTimeCoinsRoleta = "NextRewardTime_CoinsRoleta";
inline constexpr std::string_view kNextRewardTimeCoinsColorGame = "NextRewardTime_CoinsColorGame";
inline constexpr std::string_view kNextRewardTimeCoinsPasi = "NextRewardTime_CoinsPasi";
inline constexpr std::string_view kNextRewardTimeStarsRoleta = "NextRewardTime_StarsRoleta";
inline constexpr std::string_view kNextRewardTimeStarsColorGame = "NextRewardTime_StarsColorGame";
inline constexpr std::string_view kNextRewardTimeStarsPasi = "NextRewardTime_StarsPasi";
inline constexpr std::string_view kNextRewardTimeRandom = "NextRewardTime_Random";

}  // namespace progression_keys
