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
#include "platform/audio_synth.h"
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
    for (std::size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = (i / 50) % 2 ? 1000 : -1000;
    return clip;
}

std::vector<AudioEvent::Kind> Kinds(const std::vector<AudioEvent>& events) {
    std::vector<AudioEvent::Kind> out;
    for (const AudioEvent& e : events) out.push_back(e.kind);
    return out;
}

float Db(float db) {
    return std::pow(10.0f, db / 20.0f);
}

class AudioChannelTest : public HeadlessTest {
protected:
    AudioChannelTest() : backend(rt::SilentAudioBackend::InstallNew()) {}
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
    EXPECT_EQ(mixer.FindGroup("music"), nullptr);
    EXPECT_EQ(mixer.Master().Parent(), nullptr);
    EXPECT_EQ(mixer.Music().Parent(), &mixer.Master());
    EXPECT_EQ(mixer.SFX().Parent(), &mixer.Master());
    for (const char* p : {"MasterVolume", "MusicVolume", "SFXVolume"}) {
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
    EXPECT_FALSE(mixer.SetFloat("Music", -80));
    float untouched = 42;
    EXPECT_FALSE(mixer.GetFloat("EffectsVolume", untouched));
    EXPECT_EQ(untouched, 42);
    EXPECT_FLOAT_EQ(mixer.Music().LevelDb(), 0.8f);

    // Levels stay within what a mixer fader offers.
    mixer.SetFloat("SFXVolume", -200);
    mixer.GetFloat("SFXVolume", db);
    EXPECT_EQ(db, -80);
    EXPECT_EQ(mixer.SFX().EffectiveGain(), 0);
    mixer.SetFloat("SFXVolume", 50);
    mixer.GetFloat("SFXVolume", db);
    EXPECT_EQ(db, 20);
}

TEST(AudioMixer, TheGameMixerStartsEachRunAtItsAuthoredLevels) {
    {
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
    for (const Case& k : {Case{1, 0.5f, 0.5f}, Case{2, 0.5f, 0.25f}, Case{0.5f, 0.5f, 1.0f}}) {
        AudioChannel& c = MakeChannel(TestClip("Short", k.clipSeconds), nullptr, false, k.pitch);
        rt::Time::SetScale(0);  // game time stands still; the sound does not
        c.Play();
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
    EXPECT_EQ(Kinds(backend.Events()), (std::vector<K>{K::Play, K::Play, K::Stop}));
}

TEST_F(AudioChannelTest, ALoopingClipPlaysUntilStopped) {
    AudioChannel& c = MakeChannel(TestClip("Loop", 0.25), nullptr, true);
    c.Play();
    Seconds(3.0f);
    EXPECT_TRUE(c.IsPlaying());
    EXPECT_TRUE(backend.IsPlaying(c.Id()));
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
    backend.ClearEvents();

    mixer.SetFloat("MusicVolume", 0.8f);
    ASSERT_EQ(backend.Events().size(), 1u);  // the effects and the idle channel are untouched
    EXPECT_EQ(backend.Events()[0].kind, AudioEvent::Kind::SetGain);
    EXPECT_EQ(backend.Events()[0].channel, theme.Id());
    EXPECT_NEAR(backend.CurrentGain(theme.Id()), Db(0.8f), 1e-5f);
    EXPECT_TRUE(theme.IsPlaying());

    // The master level reaches both playing channels.
    backend.ClearEvents();
    mixer.SetFloat("MasterVolume", -80);
    EXPECT_EQ(backend.CurrentGain(theme.Id()), 0);
    EXPECT_EQ(backend.CurrentGain(click.Id()), 0);
    EXPECT_EQ(backend.EventsFor("Idle").size(), 0u);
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

// --- Synthesised clips
// ----------------------------------------------------------------------------

namespace {

const std::vector<std::string> kCatalogue = {
    "ColorGameTheme", "ButtonPress",    "Error",       "Cash",       "TickReward",
    "Coin",           "GiftCoinReward", "BuySound",    "GiftShake",  "CoinShake",
    "Switch",         "Notification",   "WheelSound",  "Sound_Pula", "Sound_Asul",
    "Sound_Berde",    "Sound_Dilaw",    "Sound_Rosas", "Sound_Puti"};

const std::vector<std::string> kColourCalls = {"Sound_Pula",  "Sound_Asul",  "Sound_Berde",
                                               "Sound_Dilaw", "Sound_Rosas", "Sound_Puti"};

double Energy(const std::vector<std::int16_t>& s, std::size_t from, std::size_t n) {
    double e = 0;
    for (std::size_t i = from; i < from + n; ++i) e += double(s[i]) * s[i];
    return e;
}

// The pitch of a window by autocorrelation: the shortest period whose match is close to the
// best one, searched between 150 and 700 Hz. 0 when nothing repeats.
double WindowPitch(const std::vector<std::int16_t>& s, std::size_t from, std::size_t n) {
    const int minLag = rt::kAudioSampleRate / 700, maxLag = rt::kAudioSampleRate / 150;
    std::vector<double> r(maxLag + 2, 0);
    const double r0 = Energy(s, from, n);
    if (r0 <= 0) return 0;
    double best = 0;
    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag) {
        double a = 0;
        for (std::size_t i = 0; i + lag < n; ++i) a += double(s[from + i]) * s[from + i + lag];
        r[lag] = a / r0;
        if (lag >= minLag && lag <= maxLag) best = std::max(best, r[lag]);
    }
    if (best < 0.3) return 0;
    for (int lag = minLag; lag <= maxLag; ++lag)
        if (r[lag] >= 0.85 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])
            return double(rt::kAudioSampleRate) / lag;
    return 0;
}

// The note (in semitones from A4) that the loud part of a call holds longest.
int DominantSemitone(const rt::AudioClip& clip) {
    constexpr std::size_t kWindow = 2048, kHop = 1024;
    const auto& s = clip.samples;
    std::vector<double> energy;
    double loudest = 0;
    for (std::size_t f = 0; f + kWindow < s.size(); f += kHop) {
        energy.push_back(Energy(s, f, kWindow));
        loudest = std::max(loudest, energy.back());
    }
    std::map<int, int> votes;
    std::size_t k = 0;
    for (std::size_t f = 0; f + kWindow < s.size(); f += kHop, ++k) {
        if (energy[k] < 0.25 * loudest) continue;
        const double hz = WindowPitch(s, f, kWindow);
        if (hz > 0) ++votes[static_cast<int>(std::lround(12 * std::log2(hz / 440.0)))];
    }
    int best = 0, count = 0;
    for (auto [semitone, n] : votes)
        if (n > count) best = semitone, count = n;
    return best;
}

// The share of a clip's energy in each third-of-an-octave band from 100 Hz to 10 kHz.
std::vector<double> BandShares(const rt::AudioClip& clip) {
    constexpr std::size_t kN = 4096;
    const std::size_t bands = 20;
    std::vector<double> share(bands, 0);
    for (std::size_t from = 0; from + kN <= clip.samples.size(); from += kN / 2) {
        std::vector<std::complex<double>> a(kN);
        for (std::size_t i = 0; i < kN; ++i)
            a[i] = clip.samples[from + i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / kN));
        // In-place radix-2 transform.
        for (std::size_t i = 1, j = 0; i < kN; ++i) {
            std::size_t bit = kN >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) std::swap(a[i], a[j]);
        }
        for (std::size_t len = 2; len <= kN; len <<= 1) {
            const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / len);
            for (std::size_t i = 0; i < kN; i += len) {
                std::complex<double> w = 1;
                for (std::size_t j = 0; j < len / 2; ++j, w *= step) {
                    const auto u = a[i + j], v = a[i + j + len / 2] * w;
                    a[i + j] = u + v;
                    a[i + j + len / 2] = u - v;
                }
            }
        }
        for (std::size_t bin = 1; bin < kN / 2; ++bin) {
            const double hz = double(bin) * rt::kAudioSampleRate / kN;
            if (hz < 100 || hz >= 10000) continue;
            const auto band = static_cast<std::size_t>(3 * std::log2(hz / 100.0) * bands / 20.0);
            share[std::min(band, bands - 1)] += std::norm(a[bin]);
        }
    }
    double total = 0;
    for (double v : share) total += v;
    for (double& v : share) v /= total;
    return share;
}

}  // namespace

