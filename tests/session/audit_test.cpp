// The audits as the figures are measured with them: rounds split across worker processes and
// merged into the report a single worker would give from each worker's seed, the power kept
// for every throw, uneven frames, fresh games, and returns read from the wallet.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/data_files.h"
#include "session/audit_workers.h"
#include "session/game_session.h"
#include "session/dice_audit.h"
#include "session/wheel_audit.h"

namespace {

// Sets only the table, the number of throws and the seed; everything else keeps its default until
// a test changes it.
app::DiceAuditOptions Options(const char* table, int throws, std::uint64_t seed) {
    app::DiceAuditOptions o;
    o.table = table;
    o.throws = throws;
    o.seed = seed;
    return o;
}

// What the payout rule gives a stake of 1 on an option shown by 0 to 3 dice, over the rounds.
double ReturnByTheRule(const app::DiceAudit& a) {
    // The index of stakedHits is the number of dice that showed the staked option. One or more
    // hits give back the stake and one more for each hit, no hit gives nothing. With counts 2, 1,
    // 1, 0 that is 4 rounds and 2 + 3 = 5 back, a return of 1.25.
    long rounds = 0;
    double back = 0;
    for (std::size_t hits = 0; hits < 4; ++hits) {
        rounds += a.stakedHits[hits];
        if (hits > 0) back += static_cast<double>(a.stakedHits[hits]) * static_cast<double>(hits + 1);
    }
    // Without any rounds the return is 0, which avoids dividing by zero.
    return rounds ? back / static_cast<double>(rounds) : 0;
}

}  // namespace

TEST(AuditWorkers, SlicesCoverEveryRoundOnceAndSeedsDifferByWorker) {
    // More workers than rounds is a case of its own: 1 round over 8 jobs must still add up to 1,
    // and a worker with nothing to do must still start where the one before it ended.
    for (long total : {1L, 7L, 20000L})
        for (int jobs : {1, 3, 8}) {
            // Holds the sum of the counts so far. Each slice has to begin exactly there, which
            // rules out both gaps and overlaps.
            long next = 0;
            for (int k = 0; k < jobs; ++k) {
                const app::WorkerSlice s = app::SliceOf(total, jobs, k);
                EXPECT_EQ(s.first, next) << total << " over " << jobs;
                next += s.count;
            }
            EXPECT_EQ(next, total) << total << " over " << jobs;
        }
    EXPECT_EQ(app::WorkerSeed(42, 0), 42u) << "one worker plays from the audit's own seed";
    EXPECT_NE(app::WorkerSeed(42, 1), app::WorkerSeed(42, 2));
    EXPECT_NE(app::WorkerSeed(42, 1), app::WorkerSeed(43, 1));
}

TEST(AuditWorkers, WorkerProcessesReportProgressAndTheirResultsInWorkerOrder) {
    long last = 0;
    // The results are 1, 70001, 140001 and 210001 bytes long. Three of them exceed the 64 KiB a
    // Linux pipe usually holds, so results sent that way would have to be read while the workers
    // are still writing.
    const app::WorkerResults r = app::RunWorkers(
        4,
        [](int worker, const std::function<void(long)>& report) {
            // Reports are running totals, not steps: the last one from each worker is 3, and 4
            // workers make 12. Adding up every report would give 24.
            for (long i = 1; i <= 3; ++i) report(i);
            return std::string(static_cast<std::size_t>(70000 * worker), 'x') + std::to_string(worker);
        },
        [&last](long done) { last = done; });
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.results.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        const std::string& text = r.results[static_cast<std::size_t>(k)];
        ASSERT_EQ(text.size(), static_cast<std::size_t>(70000 * k + 1)) << "worker " << k;
        // The worker's number is the last character, which shows that a long result arrived whole
        // and in its own place. This works for single digits only.
        EXPECT_EQ(text.back(), static_cast<char>('0' + k));
    }
    EXPECT_EQ(last, 12) << "the sum of every worker's rounds";
}

