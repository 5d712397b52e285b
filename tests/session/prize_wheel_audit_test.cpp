/*
 * Runs the prize wheel audit in-process with small spin counts and checks that its figures agree
 * with each other and with the prize table. Options choose how a spin is drawn: a named chance
 * table, a uniform draw over the sectors, or by default the table picked at each scene load. Tests
 * that read the audit structure also compare the wallets' takings with the counted prizes, while
 * the report tests parse the printed JSON or check the exit code and error text. Exact comparisons
 * between two runs rely on equal options giving equal spins.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "session/prize_wheel_audit.h"
#include "wheels/lucky_roleta_prizes.h"

using app::AuditPrizeWheel;
using app::PrizeWheelAudit;
using app::PrizeWheelAuditOptions;

namespace {

// What the wallets took in must be what the counted prizes are worth.
void ExpectPaidAsCounted(const PrizeWheelAudit& a) {
    // Starting from the unmatched spins makes the sum cover every spin, while they add nothing to
    // the expected coins or stars. Money paid on a spin that matched no prize would therefore show
    // up as a difference.
    long coins = 0, stars = 0, counted = a.unmatched;
    for (std::size_t k = 0; k < 12; ++k) {
        coins += a.counts[k] * kLuckyRoletaPrizes[k].coins;
        stars += a.counts[k] * kLuckyRoletaPrizes[k].stars;
        counted += a.counts[k];
    }
    EXPECT_EQ(counted, a.spins);
    EXPECT_EQ(a.coinsPaid, coins);
    EXPECT_EQ(a.starsPaid, stars);
}

}  // namespace

TEST(PrizeWheelAudit, ChanceTableSharesFollowTheDrawWithTheFirstRowsExtraChance) {
    PrizeWheelAuditOptions o;
    o.spins = 400;
    // Given in lower case here, yet the audit reports the table under its own spelling, "Modest".
    o.cheat = "modest";
    const PrizeWheelAudit a = AuditPrizeWheel(o);
    ASSERT_EQ(a.error, "");
    EXPECT_EQ(a.spins, 400);
    EXPECT_EQ(a.table, "Modest");
    // Rows 10 peso coins 30, 5 stars 20, 100 coins 20, 15 stars 12, 200 coins 10, 25 stars 5,
    // 500 coins 3: the first row takes r = 0 too, so the last keeps one draw less.
    EXPECT_DOUBLE_EQ(a.expected[1], 0.31);
    // Index 5 is the last row, 500 coins: its weight of 3 in 100 loses one draw to the first row,
    // leaving 2 in 100.
    EXPECT_DOUBLE_EQ(a.expected[5], 0.02);
    EXPECT_DOUBLE_EQ(a.expected[0], 0.0);
    EXPECT_EQ(a.counts[0], 0) << "the chance tables never target the first grand prize";
    EXPECT_EQ(a.counts[6], 0);
    EXPECT_GT(a.counts[1], 0);
    ExpectPaidAsCounted(a);
    EXPECT_GT(a.pValue, 0.0);
}

TEST(PrizeWheelAudit, SectorListIsUniformAndJobsShareTheSpins) {
    PrizeWheelAuditOptions o;
    // 301 does not divide evenly by three jobs, so the total also shows that the odd spin is
    // neither lost nor played twice.
    o.spins = 301;
    o.jobs = 3;
    o.uniform = true;
    const PrizeWheelAudit a = AuditPrizeWheel(o);
    ASSERT_EQ(a.error, "");
    EXPECT_EQ(a.spins, 301);
    EXPECT_EQ(a.jobs, 3);
    for (double e : a.expected) EXPECT_DOUBLE_EQ(e, 1.0 / 12.0);
    // Twelve possible prizes whose counts must add up to the spins leave eleven free.
    EXPECT_EQ(a.degreesOfFreedom, 11);
    ExpectPaidAsCounted(a);

    // The same seed and jobs play the same spins again.
    const PrizeWheelAudit again = AuditPrizeWheel(o);
    EXPECT_EQ(again.counts, a.counts);
}

TEST(PrizeWheelAudit, ByDefaultEachSpinDrawsFromTheTableItsSceneLoadPicked) {
    // The shares each table promises, from a spin with that table in force.
    std::map<std::string, std::array<double, 12>> shares;
    // The expected shares come from the table and not from the results, so a single spin is enough
    // to read them.
    for (const char* table : {"Modest", "Lively"}) {
        PrizeWheelAuditOptions one;
        one.spins = 1;
        one.cheat = table;
        shares[table] = AuditPrizeWheel(one).expected;
    }
    PrizeWheelAuditOptions o;
    o.spins = 120;
    o.jobs = 2;
    const PrizeWheelAudit a = AuditPrizeWheel(o);
    ASSERT_EQ(a.error, "");
    EXPECT_EQ(a.draw, "scene");
    // This has to stop the test when a table is missing, because at() below would throw on an
    // absent name.
    ASSERT_EQ(a.tableSpins.size(), 2u) << "both tables are picked in 120 loads";
    const long modest = a.tableSpins.at("Modest"), lively = a.tableSpins.at("Lively");
    EXPECT_EQ(modest + lively, 120);
    // The expected share is the mean of both tables weighted by how often each was picked. With 90
    // Modest and 30 Lively loads, it would be three quarters of the Modest share plus one quarter
    // of the Lively one.
    for (std::size_t k = 0; k < 12; ++k)
        EXPECT_NEAR(a.expected[k], (modest * shares["Modest"][k] + lively * shares["Lively"][k]) / 120,
                    1e-12)
            << k;
    // Neither table targets a grand prize, unlike the uniform draw play never makes.
    EXPECT_EQ(a.expected[0], 0.0);
    EXPECT_EQ(a.counts[0] + a.counts[6], 0);
    ExpectPaidAsCounted(a);

    // Only the output format changes, so the second run must pick the tables exactly as often as
    // the first.
    o.json = true;
    std::ostringstream out, err;
    ASSERT_EQ(app::RunPrizeWheelAudit(o, out, err), 0) << err.str();
    const auto j = nlohmann::json::parse(out.str());
    EXPECT_EQ(j["draw"], "scene");
    EXPECT_EQ(j["tables"]["Modest"], modest);
    EXPECT_EQ(j["tables"]["Lively"], lively);
}

TEST(PrizeWheelAudit, RefusesAnUnknownTableAndBadCounts) {
    // Each row spoils one setting: an unknown table name, no spins, no jobs. All must end with
    // exit code 2, apart from the 0 of a finished audit.
    for (auto [spins, jobs, cheat] :
         {std::tuple{10, 1, "nope"}, std::tuple{0, 1, ""}, std::tuple{10, 0, ""}}) {
        PrizeWheelAuditOptions o;
        o.spins = spins;
        o.jobs = jobs;
        o.cheat = cheat;
        std::ostringstream out, err;
        EXPECT_EQ(app::RunPrizeWheelAudit(o, out, err), 2) << cheat << spins << jobs;
        // Searching backwards from position 0 can match only at the very start, so the message has
        // to begin with the command's name.
        EXPECT_EQ(err.str().rfind("audit-wheel:", 0), 0u) << "on the error stream";
        EXPECT_EQ(out.str(), "");
    }
}

TEST(PrizeWheelAudit, JsonReportCarriesEveryPrizeAndThePayPerSpin) {
    PrizeWheelAuditOptions o;
    o.spins = 60;
    o.json = true;
    o.cheat = "Lively";
    std::ostringstream out, err;
    ASSERT_EQ(app::RunPrizeWheelAudit(o, out, err), 0) << err.str();
    const auto j = nlohmann::json::parse(out.str());
    EXPECT_EQ(j["wheel"], "prize");
    EXPECT_EQ(j["table"], "Lively");
    ASSERT_EQ(j["prizes"].size(), 12u);
    long counted = 0;
    double coins = 0;
    for (std::size_t k = 0; k < 12; ++k) {
        counted += j["prizes"][k]["count"].get<long>();
        // The total is rebuilt from the printed counts and the prize table, so the reported pay
        // per spin is checked against the report's own figures, divided by the 60 spins.
        coins += j["prizes"][k]["count"].get<double>() * kLuckyRoletaPrizes[k].coins;
    }
    EXPECT_EQ(counted, 60);
    EXPECT_DOUBLE_EQ(j["coinsPerSpin"].get<double>(), coins / 60);
}
