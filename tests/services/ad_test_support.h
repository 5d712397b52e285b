// What the advertising tests share: the main scene with the scripted library, the registries
// of pending rewards when the scene brings none, and the two reward screens stood in by hooks that record every
// call with its thread and frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/star_money_manager.h"
#include "platform/settings_store.h"
#include "platform/time.h"
#include "progression/pending_rewards.h"
#include "services/ad_hooks.h"
#include "services/ad_manager.h"
#include "services/pending_star_offer.h"
#include "support/main_scene_fixture.h"

namespace ad_testing {

struct HookCall {
    std::string what;
    std::thread::id thread;
    std::int64_t frame;
    friend bool operator==(const HookCall&, const HookCall&) = default;
};

/// Stands in for the timed gifts and the prize wheel through the controller's hooks.
class RewardScreens {
public:
    bool giftsPresent = true;
    bool wheelPresent = true;
    std::vector<HookCall> calls;

    RewardScreens() {
        ad_hooks::dailyRewardItemsPresent = [this] { return giftsPresent; };
        ad_hooks::dailyRewardItemsLoadRewardedAd = [this](bool ready) {
            Record(std::string("gifts LoadRewardedAd ") + (ready ? "true" : "false"));
        };
        ad_hooks::dailyRewardItemsCallReward = [this] { Record("gifts CallReward"); };
        ad_hooks::luckyRoletaManagerPresent = [this] { return wheelPresent; };
        ad_hooks::luckyRoletaManagerPlayButton = [this](bool ready) {
            Record(std::string("wheel PlayButton ") + (ready ? "true" : "false"));
        };
        ad_hooks::luckyRoletaManagerCallReward = [this] { Record("wheel CallReward"); };
    }
    ~RewardScreens() {
        ad_hooks::dailyRewardItemsPresent = {};
        ad_hooks::dailyRewardItemsLoadRewardedAd = {};
        ad_hooks::dailyRewardItemsCallReward = {};
        ad_hooks::luckyRoletaManagerPresent = {};
        ad_hooks::luckyRoletaManagerPlayButton = {};
        ad_hooks::luckyRoletaManagerCallReward = {};
    }
    RewardScreens(const RewardScreens&) = delete;
    RewardScreens& operator=(const RewardScreens&) = delete;

    std::vector<std::string> What() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.what);
        return out;
    }

    /// The reward sequences started, in order.
    std::vector<std::string> Rewards() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.what.find("CallReward") != std::string::npos) out.push_back(c.what);
        return out;
    }

private:
    void Record(std::string what) {
        calls.push_back({std::move(what), std::this_thread::get_id(), rt::Time::FrameCount()});
    }
};

class AdTest : public testing_support::MainSceneTest {
protected:
    AdTest() { EnsureRegistries(); }
    ~AdTest() override {
        if (PendingRewards::current == &ownRewards_) PendingRewards::current = nullptr;
        if (PendingStarOffer::current == &ownStarOffer_) PendingStarOffer::current = nullptr;
    }

    /// The pending timed gift or mission card of the loaded main scene.
    PendingRewards& Rewards() {
        EnsureRegistries();
        return *PendingRewards::current;
    }
    /// The pending star offer of the loaded main scene.
    PendingStarOffer& StarOffer() {
        EnsureRegistries();
        return *PendingStarOffer::current;
    }
    /// "AdCountDown" as stored, or -1 when absent.
    static int StoredCount() { return rt::SettingsStore::GetInt(AdManager::AD_COUNT_DOWN, -1); }
    static int Stars() {
        return Quorvalen::StarMoneyManager::Instance
                   ? Quorvalen::StarMoneyManager::Instance->StarMoney()
                   : -1;
    }
    /// A restart as the restart button makes it, run until the new scene has started (the
    /// screen may fade out first).
    void RestartRound() {
        ASSERT_NE(UIManager::instance, nullptr);
        MarkScene();
        UIManager::instance->Restart();
        WaitForNewScene();
    }
    /// Leaves an object in the loaded scene that goes when the scene is built again.
    void MarkScene() { Runtime().Create("OldSceneMarker"); }
    /// Runs frames until the marked scene has been replaced and the new one has started.
    void WaitForNewScene() {
        for (int i = 0; i < 600 && Runtime().Find("OldSceneMarker"); ++i) Frames(1);
        ASSERT_EQ(Runtime().Find("OldSceneMarker"), nullptr) << "the scene was not rebuilt";
        Frames(2);
        EnsureRegistries();
    }

private:
    // The scene's own registries when it brings them; until then the test's.
    void EnsureRegistries() {
        if (!PendingRewards::current) PendingRewards::current = &ownRewards_;
        if (!PendingStarOffer::current) PendingStarOffer::current = &ownStarOffer_;
    }
    PendingRewards ownRewards_;
    PendingStarOffer ownStarOffer_;
};

}  // namespace ad_testing
