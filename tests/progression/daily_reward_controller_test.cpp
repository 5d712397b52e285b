// A timed gift on its own: the draw, the count-down, the stored next time, the pulse, the
// hidden buttons of ids 8 and 9, the claim through the dialog and the advertisement, and the
// payment after a watched advertisement.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/round_state.h"
#include "gift_bench_scene.h"
#include "platform/dialog.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "progression/daily_reward_items.h"
#include "progression/pending_rewards.h"
#include "progression/progression_keys.h"

namespace {

using testing_support::GiftBench;

class GiftController : public GiftBench {
protected:
    /// Pays the gift and runs its show to the end.
    void Pay() {
        controller->GrabDailyReward();
        RunShow();
    }
    // The fixed clock stands still while frames run, so only this call ends a wait. The extra
    // second takes it past the due time.
    void MakeDueAgain() { rt::LocalClock::Advance(controller->TimeUntilReward() + 1); }
};

// The range allows seven amounts: 20, 25, 30 and so on up to 50. Each payment is read as a
// difference in the wallet, so the draw is checked by what really arrived.
TEST_F(GiftController, ACoinRangeOf20To50PaysOnlyMultiplesOf5) {
    controller->rewardType = RewardType::CoinReward;
    presentation->rewardType = RewardType::CoinReward;
    std::set<int> paid;
    for (int i = 0; i < 40; ++i) {
        const int before = Money();
        Pay();
        paid.insert(Money() - before);
        MakeDueAgain();
    }
    for (int amount : paid) {
        EXPECT_EQ(amount % 5, 0) << amount;
        EXPECT_GE(amount, 20);
        EXPECT_LE(amount, 50);
    }
    EXPECT_GE(paid.size(), 4u) << "the draw spreads over the range";
}

TEST_F(GiftController, TheCountDownShowsHoursMinutesAndSecondsButNoDays) {
    struct Row {
        int hours;
        const char* oneSecondLater;
    };
    // One second into a 25-hour wait 24:59:59 is left. The whole day is dropped without a trace,
    // which leaves 00:59:59.
    const Row rows[] = {{6, "05:59:59"}, {25, "00:59:59"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hours);
        controller->rewardIntervalHours = r.hours;
        // The second row needs this: the first row's claim has started a wait, and a claim made
        // while waiting does nothing.
        MakeDueAgain();
        Frames(1);
        controller->GrabDailyReward();
        rt::LocalClock::Advance(1);
        Frames(1);
        EXPECT_EQ(label->text, r.oneSecondLater);
        EXPECT_FALSE(controller->IsRewardNowAvailable());
        RunShow();
    }
    // A part of a second is cut off, not rounded up: 7.9 shows as 07.
    EXPECT_EQ(DailyRewardController::CountdownText(9 * 3600 + 5 * 60 + 7.9), "09:05:07");
}

// The count-down keeps the stored time it read, but a write of the gift's key, by the claim or
// by anything else, shows at the next frame, and so does the clock moving on.
TEST_F(GiftController, TheCountDownFollowsEveryWriteOfItsKeyAndTheClock) {
    controller->GrabDailyReward();
    RunShow();
    Frames(1);
    EXPECT_EQ(label->text, "06:00:00");
    // Writes the key past the controller, in the same binary local form that a claim stores, so
    // the controller has to notice the change by itself.
    const auto storeIn = [](double seconds) {
        const rt::DateTime next = rt::LocalClock::UtcNow().AddSeconds(seconds);
        rt::SettingsStore::SetString("NextRewardTime_Bench",
                                     std::to_string(rt::ToBinaryLocal(next)));
    };
    storeIn(90);
    Frames(1);
    EXPECT_EQ(label->text, "00:01:30");
    // Nothing is written here. The stored time stays and only the clock moves: 90 - 30 leaves one
    // minute.
    rt::LocalClock::Advance(30);
    Frames(1);
    EXPECT_EQ(label->text, "00:01:00");
    storeIn(2 * 3600);
    Frames(1);
    EXPECT_EQ(label->text, "02:00:00");
    EXPECT_FALSE(controller->IsRewardNowAvailable());
    storeIn(-1);
    Frames(1);
    EXPECT_TRUE(controller->IsRewardNowAvailable());
}

// The bench clock stands at 09:00 in a zone eight hours ahead of UTC, which is 01:00 UTC. Six
// hours later is 07:00 UTC: 15:00 in that zone, and 02:00 in a zone five hours behind. The wait is
// measured between instants, so it stays at six hours when the zone changes.
TEST_F(GiftController, TheNextTimeIsStoredInTheBinaryLocalFormAndSurvivesAZoneChange) {
    controller->GrabDailyReward();
    const std::string stored = rt::SettingsStore::GetString("NextRewardTime_Bench");
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored[0], '-') << "the local kind's top bit makes it negative";
    const rt::DateTime due = rt::LocalClock::UtcNow().AddSeconds(6 * 3600);
    EXPECT_EQ(*rt::FromBinary(std::stoll(stored)), due);
    EXPECT_EQ(controller->NextRewardTime(), rt::DateTime::FromCivil(2026, 12, 24, 15, 0, 0));
    rt::LocalClock::SetZoneOffset(-5 * 3600);
    EXPECT_DOUBLE_EQ(controller->TimeUntilReward(), 6 * 3600);
    EXPECT_EQ(controller->NextRewardTime(), rt::DateTime::FromCivil(2026, 12, 24, 2, 0, 0));
}

