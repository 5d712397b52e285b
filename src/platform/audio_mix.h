// The sound device's mixing rules, and a backend that follows them to mix the game's sound
// into samples in step with the frame clock, with no device at all.
//
// The desktop's device (SDL2_mixer) and the mixdown share what decides how a channel sounds:
// its clip played faster or slower by resampling, its loudness (volume times mixer gain)
// turned into one of 129 device volume steps, each sample scaled by its step and summed into
// 16 bits. So a mixdown of a headless run is the signal the window would have sent to the
// speakers (both of its stereo channels carry it; every clip of the game is mono).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "platform/audio.h"

namespace rt {

/// Device volume steps from silence (0) to full (this).
inline constexpr int kDeviceVolumeSteps = 128;

/// The device volume step of a loudness 0 to 1 (volume times mixer gain), rounded to nearest.
int DeviceVolumeStep(float loudness);

/// A pitch as the device keys its prepared clips: thousandths, within 0.1 to 3.
int PitchKey(float pitch);

/// The clip played at `pitchKey` / 1000 times its speed: the same sound, its length divided
/// by the rate, by linear interpolation between neighbouring frames; the clip's own samples
/// at 1000. Interleaved as the clip is.
std::vector<std::int16_t> PitchedSamples(const AudioClip& clip, int pitchKey);

/// A complete 16-bit PCM WAV file of `samples` (interleaved when `channels` is 2).
std::vector<std::uint8_t> WavFile(const std::vector<std::int16_t>& samples, int channels,
                                  int sampleRate);

/// Mixes every channel into mono 16-bit samples at kAudioSampleRate, as the device would:
/// a request takes effect at the sample of the frame's real time (rt::Time), so the same run
/// gives the same samples every time. Mixed lazily, up to the frame of each request and of
/// each CatchUp.
class MixingAudioBackend : public AudioBackend {
public:
    /// Installs a fresh mixdown and returns it; valid until another backend is installed.
    static MixingAudioBackend& InstallNew();

    void Play(ChannelId channel, const ClipRef& clip, float volume, float pitch, bool loop,
              float gain) override;
    void Stop(ChannelId channel) override;
    void SetGain(ChannelId channel, float gain) override;
    bool IsPlaying(ChannelId channel) const override;
    void Release(ChannelId channel) override;

    /// Mixes on to the current frame's real time.
    void CatchUp();
    /// The samples mixed so far, from real time 0 on.
    const std::vector<std::int16_t>& Mixed() const { return mixed_; }
    /// The loudest sum of a sample before it was held to 16 bits (32767 or less means the
    /// mix never clipped).
    int Peak() const { return peak_; }
    /// Samples whose sum went past 16 bits and were held at its limit.
    std::size_t ClippedSamples() const { return clipped_; }

private:
    struct Voice {
        const std::vector<std::int16_t>* samples = nullptr;
        int channels = 1;
        std::size_t at = 0;  // next frame of the clip
        bool loop = false;
        float volume = 1;
        int step = kDeviceVolumeSteps;
    };
    struct Prepared {
        ClipRef clip;  // kept so the key's address stays this clip's
        int pitchKey;
        std::vector<std::int16_t> samples;
    };

    const std::vector<std::int16_t>* SamplesFor(const ClipRef& clip, int pitchKey);
    void MixTo(std::size_t end);
    static std::size_t NowSample();

    std::deque<Prepared> prepared_;  // a deque keeps the voices' pointers valid as it grows
    std::map<ChannelId, Voice> voices_;
    std::vector<std::int16_t> mixed_;
    std::vector<std::int32_t> sum_;
    int peak_ = 0;
    std::size_t clipped_ = 0;
};

}  // namespace rt
