/*
 * Checks the mixer's decibel levels and the channels that play through it, with a silent backend
 * that records requests instead of making sound. A channel call such as Play or Stop becomes an
 * event in that record, and a change of mixer level becomes a SetGain event for the channels it
 * reaches. Tests compare the record with what the channel itself reports. Time is moved by the
 * fixture, so clip endings are exact and need no waiting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/time.h"
#include "support/headless.h"

using rt::AudioChannel;
using rt::AudioEvent;
using rt::AudioMixer;
using testing_support::HeadlessTest;

namespace {

// A plain clip of `seconds` (a quiet square wave; the content does not matter here).
rt::ClipRef TestClip(const std::string& name, double seconds) {
    auto clip = std::make_shared<rt::AudioClip>();
    clip->name = name;
    clip->samples.resize(static_cast<std::size_t>(seconds * rt::kAudioSampleRate));
    // The sign flips every 50 samples.
    for (std::size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = (i / 50) % 2 ? 1000 : -1000;
    return clip;
}

std::vector<AudioEvent::Kind> Kinds(const std::vector<AudioEvent>& events) {
    std::vector<AudioEvent::Kind> out;
    for (const AudioEvent& e : events) out.push_back(e.kind);
    return out;
}

// Decibels to linear gain, worked out here apart from the mixer: -20 gives 0.1. It has no floor,
// so -80 gives 0.0001, and the tests write 0 by hand where silence is expected.
float Db(float db) {
    return std::pow(10.0f, db / 20.0f);
}

class AudioChannelTest : public HeadlessTest {
protected:
    AudioChannelTest() : backend(rt::SilentAudioBackend::InstallNew()) {}
    // Takes this test's backend out again, so backend must not be used after this point.
    ~AudioChannelTest() override { rt::AudioBackend::Install(nullptr); }

    // A live channel on its own object, with `clip` and the given group.
    AudioChannel& MakeChannel(rt::ClipRef clip, rt::AudioMixerGroup* group = nullptr,
                              bool loop = false, float pitch = 1) {
        AudioChannel& c = Runtime().Create("Speaker").AddComponent<AudioChannel>();
        c.clip = std::move(clip);
        c.outputAudioMixerGroup = group;
        c.loop = loop;
        c.pitch = pitch;
        return c;
    }

    rt::SilentAudioBackend& backend;
    AudioMixer mixer;
};

}  // namespace

// --- Mixer --------------------------------------------------------------------------------------

TEST(AudioMixer, GroupsRouteMusicAndEffectsIntoMaster) {
    AudioMixer mixer;
    EXPECT_EQ(mixer.FindGroup("Master"), &mixer.Master());
    EXPECT_EQ(mixer.FindGroup("Music"), &mixer.Music());
    EXPECT_EQ(mixer.FindGroup("SFX"), &mixer.SFX());
    // Group names are matched with their case, and an unknown one gives null.
    EXPECT_EQ(mixer.FindGroup("music"), nullptr);
    EXPECT_EQ(mixer.Master().Parent(), nullptr);
    EXPECT_EQ(mixer.Music().Parent(), &mixer.Master());
    EXPECT_EQ(mixer.SFX().Parent(), &mixer.Master());
    for (const char* p : {"MasterVolume", "MusicVolume", "SFXVolume"}) {
        // Starts at a value no level has here, so reading 0 proves that GetFloat wrote it.
        float db = 99;
        ASSERT_TRUE(mixer.GetFloat(p, db)) << p;
        EXPECT_EQ(db, 0.0f) << p;  // authored start level
    }
}

TEST(AudioMixer, GainIsTheProductOfLevelsUpTheChain) {
    struct Case {
        float master, music, sfx;
        float musicGain, sfxGain;
    };
    // Levels in decibels add up along the chain, which multiplies the gains: with master -20,
    // music -20 and effects 10, music ends at -40 and effects at -10. A group at -80 silences
    // itself, and a master at -80 silences both.
    const Case cases[] = {
        {0, 0, 0, 1, 1},
        {-6, 0, 0, Db(-6), Db(-6)},
        {0, 0.8f, 0.8f, Db(0.8f), Db(0.8f)},
        {-20, -20, 10, Db(-40), Db(-10)},
        {0, -80, 0, 0, 1},
        {0, 0, -80, 1, 0},
        {-80, 0.8f, 0.8f, 0, 0},
        {0, -79, 0, Db(-79), 1},  // only -80 itself is silence
    };
    for (const Case& c : cases) {
        AudioMixer mixer;
        ASSERT_TRUE(mixer.SetFloat("MasterVolume", c.master));
        ASSERT_TRUE(mixer.SetFloat("MusicVolume", c.music));
        ASSERT_TRUE(mixer.SetFloat("SFXVolume", c.sfx));
        // The tolerance has to stay well below the gain at -79 dB, about 0.00011, or that row
        // could not be told from silence.
        EXPECT_NEAR(mixer.Music().EffectiveGain(), c.musicGain, 1e-5f)
            << c.master << " " << c.music;
        EXPECT_NEAR(mixer.SFX().EffectiveGain(), c.sfxGain, 1e-5f) << c.master << " " << c.sfx;
        EXPECT_NEAR(mixer.Master().EffectiveGain(), c.master <= -80 ? 0 : Db(c.master), 1e-5f);
    }
}

TEST(AudioMixer, ParametersReadBackAndUnknownNamesAreRefused) {
    AudioMixer mixer;
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", 0.8f));
    float db = 0;
    EXPECT_TRUE(mixer.GetFloat("MusicVolume", db));
    EXPECT_FLOAT_EQ(db, 0.8f);
    EXPECT_EQ(mixer.Music().LevelDb(), db);

    EXPECT_FALSE(mixer.SetFloat("musicvolume", -80));
    // "Music" names a group, not a parameter, so setting it is refused as well.
    EXPECT_FALSE(mixer.SetFloat("Music", -80));
    float untouched = 42;
    EXPECT_FALSE(mixer.GetFloat("EffectsVolume", untouched));
    // A failed read must leave the caller's variable as it was.
    EXPECT_EQ(untouched, 42);
    EXPECT_FLOAT_EQ(mixer.Music().LevelDb(), 0.8f);

    // Levels stay within what a mixer fader offers.
    mixer.SetFloat("SFXVolume", -200);
    mixer.GetFloat("SFXVolume", db);
    // Levels are clamped to the range -80 to 20, and the bottom of it is true silence, not merely
    // a very small gain.
    EXPECT_EQ(db, -80);
    EXPECT_EQ(mixer.SFX().EffectiveGain(), 0);
    mixer.SetFloat("SFXVolume", 50);
    mixer.GetFloat("SFXVolume", db);
    EXPECT_EQ(db, 20);
}

TEST(AudioMixer, TheGameMixerStartsEachRunAtItsAuthoredLevels) {
    {
        // Main is shared by the whole program, so the levels set in this run would carry over if
        // the next runtime did not reset them. The scope ends the first runtime before the second
        // begins.
        rt::Runtime first;
        AudioMixer::Main().SetFloat("MusicVolume", -80);
        AudioMixer::Main().SetFloat("MasterVolume", -10);
    }
    rt::Runtime second;
    float music = 1, master = 1;
    AudioMixer::Main().GetFloat("MusicVolume", music);
    AudioMixer::Main().GetFloat("MasterVolume", master);
    EXPECT_EQ(music, 0);
    EXPECT_EQ(master, 0);
}

// --- Channels -----------------------------------------------------------------------------------

TEST_F(AudioChannelTest, PlayingAgainWhilePlayingStopsFirstSoItNeverOverlaps) {
    AudioChannel& c = MakeChannel(TestClip("Blip", 1.0));
    c.Play();
    EXPECT_EQ(backend.PlayingCount(), 1);
    Frames(3);
    c.Play();
    EXPECT_EQ(backend.PlayingCount(), 1);
    c.Play();
    EXPECT_EQ(backend.PlayingCount(), 1);
    using K = AudioEvent::Kind;
    // Three plays give five events, because each replay of a sounding channel asks for a Stop
    // before its Play.
    EXPECT_EQ(Kinds(backend.Events()),
              (std::vector<K>{K::Play, K::Stop, K::Play, K::Stop, K::Play}));
    for (const AudioEvent& e : backend.Events()) {
        EXPECT_EQ(e.channel, c.Id());
        EXPECT_EQ(e.clip, "Blip");
    }
    EXPECT_TRUE(c.IsPlaying());
}

TEST_F(AudioChannelTest, AClipThatDoesNotLoopEndsAfterItsLengthInRealTime) {
    struct Case {
        float pitch;
        float clipSeconds;
        float endsAfter;  // real seconds
    };
    // The sounding time is the clip's length divided by the pitch: 0.5 seconds at pitch 2 lasts
    // 0.25, and at pitch 0.5 it lasts 1.
    for (const Case& k : {Case{1, 0.5f, 0.5f}, Case{2, 0.5f, 0.25f}, Case{0.5f, 0.5f, 1.0f}}) {
        AudioChannel& c = MakeChannel(TestClip("Short", k.clipSeconds), nullptr, false, k.pitch);
        rt::Time::SetScale(0);  // game time stands still; the sound does not
        c.Play();
        // Looks 0.05 seconds before the expected end and, after the next step, 0.05 seconds past
        // it. The channel and the backend must agree at both moments.
        Seconds(k.endsAfter - 0.05f);
        EXPECT_TRUE(c.IsPlaying()) << k.pitch;
        EXPECT_TRUE(backend.IsPlaying(c.Id())) << k.pitch;
        Seconds(0.1f);
        EXPECT_FALSE(c.IsPlaying()) << k.pitch;
        EXPECT_FALSE(backend.IsPlaying(c.Id())) << k.pitch;
        rt::Time::SetScale(1);
    }
    // Playing a finished clip again starts it without stopping anything first.
    backend.ClearEvents();
    AudioChannel& c = MakeChannel(TestClip("Again", 0.2), nullptr);
    c.Play();
    Seconds(0.5f);
    c.Play();
    c.Stop();
    c.Stop();
    using K = AudioEvent::Kind;
    // The finished clip needs no Stop before its second Play, and the second Stop finds nothing
    // playing, so neither leaves an event.
    EXPECT_EQ(Kinds(backend.Events()), (std::vector<K>{K::Play, K::Play, K::Stop}));
}

TEST_F(AudioChannelTest, ALoopingClipPlaysUntilStopped) {
    AudioChannel& c = MakeChannel(TestClip("Loop", 0.25), nullptr, true);
    c.Play();
    Seconds(3.0f);
    EXPECT_TRUE(c.IsPlaying());
    EXPECT_TRUE(backend.IsPlaying(c.Id()));
    // Three seconds are twelve rounds of this clip, yet there is one request: looping is left to
    // the backend and is not a series of plays.
    ASSERT_EQ(backend.Events().size(), 1u);
    EXPECT_TRUE(backend.Events()[0].loop);
    c.Stop();
    EXPECT_FALSE(c.IsPlaying());
    EXPECT_FALSE(backend.IsPlaying(c.Id()));
    EXPECT_EQ(backend.Events().back().kind, AudioEvent::Kind::Stop);
}

TEST_F(AudioChannelTest, PlayHandsOverVolumePitchAndTheGroupGainOfThatMoment) {
    mixer.SetFloat("MasterVolume", -6);
    mixer.SetFloat("MusicVolume", -80);
    AudioChannel& music = MakeChannel(TestClip("Theme", 1), &mixer.Music(), true);
    AudioChannel& effect = MakeChannel(TestClip("Ding", 1), &mixer.SFX(), false, 1.5f);
    AudioChannel& direct = MakeChannel(TestClip("Direct", 1), nullptr);
    // Volume travels in its own field and is not multiplied into gain, which holds only what the
    // mixer groups contribute.
    effect.volume = 0.4f;
    music.Play();
    effect.Play();
    direct.Play();
    ASSERT_EQ(backend.Events().size(), 3u);
    EXPECT_EQ(backend.Events()[0].gain, 0);
    EXPECT_NEAR(backend.Events()[1].gain, Db(-6), 1e-5f);
    EXPECT_FLOAT_EQ(backend.Events()[1].volume, 0.4f);
    EXPECT_FLOAT_EQ(backend.Events()[1].pitch, 1.5f);
    EXPECT_FALSE(backend.Events()[1].loop);
    // A channel without a group bypasses the mixer, so the master level of -6 does not touch it.
    EXPECT_EQ(backend.Events()[2].gain, 1);
}

TEST_F(AudioChannelTest, ALevelChangeReachesPlayingChannelsWithoutRestartingThem) {
    mixer.SetFloat("MusicVolume", -80);
    AudioChannel& theme = MakeChannel(TestClip("Theme", 2), &mixer.Music(), true);
    AudioChannel& click = MakeChannel(TestClip("Click", 2), &mixer.SFX());
    AudioChannel& idle = MakeChannel(TestClip("Idle", 2), &mixer.Music());
    theme.Play();
    click.Play();
    Frames(10);
    // Drops the two Play events, so that what follows counts only what the level change causes.
    backend.ClearEvents();

    mixer.SetFloat("MusicVolume", 0.8f);
    ASSERT_EQ(backend.Events().size(), 1u);  // the effects and the idle channel are untouched
    EXPECT_EQ(backend.Events()[0].kind, AudioEvent::Kind::SetGain);
    EXPECT_EQ(backend.Events()[0].channel, theme.Id());
    EXPECT_NEAR(backend.CurrentGain(theme.Id()), Db(0.8f), 1e-5f);
    // The theme was started at zero gain and kept running in silence, which is why raising the
    // level is enough to make it heard.
    EXPECT_TRUE(theme.IsPlaying());

    // The master level reaches both playing channels.
    backend.ClearEvents();
    mixer.SetFloat("MasterVolume", -80);
    EXPECT_EQ(backend.CurrentGain(theme.Id()), 0);
    EXPECT_EQ(backend.CurrentGain(click.Id()), 0);
    EXPECT_EQ(backend.EventsFor("Idle").size(), 0u);
    // No Stop or Play may appear here: even a drop to silence only changes the gain of a running
    // sound.
    for (const AudioEvent& e : backend.Events()) EXPECT_EQ(e.kind, AudioEvent::Kind::SetGain);
    EXPECT_FALSE(idle.IsPlaying());
}

TEST_F(AudioChannelTest, HidingOrDestroyingTheObjectStopsTheSound) {
    AudioChannel& hidden = MakeChannel(TestClip("Hidden", 5), nullptr, true);
    AudioChannel& destroyed = MakeChannel(TestClip("Destroyed", 5), nullptr, true);
    hidden.Play();
    destroyed.Play();
    hidden.Object().SetActive(false);
    EXPECT_FALSE(hidden.IsPlaying());
    EXPECT_FALSE(backend.IsPlaying(hidden.Id()));
    // The id is copied out first, because the channel reference is dead once its object has been
    // destroyed.
    const rt::ChannelId gone = destroyed.Id();
    Runtime().DestroyImmediate(destroyed.Object());
    EXPECT_FALSE(backend.IsPlaying(gone));
    EXPECT_EQ(backend.PlayingCount(), 0);

    // A hidden channel refuses to start and says so.
    rt::Log::Capture log;
    backend.ClearEvents();
    hidden.Play();
    EXPECT_TRUE(backend.Events().empty());
    EXPECT_TRUE(log.ContainsFragment("Can not play a disabled audio channel"));
}

TEST_F(AudioChannelTest, PlayOnAwakeStartsAChannelBuiltWithAClip) {
    const rt::ClipRef clip = TestClip("Awake", 1);
    // The clip and the flag are set after AddComponent, so the automatic start has to wait until
    // the scene has been built; at the moment of AddComponent there would be no clip to play.
    Runtime().RegisterScene(0, "Speakers", [clip](rt::Runtime& r) {
        AudioChannel& on = r.Create("On").AddComponent<AudioChannel>();
        on.clip = clip;
        on.playOnAwake = true;
        AudioChannel& off = r.Create("Off").AddComponent<AudioChannel>();
        off.clip = clip;
        off.playOnAwake = false;
    });
    Runtime().LoadSceneNow(0);
    EXPECT_TRUE(Runtime().Find("On")->GetComponent<AudioChannel>()->IsPlaying());
    EXPECT_FALSE(Runtime().Find("Off")->GetComponent<AudioChannel>()->IsPlaying());
    EXPECT_EQ(backend.Events().size(), 1u);
}

// --- Deferred clips and the silent backend's record ---------------------------------------------

TEST_F(AudioChannelTest, ADeferredClipPlaysSilentlyWithItsLengthAndIsMadeOnceWhenAsked) {
    // Counts how often the recipe runs. The lambda holds it by reference, so it has to live as
    // long as the clip may still be asked for samples.
    int made = 0;
    const auto clip = rt::AudioClip::Deferred("Later", rt::kAudioSampleRate / 2, [&made] {
        ++made;
        return std::vector<std::int16_t>(rt::kAudioSampleRate / 2, 700);
    });
    EXPECT_FALSE(clip->Made());
    EXPECT_TRUE(clip->samples.empty());
    // The length comes from the promised frame count, half a second's worth, while the sample
    // vector is still empty.
    EXPECT_DOUBLE_EQ(clip->Duration(), 0.5);

    // The silent backend times it by its promised length and never asks for its samples.
    AudioChannel& c = MakeChannel(clip);
    c.Play();
    Seconds(0.45f);
    EXPECT_TRUE(backend.IsPlaying(c.Id()));
    Seconds(0.1f);
    EXPECT_FALSE(backend.IsPlaying(c.Id()));
    EXPECT_EQ(made, 0);

    // A device asks: the recipe runs once, however often it is asked.
    EXPECT_EQ(clip->Samples().size(), static_cast<std::size_t>(rt::kAudioSampleRate / 2));
    EXPECT_EQ(clip->Samples()[7], 700);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(clip->Made());

    // A recipe that breaks its promised length is held to it, with a warning.
    rt::Log::Capture log;
    const auto liar =
        rt::AudioClip::Deferred("Liar", 100, [] { return std::vector<std::int16_t>(40, 1); });
    // Frames and Samples have to agree, since the length was relied on before the samples existed;
    // the 40 frames made are therefore brought up to 100.
    EXPECT_EQ(liar->Samples().size(), 100u);
    EXPECT_EQ(liar->Frames(), 100u);
    EXPECT_TRUE(log.ContainsFragment("The clip Liar was made with 40 frames instead of 100"));
}

TEST_F(AudioChannelTest, TheSilentBackendKeepsOnlyTheRecentRequests) {
    constexpr std::size_t kKept = rt::SilentAudioBackend::kKeptEvents;
    AudioChannel& c = MakeChannel(TestClip("Tick", 0.01));
    // Enough requests to overflow the record several times, with a few extra so that the total is
    // not a multiple of the kept count.
    const std::size_t total = 5 * kKept + 3;
    for (std::size_t i = 0; i < total; ++i) {
        // The volume serves as a tag: request i carries i modulo 100 in hundredths, so an event
        // read back shows its place in the order.
        c.volume = static_cast<float>(i % 100) / 100.0f;
        c.Play();  // each play of a clip that has ended is one request
        // Twice the clip's length, so it has ended before the next Play and no Stop event upsets
        // the count of one per round.
        Seconds(0.02f);
        // Bounded at every moment, never below what a test may read back.
        ASSERT_LE(backend.Events().size(), 2 * kKept);
        ASSERT_GE(backend.Events().size(), std::min(i + 1, kKept));
    }
    // Every request is either still held or counted as dropped.
    EXPECT_EQ(backend.Events().size() + backend.DroppedEvents(), total);
    // The newest requests are the ones kept, in order.
    EXPECT_EQ(backend.Events().back().volume, static_cast<float>((total - 1) % 100) / 100.0f);
    // The dropped requests are the oldest, so their count is also the index of the first one still
    // held.
    const std::size_t first = backend.DroppedEvents();
    EXPECT_EQ(backend.Events().front().volume, static_cast<float>(first % 100) / 100.0f);
    backend.ClearEvents();
    EXPECT_TRUE(backend.Events().empty());
    // Clearing starts the record afresh, including the count of dropped events.
    EXPECT_EQ(backend.DroppedEvents(), 0u);
}