TEST_F(GiftController, AStoredTimeThatIsNoNumberReadsAsAvailableWithOneWarning) {
    // The three texts fail in different ways: no digits at all, digits with something after them,
    // and a number that fits 64 bits but still gives no usable time.
    for (const char* bad : {"soon", "12x", "9223372036854775807"}) {
        SCOPED_TRACE(bad);
        rt::SettingsStore::SetString("NextRewardTime_Bench", bad);
        rt::Log::Capture log;
        DailyRewardController fresh;  // a controller that has not warned yet
        fresh.NextRewardTimePPK = "NextRewardTime_Bench";
        EXPECT_TRUE(fresh.CanRewardNow());
        // The second call gives the same answer but must not warn again. The controller asks this
        // often, and a warning each time would flood the log.
        EXPECT_TRUE(fresh.CanRewardNow());
        int warnings = 0;
        for (const auto& l : log.Lines()) warnings += l.level == rt::LogLevel::Warning;
        EXPECT_EQ(warnings, 1);
    }
}

// Index 1 pays coins and index 2 pays stars. The index can still be read after the show, so each
// draw is compared with the wallet that changed, and the other wallet must stay as it was.
TEST_F(GiftController, ARandomGiftDrawsCoinsOrStarsAndPaysWhatItDrew) {
    controller->rewardType = RewardType::RandomReward;
    presentation->rewardType = RewardType::RandomReward;
    std::set<int> draws;
    for (int i = 0; i < 12; ++i) {
        const int coins = Money(), stars = Stars();
        Pay();
        const int index = controller->Get_RandomReward_Index();
        draws.insert(index);
        ASSERT_TRUE(index == 1 || index == 2) << index;
        EXPECT_EQ(Money() != coins, index == 1);
        EXPECT_EQ(Stars() != stars, index == 2);
        MakeDueAgain();
    }
    EXPECT_EQ(draws.size(), 2u);
}

TEST_F(GiftController, PayingWhileWaitingDoesNothing) {
    controller->GrabDailyReward();
    RunShow();
    // Read after the first show, so the first payment is already in and only a second one could
    // change the sum.
    const int before = Money();
    controller->GrabDailyReward();
    Frames(600);
    EXPECT_EQ(Money(), before);
}

