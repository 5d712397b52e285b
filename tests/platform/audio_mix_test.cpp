/*
 * Checks the software mixer sample by sample against results worked out independently in the
 * tests. The small rules come first: volume steps, pitch keys, resampling and the WAV header. The
 * fixture then installs a mixing backend, plays channels at known frames, and calls CatchUp before
 * reading Mixed, so that the output reaches the current time. Ramp clips make a shift of even one
 * sample visible.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_mix.h"
#include "platform/time.h"
#include "support/headless.h"

using rt::AudioChannel;
using testing_support::HeadlessTest;

namespace {

constexpr std::size_t kFrameSamples = rt::kAudioSampleRate / 60;  // 735

// A ramp that never repeats a value within its length, so any shift or scaling shows.
rt::ClipRef RampClip(const std::string& name, std::size_t frames, int top = 20000) {
    // Values climb from 1 to at most top, so top must fit in 16 bits and be no smaller than
    // frames, or neighbours would repeat. With 1000 frames and a top of 20000 the ramp goes 1, 21,
    // 41.
    auto clip = std::make_shared<rt::AudioClip>();
    clip->name = name;
    clip->samples.resize(frames);
    for (std::size_t i = 0; i < frames; ++i)
        clip->samples[i] = static_cast<std::int16_t>(1 + (i * top) / frames);
    return clip;
}

// Integer division drops the fraction, and the mixer must round the same way for an exact match:
// 20000 at step 51 gives 7968.
std::int32_t Scaled(std::int32_t sample, int step) {
    return sample * step / rt::kDeviceVolumeSteps;
}

class MixdownTest : public HeadlessTest {
protected:
    MixdownTest() : mix(rt::MixingAudioBackend::InstallNew()) {}
    ~MixdownTest() override { rt::AudioBackend::Install(nullptr); }

    AudioChannel& MakeChannel(rt::ClipRef clip, rt::AudioMixerGroup* group, float volume = 1,
                              bool loop = false, float pitch = 1) {
        AudioChannel& c = Runtime().Create("Speaker").AddComponent<AudioChannel>();
        c.clip = std::move(clip);
        c.outputAudioMixerGroup = group;
        c.volume = volume;
        c.loop = loop;
        c.pitch = pitch;
        // Keeps the channel quiet until the test calls Play, so the start sample is known.
        c.playOnAwake = false;
        return c;
    }
    std::size_t Now() const {
        // The half rounds to the nearest sample, since the product can fall just under a whole
        // number; ten frames must give 7350, not 7349.
        return static_cast<std::size_t>(rt::Time::RealTimePrecise() * rt::kAudioSampleRate + 0.5);
    }

    rt::MixingAudioBackend& mix;
    rt::AudioMixer mixer;
};

}  // namespace

TEST(MixingRules, DeviceStepsAndPitchKeysAreTheDevicesOwn) {
    struct Case {
        float loudness;
        int step;
    };
    // Loudness is clamped to 0 through 1 and rounded to the nearest of 128 steps: 0.55 gives 70.4
    // and so 70, while 0.004 gives 0.512 and so 1.
    for (const Case& c : {Case{0, 0}, Case{1, 128}, Case{0.5f, 64}, Case{0.55f, 70},
                          Case{1.0965f, 128}, Case{-0.2f, 0}, Case{0.002f, 0}, Case{0.004f, 1}})
        EXPECT_EQ(rt::DeviceVolumeStep(c.loudness), c.step) << c.loudness;
    // The key is the pitch in thousandths, held between 100 and 3000.
    EXPECT_EQ(rt::PitchKey(1.0f), 1000);
    EXPECT_EQ(rt::PitchKey(0.01f), 100);
    EXPECT_EQ(rt::PitchKey(7.0f), 3000);
    EXPECT_EQ(rt::PitchKey(1.2345f), 1235);
}

TEST(MixingRules, APitchedClipIsResampledToItsNewLength) {
    const rt::ClipRef clip = RampClip("Ramp", 1000);
    EXPECT_EQ(rt::PitchedSamples(*clip, 1000), clip->samples);
    const std::vector<std::int16_t> up = rt::PitchedSamples(*clip, 2000);
    ASSERT_EQ(up.size(), 500u);
    for (std::size_t i = 0; i < up.size(); ++i) ASSERT_EQ(up[i], clip->samples[2 * i]) << i;
    const std::vector<std::int16_t> down = rt::PitchedSamples(*clip, 500);
    ASSERT_EQ(down.size(), 2000u);
    // Half-way between two frames lies their mean.
    EXPECT_EQ(down[1], (clip->samples[0] + clip->samples[1] + 1) / 2);
    EXPECT_EQ(down[200], clip->samples[100]);
}

TEST(MixingRules, AWavFileHasTheHeaderOfItsSamples) {
    const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768};
    const std::vector<std::uint8_t> wav = rt::WavFile(samples, 1, 44100);
    ASSERT_EQ(wav.size(), 44u + 10u);
    auto u32 = [&wav](std::size_t at) {
        // The top byte is widened to unsigned before the shift, as shifting it by 24 could reach
        // the sign bit of an int.
        return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | std::uint32_t(wav[at + 3]) << 24;
    };
    auto u16 = [&wav](std::size_t at) { return wav[at] | wav[at + 1] << 8; };
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 of header plus 10 of data, less 8, is 46.
    EXPECT_EQ(u32(4), 46u);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1);  // PCM
    EXPECT_EQ(u16(22), 1);
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u32(28), 88200u);
    EXPECT_EQ(u16(32), 2);
    EXPECT_EQ(u16(34), 16);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(u32(40), 10u);
    std::int16_t back[5];
    std::memcpy(back, wav.data() + 44, 10);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(back[i], samples[i]);
}

TEST_F(MixdownTest, AClipSoundsFromTheSampleOfItsFrameScaledByItsDeviceStep) {
    const rt::ClipRef a = RampClip("A", 2000);
    const rt::ClipRef b = RampClip("B", 3000, 9000);
    mixer.SetFloat("SFXVolume", -6);
    AudioChannel& ca = MakeChannel(a, &mixer.SFX(), 0.8f);
    AudioChannel& cb = MakeChannel(b, &mixer.Music(), 0.55f);
    Frames(10);
    const std::size_t startA = Now();
    ca.Play();
    Frames(2);
    const std::size_t startB = Now();
    cb.Play();
    Frames(30);
    mix.CatchUp();
    const auto& out = mix.Mixed();
    ASSERT_EQ(out.size(), Now());
    // A level of -6 dB is a gain of about 0.501; times 0.8 and 128 steps that is 51.3, hence step
    // 51.
    const int stepA = rt::DeviceVolumeStep(0.8f * mixer.SFX().EffectiveGain());
    const int stepB = rt::DeviceVolumeStep(0.55f);
    EXPECT_EQ(stepA, 51);
    EXPECT_EQ(startA, 10 * kFrameSamples);
    EXPECT_EQ(startB, 12 * kFrameSamples);
    // A covers samples 7350 to 9349 and B starts at 8820, so the two overlap for 530 samples and
    // the rest checks each alone, or silence.
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::int32_t want = 0;
        if (i >= startA && i < startA + 2000) want += Scaled(a->samples[i - startA], stepA);
        if (i >= startB && i < startB + 3000) want += Scaled(b->samples[i - startB], stepB);
        ASSERT_EQ(out[i], want) << "sample " << i;
    }
    EXPECT_EQ(mix.ClippedSamples(), 0u);
}

TEST_F(MixdownTest, PlayingAgainRestartsAndTheMixerLevelsActAtTheirFrame) {
    const rt::ClipRef clip = RampClip("Loop", 1000);
    AudioChannel& c = MakeChannel(clip, &mixer.Music(), 1, /*loop*/ true);
    c.Play();
    Frames(1);
    c.Play();  // restarted, never doubled
    const std::size_t restart = Now();
    Frames(5);
    mixer.SetFloat("MusicVolume", -80);
    const std::size_t muted = Now();
    Frames(3);
    mixer.SetFloat("MusicVolume", 0);
    const std::size_t back = Now();
    Frames(2);
    // The only catch-up before the check, so the level changes made in between must have been
    // applied at their own samples: silence from 4410 up to 6615.
    mix.CatchUp();
    const auto& out = mix.Mixed();
    for (std::size_t i = 0; i < restart; ++i) ASSERT_EQ(out[i], clip->samples[i % 1000]) << i;
    // The loop runs on over its seam from the restart, through the silence, without restarting.
    for (std::size_t i = restart; i < out.size(); ++i) {
        const std::int16_t want = i >= muted && i < back ? 0 : clip->samples[(i - restart) % 1000];
        ASSERT_EQ(out[i], want) << i;
    }
    c.Stop();
    Frames(1);
    mix.CatchUp();
    // Two frames passed between the unmute and the Stop, so silence has to begin exactly there.
    for (std::size_t i = back + 2 * kFrameSamples; i < mix.Mixed().size(); ++i)
        ASSERT_EQ(mix.Mixed()[i], 0) << i;
}

