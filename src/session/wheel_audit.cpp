/*
 * Plays the Roleta table for a given number of spins in real game sessions and measures how evenly
 * the six colours come up and what share of the stakes the wallet gets back. RunWheelAudit checks
 * the arguments and prints the report; the work is split among workers, each of which plays its
 * slice in SpinSlice with its own session and seed. A slice drives the scene through ScriptRunner
 * taps, listens to the wallet's money event, and returns its totals as JSON text. The merge adds
 * those totals up, and the chi-square test runs on the sums. A slice that fails part way still
 * hands back its finished spins with the error.
 */
#include "session/wheel_audit.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <filesystem>
#include <iomanip>
#include <limits>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "flow/ui_manager.h"
#include "core/money_manager.h"
#include "session/audit_workers.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "scenes/control_paths.h"
#include "scenes/scenes.h"
#include "session/game_session.h"
#include "session/script_runner.h"
#include "tables/game_manager.h"
#include "wheels/roleta_manager.h"

namespace app {
namespace {

// Longer frames than the window's keep the audit quick; a spin lands on the sector it drew
// whatever the frame length.
constexpr float kAuditFrame = 1.0f / 20.0f;
// A spin and its result take about 6.3 game seconds; this is far beyond that.
constexpr int kMostFramesPerSpin = 2000;
// The power goes round these, so every count of full turns is exercised.
constexpr std::array<float, 5> kPowers{0.2f, 0.35f, 0.5f, 0.7f, 0.9f};

class NullBuffer : public std::streambuf {
protected:
    // Reporting success for each character, even when c is the end-of-file value, keeps the stream
    // on this buffer in a good state while its output is dropped.
    int overflow(int c) override { return traits_type::not_eof(c); }
};

}  // namespace

namespace {

// Coins put on each colour, so one round stakes 6 * 10 = 60; a slice of 1000 spins therefore asks
// for a saved game good for 60000.
constexpr int kStake = 10;

// One worker's spins; returns its counts as text for the merge.
std::string SpinSlice(long spins, std::uint64_t seed, const std::function<void(long)>& report) {
    WheelAudit audit;
    SessionOptions options;
    // Nothing is written: the store lives in memory and the log stays off the disk.
    options.dataDir = std::filesystem::temp_directory_path();
    options.seed = seed;
    options.inMemoryStore = true;
    options.logToFile = false;
    options.startScene = scenes::kMainScene;
    // Every fourth restart would put an advertisement over the table.
    options.localAds = false;
    // A saved game that holds enough for every stake of the slice, even if no spin paid.
    options.savedCoins = SavedCoinsFor(6L * kStake * spins);
    options.auditUnsyncedSaves = true;
    // Declared before the player and the runtime reference because both use the session; locals
    // are destroyed in reverse order, so the session goes after the player.
    GameSession session(options);
    rt::Runtime& runtime = session.Runtime();
    // The player's normal output is dropped, while its error stream is kept in `errors`, so that a
    // failed tap can explain itself in the audit's error.
    NullBuffer nothing;
    std::ostream sink(&nothing);
    std::ostringstream errors;
    ScriptRunner player(runtime, sink, errors);
    // Steps the runtime directly, because the runner's own frames last 1/60 s and not kAuditFrame.
    auto frames = [&runtime](int n) {
        for (int i = 0; i < n; ++i) runtime.Step(kAuditFrame);
    };
    // What the wallet takes and credits, the desk's bonus coins left out (they come without
    // the coin animation).
    long lastMoney = Quorvalen::MoneyManager::Instance ? Quorvalen::MoneyManager::Instance->Money() : 0;
    // Both are running totals for the whole slice and are not reset; the amount for one colour or
    // one spin is the difference from a copy taken beforehand.
    long taken = 0;
    long given = 0;
    // Only the address matters: it is the key under which the handler is attached and later
    // detached.
    int token = 0;
    // The event brings the new balance, so the change is worked out here: from 1000 to 990 is -10,
    // which adds 10 to `taken`. The handler refers to locals of this function and must be detached
    // before they go.
    Quorvalen::MoneyManager::MoneyUpdated.Attach(&token, [&](int money) {
        const long change = static_cast<long>(money) - lastMoney;
        lastMoney = money;
        // Comes after lastMoney is updated, so that a change left out here is not added to the
        // next one that counts.
        if (!GameManager::isCoinTransitionEffect) return;
        if (change < 0) taken -= change;
        if (change > 0) given += change;
    });
    // Every return from here on goes through this, since it detaches the handler as well as
    // building the report. An empty `why` means a normal end.
    auto result = [&](const std::string& why) {
        Quorvalen::MoneyManager::MoneyUpdated.Detach(&token);
        if (!why.empty() && audit.error.empty())
            audit.error = why + (errors.str().empty() ? "" : ": " + errors.str());
        nlohmann::json j;
        j["counts"] = audit.counts;
        j["unmatched"] = audit.unmatched;
        j["spins"] = audit.spins;
        j["staked"] = audit.staked;
        j["credited"] = audit.credited;
        j["error"] = audit.error;
        return j.dump();
    };

    // Open the Roleta in play, as a player does, and close the help panel it shows.
    frames(1);
    // The second tap is tried only if the first one worked, as the mode is chosen after the table.
    if (!player.Tap(control_paths::MenuTable(SelectGame::Roleta)) ||
        !player.Tap(control_paths::Mode(SelectGame::Roleta, GameMode::Play)))
        return result("could not open the Roleta");
    frames(1);
    if (!player.Tap(control_paths::HelpClose(SelectGame::Roleta)))
        return result("could not close the help panel");

    for (long i = 0; i < spins; ++i) {
        // Looked up again each round, because the restart at the end of the round loads a fresh
        // scene and a pointer kept from the last one would be stale.
        RoletaManager* wheel = RoletaManager::instance;
        if (!wheel || !wheel->rewardPanel) return result("the Roleta is not running");
        // 60 coins is the least a full round needs; a missing wallet ends the slice the same way.
        if (auto* wallet = Quorvalen::MoneyManager::Instance; !wallet || wallet->Money() < 6 * kStake)
            return result("the wallet ran out of coins");
        // Reads the balance afresh, so that the round's first change is measured from what the
        // wallet holds now.
        lastMoney = Quorvalen::MoneyManager::Instance ? Quorvalen::MoneyManager::Instance->Money() : 0;
        // A stake on every colour through the bet board.
        std::array<long, 6> before{};
        // k is the option's number on the table and also its index in `staked`, `counts` and
        // `credited`.
        for (std::size_t k = 0; k < 6; ++k) {
            before[k] = taken;
            if (!player.Tap(control_paths::Option(SelectGame::Roleta, static_cast<int>(k))))
                return result("could not tap a colour");
            frames(8);
            if (!player.Type(control_paths::BetBoard(SelectGame::Roleta, control_paths::kAmountField), std::to_string(kStake)) ||
                !player.Tap(control_paths::BetBoard(SelectGame::Roleta, control_paths::kConfirm)))
                return result("could not stake");
            // These 8 frames (0.4 s of game time) must come before `taken` is read: coins taken
            // later would be counted for the next colour.
            frames(8);
            audit.staked[k] += taken - before[k];
        }
        // The powers repeat every five spins: i = 7 gives index 2, a power of 0.5. The index
        // starts from 0 in each worker's slice.
        if (!player.Slide(control_paths::Control(SelectGame::Roleta, control_paths::kPowerSlider),
                          kPowers[static_cast<std::size_t>(i) % kPowers.size()]))
            return result("could not set the power");
        frames(1);
        const long givenBefore = given;
        if (!player.Tap(control_paths::Control(SelectGame::Roleta, control_paths::kSpin))) return result("could not spin");
        // n passes the limit only on a timeout: the check that fails at n = 2000 still raises it
        // to 2001. A panel that shows after exactly 2000 frames (100 s of game time) leaves n at
        // 2000 and counts as ended.
        int n = 0;
        while (!wheel->rewardPanel->ActiveInHierarchy() && n++ < kMostFramesPerSpin) frames(1);
        if (n > kMostFramesPerSpin) return result("spin " + std::to_string(i + 1) + " never ended");
        frames(1);

        const ColorNameWin colour =
            UIManager::instance ? UIManager::instance->colorName : ColorNameWin::None;
        // An index below 0 means the result matches none of the six options; such a spin goes to
        // `unmatched` but still counts in `spins`.
        const int option = GameManager::OptionIndexOf(colour);
        if (option < 0)
            ++audit.unmatched;
        else {
            ++audit.counts[static_cast<std::size_t>(option)];
            // Credits what reached the wallet between the tap on spin and this point to the colour
            // that won.
            audit.credited[static_cast<std::size_t>(option)] += given - givenBefore;
        }
        // Counted before the restart, so a restart that fails does not lose a finished spin.
        ++audit.spins;
        if (report) report(i + 1);

        // The next round: a fresh scene, back at the Roleta.
        if (!player.Tap(control_paths::Control(SelectGame::Roleta, control_paths::kRestart)))
            return result("could not restart");
        // The screen fades out first; the reload starts the scene's clock again.
        const float loaded = rt::Time::TimeSinceLevelLoad();
        // The clock grows until the reload sets it back, so the loop ends once it falls below the
        // value read at the tap. The small margin lets the first check pass, when no frame has run
        // and the two values are equal. The wait is 600 frames (30 s) at most.
        for (int f = 0; f < 600 && rt::Time::TimeSinceLevelLoad() > loaded - 1e-6f; ++f) frames(1);
        frames(1);
    }
    return result("");
}

// Splits the spins among the workers, adds up their reports and tests the sums. The first error
// found is kept, one from RunWorkers itself before those in the reports, and the remaining reports
// are still added.
WheelAudit AuditWheelWithProgress(int spins, std::uint64_t seed, int jobs,
                                  const std::function<void(long)>& progress) {
    const auto started = std::chrono::steady_clock::now();
    WheelAudit audit;
    audit.seed = seed;
    audit.jobs = jobs;
    const WorkerResults results = RunWorkers(
        jobs,
        [&](int worker, const std::function<void(long)>& report) {
            // Each worker gets its own share of the spins and a seed derived from the audit's seed
            // and its number.
            return SpinSlice(SliceOf(spins, jobs, worker).count, WorkerSeed(seed, worker), report);
        },
        progress);
    audit.error = results.error;
    for (const std::string& text : results.results) {
        if (text.empty()) continue;
        // With exceptions turned off, damaged text gives a discarded value, which is checked
        // below, instead of throwing.
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded()) {
            if (audit.error.empty()) audit.error = "a worker's report was damaged";
            continue;
        }
        // The keys and array order are those written by `result` in SpinSlice; the two places must
        // change together.
        for (std::size_t k = 0; k < 6; ++k) {
            audit.counts[k] += j["counts"][k].get<int>();
            audit.staked[k] += j["staked"][k].get<long>();
            audit.credited[k] += j["credited"][k].get<long>();
        }
        audit.unmatched += j["unmatched"].get<int>();
        audit.spins += j["spins"].get<int>();
        const std::string error = j["error"].get<std::string>();
        if (audit.error.empty() && !error.empty()) audit.error = error;
    }
    // With 600 spins each colour is expected 100 times, and a count of 110 adds 10 * 10 / 100 = 1
    // to the sum. Without spins the sum stays 0 and nothing is divided by zero.
    const double expected = static_cast<double>(audit.spins) / 6.0;
    audit.chiSquare = 0;
    if (expected > 0)
        for (int c : audit.counts) audit.chiSquare += (c - expected) * (c - expected) / expected;
    // The chance of a sum at least this large if all colours were equally likely, so a small value
    // points to an uneven wheel.
    audit.pValue = ChiSquareUpperTail(audit.chiSquare, audit.degreesOfFreedom);
    audit.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return audit;
}

}  // namespace