TEST_F(GiftController, IdsEightAndNineHideTheirButtonWhileWaiting) {
    for (int id : {8, 9, 3}) {
        SCOPED_TRACE(id);
        rt::SceneObject& holder = Runtime().Create("Gift" + std::to_string(id));
        // The holder stays inactive until the id, the key and the button are set, so the
        // controller does not run with its defaults first.
        holder.SetActive(false);
        auto& g = holder.AddComponent<DailyRewardController>();
        g.drc_ID = id;
        g.NextRewardTimePPK = "NextRewardTime_Id" + std::to_string(id);
        rt::SceneObject& b = Runtime().Create("Btn" + std::to_string(id));
        g.buttonGameObject = &b;
        holder.SetActive(true);
        Frames(1);  // first frame: still marked unavailable, then found available
        EXPECT_TRUE(b.ActiveSelf());
        // Starts a new wait without paying, so no show has to be run to its end. Id 3 is the
        // counter-example whose button stays visible.
        g.ResetNextRewardTime();
        Frames(1);
        EXPECT_EQ(b.ActiveSelf(), id == 3) << "hidden while waiting";
        // The wait is exactly six hours and the clock is fixed, so nothing is left of it here.
        // Zero seconds left counts as available.
        rt::LocalClock::Advance(6 * 3600);
        Frames(1);
        EXPECT_TRUE(b.ActiveSelf()) << "shown when available";
    }
}

TEST_F(GiftController, TheButtonPulsesAndPausesWhileWaiting) {
    ASSERT_EQ(rt::Tweens::CountOf(*button), 1);
    Frames(15);  // a quarter of the 0.5 s swell
    EXPECT_GT(button->LocalScale().x, 1.0f);
    controller->ResetNextRewardTime();
    Frames(1);
    // Taken one frame after the reset, because the controller pauses the pulse in its own frame. A
    // value read before that frame could still change.
    const rt::Vec3 held = button->LocalScale();
    Frames(10);
    EXPECT_EQ(button->LocalScale(), held) << "paused while waiting";
    rt::LocalClock::Advance(6 * 3600);
    Frames(10);
    EXPECT_NE(button->LocalScale(), held) << "pulsing again once available";
    gift->SetActive(false);
    EXPECT_EQ(rt::Tweens::CountOf(*button), 0) << "killed with the gift";
}

// The claim, with the scripted dialog and the registry of pending rewards.
class GiftClaim : public GiftBench {
protected:
    // The round and the registry are reached through static pointers, so the fixture's own members
    // are put there before any claim is made.
    GiftClaim() {
        RoundState::current = &round;
        PendingRewards::current = &pending;
        controller->drc_ID = 2;
        controller->showDialogConfirmation = true;
        controller->titleDialog = "Free coins";
        controller->messageDialog = "Watch a video for coins?";
        Frames(1);
    }
    // The members are destroyed right after this body and before the base fixture takes its part
    // down. Without the reset both pointers would point at dead objects.
    ~GiftClaim() override {
        RoundState::current = nullptr;
        PendingRewards::current = nullptr;
    }
    RoundState round;
    PendingRewards pending;
    rt::ScriptedDialog dialog;
};

TEST_F(GiftClaim, TheFirstClaimAsksAndLaterOnesGoStraightToTheAdvertisement) {
    controller->GrabGift();
    ASSERT_EQ(dialog.Shown().size(), 1u);
    EXPECT_EQ(dialog.Shown()[0].title, "Free coins");
    EXPECT_EQ(dialog.Shown()[0].message, "Watch a video for coins?");
    EXPECT_EQ(pending.drc_ID, 0) << "nothing registered before the answer";
    dialog.Decline();
    EXPECT_EQ(pending.drc_ID, 0);
    // Declining stores nothing, so the next claim asks again. Only an accepted dialog sets the
    // flag, which is kept per gift id.
    EXPECT_FALSE(rt::SettingsStore::GetPlainBool(progression_keys::ShowConfirmationAds(2)));

    controller->GrabGift();
    dialog.Accept();
    EXPECT_EQ(pending.drc_ID, 2);
    // The key is spelled out here, while the check above builds it with the helper. A change to
    // the helper's text would show up here, where it would otherwise lose the answers already
    // stored.
    EXPECT_EQ(rt::SettingsStore::GetPlainInt("ShowConfirmationAds2"), 1);

    // No advertisement plays in this test, so the registry is emptied by hand. Otherwise the 2
    // from the last claim would hide a claim that registers nothing.
    pending.drc_ID = 0;
    controller->GrabGift();
    EXPECT_EQ(dialog.Shown().size(), 2u) << "answered once: no more questions";
    EXPECT_EQ(pending.drc_ID, 2);

    controller->showDialogRepeat = true;
    controller->GrabGift();
    EXPECT_EQ(dialog.Shown().size(), 3u) << "asked again on every claim";
}

