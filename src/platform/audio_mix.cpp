/*
 * Mixes the running voices into one growing mono signal and holds the sample arithmetic for it:
 * volume steps, resampling and WAV output. Each request first mixes up to the current time with
 * the voices as they were, and only then changes them, so a change is heard from its own sample
 * onwards. The length of the mixed signal therefore doubles as the clock position reached so far.
 * Voices only point at their samples; the cache of prepared clips owns them and keeps them until
 * the backend is destroyed.
 */
#include "platform/audio_mix.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/time.h"

namespace rt {
namespace {

// Little-endian fields written in place into a buffer made at its full size.
void PutU16(std::uint8_t* at, std::uint32_t v) {
    at[0] = static_cast<std::uint8_t>(v & 0xFF);
    at[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
void PutU32(std::uint8_t* at, std::uint32_t v) {
    PutU16(at, v & 0xFFFF);
    PutU16(at + 2, v >> 16);
}
void PutTag(std::uint8_t* at, const char (&tag)[5]) {
    // The array size of 5 counts the terminating zero, which is not written.
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(tag[i]);
}

}  // namespace

int DeviceVolumeStep(float loudness) {
    // Loudness 0.5 gives step 64; anything below 1/256 rounds to step 0 and is silent.
    return static_cast<int>(
        std::lround(std::clamp(loudness, 0.0f, 1.0f) * static_cast<float>(kDeviceVolumeSteps)));
}

int PitchKey(float pitch) {
    return static_cast<int>(std::lround(std::clamp(pitch, 0.1f, 3.0f) * 1000));
}

// Walks the output frames and reads the clip at i * rate. At key 2000, 1000 frames become 500; at
// key 500 they become 2000, and output frame 3 falls at position 1.5, halfway between frames 1 and
// 2.
std::vector<std::int16_t> PitchedSamples(const AudioClip& clip, int pitchKey) {
    const std::vector<std::int16_t>& samples = clip.Samples();
    if (pitchKey == 1000 || samples.empty()) return samples;
    const double rate = pitchKey / 1000.0;
    const int ch = std::max(1, clip.channels);
    const std::size_t frames = samples.size() / static_cast<std::size_t>(ch);
    const std::size_t outFrames = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::floor(static_cast<double>(frames) / rate)));
    std::vector<std::int16_t> out(outFrames * static_cast<std::size_t>(ch));
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double pos = static_cast<double>(i) * rate;
        const std::size_t a = std::min(frames - 1, static_cast<std::size_t>(pos));
        // At the last frame there is no neighbour to blend with, so it is blended with itself.
        const std::size_t b = std::min(frames - 1, a + 1);
        const double t = pos - static_cast<double>(a);
        for (int c = 0; c < ch; ++c) {
            const double va = samples[a * ch + c];
            const double vb = samples[b * ch + c];
            out[i * ch + c] = static_cast<std::int16_t>(std::lround(va + (vb - va) * t));
        }
    }
    return out;
}

