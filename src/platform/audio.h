// The runtime's sound: clips, the mixer with its groups and exposed levels, playback channels
// on scene objects, and the backend that turns them into sound.
//
// A channel plays one clip at a time; playing it again restarts it, so one channel never
// overlaps itself. Its loudness is its own volume times the linear gain of its output group,
// which is the product of every group's level up the routing chain (Music -> Master). When a
// level changes, every playing channel routed through it hears the new gain at once.
//
// The backend is whatever the program installed: the SDL2_mixer device in the desktop
// program, or the silent backend (the default), which plays nothing and records the recent
// requests so tests can read what would have been heard. Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"

namespace rt {

/// Sample rate of every clip and of the output device, in samples per second.
inline constexpr int kAudioSampleRate = 44100;
/// Mixer levels at or below this many decibels are silence.
inline constexpr float kSilenceDb = -80.0f;
/// The loudest level a mixer parameter accepts, in decibels.
inline constexpr float kMaxLevelDb = 20.0f;

/// A piece of sound: 16-bit PCM, mono or interleaved stereo, at kAudioSampleRate.
///
/// A clip may be deferred: its name and length are known at once and its samples are made the
/// first time something asks for them (Samples()). Only a device that really plays sound asks,
/// so a headless run, whose silent backend reads nothing but names and lengths, makes none.
struct AudioClip {
    /// Name the clip is known by ("ButtonPress"); shown in logs and recorded by the silent backend.
    std::string name;
    /// Samples per second; always kAudioSampleRate for the game's clips.
    int sampleRate = kAudioSampleRate;
    /// 1 for mono, 2 for interleaved stereo (left, right).
    int channels = 1;
    /// The samples, interleaved when stereo. A deferred clip leaves this empty: read the
    /// samples of any clip with Samples().
    std::vector<std::int16_t> samples;

    /// A mono clip of `frames` frames whose samples `make` returns when first asked for; `make`
    /// runs at most once (on the main thread, like everything that plays sound).
    static std::shared_ptr<AudioClip> Deferred(std::string name, std::size_t frames,
                                               std::function<std::vector<std::int16_t>()> make);

    /// The samples: `samples`, or a deferred clip's, made now if this is the first request.
    const std::vector<std::int16_t>& Samples() const;
    /// False while a deferred clip's samples have not been made.
    bool Made() const { return !make_; }
    /// Sample frames (one sample per channel); a deferred clip knows them before it is made.
    std::size_t Frames() const {
        if (deferred_) return deferredFrames_;
        return channels > 0 ? samples.size() / channels : 0;
    }
    /// Length in seconds at pitch 1.
    double Duration() const { return sampleRate > 0 ? double(Frames()) / sampleRate : 0.0; }

private:
    bool deferred_ = false;
    std::size_t deferredFrames_ = 0;
    mutable std::function<std::vector<std::int16_t>()> make_;
    mutable std::vector<std::int16_t> made_;
};

/// Clips are immutable once made and shared by every channel that plays them.
using ClipRef = std::shared_ptr<const AudioClip>;

/// Identifies one channel towards the backend; unique for the whole process, never 0.
using ChannelId = std::uint32_t;

class AudioMixer;

/// One group of a mixer: a level in decibels and the group its output flows into.
class AudioMixerGroup {
public:
    AudioMixerGroup(const AudioMixerGroup&) = delete;
    AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

    /// The group's name ("Master", "Music", "SFX").
    const std::string& Name() const { return name_; }
    /// The group this one routes into; nullptr for the master group.
    AudioMixerGroup* Parent() const { return parent_; }
    /// The mixer that owns this group; lives as long as the group.
    AudioMixer& Mixer() const { return *mixer_; }
    /// This group's own level in decibels (0 = unchanged, -80 = silent).
    float LevelDb() const { return levelDb_; }
    /// Linear gain of this group and every group up the chain: 1 at 0 dB everywhere, 0 when
    /// any of them is at -80 dB.
    float EffectiveGain() const;

private:
    friend class AudioMixer;
    AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent)
        : mixer_(&mixer), name_(std::move(name)), parent_(parent) {}

    AudioMixer* mixer_;
    std::string name_;
    AudioMixerGroup* parent_;
    float levelDb_ = 0;
};

/// The game's mixer: groups "Master", "Music" and "SFX" (Music and SFX flow into Master) and
/// the exposed parameters "MasterVolume", "MusicVolume" and "SFXVolume", one per group, in
/// decibels. All levels start at 0 dB.
class AudioMixer {
public:
    /// A mixer with the three groups at their authored 0 dB.
    AudioMixer();
    /// Channels still routed here are sent straight to the output from then on.
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// The game's mixer asset, shared by every scene; its levels go back to 0 dB when a new
    /// run begins.
    static AudioMixer& Main();

    /// The group called `name`; nullptr when there is none. Groups live as long as the mixer.
    AudioMixerGroup* FindGroup(std::string_view name) const;
    /// The group everything ends in.
    AudioMixerGroup& Master() const { return *groups_[0]; }
    /// The theme's group, set by "MusicVolume".
    AudioMixerGroup& Music() const { return *groups_[1]; }
    /// The effects' group, set by "SFXVolume".
    AudioMixerGroup& SFX() const { return *groups_[2]; }

    /// Sets an exposed parameter to `db` decibels, kept within -80 to 20; playing channels
    /// routed through its group get their new gain at once. False for an unknown name.
    bool SetFloat(std::string_view name, float db);
    /// Reads an exposed parameter in decibels into `out`; false (and `out` untouched) for an
    /// unknown name.
    bool GetFloat(std::string_view name, float& out) const;
    /// Puts every level back to its authored start (0 dB).
    void ResetLevels();

private:
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::map<std::string, AudioMixerGroup*, std::less<>> parameters_;
};

