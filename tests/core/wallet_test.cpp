/*
 * Checks the two wallets in a running main scene, from the balance of a new install to the one
 * found after a restart. A change goes through the manager's add or remove call, which updates the
 * balance in memory, writes it to the settings store and then raises a static event. The store is
 * therefore read directly beside the manager, with a default no balance in that test has, to tell
 * a missing key from a stored one. Memory and store are separate: writing the key does not alter a
 * live wallet until Reset.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/money_manager.h"
#include "core/star_money_manager.h"
#include "platform/settings_store.h"
#include "support/main_scene_fixture.h"

using Quorvalen::MoneyManager;
using Quorvalen::StarMoneyManager;
using testing_support::MainSceneTest;

namespace {

// Records what a wallet's event carried, and what the wallet and the store said at that moment.
struct MoneyRecorder {
    struct Seen {
        int argument, inMemory, stored;
    };
    std::vector<Seen> seen;
    MoneyRecorder() {
        // The wallet and store are read inside the handler, because their state at the moment of
        // the event is what proves the order. The default -999 would reveal a key not yet written.
        MoneyManager::MoneyUpdated.Attach(this, [this](int money) {
            seen.push_back(
                {money, MoneyManager::Instance->Money(), rt::SettingsStore::GetInt("MONEY", -999)});
        });
    }
    // The event is static and outlives the recorder, and its handler holds `this`, so it must be
    // detached.
    ~MoneyRecorder() { MoneyManager::MoneyUpdated.Detach(this); }
};

}  // namespace

using WalletTest = MainSceneTest;

TEST_F(WalletTest, NewInstallStartsWithAThousandOfEachAndStoresNothing) {
    ASSERT_NE(MoneyManager::Instance, nullptr);
    ASSERT_NE(StarMoneyManager::Instance, nullptr);
    EXPECT_EQ(MoneyManager::Instance->Money(), 1000);
    EXPECT_EQ(StarMoneyManager::Instance->StarMoney(), 1000);
    EXPECT_EQ(rt::SettingsStore::GetInt("MONEY", -1), -1);
    EXPECT_EQ(rt::SettingsStore::GetInt("STARMONEY", -1), -1);
}

TEST_F(WalletTest, ChangesUpdateMemoryThenStoreThenRaiseTheEvent) {
    MoneyRecorder rec;
    MoneyManager::Instance->RemoveMoney(970);  // 30 left
    MoneyManager::Instance->RemoveMoney(50);
    // 1000 - 970 = 30, then 30 - 50 = -20: a debit larger than the balance is carried out in full,
    // not refused or stopped at zero.
    ASSERT_EQ(rec.seen.size(), 2u);
    EXPECT_EQ(rec.seen[1].argument, -20);
    EXPECT_EQ(rec.seen[1].inMemory, -20);
    EXPECT_EQ(rec.seen[1].stored, -20);
    EXPECT_EQ(MoneyManager::Instance->Money(), -20);
}

TEST_F(WalletTest, AddingZeroStillStoresAndAnnounces) {
    MoneyRecorder rec;
    MoneyManager::Instance->AddMoney(0);
    ASSERT_EQ(rec.seen.size(), 1u);
    EXPECT_EQ(rec.seen[0].argument, 1000);
    EXPECT_EQ(rt::SettingsStore::GetInt("MONEY", -1), 1000);
}

TEST_F(WalletTest, StarWalletKeepsItsOwnKeyAndEvent) {
    int announced = 0;
    StarMoneyManager::StarMoneyUpdated.Attach(this, [&](int s) { announced = s; });
    StarMoneyManager::Instance->AddStarMoney(25);
    StarMoneyManager::StarMoneyUpdated.Detach(this);
    EXPECT_EQ(announced, 1025);
    EXPECT_EQ(rt::SettingsStore::GetInt("STARMONEY", -1), 1025);
    EXPECT_EQ(rt::SettingsStore::GetInt("MONEY", -1), -1);
}

TEST_F(WalletTest, BalanceHoldsAtTheLimitsAndWarns) {
    struct Case {
        const char* name;
        int start;
        int add;
        int expected;
    };
    const Case cases[] = {
        {"a credit past the top holds at the top", INT_MAX - 5, 10, INT_MAX},
        {"a debit past the bottom holds at the bottom", INT_MIN + 5, -10, INT_MIN},
        {"a credit of the most negative amount holds at the bottom", -1, INT_MIN, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::SettingsStore::SetInt("MONEY", c.start);
        // Setting the key leaves the live wallet as it was; Reset makes it take up the stored
        // balance.
        MoneyManager::Instance->Reset();
        ASSERT_EQ(MoneyManager::Instance->Money(), c.start);
        // Capturing starts after Reset, so a warning found here comes from AddMoney.
        rt::Log::Capture log;
        MoneyManager::Instance->AddMoney(c.add);
        EXPECT_EQ(MoneyManager::Instance->Money(), c.expected);
        EXPECT_EQ(rt::SettingsStore::GetInt("MONEY"), c.expected);
        EXPECT_TRUE(log.ContainsFragment("MoneyManager: balance")) << "no warning logged";
    }
    // Removing the most negative amount must not overflow on its way either.
    rt::SettingsStore::SetInt("MONEY", 0);
    MoneyManager::Instance->Reset();
    // Negating INT_MIN does not fit in an int. The true result, 0 + 2147483648, is one past
    // INT_MAX, so the balance holds at INT_MAX.
    MoneyManager::Instance->RemoveMoney(INT_MIN);
    EXPECT_EQ(MoneyManager::Instance->Money(), INT_MAX);
}

TEST_F(WalletTest, AReloadedSceneKeepsTheLiveWalletAndItsBalance) {
    MoneyManager* live = MoneyManager::Instance;
    MoneyManager::Instance->RemoveMoney(300);
    // Behind the wallet's back: a reload must not re-read the store.
    rt::SettingsStore::SetInt("MONEY", 5);
    Runtime().LoadScene(2);
    Frames(2);
    EXPECT_EQ(MoneyManager::Instance, live);
    // 1000 - 300 = 700; a 5 here would mean the store had been read again.
    EXPECT_EQ(MoneyManager::Instance->Money(), 700);
    // The loaded scene must not leave a second wallet beside the live one.
    EXPECT_EQ(Runtime().FindAll<MoneyManager>().size(), 1u);
    EXPECT_EQ(Runtime().FindAll<StarMoneyManager>().size(), 1u);
}

TEST_F(WalletTest, BalancesSurviveARestartOfTheProgram) {
    MoneyManager::Instance->RemoveMoney(250);
    StarMoneyManager::Instance->AddStarMoney(5);
    RestartProgram();
    EXPECT_EQ(MoneyManager::Instance->Money(), 750);
    EXPECT_EQ(StarMoneyManager::Instance->StarMoney(), 1005);
}