TEST(DiceAuditJobs, TheSameSeedAndJobsGiveTheSameReportAndEveryRoundIsPlayedOnce) {
    // Ten throws do not divide evenly by three jobs, so the merge has to cope with slices of
    // different lengths.
    app::DiceAuditOptions o = Options("rivod", 10, 5);
    o.jobs = 3;
    const app::DiceAudit a = app::AuditDice(o);
    const app::DiceAudit b = app::AuditDice(o);
    ASSERT_EQ(a.error, "");
    EXPECT_EQ(a.faces, b.faces);
    EXPECT_EQ(a.stakedHits, b.stakedHits);
    EXPECT_EQ(a.diceThrown, b.diceThrown);
    EXPECT_DOUBLE_EQ(a.returnToPlayer, b.returnToPlayer);
    // A round falls into exactly one hit bucket, so the buckets add up to the rounds played; a
    // slice lost or merged twice would change the sum.
    long rounds = 0;
    for (long c : a.stakedHits) rounds += c;
    EXPECT_EQ(rounds, 10);
    long staked = 0;
    for (const auto& r : a.optionReturns) staked += r.rounds;
    EXPECT_EQ(staked, 10) << "each round stakes one option";
    // Each landing also says which side of the die, as it sat in its holder at THROW, came up.
    EXPECT_EQ(a.startSides, b.startSides);
    for (std::size_t i = 0; i < 3; ++i) {
        long landed = 0, started = 0;
        for (long c : a.bodyFacesPerDie[i]) landed += c;
        for (long c : a.startSidesPerDie[i]) started += c;
        // Only a lower bound, so that a round in which a die lands more than once still passes.
        // The start sides must match the landings exactly.
        EXPECT_GE(landed, 10) << "die " << i + 1;
        EXPECT_EQ(started, landed) << "die " << i + 1;
    }
}

TEST(DiceAuditReturns, WhatTheWalletCreditsIsWhatThePayoutRuleGivesTheRecordedFaces) {
    for (const char* table : {"rivod", "pasi"}) {
        const app::DiceAudit a = app::AuditDice(Options(table, 24, 17));
        ASSERT_EQ(a.error, "") << table;
        // Two separate routes to one figure: the credits in the wallet and the faces on record.
        // The tolerance leaves room for floating-point rounding only.
        EXPECT_NEAR(a.returnToPlayer, ReturnByTheRule(a), 1e-12) << table;
        // The 999 bounds must enclose the plain ones on both sides; equal bounds are allowed.
        EXPECT_LE(a.returnLow999, a.returnLow) << table;
        EXPECT_GE(a.returnHigh999, a.returnHigh) << table;
    }
}

// The name becomes the last part of the test's name, so it must be unique and made of letters and
// digits.
struct RhythmCase {
    const char* name;
    float jitter;
    float hiccups;
    bool fresh;
};

class DiceAuditRhythmTest : public ::testing::TestWithParam<RhythmCase> {};

