/*
 * Runs the sound player in a headless scene and checks it through the events that a silent backend
 * records. Loading the scene creates the player and sets its instance; its first frame then makes
 * one channel per list entry, applies the display settings and starts the theme. From there tests
 * request sounds by name or change mixer levels, and read the resulting Play, Stop and SetGain
 * events. The settings store, the backend and the main mixer are reached through global access
 * points, so the fixture installs its own store and backend before a scene loads and removes them
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/audio_manager.h"
#include "platform/audio.h"
#include "platform/display_settings.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "scenes/sound_list.h"
#include "scenes/sound_recipes.h"
#include "support/headless.h"

using rt::AudioEvent;
using testing_support::HeadlessTest;

namespace {

// In the order of the authored list. The position matters: it becomes the number in each channel's
// object name, from 0 for the theme to 18 for the last.
const std::vector<std::string> kCatalogue = {
    "ColorGameTheme", "ButtonPress",    "Error",       "Cash",       "TickReward",
    "Coin",           "GiftCoinReward", "BuySound",    "GiftShake",  "CoinShake",
    "Switch",         "Notification",   "WheelSound",  "Sound_Pula", "Sound_Asul",
    "Sound_Berde",    "Sound_Dilaw",    "Sound_Rosas", "Sound_Puti"};

// Compared exactly, with both spaces after the first colon; the requested name follows directly.
const std::string kNotFound = "AudioManager:  Sound not found in list: ";

// Decibels to linear gain: 0 dB gives 1, -20 dB gives 0.1, and 0.8 dB gives about 1.096.
float Db(float db) {
    return std::pow(10.0f, db / 20.0f);
}

// A scene with nothing but the sound player and the given list; scene 0 uses the authored
// list unless a test sets another.
class AudioManagerTest : public HeadlessTest {
protected:
    // The scenes are only registered here. Their builders run at load time, so a test can still
    // fill the list or the settings store before it calls Start.
    AudioManagerTest()
        : store(rt::SettingsDatabase::InMemory("audio-test")),
          backend(rt::SilentAudioBackend::InstallNew()) {
        rt::SettingsStore::Install(store.get());
        Runtime().RegisterScene(0, "Sound", [this](rt::Runtime& r) { Build(r, "Player"); });
        Runtime().RegisterScene(1, "Later", [this](rt::Runtime& r) { Build(r, "LaterPlayer"); });
    }
    // The store is installed as a plain pointer, so it is taken out here, before the member that
    // owns it is destroyed.
    ~AudioManagerTest() override {
        rt::SettingsStore::Install(nullptr);
        rt::AudioBackend::Install(nullptr);
    }

    // An empty list stands for the authored one. Setting the sounds after AddComponent is early
    // enough, because the channels are not made until the player's first frame.
    void Build(rt::Runtime& r, const std::string& name) {
        auto& player = r.Create(name).AddComponent<AudioManager>();
        player.sounds = list.empty() ? scenes::AuthoredSounds() : list;
    }

    // Loads the sound scene and runs the player's first frame.
    AudioManager& Start() {
        Runtime().LoadSceneNow(0);
        // Until this frame has run, the entries have no channel and Source() is null.
        Frames(1);
        return *AudioManager::instance;
    }

    // Volume, pitch and the flags keep the defaults of Sound.
    static Sound Entry(const std::string& name, rt::ClipRef clip, rt::AudioMixerGroup* group) {
        Sound s;
        s.name = name;
        s.clip = std::move(clip);
        s.audioMixerGroup = group;
        return s;
    }

    std::unique_ptr<rt::SettingsDatabase> store;
    // The installed backend itself, whose event log the tests read; use it only while it stays
    // installed.
    rt::SilentAudioBackend& backend;
    // To replace the authored sounds, fill this before the scene loads.
    std::vector<Sound> list;
    // The shared mixer whose groups the authored entries point at, so a level set here reaches the
    // player's channels.
    rt::AudioMixer& mixer = rt::AudioMixer::Main();
};

}  // namespace

TEST_F(AudioManagerTest, TheAuthoredListCoversTheCatalogueWithTheThemeOnMusic) {
    const std::vector<Sound> sounds = scenes::AuthoredSounds();
    ASSERT_EQ(sounds.size(), kCatalogue.size());
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const Sound& s = sounds[i];
        EXPECT_EQ(s.name, kCatalogue[i]);
        ASSERT_NE(s.clip, nullptr) << s.name;
        EXPECT_EQ(s.clip->name, s.name);
        // Only the theme loops and goes to the music group; the other entries are single effects.
        // Groups are compared by address, so an equal copy would not do.
        const bool theme = s.name == "ColorGameTheme";
        EXPECT_EQ(s.audioMixerGroup, theme ? &mixer.Music() : &mixer.SFX()) << s.name;
        EXPECT_EQ(s.loop, theme) << s.name;
        EXPECT_FALSE(s.playOnAwake) << s.name;
        EXPECT_GT(s.volume, 0.0f) << s.name;
        EXPECT_LE(s.volume, 1.0f) << s.name;
        EXPECT_GE(s.pitch, 0.1f) << s.name;
        EXPECT_LE(s.pitch, 3.0f) << s.name;
    }
}

TEST_F(AudioManagerTest, FirstFrameMakesOneNamedChannelPerEntryUnderThePlayer) {
    Runtime().LoadSceneNow(0);
    AudioManager* player = AudioManager::instance;
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Object().ChildCount(), 0u);  // nothing before its first frame
    EXPECT_EQ(player->sounds[0].Source(), nullptr);
    Frames(1);

    ASSERT_EQ(player->Object().ChildCount(), kCatalogue.size());
    EXPECT_EQ(player->Object().Child(0)->Name(), "Sound_0_ColorGameTheme");
    EXPECT_EQ(player->Object().Child(18)->Name(), "Sound_18_Sound_Puti");
    for (std::size_t i = 0; i < kCatalogue.size(); ++i) {
        // Children stand in list order, which lets one index serve the entry, its channel and its
        // name.
        rt::SceneObject* child = player->Object().Child(i);
        EXPECT_EQ(child->Name(), "Sound_" + std::to_string(i) + "_" + kCatalogue[i]);
        auto* channel = child->GetComponent<rt::AudioChannel>();
        ASSERT_NE(channel, nullptr);
        const Sound& s = player->sounds[i];
        EXPECT_EQ(s.Source(), channel);
        EXPECT_EQ(channel->clip, s.clip);
        EXPECT_EQ(channel->volume, s.volume);
        EXPECT_EQ(channel->pitch, s.pitch);
        EXPECT_EQ(channel->loop, s.loop);
        EXPECT_EQ(channel->playOnAwake, s.playOnAwake);
        EXPECT_EQ(channel->outputAudioMixerGroup, s.audioMixerGroup);
    }
    // The channels are made once: later frames add none.
    Frames(5);
    EXPECT_EQ(player->Object().ChildCount(), kCatalogue.size());
}

TEST_F(AudioManagerTest, FirstFrameAppliesTheDisplaySettings) {
    // Each starting value differs from the one expected later, so a setting the player failed to
    // write would show.
    rt::DisplaySettings::targetFrameRate = 30;
    rt::DisplaySettings::vSyncCount = 2;
    rt::DisplaySettings::antiAliasing = 4;
    rt::DisplaySettings::neverSleep = false;
    Runtime().LoadSceneNow(0);
    EXPECT_EQ(rt::DisplaySettings::targetFrameRate, 30);  // not before the first frame
    Frames(1);
    EXPECT_EQ(rt::DisplaySettings::targetFrameRate, 60);
    EXPECT_EQ(rt::DisplaySettings::vSyncCount, 0);
    EXPECT_EQ(rt::DisplaySettings::antiAliasing, 0);
    EXPECT_TRUE(rt::DisplaySettings::neverSleep);
}

TEST_F(AudioManagerTest, TheThemeStartsOnceAtTheMusicOnLevel) {
    AudioManager& player = Start();
    float music = 0;
    ASSERT_TRUE(mixer.GetFloat("MusicVolume", music));
    // This is 0.8 decibels, not a fraction of full volume: the gain comes out slightly above 1.
    EXPECT_FLOAT_EQ(music, 0.8f);
    ASSERT_EQ(backend.Events().size(), 1u);
    const AudioEvent& e = backend.Events()[0];
    EXPECT_EQ(e.kind, AudioEvent::Kind::Play);
    EXPECT_EQ(e.clip, "ColorGameTheme");
    EXPECT_EQ(e.channel, player.sounds[0].Source()->Id());
    EXPECT_TRUE(e.loop);
    EXPECT_NEAR(e.gain, Db(0.8f), 1e-5f);
    // Long enough to show that the loop is left to the backend: the theme is still playing and no
    // further Play was sent.
    Seconds(30);
    EXPECT_TRUE(player.sounds[0].Source()->IsPlaying());
    EXPECT_EQ(backend.Events().size(), 1u);
}

TEST_F(AudioManagerTest, StoredMusicOffSilencesTheThemeBeforeItStartsAndOnMakesItAudible) {
    // A stored 1 means switched off. Both switches are stored as off, but only the music one takes
    // effect when the player starts.
    rt::SettingsStore::SetInt("MusicVolume", 1);
    rt::SettingsStore::SetInt("SFXVolume", 1);
    AudioManager& player = Start();
    // The odd starting value for the effects keeps a failed read from passing as the expected 0.
    float music = 0, sfx = 99;
    mixer.GetFloat("MusicVolume", music);
    mixer.GetFloat("SFXVolume", sfx);
    EXPECT_EQ(music, -80);
    EXPECT_EQ(sfx, 0);  // the effects switch is applied later, by the flow controller
    const auto theme = backend.EventsFor("ColorGameTheme");
    ASSERT_EQ(theme.size(), 1u);
    EXPECT_EQ(theme[0].kind, AudioEvent::Kind::Play);
    // Exactly zero, although -80 dB would convert to 0.0001: the bottom level counts as silence.
    // The Play event itself carries it, so the theme is not heard even briefly.
    EXPECT_EQ(theme[0].gain, 0);

    // Switching the music on while the theme plays: heard at once, not restarted.
    Seconds(2);
    backend.ClearEvents();
    // The theme is the only channel playing, so one SetGain is the whole effect; a Stop or Play
    // here would mean it had been restarted.
    player.audioMixer.SetFloat("MusicVolume", 0.8f);
    ASSERT_EQ(backend.Events().size(), 1u);
    EXPECT_EQ(backend.Events()[0].kind, AudioEvent::Kind::SetGain);
    EXPECT_EQ(backend.Events()[0].clip, "ColorGameTheme");
    EXPECT_NEAR(backend.CurrentGain(player.sounds[0].Source()->Id()), Db(0.8f), 1e-5f);
}

TEST_F(AudioManagerTest, RequestingAPlayingSoundRestartsItOnItsOwnChannel) {
    AudioManager& player = Start();
    backend.ClearEvents();
    player.PlaySound("WheelSound");
    // The wheel clip must outlast these frames, or the second request would find nothing to
    // restart.
    Frames(2);
    player.PlaySound("WheelSound");
    using K = AudioEvent::Kind;
    const auto wheel = backend.EventsFor("WheelSound");
    // Play from the first request, then Stop and Play from the second, which reuses the channel
    // instead of layering another copy.
    ASSERT_EQ(wheel.size(), 3u);
    EXPECT_EQ(wheel[0].kind, K::Play);
    EXPECT_EQ(wheel[1].kind, K::Stop);
    EXPECT_EQ(wheel[2].kind, K::Play);
    EXPECT_EQ(wheel[0].channel, wheel[2].channel);
    EXPECT_EQ(backend.PlayingCount(), 2);     // the theme and one wheel
    EXPECT_NEAR(wheel[0].gain, 1.0f, 1e-5f);  // effects at the mixer's authored level
}

TEST_F(AudioManagerTest, WithTwoEntriesOfOneNameOnlyTheFirstIsEverPlayed) {
    // The second Coin carries the Cash clip, so a lookup that picked the wrong entry would show in
    // the event's clip as well as its channel.
    list = {Entry("ColorGameTheme", scenes::SoundClip("ColorGameTheme"), &mixer.Music()),
            Entry("Coin", scenes::SoundClip("Coin"), &mixer.SFX()),
            Entry("Coin", scenes::SoundClip("Cash"), &mixer.SFX())};
    AudioManager& player = Start();
    EXPECT_EQ(player.Object().Child(1)->Name(), "Sound_1_Coin");
    EXPECT_EQ(player.Object().Child(2)->Name(), "Sound_2_Coin");
    backend.ClearEvents();
    player.PlaySound("Coin");
    player.PlaySound("Coin");
    player.StopSound("Coin");
    ASSERT_EQ(backend.Events().size(), 4u);  // play, stop + play, stop
    for (const AudioEvent& e : backend.Events()) {
        EXPECT_EQ(e.channel, player.sounds[1].Source()->Id());
        EXPECT_EQ(e.clip, "Coin");
    }
    EXPECT_FALSE(player.sounds[2].Source()->IsPlaying());
}

TEST_F(AudioManagerTest, AnUnknownNameOnlyLogsTheWarning) {
    AudioManager& player = Start();
    backend.ClearEvents();
    // Names are matched exactly: two of these differ from real entries only in case, COIN is all
    // capitals, one is unknown and one is empty.
    for (const std::string name : {"buttonpress", "Sound_pula", "COIN", "Jingle", ""}) {
        rt::Log::Capture log;
        player.PlaySound(name);
        ASSERT_EQ(log.Lines().size(), 1u) << name;
        EXPECT_EQ(log.Lines()[0].level, rt::LogLevel::Warning);
        EXPECT_EQ(log.Lines()[0].text, kNotFound + name);
        // Cleared so that the line from StopSound is counted on its own.
        log.Clear();
        player.StopSound(name);
        ASSERT_EQ(log.Lines().size(), 1u) << name;
        EXPECT_EQ(log.Lines()[0].text, kNotFound + name);
    }
    EXPECT_TRUE(backend.Events().empty());
    // With the exact name the same request plays.
    player.PlaySound("ButtonPress");
    EXPECT_EQ(backend.EventsFor("ButtonPress").size(), 1u);
}

TEST_F(AudioManagerTest, StopSoundStopsTheNamedChannel) {
    AudioManager& player = Start();
    player.StopSound("ColorGameTheme");
    EXPECT_FALSE(player.sounds[0].Source()->IsPlaying());
    EXPECT_EQ(backend.Events().back().kind, AudioEvent::Kind::Stop);
    // Nothing but the theme was playing, so the count drops to zero.
    EXPECT_EQ(backend.PlayingCount(), 0);
}

TEST_F(AudioManagerTest, VolumeSettersWriteDecibelsStraightIntoTheirParameter) {
    AudioManager& player = Start();
    struct Case {
        // A pointer to the setter, so the same checks run for all three.
        void (AudioManager::*set)(float);
        const char* parameter;
        float db;
    };
    const Case cases[] = {{&AudioManager::SetMasterVolume, "MasterVolume", -12.5f},
                          {&AudioManager::SetSFXVolume, "SFXVolume", -80},
                          {&AudioManager::SetMusicVolume, "MusicVolume", 3}};
    for (const Case& c : cases) {
        // All three levels are read before and after the call, to catch a setter that also writes
        // a neighbour's parameter.
        float before[3];
        mixer.GetFloat("MasterVolume", before[0]);
        mixer.GetFloat("SFXVolume", before[1]);
        mixer.GetFloat("MusicVolume", before[2]);
        (player.*c.set)(c.db);
        float now = 0;
        ASSERT_TRUE(mixer.GetFloat(c.parameter, now));
        EXPECT_FLOAT_EQ(now, c.db) << c.parameter;
        int changed = 0;
        float after[3];
        mixer.GetFloat("MasterVolume", after[0]);
        mixer.GetFloat("SFXVolume", after[1]);
        mixer.GetFloat("MusicVolume", after[2]);
        // Adds one for each level that moved. The total can be 1 only if a case's value differs
        // from the level already there, as when music goes from 0.8 to 3; keep that in mind when
        // adding cases.
        for (int i = 0; i < 3; ++i) changed += after[i] != before[i];
        EXPECT_EQ(changed, 1) << c.parameter;
    }
}

TEST_F(AudioManagerTest, APlayerInALaterSceneGivesWayToTheFirst) {
    AudioManager& first = Start();
    const std::size_t eventsBefore = backend.Events().size();
    Runtime().LoadScene(1);
    // Gives the requested load time to happen, and the newcomer a chance to start if it wrongly
    // survived.
    Frames(3);
    EXPECT_EQ(AudioManager::instance, &first);
    EXPECT_FALSE(first.IsDestroyed());
    EXPECT_EQ(Runtime().Find("LaterPlayer"), nullptr);
    // The first player outlives the change of scene, and the later one is removed rather than
    // taking over the instance.
    EXPECT_EQ(Runtime().FindAll<AudioManager>().size(), 1u);
    // The theme carries on: the newcomer never ran its first frame.
    EXPECT_EQ(backend.Events().size(), eventsBefore);
    EXPECT_TRUE(first.sounds[0].Source()->IsPlaying());
    EXPECT_EQ(first.Object().ChildCount(), kCatalogue.size());
}

TEST_F(AudioManagerTest, DestroyingThePlayerClearsTheInstance) {
    AudioManager& player = Start();
    // The reference is dead after this call, so the checks below use only the instance and the
    // backend. The channels are the player's children and go with it, which silences the theme.
    Runtime().DestroyImmediate(player.Object());
    EXPECT_EQ(AudioManager::instance, nullptr);
    EXPECT_EQ(backend.PlayingCount(), 0);
}
