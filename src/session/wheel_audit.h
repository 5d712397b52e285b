// `saravento audit-wheel`: spins the Roleta many times headless, through the real controller in
// a real main scene, and reports how often each colour came up, with a chi-square test of the
// counts against six equal shares. Each spin stakes every colour through the bet board, as a
// player would, so that what the wheel pays back is measured from the wallet.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "session/chi_square.h"

namespace app {

/// What a run of the audit found.
struct WheelAudit {
    int spins = 0;
    std::uint64_t seed = 0;
    /// Spins that came to rest on each colour, in option order: green, red, blue, yellow,
    /// pink, white.
    std::array<int, 6> counts{};
    /// Spins whose rest angle named no colour (an authored angle outside the sector table).
    int unmatched = 0;
    /// Pearson's statistic of the six counts against equal shares.
    double chiSquare = 0;
    int degreesOfFreedom = 5;
    /// Chance of a statistic at least this large from a fair wheel, 0 to 1.
    double pValue = 1;
    /// Coins each colour's stakes took from the wallet and what the wallet was credited for
    /// them, in option order; their ratio is the colour's return to player (fair: 5/6).
    std::array<long, 6> staked{};
    std::array<long, 6> credited{};
    /// Worker processes the spins were split across.
    int jobs = 1;
    /// Seconds on the wall clock the whole audit took.
    double wallSeconds = 0;
    /// Empty when every spin completed; otherwise what went wrong.
    std::string error;
};

/// The colours' names in the order of WheelAudit::counts.
inline constexpr std::array<const char*, 6> kAuditColours{"green",  "red",  "blue",
                                                          "yellow", "pink", "white"};

/// Spins `spins` times (1 or more) from `seed` in fresh headless sessions with nothing stored,
/// split across `jobs` worker processes.
WheelAudit AuditWheel(int spins, std::uint64_t seed, int jobs = 1);

/// Runs the audit and writes its report (a table, or one JSON object when `json`) to `out`,
/// with a progress line on standard error when that is a terminal. Returns 0 on success, 1
/// when a spin did not complete, 2 when `spins` is below 1 or `jobs` out of 1 to 64.
int RunWheelAudit(int spins, std::uint64_t seed, bool json, std::ostream& out, int jobs = 1);

}  // namespace app