std::vector<std::uint8_t> WavFile(const std::vector<std::int16_t>& samples, int channels,
                                  int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto ch = static_cast<std::uint32_t>(channels);
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    // The header takes 44 bytes and the samples follow it directly.
    std::vector<std::uint8_t> out(44 + std::size_t(dataBytes));
    std::uint8_t* p = out.data();
    PutTag(p, "RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 100 mono samples are 200 data bytes,
    // so this field holds 236 and the file has 244.
    PutU32(p + 4, 36 + dataBytes);
    PutTag(p + 8, "WAVE");
    PutTag(p + 12, "fmt ");
    PutU32(p + 16, 16);
    PutU16(p + 20, 1);  // PCM
    PutU16(p + 22, ch);
    PutU32(p + 24, rate);
    PutU32(p + 28, rate * ch * 2);
    PutU16(p + 32, ch * 2);
    PutU16(p + 34, 16);
    PutTag(p + 36, "data");
    PutU32(p + 40, dataBytes);
    for (std::size_t i = 0; i < samples.size(); ++i)
        PutU16(p + 44 + 2 * i, static_cast<std::uint16_t>(samples[i]));
    return out;
}

// --- The mixdown ------------------------------------------------------------------------------

MixingAudioBackend& MixingAudioBackend::InstallNew() {
    auto owned = std::make_unique<MixingAudioBackend>();
    MixingAudioBackend& ref = *owned;
    AudioBackend::Install(std::move(owned));
    return ref;
}

std::size_t MixingAudioBackend::NowSample() {
    const double t = Time::RealTimePrecise();
    // Time 0.5 s is sample 22050; a time at or before zero maps to sample 0.
    return t <= 0 ? 0 : static_cast<std::size_t>(std::llround(t * kAudioSampleRate));
}

const std::vector<std::int16_t>* MixingAudioBackend::SamplesFor(const ClipRef& clip, int pitchKey) {
    // Clips are compared by address, so two equal clips held in separate objects are prepared
    // separately.
    for (const Prepared& p : prepared_)
        if (p.clip.get() == clip.get() && p.pitchKey == pitchKey) return &p.samples;
    prepared_.push_back({clip, pitchKey, PitchedSamples(*clip, pitchKey)});
    return &prepared_.back().samples;
}

void MixingAudioBackend::MixTo(std::size_t end) {
    const std::size_t begin = mixed_.size();
    // Several requests within one frame share the same end, so only the first of them mixes
    // anything.
    if (end <= begin) return;
    const std::size_t n = end - begin;
    // Summed in 32 bits, so loud voices can go past the 16-bit range here and are limited only
    // once all are added.
    sum_.assign(n, 0);
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        const std::vector<std::int16_t>& s = *v.samples;
        const std::size_t ch = static_cast<std::size_t>(v.channels);
        const std::size_t frames = s.size() / ch;
        std::size_t i = 0;
        // Works in runs that stop at the end of the clip or of the block. A looping clip of 100
        // frames at frame 80 fills a block of 150 with runs of 20, 100 and 30.
        while (i < n && frames > 0) {
            if (v.at >= frames) {
                if (!v.loop) break;
                v.at = 0;
            }
            const std::size_t run = std::min(n - i, frames - v.at);
            for (std::size_t k = 0; k < run; ++k, ++v.at) {
                std::int32_t x = s[v.at * ch];
                // A stereo clip is heard as the mean of its sides.
                if (ch == 2) x = (x + s[v.at * ch + 1]) / 2;
                // The device scales a sample by its step before it adds it in.
                sum_[i + k] += x * v.step / kDeviceVolumeSteps;
            }
            i += run;
        }
        // A finished voice is removed here; a loop stays and wraps at the next run.
        if (!v.loop && v.at >= frames)
            it = voices_.erase(it);
        else
            ++it;
    }
    mixed_.reserve(end);
    constexpr std::int32_t kTop = std::numeric_limits<std::int16_t>::max();
    constexpr std::int32_t kBottom = std::numeric_limits<std::int16_t>::min();
    for (std::int32_t x : sum_) {
        // The peak is taken before limiting, so it shows how far the sum went past 16 bits.
        peak_ = std::max(peak_, std::abs(x));
        if (x > kTop || x < kBottom) ++clipped_;
        mixed_.push_back(static_cast<std::int16_t>(std::clamp(x, kBottom, kTop)));
    }
}

void MixingAudioBackend::CatchUp() {
    MixTo(NowSample());
}

void MixingAudioBackend::Play(ChannelId channel, const ClipRef& clip, float volume, float pitch,
                              bool loop, float gain) {
    CatchUp();
    if (!clip) return;
    Voice v;
    v.samples = SamplesFor(clip, PitchKey(pitch));
    v.channels = std::max(1, clip->channels);
    v.loop = loop;
    v.volume = volume;
    // The step is fixed until the next SetGain, which needs the stored volume to work it out
    // again.
    v.step = DeviceVolumeStep(volume * gain);
    if (v.samples->empty()) {
        voices_.erase(channel);
        return;
    }
    // Replaces the channel's earlier voice, and the new one starts at frame 0.
    voices_[channel] = v;
}

void MixingAudioBackend::Stop(ChannelId channel) {
    CatchUp();
    voices_.erase(channel);
}

void MixingAudioBackend::SetGain(ChannelId channel, float gain) {
    CatchUp();
    auto it = voices_.find(channel);
    if (it != voices_.end()) it->second.step = DeviceVolumeStep(it->second.volume * gain);
}

bool MixingAudioBackend::IsPlaying(ChannelId channel) const {
    auto it = voices_.find(channel);
    if (it == voices_.end()) return false;
    const Voice& v = it->second;
    if (v.loop) return true;
    const std::size_t frames = v.samples->size() / static_cast<std::size_t>(v.channels);
    // This method is const and can not mix, so it adds the frames that have passed since the last
    // mix. With the voice at 100, 1000 samples mixed and the clock at 1500, it compares 600 with
    // the clip's length. The min keeps the unsigned subtraction from going below zero.
    const std::size_t ahead = NowSample() - std::min(NowSample(), mixed_.size());
    return v.at + ahead < frames;
}

void MixingAudioBackend::Release(ChannelId channel) {
    CatchUp();
    voices_.erase(channel);
}

}  // namespace rt
