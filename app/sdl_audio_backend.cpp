/*
 * Plays the game's channels on SDL_mixer channels. Play first gets a mixer chunk for the clip and
 * pitch, then a device channel for the game channel, and the two are tied together in a Voice that
 * later calls look up. A game channel keeps its device channel through Stop and further plays
 * until Release puts it back on the free list. Chunks are shared between voices and live until the
 * destructor, so a voice's chunk pointer stays valid for as long as the backend does.
 */
#include "sdl_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/audio_mix.h"
#include "platform/log.h"

namespace app {
namespace {

constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kDeviceBuffer = 1024;
constexpr int kChannelsPerGrowth = 8;

// The mixing rules are the runtime's, so that a mixdown without a device sounds the same.
int DeviceVolumeFor(float loudness) {
    // Stops the build if the runtime's volume steps and the mixer's range ever differ.
    static_assert(rt::kDeviceVolumeSteps == MIX_MAX_VOLUME);
    return rt::DeviceVolumeStep(loudness);
}

}  // namespace

std::unique_ptr<rt::AudioBackend> SdlAudioBackend::TryOpen() {
    bool owns = false;
    // Remembers who started SDL's audio part: only a backend that started it shuts it down, here
    // on failure or in the destructor.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            rt::Log::Warning(std::string("No sound device (") + SDL_GetError() +
                             "); the game runs silently");
            return nullptr;
        }
        owns = true;
    }
    if (Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, kDeviceChannels, kDeviceBuffer) != 0) {
        rt::Log::Warning(std::string("No sound device (") + Mix_GetError() +
                         "); the game runs silently");
        if (owns) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::unique_ptr<rt::AudioBackend>(new SdlAudioBackend(owns));
}

SdlAudioBackend::SdlAudioBackend(bool ownsAudioSubsystem)
    : ownsAudioSubsystem_(ownsAudioSubsystem) {
    allocatedDeviceChannels_ = Mix_AllocateChannels(-1);
    // Pushed from the highest down so that pop_back hands out the lowest first: with 8 channels
    // the list is 7 to 0, and 0 is taken first.
    for (int i = allocatedDeviceChannels_ - 1; i >= 0; --i) freeDeviceChannels_.push_back(i);
}

SdlAudioBackend::~SdlAudioBackend() {
    // Playback stops before the chunks it reads are freed, and the chunks go before the mixer
    // closes.
    Mix_HaltChannel(-1);
    for (CachedChunk& c : chunks_) Mix_FreeChunk(c.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const rt::ClipRef& clip, float pitch) {
    // The pitch is compared as a whole-number key, so pitches that give the same key share one
    // chunk.
    const int key = rt::PitchKey(pitch);
    for (const CachedChunk& c : chunks_)
        if (c.clip.get() == clip.get() && c.pitchKey == key) return c.chunk;
    // A deferred clip is made here, the first time it is really heard.
    if (clip->Samples().empty()) return nullptr;

    // Wrapping the samples as a WAV file in memory lets the mixer's own loader convert them to the
    // device's rate and format. Key 1000 uses the samples as they are.
    const std::vector<std::uint8_t> wav =
        key == 1000 ? rt::WavFile(clip->Samples(), clip->channels, clip->sampleRate)
                    : rt::WavFile(rt::PitchedSamples(*clip, key), clip->channels, clip->sampleRate);
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    // The 1 closes `rw` either way. The chunk has its own copy of the sound, so `wav` may go at
    // return.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    // A failure is not cached: the next Play of this clip tries again and warns again.
    if (!chunk) {
        rt::Log::Warning("The sound device could not take the clip " + clip->name + " (" +
                         Mix_GetError() + ")");
        return nullptr;
    }
    chunks_.push_back({clip, key, chunk});
    return chunk;
}

SdlAudioBackend::Voice& SdlAudioBackend::VoiceFor(rt::ChannelId channel) {
    Voice& v = voices_[channel];
    if (v.deviceChannel < 0) {
        if (freeDeviceChannels_.empty()) {
            const int before = allocatedDeviceChannels_;
            // With all 8 in use, this asks for 16 and adds 15 down to 8, so 8 is next.
            allocatedDeviceChannels_ = Mix_AllocateChannels(before + kChannelsPerGrowth);
            for (int i = allocatedDeviceChannels_ - 1; i >= before; --i)
                freeDeviceChannels_.push_back(i);
        }
        v.deviceChannel = freeDeviceChannels_.back();
        freeDeviceChannels_.pop_back();
    }
    return v;
}

void SdlAudioBackend::Play(rt::ChannelId channel, const rt::ClipRef& clip, float volume,
                           float pitch, bool loop, float gain) {
    if (!clip) return;
    Mix_Chunk* chunk = ChunkFor(clip, pitch);
    if (!chunk) return;
    Voice& v = VoiceFor(channel);
    Mix_HaltChannel(v.deviceChannel);
    v.volume = volume;
    v.chunk = chunk;
    // The volume is set before the start, so the first samples already have the right loudness.
    Mix_Volume(v.deviceChannel, DeviceVolumeFor(volume * gain));
    if (Mix_PlayChannel(v.deviceChannel, chunk, loop ? -1 : 0) < 0)
        rt::Log::Warning("The sound device did not start " + clip->name + " (" + Mix_GetError() +
                         ")");
}

void SdlAudioBackend::Stop(rt::ChannelId channel) {
    auto it = voices_.find(channel);
    if (it != voices_.end() && it->second.deviceChannel >= 0)
        Mix_HaltChannel(it->second.deviceChannel);
}

void SdlAudioBackend::SetGain(rt::ChannelId channel, float gain) {
    auto it = voices_.find(channel);
    if (it == voices_.end() || it->second.deviceChannel < 0) return;
    // Works from the volume given to Play, not the device's present one, so gains do not pile up:
    // volume 0.8 with gain 0.5 gives 0.4, and gain 1 then gives 0.8 again.
    Mix_Volume(it->second.deviceChannel, DeviceVolumeFor(it->second.volume * gain));
}

bool SdlAudioBackend::IsPlaying(rt::ChannelId channel) const {
    auto it = voices_.find(channel);
    if (it == voices_.end() || it->second.deviceChannel < 0) return false;
    const int dev = it->second.deviceChannel;
    return Mix_Playing(dev) != 0 && Mix_GetChunk(dev) == it->second.chunk;
}

void SdlAudioBackend::Release(rt::ChannelId channel) {
    auto it = voices_.find(channel);
    if (it == voices_.end()) return;
    if (it->second.deviceChannel >= 0) {
        // Halted before it returns to the free list, so the next game channel to take it does not
        // inherit a sound.
        Mix_HaltChannel(it->second.deviceChannel);
        freeDeviceChannels_.push_back(it->second.deviceChannel);
    }
    voices_.erase(it);
}

int SdlAudioBackend::DeviceVolume(rt::ChannelId channel) const {
    auto it = voices_.find(channel);
    if (it == voices_.end() || it->second.deviceChannel < 0) return -1;
    // A volume of -1 asks the mixer for the present value without changing it.
    return Mix_Volume(it->second.deviceChannel, -1);
}

}  // namespace app
