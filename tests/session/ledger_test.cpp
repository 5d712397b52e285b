// The ledger: a row for every change of a balance, kept with the balance, bounded, and a
// check that the balances add up to their rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/ledger.h"
#include "core/money_manager.h"
#include "core/star_money_manager.h"
#include "platform/settings_store.h"
#include "session/ledger_report.h"
#include "session/receipt_report.h"
#include "support/main_scene_fixture.h"

using Quorvalen::MoneyManager;
using Quorvalen::StarMoneyManager;

namespace {

// Rows reads the store of the running program, so the tests call it before StopProgram; after that
// they go through the reports, which take the data folder by path.
class LedgerTest : public testing_support::MainSceneTest {
protected:
    static std::vector<rt::LedgerRow> Rows() { return rt::SettingsStore::Database().Ledger(); }
    // One balance that does not agree with its rows is enough for false, and an empty list of
    // balances gives true.
    static bool AllOk() {
        for (const ledger::Balance& b : ledger::Check())
            if (!b.Ok()) return false;
        return true;
    }
};

}  // namespace

TEST_F(LedgerTest, EveryChangeLeavesOneRowWithItsCauseAndTheBalanceAfter) {
    {
        // A cause holds for its block: the braces end the stake before the payout begins, so the
        // first row alone carries it. The wallet starts at 1000, and 1000 - 150 gives the 850
        // expected below.
        ledger::Cause cause("stake", "ColorGame");
        MoneyManager::Instance->RemoveMoney(150);
    }
    {
        ledger::Cause outer("payout", "ColorGame");
        MoneyManager::Instance->AddMoney(300);
        // Declared while the outer cause is still alive, so two causes are in force when the stars
        // are added.
        ledger::Cause inner("trophy");
        StarMoneyManager::Instance->AddStarMoney(100);
    }
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].currency, "coins");
    EXPECT_EQ(rows[0].amount, -150);
    EXPECT_EQ(rows[0].balance, 850);
    EXPECT_EQ(rows[0].reason, "stake");
    EXPECT_EQ(rows[0].item, "ColorGame");
    EXPECT_EQ(rows[1].amount, 300);
    EXPECT_EQ(rows[1].reason, "payout");
    EXPECT_EQ(rows[2].currency, "stars");
    EXPECT_EQ(rows[2].reason, "trophy") << "the innermost cause counts";
    EXPECT_TRUE(AllOk());
    // Kept through a restart.
    RestartProgram();
    EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(LedgerTest, ABalanceChangedBehindTheWalletsBackFailsTheCheck) {
    MoneyManager::Instance->AddMoney(40);
    EXPECT_TRUE(AllOk());
    // Writing the setting directly skips the wallet and so leaves no row: the rows still give 1000
    // + 40 = 1040 while the stored balance says 5000.
    rt::SettingsStore::SetInt("MONEY", 5000);  // coins from nowhere
    StopProgram();
    std::ostringstream out, err;
    EXPECT_EQ(app::RunLedgerReport({DataDir(), false, true}, out, err), 1);
    EXPECT_NE(out.str().find("coins: 5000 != 1040 from the ledger  MISMATCH"), std::string::npos)
        << out.str();
    // Each currency is judged by itself: the untouched stars still agree, yet the coins alone turn
    // the exit code to 1.
    EXPECT_NE(out.str().find("stars: 1000 = 1000"), std::string::npos) << out.str();
}

TEST_F(LedgerTest, TheOldestRowsFoldIntoTheTotalsAndTheCheckStillHolds) {
    rt::SettingsStore::Database().SetLedgerLimit(4);
    // Ten rows against a limit of four: the rows for 7 to 10 stay, and 1 to 6 are folded into one
    // sum of 21. The check must then reach 1000 + 21 + 34 = 1055.
    for (int i = 1; i <= 10; ++i) MoneyManager::Instance->AddMoney(i);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.front().amount, 7) << "the newest four are kept";
    const auto totals = rt::SettingsStore::Database().LedgerTotalsOf("coins");
    ASSERT_TRUE(totals);
    // The starting balance stays as it was; folded rows go into a separate sum, so start, dropped
    // and kept rows together still explain the balance.
    EXPECT_EQ(totals->start, 1000);
    EXPECT_EQ(totals->dropped, 1 + 2 + 3 + 4 + 5 + 6);
    EXPECT_EQ(totals->droppedRows, 6);
    EXPECT_TRUE(AllOk());
    StopProgram();
    std::ostringstream out, err;
    EXPECT_EQ(app::RunLedgerReport({DataDir(), true, false}, out, err), 0);
    EXPECT_NE(out.str().find("\"dropped\":21"), std::string::npos) << out.str();
}

TEST_F(LedgerTest, AReportOnAFolderThatIsNotThereSaysSoAndMakesNone) {
    StopProgram();
    const std::filesystem::path missing = DataDir() / "not-here";
    std::ostringstream out, err;
    EXPECT_EQ(app::RunLedgerReport({missing, false, true}, out, err), 1);
    EXPECT_EQ(app::RunReceiptsReport({missing, true}, out, err), 1);
    // Both reports write to the same two streams, so this covers them together.
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("there is no data folder at"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(missing)) << "a report made the folder it read";
}
