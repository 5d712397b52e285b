// `saravento audit-dice`: throws many rounds of a dice table headless, through the real round
// controller in a real main scene, as a player would play them (a stake on one option, a power
// anywhere on the slider, a throw, the re-throws the table asks for, the payout, a restart), and
// reports whether the dice behave as fair dice.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include <vector>
#include "session/chi_square.h"

namespace app {

struct DiceAuditOptions {
    /// "rivod" (the colour dice) or "pasi" (the number dice).
    std::string table = "rivod";
    /// Rounds to play, 1 or more.
    int throws = 1000;
    std::uint64_t seed = 1;
    /// One JSON object instead of the plain summary.
    bool json = false;
    /// The range the throws' powers are drawn from; the slider's whole range by default.
    float powerFrom = 0.1f;
    float powerTo = 1.0f;
};

/// A chi-square test's outcome.
struct ChiSquare {
    double statistic = 0;
    int degreesOfFreedom = 0;
    /// Chance of a statistic at least this large from fair dice, 0 to 1.
    double pValue = 1;
};

/// What a run of the audit found. Faces are counted by their reading, 1 to 6, at index 0 to 5
/// (colours: red, blue, green, yellow, pink, white; numbers: one to six).
struct DiceAudit {
    std::string table;
    int throws = 0;
    std::uint64_t seed = 0;
    std::array<std::array<long, 6>, 3> faces{};
    std::array<long, 6> pooled{};
    std::array<ChiSquare, 3> perDie{};
    ChiSquare pooledTest;
    /// The largest distance of a face's share from 1/6, in percentage points, over every die
    /// and the pool.
    double largestFaceDeviation = 0;
    /// Rounds in which the staked option showed on 0, 1, 2 and 3 dice.
    std::array<long, 4> stakedHits{};
    ChiSquare stakedTest;
    /// Pairs (1,2), (1,3), (2,3): 6 x 6 tables of the two dice's faces, tested for independence.
    std::array<std::array<std::array<long, 6>, 6>, 3> pairs{};
    std::array<ChiSquare, 3> pairTests{};
    /// Coins credited over coins staked, with a 95 % interval; a fair round returns 199/216.
    double returnToPlayer = 0;
    double returnLow = 0;
    double returnHigh = 0;
    /// Dice throws made (first throws and re-throws) and those sent back.
    long diceThrown = 0;
    long rethrownOffBoard = 0;
    long rethrownTilted = 0;
    /// Game seconds from release (the start of play) to rest, per die thrown.
    double restMedian = 0;
    double restP99 = 0;
    /// Share of dice at rest within 6 game seconds of release.
    double restWithinSix = 0;
    /// Game seconds from the throw's press to rest, per die thrown.
    double pressToRestMedian = 0;
    double pressToRestP99 = 0;
    /// Faces of the dice's bodies (which of the body's own axes ended up), before the shuffled
    /// model inside maps them to readings; in the order up, down, right, left, forward, back.
    std::array<long, 6> bodyFaces{};
    std::array<std::array<long, 6>, 3> bodyFacesPerDie{};
    /// Wall-clock seconds the run took.
    double wallSeconds = 0;
    /// Empty when every round completed; otherwise what went wrong.
    std::string error;
};

/// Plays the rounds in a fresh headless session with nothing stored. `progress`, when given,
/// is called after each round with the rounds done.
DiceAudit AuditDice(const DiceAuditOptions& options, const std::function<void(int)>& progress = {});

/// Pearson's test of `observed` against `expectedShares` (which sum to 1).
ChiSquare TestAgainst(const std::vector<long>& observed, const std::vector<double>& expectedShares);
/// Pearson's test of independence of the rows and columns of a 6 x 6 table.
ChiSquare TestIndependence(const std::array<std::array<long, 6>, 6>& table);

/// Runs the audit and writes its report to `out`: a progress bar while it runs when `out` is
/// a terminal, then a plain summary, or one JSON object with `json`. Returns 0 on success, 1
/// when a round did not complete, 2 for options out of range.
int RunDiceAudit(const DiceAuditOptions& options, std::ostream& out);

}  // namespace app
