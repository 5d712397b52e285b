// `saravento audit-dice`: throws many rounds of a dice table headless, through the real round
// controller in a real main scene, as a player would play them (a stake on one option tapped in
// through the bet board, the power slider dragged and then kept as the game keeps it, a throw,
// the re-throws the table asks for, the payout, a restart), and reports whether the dice behave
// as fair dice. The frames may be uneven (jitter, hiccups), each round may be the first of a
// freshly started game, and the rounds may be split across worker processes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "session/audit_statistics.h"

namespace app {

struct DiceAuditOptions {
    /// "rivod" (the colour dice) or "pasi" (the number dice).
    std::string table = "rivod";
    /// Rounds to play, 1 or more.
    int throws = 1000;
    std::uint64_t seed = 1;
    /// One JSON object instead of the plain summary.
    bool json = false;
    /// The range the rounds' powers are drawn from (one per round, kept for its re-throws); the
    /// slider's whole range by default.
    float powerFrom = 0.1f;
    float powerTo = 1.0f;
    /// Every throw and re-throw at this slider value (`--power`), instead of a drawn one.
    std::optional<float> power;
    /// Each frame's length drawn uniformly within this share of 1/60 s either way (0 to 0.9).
    float frameJitter = 0;
    /// The share of frames (0 to 1) that last twice as long.
    float hiccups = 0;
    /// Each round in a freshly started game, as the first throw of a run.
    bool freshRun = false;
    /// Worker processes the rounds are split across (1 to 64).
    int jobs = 1;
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
    /// Coins credited over coins staked, read from the wallet, with 95 % and 99.9 % intervals;
    /// a fair round returns 199/216.
    double returnToPlayer = 0;
    double returnLow = 0;
    double returnHigh = 0;
    double returnLow999 = 0;
    double returnHigh999 = 0;
    /// The same for the rounds staked on each option, in option order.
    struct OptionReturn {
        long rounds = 0;
        double returnToPlayer = 0;
        double low999 = 0;
        double high999 = 0;
    };
    std::array<OptionReturn, 6> optionReturns{};
    /// The power every throw was made at; absent for a drawn power per round.
    std::optional<float> power;
    float frameJitter = 0;
    float hiccups = 0;
    bool freshRun = false;
    int jobs = 1;
    /// Dice that left the world and were thrown again, and throws that reached the playing
    /// limit.
    long diceLeftWorld = 0;
    long throwsAtTimeLimit = 0;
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
    /// Faces of the dice's bodies (which of the body's own axes ended up), before the model
    /// inside maps them to readings; in the order up, down, right, left, forward, back. What
    /// the physics alone does with the throw.
    std::array<long, 6> bodyFaces{};
    std::array<std::array<long, 6>, 3> bodyFacesPerDie{};
    /// The bodies' landing axes against six equal shares, and the largest distance of an
    /// axis's share from 1/6 in percentage points.
    ChiSquare bodyTest;
    double largestBodyDeviation = 0;
    /// Which side of each die, as the player saw it sitting in its holder when THROW was
    /// pressed, ended up on top: up, down, right, left, forward (the far side, towards the
    /// arm), back. Equal shares mean nothing a player sees in the holder tells the landing.
    std::array<long, 6> startSides{};
    std::array<std::array<long, 6>, 3> startSidesPerDie{};
    /// Every die's start sides, and the pooled ones, against six equal shares; the smallest
    /// p of the four, and the largest distance of a side's share from 1/6 in points.
    std::array<ChiSquare, 3> startSideTests{};
    ChiSquare startSidePooledTest;
    double largestStartSideDeviation = 0;
    /// Wall-clock seconds the run took.
    double wallSeconds = 0;
    /// Empty when every round completed; otherwise what went wrong.
    std::string error;
};

/// Plays the rounds in fresh headless sessions with nothing stored, in `options.jobs` worker
/// processes. `progress`, when given, is called as rounds finish with the rounds done.
DiceAudit AuditDice(const DiceAuditOptions& options, const std::function<void(int)>& progress = {});

/// Runs the audit and writes its report to `out`: a progress line on standard error while it
/// runs when that is a terminal, then a plain summary, or one JSON object with `json`. Returns
/// 0 on success, 1 when a round did not complete, 2 for options out of range.
int RunDiceAudit(const DiceAuditOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
