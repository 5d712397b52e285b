// A round that pays sends coins from each winning option to the balance; they are a picture of
// the credit only, and leave nothing behind.
#include "scenes/coin_flight.h"

#include <gtest/gtest.h>

#include "core/money_manager.h"
#include "flow/ui_manager.h"
#include "platform/scene_object.h"
#include "scenes/control_paths.h"
#include "support/main_scene_fixture.h"

using namespace testing_support;

namespace {

// Counts the coins in two ways, by the component's own number and by the images found in the
// scene, so a coin left behind in either shows.
class CoinFlightTest : public MainSceneTest {
protected:
    // Null when the table has no canvas or the canvas carries no CoinFlight.
    scenes::CoinFlight* Flight(SelectGame table) {
        auto* canvas = Runtime().Find(control_paths::Canvas(table));
        return canvas ? canvas->GetComponent<scenes::CoinFlight>() : nullptr;
    }
    void ThrowAndWait(SelectGame table) {
        Tap(control_paths::Control(table, control_paths::kSpin));
        // Waits at most 1200 frames, so a round that does not complete fails the test instead of
        // hanging it.
        for (int i = 0; i < 60 * 20 && UIManager::instance->GetGameState() != GameState::Complete;
             ++i)
            Frames(1);
        // A failed ASSERT leaves this helper alone; the calling test goes on.
        ASSERT_EQ(UIManager::instance->GetGameState(), GameState::Complete);
    }
    std::vector<rt::Image*> Coins(SelectGame table) {
        std::vector<rt::Image*> out;
        // The name prefix and the parent keep out other pictures that use the same coin sprite.
        for (rt::Image* i : Runtime().FindAll<rt::Image>())
            if (i->IsLive() && i->sprite.name == "coin" &&
                i->Object().Name().rfind("FlyingCoin", 0) == 0 &&
                i->Object().Parent() == Runtime().Find(control_paths::Canvas(table)))
                out.push_back(i);
        return out;
    }
};

TEST_F(CoinFlightTest, AWinSendsCoinsFromTheWinningOptionsToTheBalanceAndTheyLand) {
    OpenTable(SelectGame::Pasi);
    // A stake on every number: some option always wins.
    for (const char* option : {"BtnUno", "BtnDos", "BtnTres", "BtnKwatro", "BtnSingko", "BtnSais"})
        Stake(SelectGame::Pasi, option, "10");
    ThrowAndWait(SelectGame::Pasi);
    auto* flight = Flight(SelectGame::Pasi);
    ASSERT_NE(flight, nullptr);
    EXPECT_GE(flight->CoinsInFlight(), 4);
    // Read while the coins are still flying: the balance is already credited, and their landing
    // must not change it.
    const int paid = Quorvalen::MoneyManager::Instance->Money();

    const rt::Vec2 balance = Runtime()
                                 .Find("PasiCanvas/PesoGroup")
                                 ->GetComponent<rt::UIElement>()
                                 ->ScreenRect()
                                 .Center();
    auto distance = [&](rt::Image* c) {
        const rt::Vec2 d = c->ScreenRect().Center() - balance;
        return std::sqrt(d.x * d.x + d.y * d.y);
    };
    // Gives the coins a few frames to be made and placed before they are measured.
    Frames(3);
    std::vector<rt::Image*> coins = Coins(SelectGame::Pasi);
    ASSERT_FALSE(coins.empty());
    rt::Image* first = coins.front();
    const float start = distance(first);
    EXPECT_GT(start, 400) << "the first coin starts at its option, far from the balance";
    Seconds(0.4f);
    // The same image is measured twice, so the drop in distance is real movement. The pointer is
    // not used once the coins have landed.
    EXPECT_LT(distance(first), start) << "it flies towards the balance";

    Seconds(3);
    EXPECT_EQ(flight->CoinsInFlight(), 0);
    Frames(1);
    EXPECT_TRUE(Coins(SelectGame::Pasi).empty()) << "landed coins are gone";
    EXPECT_EQ(Quorvalen::MoneyManager::Instance->Money(), paid) << "the coins paid nothing";
}

TEST_F(CoinFlightTest, ARoundThatPaysNothingSendsNoCoins) {
    OpenTable(SelectGame::ColorGame, false);  // Practice pays nothing
    ThrowAndWait(SelectGame::ColorGame);
    // Leaves time for a late coin to appear before none is expected.
    Frames(2);
    EXPECT_EQ(Flight(SelectGame::ColorGame)->CoinsInFlight(), 0);
    EXPECT_TRUE(Coins(SelectGame::ColorGame).empty());
}

TEST_F(CoinFlightTest, LeavingMidFlightLeavesNoCoinBehind) {
    OpenTable(SelectGame::Pasi);
    for (const char* option : {"BtnUno", "BtnDos", "BtnTres", "BtnKwatro", "BtnSingko", "BtnSais"})
        Stake(SelectGame::Pasi, option, "10");
    ThrowAndWait(SelectGame::Pasi);
    Frames(5);
    // Without coins in the air the checks below would pass and prove nothing.
    ASSERT_GT(Flight(SelectGame::Pasi)->CoinsInFlight(), 0);
    // The coins are children of this canvas, so hiding it must also end their flight and remove
    // them.
    Runtime().Find("PasiCanvas")->SetActive(false);
    Frames(1);
    EXPECT_EQ(Flight(SelectGame::Pasi)->CoinsInFlight(), 0);
    EXPECT_TRUE(Coins(SelectGame::Pasi).empty());
}

}  // namespace
