/*
 * Plays clips through the SDL audio backend on a device without hardware and checks what it
 * reports: which channels sound, at what volume, and how many converted chunks it holds. Most
 * tests open a backend inside a fixture that has already started SDL audio and call it directly.
 * One installs it as the current backend instead, so that a channel component and a mixer drive
 * it. The one test outside the fixture asks for a driver that does not exist and expects the
 * silent backend to stay in place.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "scenes/sound_recipes.h"
#include "sdl_audio_backend.h"

using app::SdlAudioBackend;

namespace {

// SDL's dummy audio driver: a real mixer and a device thread, but no sound card needed.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before SDL_Init, which picks the driver from it.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    }
    void TearDown() override {
        // An installed backend has to go before SDL_Quit shuts audio down beneath it; one that a
        // test kept in a local is already destroyed by now.
        rt::AudioBackend::Install(nullptr);
        SDL_Quit();
        unsetenv("SDL_AUDIODRIVER");
    }
};

// A sine peaking at 8000, about a quarter of the 16-bit range, with some 105 samples to a cycle (2
// pi / 0.06).
rt::ClipRef Tone(double seconds) {
    auto clip = std::make_shared<rt::AudioClip>();
    clip->name = "Tone";
    clip->samples.resize(static_cast<std::size_t>(seconds * rt::kAudioSampleRate));
    for (std::size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.06));
    return clip;
}

}  // namespace

TEST_F(SdlAudioTest, PlaysAndStopsAClipOnTheDummyDevice) {
    std::unique_ptr<rt::AudioBackend> opened = SdlAudioBackend::TryOpen();
    ASSERT_NE(opened, nullptr);
    auto& device = static_cast<SdlAudioBackend&>(*opened);

    const rt::ClipRef theme = scenes::SoundClip("ColorGameTheme");
    device.Play(7, theme, 0.5f, 1.0f, true, 0.8f);
    EXPECT_TRUE(device.IsPlaying(7));
    // Volume times gain on the device's scale of 0 to 128: 0.5 * 0.8 * 128 = 51.2, so 51.
    EXPECT_EQ(device.DeviceVolume(7), std::lround(0.5 * 0.8 * 128));

    // A level change reaches the playing channel; it keeps playing.
    device.SetGain(7, 0.0f);
    EXPECT_EQ(device.DeviceVolume(7), 0);
    device.SetGain(7, 1.1f);
    // SetGain replaces only the gain; the 0.5 given to Play still counts, so 70.4 rounds to 70.
    EXPECT_EQ(device.DeviceVolume(7), std::lround(0.5 * 1.1 * 128));
    EXPECT_TRUE(device.IsPlaying(7));
    device.Play(8, theme, 1.0f, 1.0f, true, 1.5f);  // above full scale the device stays at its top
    // 1.0 * 1.5 * 128 would be 192.
    EXPECT_EQ(device.DeviceVolume(8), 128);

    device.Stop(7);
    EXPECT_FALSE(device.IsPlaying(7));
    device.Stop(7);  // stopping a silent channel is harmless
    device.Release(7);
    // A released channel reports -1, which keeps it apart from a muted one at 0.
    EXPECT_EQ(device.DeviceVolume(7), -1);
}

TEST_F(SdlAudioTest, EachChannelHasItsOwnDeviceChannelAndPitchesAreCached) {
    std::unique_ptr<rt::AudioBackend> opened = SdlAudioBackend::TryOpen();
    ASSERT_NE(opened, nullptr);
    auto& device = static_cast<SdlAudioBackend&>(*opened);
    // Two seconds without looping, long enough for the channels to be still sounding when they are
    // checked.
    const rt::ClipRef tone = Tone(2.0);
    // More channels than the mixer starts with: it grows.
    for (rt::ChannelId id = 1; id <= 20; ++id) device.Play(id, tone, 1.0f, 1.0f, false, 1.0f);
    for (rt::ChannelId id = 1; id <= 20; ++id) EXPECT_TRUE(device.IsPlaying(id)) << id;
    EXPECT_EQ(device.ChunkCount(), 1u);
    device.Play(3, tone, 1.0f, 1.5f, false, 1.0f);
    device.Play(4, tone, 1.0f, 1.5f, false, 1.0f);
    device.Play(5, tone, 1.0f, 0.5f, false, 1.0f);
    // One chunk for each pitch of the clip (1.0, 1.5 and 0.5): channel 4 reuses the one made for
    // channel 3.
    EXPECT_EQ(device.ChunkCount(), 3u);
    device.Stop(3);
    EXPECT_FALSE(device.IsPlaying(3));
    EXPECT_TRUE(device.IsPlaying(4));
}

TEST_F(SdlAudioTest, AChannelComponentDrivesTheDevice) {
    rt::Runtime runtime;
    std::unique_ptr<rt::AudioBackend> opened = SdlAudioBackend::TryOpen();
    ASSERT_NE(opened, nullptr);
    // Taken before the move below, because the installed backend is out of this test's hands but
    // still has to be queried.
    auto* device = static_cast<SdlAudioBackend*>(opened.get());
    rt::AudioBackend::Install(std::move(opened));

    rt::AudioMixer mixer;
    auto& channel = runtime.Create("Speaker").AddComponent<rt::AudioChannel>();
    channel.clip = scenes::SoundClip("WheelSound");
    channel.outputAudioMixerGroup = &mixer.SFX();
    channel.volume = 1.0f;
    mixer.SetFloat("SFXVolume", -6.0f);
    channel.Play();
    EXPECT_TRUE(device->IsPlaying(channel.Id()));
    // -6 dB is a factor of about 0.501, so the device stands at 64.
    EXPECT_EQ(device->DeviceVolume(channel.Id()), std::lround(std::pow(10.0, -6.0 / 20) * 128));
    mixer.SetFloat("SFXVolume", -80.0f);
    EXPECT_EQ(device->DeviceVolume(channel.Id()), 0);
    channel.Play();  // restart
    EXPECT_TRUE(device->IsPlaying(channel.Id()));
    channel.Stop();
    EXPECT_FALSE(device->IsPlaying(channel.Id()));
    // The mixer is declared after the runtime and so dies first; the channel points at one of its
    // groups and must be gone by then.
    runtime.DestroyImmediate(channel.Object());
}

// A plain TEST, since the fixture would have audio running already and the check that SDL is left
// uninitialised could not hold.
TEST(SdlAudio, WithNoDeviceTheGameKeepsTheSilentBackendAndWarnsOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    rt::Log::Capture log;
    EXPECT_EQ(SdlAudioBackend::TryOpen(), nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // left as it found it
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, rt::LogLevel::Warning);
    EXPECT_TRUE(log.ContainsFragment("No sound device"));
    EXPECT_NE(dynamic_cast<rt::SilentAudioBackend*>(&rt::AudioBackend::Current()), nullptr);
}

TEST_F(SdlAudioTest, ADeviceMakesAGameClipTheFirstTimeItPlaysIt) {
    std::unique_ptr<rt::AudioBackend> opened = SdlAudioBackend::TryOpen();
    ASSERT_NE(opened, nullptr);
    auto& device = static_cast<SdlAudioBackend&>(*opened);
    const rt::ClipRef call = scenes::SoundClip("Sound_Puti");
    ASSERT_NE(call, nullptr);
    EXPECT_FALSE(call->Made());
    device.Play(3, call, 1.0f, 1.0f, false, 1.0f);
    EXPECT_TRUE(call->Made());
    EXPECT_TRUE(device.IsPlaying(3));
    // Compared with a second, separately made clip, so the recipe must give the same samples on
    // each run.
    EXPECT_EQ(call->Samples(), scenes::MakeSoundClip("Sound_Puti")->samples);
    // At another pitch the same made samples are resampled; nothing is made again.
    device.Play(4, call, 1.0f, 1.5f, false, 1.0f);
    EXPECT_TRUE(device.IsPlaying(4));
    device.Stop(3);
    device.Stop(4);
}