TEST_F(GiftClaim, AClaimWhileWaitingRegistersNothing) {
    // With the question switched off, an empty registry can only come from the wait, not from a
    // dialog still open.
    controller->showDialogConfirmation = false;
    controller->ResetNextRewardTime();
    Frames(1);
    controller->GrabGift();
    EXPECT_EQ(pending.drc_ID, 0);
}

TEST_F(GiftClaim, AWatchedAdvertisementPaysTheRegisteredGiftOnceAndClearsTheRegistry) {
    auto& items = Runtime().Create("Items").AddComponent<DailyRewardItems>();
    items.drc_watchAdsForCoinsColorGame = controller;
    controller->rewardType = RewardType::CoinReward;
    presentation->rewardType = RewardType::CoinReward;
    struct Row {
        const char* name;
        int registered;
        bool pays;
    };
    // The paying row has to come last. Once paid, the gift waits, and a row after it could not pay
    // whatever its id.
    const Row rows[] = {{"a star gift's id pays nothing here", 6, false},
                        {"nothing registered", 0, false},
                        {"the Rivod Ozoz coins", 2, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const int before = Money();
        pending.drc_ID = r.registered;
        items.StartRoutine(items.CallReward());
        EXPECT_EQ(pending.drc_ID, r.registered) << "paid at the end of the frame, not at once";
        Frames(1);
        // The registry is cleared for ids that pay nothing too, so an old id cannot be paid by a
        // later advertisement.
        EXPECT_EQ(pending.drc_ID, 0);
        RunShow();
        EXPECT_EQ(Money() != before, r.pays);
    }
    // A second watched advertisement finds the gift already taken.
    const int before = Money();
    // The clock has not moved since the payment, so the gift is still waiting and the registered
    // id finds nothing to pay.
    pending.drc_ID = 2;
    items.StartRoutine(items.CallReward());
    Frames(400);
    EXPECT_EQ(Money(), before);
}

// No frame runs between these steps. The controller writes its count-down to the same label in its
// frame, which would replace the text under test.
TEST_F(GiftClaim, ReadinessSetsTheLabelsAndButtonsOfAvailableAdvertisementGifts) {
    auto& items = Runtime().Create("Items").AddComponent<DailyRewardItems>();
    items.drc_watchAdsForCoinsColorGame = controller;
    rt::Button& b = *button->GetComponent<rt::Button>();
    items.LoadRewardedAd(false);
    EXPECT_EQ(label->text, "CHECKING WIFI . . . . . .");
    EXPECT_FLOAT_EQ(label->color.a, 100.0f / 255.0f);
    EXPECT_FALSE(b.interactable);
    items.LoadRewardedAd(true);
    EXPECT_EQ(label->text, "MORE COINS!");
    EXPECT_EQ(label->color, rt::Color::White());
    EXPECT_TRUE(b.interactable);
    controller->rewardType = RewardType::RandomReward;
    items.LoadRewardedAd(true);
    EXPECT_EQ(label->text, "MORE GIFTS!");

    controller->ResetNextRewardTime();  // waiting gifts are left alone
    items.LoadRewardedAd(false);
    EXPECT_EQ(label->text, "MORE GIFTS!");
    EXPECT_TRUE(b.interactable);
}

}  // namespace