TEST_P(DiceAuditRhythmTest, UnevenFramesAndFreshGamesCompleteEveryRoundWithNoDieLost) {
    app::DiceAuditOptions o = Options("pasi", 8, 23);
    o.power = 1.0f;
    o.frameJitter = GetParam().jitter;
    o.hiccups = GetParam().hiccups;
    o.freshRun = GetParam().fresh;
    std::ostringstream out;
    // One stream takes both the report and the errors, so a failed run prints its own reason.
    ASSERT_EQ(app::RunDiceAudit(o, out, out), 0) << out.str();
    // With exceptions off, text that is not JSON comes back as a discarded value instead of
    // throwing.
    const nlohmann::json j = nlohmann::json::parse(out.str(), nullptr, false);
    ASSERT_TRUE(j.is_discarded()) << "the summary is plain text without --json";
    o.json = true;
    std::ostringstream json;
    // Plays the audit again with the same options; only the form of the report differs.
    ASSERT_EQ(app::RunDiceAudit(o, json, json), 0) << json.str();
    // Here a parse error does throw, which fails the test.
    const nlohmann::json r = nlohmann::json::parse(json.str());
    EXPECT_FLOAT_EQ(r.at("power").get<float>(), 1.0f);
    EXPECT_FLOAT_EQ(r.at("frameJitter").get<float>(), o.frameJitter);
    EXPECT_EQ(r.at("freshRun").get<bool>(), o.freshRun);
    EXPECT_EQ(r.at("diceLeftWorld").get<long>(), 0);
    EXPECT_EQ(r.at("throwsAtTimeLimit").get<long>(), 0);
    EXPECT_EQ(r.at("optionReturns").size(), 6u);
    EXPECT_EQ(r.at("returnToPlayer").at("from").get<std::string>(), "wallet");
    EXPECT_FALSE(r.at("savesSynced").get<bool>()) << "the report says its saves were not synced";
    EXPECT_FALSE(r.contains("error"));
}