TEST(AudioSynth, EveryCatalogueSoundIsMadeAudibleAndNeverClips) {
    EXPECT_EQ(rt::SynthesizedClipNames(), kCatalogue);
    for (const std::string& name : kCatalogue) {
        const rt::ClipRef clip = rt::SynthesizedClip(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name, name);
        EXPECT_EQ(clip->sampleRate, rt::kAudioSampleRate) << name;
        EXPECT_EQ(clip->channels, 1) << name;
        ASSERT_GT(clip->Duration(), 0.02) << name;
        int peak = 0;
        double sum = 0;
        for (std::int16_t v : clip->samples) {
            peak = std::max(peak, std::abs(int(v)));
            sum += double(v) * v;
        }
        const double rms = std::sqrt(sum / clip->samples.size());
        EXPECT_LT(peak, 32767) << name;
        EXPECT_GT(peak, 16000) << name;
        EXPECT_GT(rms, 1000) << name;
    }
    EXPECT_EQ(rt::SynthesizedClip("buttonpress"), nullptr);
    EXPECT_EQ(rt::SynthesizeClip("Nothing"), nullptr);
}

TEST(AudioSynth, OneShotsStartAndEndInSilence) {
    for (const std::string& name : kCatalogue) {
        if (name == "ColorGameTheme") continue;
        const rt::ClipRef clip = rt::SynthesizedClip(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->samples.front(), 0) << name;
        EXPECT_EQ(clip->samples.back(), 0) << name;
    }
}

