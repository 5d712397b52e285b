// The named-sound player: the one place every sound of the game is played from. Callers ask
// for a sound by name (AudioManager::instance->PlaySound("ButtonPress")); the authored list
// says which clip, how loud, at what pitch, looping or not, and through which mixer group.
// The player lives for the whole run and survives every scene load.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/component.h"

/// One authored entry of the player's list.
struct Sound {
    /// The name callers ask for; compared exactly, letter case included.
    std::string name;
    /// The mixer group this sound flows into (Music for the theme, SFX for the rest).
    rt::AudioMixerGroup* audioMixerGroup = nullptr;
    /// The sound data; shared, immutable.
    rt::ClipRef clip;
    /// Loudness given to its channel, 0 to 1.
    float volume = 1.0f;
    /// Playback rate, 0.1 to 3; 1 plays the clip as made.
    float pitch = 1.0f;
    /// Repeats until stopped.
    bool loop = false;
    /// Copied to the channel.
    bool playOnAwake = false;

    /// Remembers `channel` and copies clip, pitch, volume, play-on-awake, loop and group into
    /// it, in that order. The channel must outlive this entry's use (it is a child of the
    /// player).
    void SetSource(rt::AudioChannel& channel);
    /// Starts the remembered channel from the beginning; nothing before SetSource.
    void Play();
    /// Stops the remembered channel; nothing before SetSource.
    void Stop();
    /// The channel given to SetSource; nullptr before the player's first frame.
    rt::AudioChannel* Source() const { return source; }

private:
    rt::AudioChannel* source = nullptr;
};

class AudioManager : public rt::Component {
public:
    /// The one live player; set at creation of the first one, cleared when it is destroyed.
    static inline AudioManager* instance = nullptr;

    /// The mixer whose exposed parameters "MasterVolume", "MusicVolume" and "SFXVolume" hold
    /// the group levels in decibels; the game's mixer asset.
    rt::AudioMixer& audioMixer = rt::AudioMixer::Main();
    /// The authored list, searched in order; the first entry with a name wins.
    std::vector<Sound> sounds;

    /// Starts the first sound called `name` from its beginning (restarting it if it is
    /// playing); an unknown name only logs a warning.
    void PlaySound(std::string_view name);
    /// Plays `name` on the live player; nothing when no player exists (a bare test scene).
    static void Play(std::string_view name) {
        if (instance) instance->PlaySound(name);
    }
    /// Stops the first sound called `name`; an unknown name only logs a warning.
    void StopSound(std::string_view name);
    /// Writes `masterLv` decibels into the mixer's "MasterVolume".
    void SetMasterVolume(float masterLv);
    /// Writes `sfxLv` decibels into the mixer's "SFXVolume".
    void SetSFXVolume(float sfxLv);
    /// Writes `musicLv` decibels into the mixer's "MusicVolume".
    void SetMusicVolume(float musicLv);

    /// Claims `instance`, or destroys this copy's object when a player already lives.
    void Awake() override;
    /// The first frame: display settings, one channel per entry, the stored music state, and
    /// the theme.
    void Start() override;

private:
    Sound* Find(std::string_view name);
};
