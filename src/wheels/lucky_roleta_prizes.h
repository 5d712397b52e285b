// The twelve prizes of Dader Edived by rest angle. A spin that targets the sector angle a comes
// to rest at -a, and that rest angle names the prize; the two grand prizes pay nothing into the
// wallets (they are handed over at the fair's booth, and the result panel says so).
#pragma once

#include <array>
#include <optional>

#include "core/game_types.h"

struct LuckyRoletaPrize {
    /// The sector angle a spin targets, in degrees; the wheel rests at its negative.
    int sectorAngle;
    LuckyRoletaPrizeWin prize;
    /// The prize as written; shown in capitals. Empty for the grand prizes.
    const char* text;
    int coins;
    int stars;
};

inline constexpr std::array<LuckyRoletaPrize, 12> kLuckyRoletaPrizes{{
    {0, LuckyRoletaPrizeWin::GrandPrize_1, "", 0, 0},
    {30, LuckyRoletaPrizeWin::Coin_10, "10 Peso Coins", 10, 0},
    {60, LuckyRoletaPrizeWin::Star_5, "5 Stars", 0, 5},
    {90, LuckyRoletaPrizeWin::Coin_100, "100 Coins", 100, 0},
    {120, LuckyRoletaPrizeWin::Star_15, "15 Stars", 0, 15},
    {150, LuckyRoletaPrizeWin::Coin_500, "500 Coins", 500, 0},
    {180, LuckyRoletaPrizeWin::GrandPrize_2, "", 0, 0},
    {210, LuckyRoletaPrizeWin::Coin_400, "400 Coins", 400, 0},
    {240, LuckyRoletaPrizeWin::Star_25, "25 Stars", 0, 25},
    {270, LuckyRoletaPrizeWin::Coin_300, "300 Coins", 300, 0},
    {300, LuckyRoletaPrizeWin::Star_20, "20 Stars", 0, 20},
    {330, LuckyRoletaPrizeWin::Coin_200, "200 Coins", 200, 0},
}};

/// The prize whose rest angle is exactly `restAngle` degrees; nothing for any other angle.
inline std::optional<LuckyRoletaPrize> LuckyRoletaPrizeAtRest(float restAngle) {
    for (const LuckyRoletaPrize& p : kLuckyRoletaPrizes)
        if (restAngle == -static_cast<float>(p.sectorAngle)) return p;
    return std::nullopt;
}

/// The entry of `prize` in the table; nothing for None.
inline std::optional<LuckyRoletaPrize> LuckyRoletaPrizeOf(LuckyRoletaPrizeWin prize) {
    for (const LuckyRoletaPrize& p : kLuckyRoletaPrizes)
        if (p.prize == prize) return p;
    return std::nullopt;
}