WheelAudit AuditWheel(int spins, std::uint64_t seed, int jobs) {
    return AuditWheelWithProgress(spins, seed, jobs, {});
}

// Returns 2 for arguments out of range, 1 when the audit stopped on an error, and 0 otherwise. The
// totals gathered before an error are still printed, and the p-value does not affect the return
// value.
int RunWheelAudit(int spins, std::uint64_t seed, bool json, std::ostream& out, int jobs) {
    if (spins < 1 || jobs < 1 || jobs > 64) {
        out << "audit-wheel: --spins must be 1 or more and --jobs 1 to 64\n";
        return 2;
    }
    // Every spin logs its power; the report is what the audit is for.
    rt::Log::SetEchoToStderr(false);
    ProgressLine line("audit-wheel", spins);
    const WheelAudit audit =
        AuditWheelWithProgress(spins, seed, jobs, [&line](long done) { line.Update(done); });
    // Ends the progress display before the report is written.
    line.Finish();
    rt::Log::SetEchoToStderr(true);

    // A double, so the shares below are not cut to whole numbers; 1 stands in for zero spins,
    // which makes the shares 0.
    const double total = audit.spins > 0 ? audit.spins : 1;
    if (json) {
        nlohmann::json j;
        j["spins"] = audit.spins;
        j["seed"] = audit.seed;
        nlohmann::json counts = nlohmann::json::object();
        nlohmann::json shares = nlohmann::json::object();
        for (std::size_t i = 0; i < kAuditColours.size(); ++i) {
            counts[kAuditColours[i]] = audit.counts[i];
            shares[kAuditColours[i]] = audit.counts[i] / total;
        }
        j["counts"] = std::move(counts);
        j["shares"] = std::move(shares);
        j["expectedShare"] = 1.0 / 6.0;
        j["unmatched"] = audit.unmatched;
        j["jobs"] = audit.jobs;
        nlohmann::json returns = nlohmann::json::object();
        long allStaked = 0, allCredited = 0;
        for (std::size_t i = 0; i < kAuditColours.size(); ++i) {
            // Over 600 even rounds a colour has 6000 coins staked and wins 100 times; 50 coins
            // back per win give 5000 / 6000, the fair 5/6. A colour without stakes shows 0.
            returns[kAuditColours[i]] = audit.staked[i] ? static_cast<double>(audit.credited[i]) /
                                                              static_cast<double>(audit.staked[i])
                                                        : 0.0;
            allStaked += audit.staked[i];
            allCredited += audit.credited[i];
        }
        j["returnToPlayer"] = {
            {"measured", allStaked ? static_cast<double>(allCredited) / static_cast<double>(allStaked)
                                   : 0.0},
            {"fair", 5.0 / 6.0},
            {"from", "wallet"},
            {"perColour", std::move(returns)}};
        j["chiSquare"] = audit.chiSquare;
        j["degreesOfFreedom"] = audit.degreesOfFreedom;
        j["pValue"] = audit.pValue;
        j["wallSeconds"] = audit.wallSeconds;
        j["spinsPerWallSecond"] = audit.wallSeconds > 0 ? audit.spins / audit.wallSeconds : 0.0;
        // Fixed, because SpinSlice turns auditUnsyncedSaves on for its session.
        j["savesSynced"] = false;
        // The key is present only when the audit stopped early, so a reader can test for it.
        if (!audit.error.empty()) j["error"] = audit.error;
        out << j.dump() << '\n';
        return audit.error.empty() ? 0 : 1;
    }

    out << "Roleta audit: " << audit.spins << " spins from seed " << audit.seed << '\n';
    out << std::left << std::setw(8) << "colour" << std::right << std::setw(10) << "count"
        << std::setw(10) << "share" << std::setw(11) << "expected" << '\n';
    // Makes each setprecision below mean digits after the point; it stays set on the caller's
    // stream.
    out << std::fixed;
    // The widths 9 and 10 leave room for the percent sign, which lines the figures up under
    // headings of 10 and 11.
    for (std::size_t i = 0; i < kAuditColours.size(); ++i)
        out << std::left << std::setw(8) << kAuditColours[i] << std::right << std::setw(10)
            << audit.counts[i] << std::setw(9) << std::setprecision(2)
            << 100.0 * audit.counts[i] / total << '%' << std::setw(10) << 100.0 / 6.0 << "%\n";
    if (audit.unmatched > 0) out << "no colour: " << audit.unmatched << " spins\n";
    long allStaked = 0, allCredited = 0;
    for (std::size_t i = 0; i < kAuditColours.size(); ++i) {
        allStaked += audit.staked[i];
        allCredited += audit.credited[i];
    }
    // Sums over all six colours, as each round stakes on all of them; 83.33% is the same 5/6 as in
    // the JSON report.
    out << "return to player, from the wallet: " << std::setprecision(2)
        << (allStaked ? 100.0 * static_cast<double>(allCredited) / static_cast<double>(allStaked)
                      : 0.0)
        << "% of " << allStaked << " coins staked (fair 83.33%)\n";
    out << "chi-square " << std::setprecision(3) << audit.chiSquare << " with "
        << audit.degreesOfFreedom << " degrees of freedom, p = " << std::setprecision(4)
        << audit.pValue << '\n';
    out << "wall time " << std::setprecision(2) << audit.wallSeconds << " s, "
        << (audit.wallSeconds > 0 ? audit.spins / audit.wallSeconds : 0.0)
        << " spins per second\n";
    if (!audit.error.empty()) {
        out << "audit-wheel: stopped early: " << audit.error << '\n';
        return 1;
    }
    return 0;
}

}  // namespace app
