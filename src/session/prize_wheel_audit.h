// `saravento audit-wheel --wheel prize`: spins Dader Edived many times headless, through the
// real controller in a real prize-wheel scene (a watched advertisement opens the wheel, then
// the power, the spin, the result and the claim, as a player goes), and reports how often each
// prize came up against the shares the draw promises, with a chi-square test, and the coins
// and stars paid per spin. By default each spin draws as play does: from the chance table the
// scene picked as it loaded, then that table's row.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>

namespace app {

struct PrizeWheelAuditOptions {
    int spins = 10000;
    std::uint64_t seed = 1;
    /// The name of an authored chance table ("Modest", "Lively") that every spin then draws
    /// from; empty for the table each scene load picks, as in play.
    std::string cheat;
    /// Every spin draws uniformly from the authored sector list instead (play never does).
    bool uniform = false;
    /// Processes the spins are shared between; each runs its own seed (seed + job).
    int jobs = 1;
    bool json = false;
};

/// What a run of the audit found. Prizes are indexed by sector: index k is the prize of the
/// sector angle 30 k (0 the first grand prize, 1 the ten peso coins, ...).
struct PrizeWheelAudit {
    int spins = 0;
    std::uint64_t seed = 0;
    int jobs = 1;
    /// How the spins drew: "scene" (the table each load picked), "chance table" or "sector list".
    std::string draw;
    /// The chance table's name with --cheat; empty otherwise.
    std::string table;
    /// With the scene's draw: how many spins each chance table was picked for, by name.
    std::map<std::string, long> tableSpins;
    std::array<long, 12> counts{};
    /// Spins whose rest angle named no prize.
    long unmatched = 0;
    /// The share each prize should have, 0 to 1, from the sector list or the rows of the table
    /// in force at each spin.
    std::array<double, 12> expected{};
    double expectedUnmatched = 0;
    /// What the spins' draws promised each prize (and no prize), in 1/1200 of a spin: whole
    /// numbers, so the shares add up exactly across spins and jobs.
    std::array<long, 12> promised{};
    long promisedUnmatched = 0;
    long coinsPaid = 0;
    long starsPaid = 0;
    /// Pearson's statistic over the prizes that can come up; a prize that came up against a
    /// share of 0 makes the p-value 0.
    double chiSquare = 0;
    int degreesOfFreedom = 0;
    double pValue = 1;
    std::string error;
};

/// Plays the audit; one process when `jobs` is 1, else that many child processes.
PrizeWheelAudit AuditPrizeWheel(const PrizeWheelAuditOptions& options);

/// Runs the audit and writes its report (a table, or one JSON object) to `out`. Returns 0 on
/// success, 1 when a spin did not complete, 2 on bad options (fewer than one spin or job, or a
/// chance table that is not authored).
int RunPrizeWheelAudit(const PrizeWheelAuditOptions& options, std::ostream& out,
                       std::ostream& err);

}  // namespace app
