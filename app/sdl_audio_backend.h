// The sound device of the desktop program: SDL2_mixer, one mixer channel per game channel.
//
// Clips are turned into mixer chunks on first use (resampled once per pitch other than 1)
// and kept until the backend closes. Only the main thread calls in.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/audio.h"

struct Mix_Chunk;

namespace app {

class SdlAudioBackend : public rt::AudioBackend {
public:
    /// Opens the default sound device at 44100 Hz, 16-bit stereo, 1024-sample buffers (starting
    /// SDL's audio part when nobody has yet). With no usable device it logs one warning and
    /// returns nullptr, and the program keeps the silent backend.
    static std::unique_ptr<rt::AudioBackend> TryOpen();

    /// Stops everything, frees the chunks and closes the device.
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void Play(rt::ChannelId channel, const rt::ClipRef& clip, float volume, float pitch, bool loop,
              float gain) override;
    void Stop(rt::ChannelId channel) override;
    void SetGain(rt::ChannelId channel, float gain) override;
    bool IsPlaying(rt::ChannelId channel) const override;
    void Release(rt::ChannelId channel) override;

    /// The mixer volume (0 to 128) of the device channel serving `channel`; -1 when it has none.
    int DeviceVolume(rt::ChannelId channel) const;
    /// Chunks made so far (one per clip and pitch).
    std::size_t ChunkCount() const { return chunks_.size(); }

private:
    explicit SdlAudioBackend(bool ownsAudioSubsystem);

    struct Voice {
        int deviceChannel = -1;
        float volume = 1;
        Mix_Chunk* chunk = nullptr;
    };
    struct CachedChunk {
        rt::ClipRef clip;  // kept so the key's address stays this clip's
        int pitchKey;
        Mix_Chunk* chunk;
    };

    Mix_Chunk* ChunkFor(const rt::ClipRef& clip, float pitch);
    Voice& VoiceFor(rt::ChannelId channel);

    bool ownsAudioSubsystem_;
    std::vector<CachedChunk> chunks_;
    std::map<rt::ChannelId, Voice> voices_;
    std::vector<int> freeDeviceChannels_;
    int allocatedDeviceChannels_ = 0;
};

}  // namespace app
