// A bare scene for one timed gift: the wallets, the sound player on the silent backend, an
// in-memory store, a fixed clock in a fixed zone, and a gift object carrying the controller,
// its presentation and the show-and-hide list that opens and closes the reward screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/audio_manager.h"
#include "core/money_manager.h"
#include "core/star_money_manager.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/local_clock.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "progression/daily_reward_controller.h"
#include "progression/reward_ui_controller.h"
#include "scenes/sound_list.h"
#include "shell/show_and_hide_game_objects.h"
#include "support/headless.h"

namespace testing_support {

// The scene objects belong to the runtime, so the fixture keeps plain pointers to them. It owns
// only the store. The store, the clock and the sound backend are shared by the whole process, so
// the destructor has to put them back for the next test.
class GiftBench : public HeadlessTest {
protected:
    GiftBench()
        : store(rt::SettingsDatabase::InMemory("gift-bench")),
          audio(rt::SilentAudioBackend::InstallNew()) {
        // Installed before any component is made, so the wallets and the gift read this empty
        // store and no saved settings.
        rt::SettingsStore::Install(store.get());
        // The zone comes first because the fixed time is read in it: 09:00 at eight hours ahead is
        // 01:00 UTC.
        rt::LocalClock::SetZoneOffset(8 * 3600);
        rt::LocalClock::SetFixed(rt::DateTime::FromCivil(2026, 12, 24, 9, 0, 0));
        Runtime().Create("MoneyManager").AddComponent<Quorvalen::MoneyManager>();
        Runtime().Create("StarMoneyManager").AddComponent<Quorvalen::StarMoneyManager>();
        Runtime().Create("AudioManager").AddComponent<AudioManager>().sounds =
            scenes::AuthoredSounds();

        screen = &Runtime().Create("Screen");
        screen->AddComponent<rt::Canvas>();
        box = &Runtime().Create("GiftBox", screen);
        box->AddComponent<rt::Image>();
        panel = &Runtime().Create("RewardPanel", screen);
        panel->AddComponent<rt::UIElement>();
        anim = &panel->AddComponent<rt::Animator>();
        rewardText = &Runtime().Create("RewardText", panel).AddComponent<rt::Text>();
        congrats = &Runtime().Create("Congrats", panel).AddComponent<rt::Text>();
        done = &Runtime().Create("BtnDone", panel);
        done->AddComponent<rt::Button>();
        picture = &Runtime().Create("RewardImage", panel);
        picture->AddComponent<rt::Image>();
        // The reward screen starts hidden. It is in the gift's show-and-hide list, which opens it
        // for the show.
        screen->SetActive(false);

        gift = &Runtime().Create("Gift");
        controller = &gift->AddComponent<DailyRewardController>();
        controller->NextRewardTimePPK = "NextRewardTime_Bench";
        presentation = &gift->AddComponent<RewardUIController>();
        presentation->animatedGiftBox = box;
        presentation->rewardPanel = panel;
        presentation->rewardText = rewardText;
        presentation->congratsText = congrats;
        presentation->btnDone = done;
        presentation->rewardImage = picture;
        presentation->giftColors = {rt::Color::Red(), rt::Color{0, 1, 0, 1}};
        gift->AddComponent<ShowAndHideGameObjects>().panelShowToHide = {screen};
        button = &Runtime().Create("BtnGift");
        button->AddComponent<rt::Button>();
        controller->buttonGameObject = button;
        label = &Runtime().Create("GiftText").AddComponent<rt::Text>();
        controller->dailyRewardText = label;
        // The first frame lets the new components start, so a test begins with a gift that is
        // already running. Sounds made up to here are then dropped and do not count in Played.
        Frames(1);
        audio.ClearEvents();
    }
    ~GiftBench() override {
        // This body runs before the store member is freed, so the settings never point at a
        // deleted database.
        rt::LocalClock::UseSystem();
        rt::SettingsStore::Install(nullptr);
        rt::AudioBackend::Install(nullptr);
    }

    int Money() const { return Quorvalen::MoneyManager::Instance->Money(); }
    int Stars() const { return Quorvalen::StarMoneyManager::Instance->StarMoney(); }
    std::size_t Played(const std::string& name) const {
        std::size_t n = 0;
        // The backend records other kinds of event for a sound as well, so only the plays are
        // counted.
        for (const rt::AudioEvent& e : audio.EventsFor(name))
            n += e.kind == rt::AudioEvent::Kind::Play;
        return n;
    }
    /// Runs frames until the show is over (or `limit` seconds have passed).
    void RunShow(float limit = 60) {
        // A second is 60 frames, so the default limit is 3600. Without a running show this returns
        // at once. Reaching the limit is not reported, so a test must check the outcome itself.
        for (int i = 0; i < static_cast<int>(limit * 60) && presentation->IsRewarding(); ++i)
            Frames(1);
    }
    /// Runs frames until `holds` is true, at most `limit` seconds; false when it never did.
    template <class F>
    bool FramesUntil(F&& holds, float limit = 60) {
        // The condition is tested before each frame, so one that already holds runs no frame at
        // all. The check after the loop covers the last frame.
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (holds()) return true;
            Frames(1);
        }
        return holds();
    }

    // Declared before the sound backend, in the order the constructor sets them up.
    std::unique_ptr<rt::SettingsDatabase> store;
    rt::SilentAudioBackend& audio;
    rt::SceneObject* screen = nullptr;
    rt::SceneObject* box = nullptr;
    rt::SceneObject* panel = nullptr;
    rt::Animator* anim = nullptr;
    rt::Text* rewardText = nullptr;
    rt::Text* congrats = nullptr;
    rt::SceneObject* done = nullptr;
    rt::SceneObject* picture = nullptr;
    rt::SceneObject* gift = nullptr;
    DailyRewardController* controller = nullptr;
    RewardUIController* presentation = nullptr;
    rt::SceneObject* button = nullptr;
    rt::Text* label = nullptr;
};

}  // namespace testing_support