/// Where channels send their sound: a device, or nothing at all.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Starts `clip` on `channel` from its beginning, replacing whatever that channel played.
    /// `volume` is the channel's own (0 to 1), `pitch` the playback rate (0.1 to 3, also
    /// changing the length), `gain` the linear gain of its mixer group at this moment.
    virtual void Play(ChannelId channel, const ClipRef& clip, float volume, float pitch, bool loop,
                      float gain) = 0;
    /// Stops `channel`; nothing happens when it is silent.
    virtual void Stop(ChannelId channel) = 0;
    /// Changes the mixer gain of a playing `channel` without restarting it.
    virtual void SetGain(ChannelId channel, float gain) = 0;
    /// True while `channel` is sounding.
    virtual bool IsPlaying(ChannelId channel) const = 0;
    /// The channel is gone for good; the backend may free what it kept for it.
    virtual void Release(ChannelId /*channel*/) {}

    /// Makes `backend` the one every channel uses from now on; nullptr puts a fresh silent
    /// backend back. Channels playing on the old backend are not moved over.
    static void Install(std::unique_ptr<AudioBackend> backend);
    /// The installed backend; a silent one until the program installs another.
    static AudioBackend& Current();
};

/// One request the silent backend received.
struct AudioEvent {
    enum class Kind { Play, Stop, SetGain };
    Kind kind;
    ChannelId channel;
    /// The clip's name; for Stop and SetGain, the clip the channel was playing.
    std::string clip;
    float volume = 0;
    float pitch = 1;
    bool loop = false;
    /// The mixer gain at the moment of the request.
    float gain = 0;
};

/// A backend that plays nothing and remembers the recent plays, stops and gain changes, and
/// which channels would be sounding now (a clip that does not loop ends after its length in
/// real time, read from rt::Time). It never asks a clip for its samples.
class SilentAudioBackend : public AudioBackend {
public:
    /// Requests kept: at least this many of the most recent, at most twice as many, so that a
    /// long headless run or audit keeps a flat memory.
    static constexpr std::size_t kKeptEvents = 4096;

    /// Installs a fresh silent backend and returns it; valid until another is installed.
    static SilentAudioBackend& InstallNew();

    void Play(ChannelId channel, const ClipRef& clip, float volume, float pitch, bool loop,
              float gain) override;
    void Stop(ChannelId channel) override;
    void SetGain(ChannelId channel, float gain) override;
    bool IsPlaying(ChannelId channel) const override;
    void Release(ChannelId channel) override;

    /// The recent requests in the order received (every one since the last ClearEvents while
    /// there were no more than kKeptEvents).
    const std::vector<AudioEvent>& Events() const { return events_; }
    void ClearEvents() {
        events_.clear();
        dropped_ = 0;
    }
    /// How many of the oldest requests were let go since the last ClearEvents.
    std::size_t DroppedEvents() const { return dropped_; }
    /// The kept requests that concern the clip called `clip`, in order.
    std::vector<AudioEvent> EventsFor(std::string_view clip) const;
    /// How many channels are sounding now.
    int PlayingCount() const;
    /// The current mixer gain of a sounding channel; -1 when it is silent.
    float CurrentGain(ChannelId channel) const;

private:
    struct Voice {
        std::string clip;
        double startedAt = 0;  // real seconds
        double length = 0;     // real seconds at its pitch
        bool loop = false;
        float gain = 0;
        bool stopped = true;
    };
    bool Sounding(const Voice& v) const;
    void Record(AudioEvent event);

    std::vector<AudioEvent> events_;
    std::size_t dropped_ = 0;
    std::map<ChannelId, Voice> voices_;
};

/// A playback channel on a scene object (what an audio source is to a 3D game): one clip,
/// its volume, pitch, loop flag and output group. Hiding its object or destroying it stops it.
class AudioChannel : public Component {
public:
    /// A silent channel with a fresh Id.
    AudioChannel();
    /// Tells the backend the channel is gone.
    ~AudioChannel() override;

    /// The sound to play; nothing plays without one.
    ClipRef clip;
    /// Loudness of this channel, 0 to 1.
    float volume = 1;
    /// Playback rate, 0.1 to 3 (2 = an octave up and half as long).
    float pitch = 1;
    /// Repeats the clip until stopped.
    bool loop = false;
    /// Starts playing when the channel wakes up, if it has a clip by then.
    bool playOnAwake = true;
    /// The mixer group the output flows into; nullptr goes straight to the output at gain 1.
    AudioMixerGroup* outputAudioMixerGroup = nullptr;

    /// Starts the clip from its beginning; a channel already playing is stopped first, so it
    /// never sounds twice at once. Refused (with a warning) while the channel is not live.
    void Play();
    /// Stops the clip; nothing happens when it is silent.
    void Stop();
    /// True from Play until Stop, or until a clip that does not loop has run its length in
    /// real time.
    bool IsPlaying() const;
    /// The channel's identity towards the backend.
    ChannelId Id() const { return id_; }
    /// Linear gain of the output group now (1 with no group).
    float CurrentGain() const;

    /// Play-on-awake: remembers to start once the channel is live.
    void Awake() override;
    void OnEnable() override;
    /// Hiding the object or disabling the channel stops the sound.
    void OnDisable() override;
    void OnDestroy() override;

    /// Hands the new gain to every playing channel routed through `changed`.
    static void RefreshGains(const AudioMixerGroup& changed);

private:
    ChannelId id_;
    bool startWhenLive_ = false;
    bool playing_ = false;
    bool playingLoop_ = false;
    double startedAt_ = 0;   // real seconds
    double playLength_ = 0;  // real seconds at the pitch it started with
};

}  // namespace rt
