#include <gtest/gtest.h>

#include "core/money_manager.h"
#include "core/number_format.h"
#include "core/star_money_manager.h"
#include "platform/ui.h"
#include "support/main_scene_fixture.h"

using Quorvalen::MoneyManager;
using Quorvalen::StarMoneyManager;
using testing_support::MainSceneTest;

using BalanceLabelTest = MainSceneTest;

TEST_F(BalanceLabelTest, TheMenuShowsBothBalancesAndFollowsTheWallets) {
    UseNumberLocale("C");
    auto* coins = Get<rt::Text>("Canvas_Menu/CoinText");
    auto* stars = Get<rt::Text>("Canvas_Menu/StarText");
    ASSERT_NE(coins, nullptr);
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(coins->text, " P. 1,000");
    EXPECT_EQ(stars->text, "1000");
    MoneyManager::Instance->AddMoney(250);
    StarMoneyManager::Instance->RemoveStarMoney(1);
    EXPECT_EQ(coins->text, " P. 1,250");
    EXPECT_EQ(stars->text, "999");
}

TEST_F(BalanceLabelTest, AHiddenMenuCatchesUpWhenShownAgain) {
    UseNumberLocale("C");
    auto* coins = Get<rt::Text>("Canvas_Menu/CoinText");
    ASSERT_NE(coins, nullptr);
    Runtime().Find("Canvas_Menu")->SetActive(false);
    MoneyManager::Instance->AddMoney(9000);
    EXPECT_EQ(coins->text, " P. 1,000") << "a hidden label is not written";
    Runtime().Find("Canvas_Menu")->SetActive(true);
    EXPECT_EQ(coins->text, " P. 10,000");
}