// FreshRuns repeats the figures of Jitter and changes only the fresh games, so a failure in that
// case alone points at them.
INSTANTIATE_TEST_SUITE_P(
    Rhythms, DiceAuditRhythmTest,
    ::testing::Values(RhythmCase{"Even", 0, 0, false}, RhythmCase{"Jitter", 0.3f, 0.02f, false},
                      RhythmCase{"Hiccups", 0, 0.5f, false},
                      RhythmCase{"FreshRuns", 0.3f, 0.02f, true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DiceAuditOptionsCheck, OptionsOutOfRangeAreRefused) {
    auto refused = [](app::DiceAuditOptions o) {
        std::ostringstream out, err;
        // Refused on the error stream, with nothing on the report's.
        return app::RunDiceAudit(o, out, err) == 2 && out.str().empty() &&
               err.str().rfind("audit-dice:", 0) == 0;
    };
    app::DiceAuditOptions o = Options("rivod", 1, 1);
    o.power = 1.5f;
    EXPECT_TRUE(refused(o));
    // Starts again from valid options, so that each refusal is caused by one field alone.
    o = Options("rivod", 1, 1);
    // The upper end itself is refused, whereas the 0.3 of the rhythm cases is taken.
    o.frameJitter = 1.0f;
    EXPECT_TRUE(refused(o));
    o = Options("rivod", 1, 1);
    o.hiccups = -0.1f;
    EXPECT_TRUE(refused(o));
    o = Options("rivod", 1, 1);
    o.jobs = 0;
    EXPECT_TRUE(refused(o));
}

TEST(WheelAuditStakes, EveryColourIsStakedAndTheWinningOnePaysFiveTimesFromTheWallet) {
    // 18 spins from seed 4 over 2 jobs. A stake of 10 on each colour at every spin makes 180 per
    // colour, and a colour that came up 4 times is credited 5 * 10 * 4 = 200.
    const app::WheelAudit a = app::AuditWheel(18, 4, 2);
    ASSERT_EQ(a.error, "");
    EXPECT_EQ(a.spins, 18);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(a.staked[k], 18 * 10) << "colour " << k << " staked at every spin";
        EXPECT_EQ(a.credited[k], 5 * 10 * a.counts[k]) << "colour " << k;
    }
    const app::WheelAudit again = app::AuditWheel(18, 4, 2);
    EXPECT_EQ(again.counts, a.counts) << "the same seed and jobs, the same spins";
}

TEST(DiceAuditRun, BothTablesPlayTheirRoundsThroughTheController) {
    for (const char* table : {"rivod", "pasi"}) {
        app::DiceAuditOptions o;
        o.table = table;
        o.throws = 12;
        o.seed = 9;
        // Reset for each table, so the second has to report all 12 rounds itself.
        int reported = 0;
        const app::DiceAudit a = app::AuditDice(o, [&](int done) { reported = done; });
        EXPECT_EQ(a.error, "") << table;
        EXPECT_EQ(reported, 12) << table;
        long faces = 0;
        for (long c : a.pooled) faces += c;
        // 12 rounds of three dice give 36 final faces. diceThrown below may be higher, as it is
        // checked only from below.
        EXPECT_EQ(faces, 36) << table;
        long rounds = 0;
        for (long c : a.stakedHits) rounds += c;
        EXPECT_EQ(rounds, 12) << table;
        EXPECT_GE(a.diceThrown, 36) << table;
        EXPECT_GT(a.restMedian, 0.0) << table;
    }
}

TEST(RoletaAudit, CountsEverySpinOfTheRealWheel) {
    const app::WheelAudit audit = app::AuditWheel(60, 7);
    ASSERT_EQ(audit.error, "");
    EXPECT_EQ(audit.spins, 60);
    int total = 0;
    for (int c : audit.counts) {
        // This holds for seed 7 and not for every seed; another seed, or a change to how the wheel
        // uses its random numbers, may need a new look at it.
        EXPECT_GT(c, 0) << "every colour comes up in 60 fair spins from this seed";
        total += c;
    }
    EXPECT_EQ(total, 60);
    EXPECT_EQ(audit.unmatched, 0);
    double chi = 0;
    // 60 spins over six colours make 10 expected for each. A colour that came up 12 times adds 2 *
    // 2 / 10 = 0.4. The p-value uses 5 degrees of freedom, since the fixed total settles the sixth
    // count.
    for (int c : audit.counts) chi += (c - 10.0) * (c - 10.0) / 10.0;
    EXPECT_DOUBLE_EQ(audit.chiSquare, chi);
    EXPECT_DOUBLE_EQ(audit.pValue, app::ChiSquareUpperTail(chi, 5));

    std::ostringstream out;
    EXPECT_EQ(app::RunWheelAudit(12, 7, true, out), 0);
    EXPECT_NE(out.str().find("\"pValue\""), std::string::npos) << out.str();
    EXPECT_EQ(app::RunWheelAudit(0, 7, false, out), 2);
}

// The audits write the save files unsynced, and say so; any other session keeps the syncs, and
// an audit's session gives them back when it ends.
TEST(AuditSaves, OnlyTheAuditsLeaveOutTheSyncsAndTheirReportsSaySo) {
    {
        // The inner block matters: both sessions end at its closing brace, the audit's first, and
        // only then is the setting checked again.
        app::SessionOptions o;
        o.dataDir = std::filesystem::temp_directory_path() / "saravento-audit-saves-test";
        o.inMemoryStore = true;
        o.logToFile = false;
        o.loadFirstScene = false;
        app::GameSession game(o);
        EXPECT_TRUE(rt::PersistentData::Syncs()) << "a session of the game syncs its saves";
        o.auditUnsyncedSaves = true;
        // Starts while the ordinary session is still alive, so the check that follows shows the
        // setting is shared by the whole process.
        app::GameSession audit(o);
        EXPECT_FALSE(rt::PersistentData::Syncs());
    }
    EXPECT_TRUE(rt::PersistentData::Syncs()) << "the syncs come back when the audit ends";

    std::ostringstream out;
    ASSERT_EQ(app::RunWheelAudit(6, 5, true, out, 1), 0) << out.str();
    const nlohmann::json j = nlohmann::json::parse(out.str());
    EXPECT_FALSE(j.at("savesSynced").get<bool>());
    EXPECT_GT(j.at("wallSeconds").get<double>(), 0.0);
    // Rate times time gives back the 6 spins, which ties the two figures to the same clock
    // reading.
    EXPECT_NEAR(j.at("spinsPerWallSecond").get<double>() * j.at("wallSeconds").get<double>(), 6.0,
                1e-6);
    // The audit just run had its own session in this process, and it too must leave the syncs on.
    EXPECT_TRUE(rt::PersistentData::Syncs());
}