TEST_F(MixdownTest, APitchedChannelPlaysItsResampledClipAndEnds) {
    const rt::ClipRef clip = RampClip("Up", 3000);
    AudioChannel& c = MakeChannel(clip, nullptr, 1, false, 2.0f);
    c.Play();
    EXPECT_TRUE(mix.IsPlaying(c.Id()));
    Frames(3);
    EXPECT_FALSE(mix.IsPlaying(c.Id()));  // 1500 samples at twice the speed: gone by 2205
    mix.CatchUp();
    const std::vector<std::int16_t> pitched = rt::PitchedSamples(*clip, 2000);
    for (std::size_t i = 0; i < mix.Mixed().size(); ++i)
        ASSERT_EQ(mix.Mixed()[i], i < pitched.size() ? pitched[i] : 0) << i;
}

TEST_F(MixdownTest, SumsPastSixteenBitsAreHeldAtTheLimitAndCounted) {
    auto loud = std::make_shared<rt::AudioClip>();
    loud->name = "Loud";
    // At full volume the step is 128 of 128, so both channels add 30000 unchanged and each of the
    // 100 sums is 60000.
    loud->samples.assign(100, 30000);
    AudioChannel& one = MakeChannel(loud, nullptr);
    AudioChannel& two = MakeChannel(loud, nullptr);
    one.Play();
    two.Play();
    Frames(1);
    mix.CatchUp();
    EXPECT_EQ(mix.Mixed()[0], 32767);
    EXPECT_EQ(mix.ClippedSamples(), 100u);
    // Peak reports the sum before it was limited, which shows how far over the mix went.
    EXPECT_EQ(mix.Peak(), 60000);
}