TEST(AudioSynth, TheThemeIsWholeBarsAndLoopsWithoutAClick) {
    const rt::ClipRef theme = rt::SynthesizedClip("ColorGameTheme");
    ASSERT_NE(theme, nullptr);
    const auto& s = theme->samples;
    // A bar of the waltz is exactly one second.
    EXPECT_EQ(s.size() % rt::kAudioSampleRate, 0u);
    EXPECT_GE(theme->Duration(), 8.0);
    EXPECT_LE(theme->Duration(), 16.0);
    // Across the seam the wave moves no more than it typically does from one sample to the next.
    double meanStep = 0;
    for (std::size_t i = 1; i < s.size(); ++i) meanStep += std::abs(s[i] - s[i - 1]);
    meanStep /= double(s.size() - 1);
    const int seam = std::abs(s.front() - s.back());
    EXPECT_LE(seam, std::max(2.0 * meanStep, 64.0))
        << "first " << s.front() << " last " << s.back();
    // It is music all the way round: no second of it is near silence.
    for (std::size_t bar = 0; bar < s.size() / rt::kAudioSampleRate; ++bar)
        EXPECT_GT(std::sqrt(Energy(s, bar * rt::kAudioSampleRate, rt::kAudioSampleRate) /
                            rt::kAudioSampleRate),
                  1000)
            << "bar " << bar;
}

TEST(AudioSynth, TheSixColourCallsHoldDifferentNotes) {
    std::vector<int> notes;
    for (const std::string& name : kColourCalls) {
        const rt::ClipRef clip = rt::SynthesizedClip(name);
        ASSERT_NE(clip, nullptr);
        notes.push_back(DominantSemitone(*clip));
    }
    for (std::size_t i = 0; i < notes.size(); ++i)
        for (std::size_t j = i + 1; j < notes.size(); ++j)
            EXPECT_GE(std::abs(notes[i] - notes[j]), 2)
                << kColourCalls[i] << " holds " << notes[i] << ", " << kColourCalls[j] << " holds "
                << notes[j] << " (semitones from A4)";
}

TEST(AudioSynth, TheSixColourCallsSoundDifferent) {
    std::vector<std::vector<double>> spectra;
    for (const std::string& name : kColourCalls)
        spectra.push_back(BandShares(*rt::SynthesizedClip(name)));
    for (std::size_t i = 0; i < spectra.size(); ++i)
        for (std::size_t j = i + 1; j < spectra.size(); ++j) {
            double dot = 0, a = 0, b = 0;
            for (std::size_t k = 0; k < spectra[i].size(); ++k) {
                dot += spectra[i][k] * spectra[j][k];
                a += spectra[i][k] * spectra[i][k];
                b += spectra[j][k] * spectra[j][k];
            }
            const double similarity = dot / std::sqrt(a * b);
            EXPECT_LT(similarity, 0.9) << kColourCalls[i] << " vs " << kColourCalls[j];
        }
}

TEST(AudioSynth, ClipsComeOutTheSameEveryTimeAndAreMadeOnce) {
    for (const char* name : {"ColorGameTheme", "CoinShake", "Sound_Rosas"}) {
        const auto a = rt::SynthesizeClip(name);
        const auto b = rt::SynthesizeClip(name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->samples, b->samples) << name;
        EXPECT_EQ(rt::SynthesizedClip(name), rt::SynthesizedClip(name)) << name;
        EXPECT_EQ(rt::SynthesizedClip(name)->samples, a->samples) << name;
    }
}
