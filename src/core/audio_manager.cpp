/*
 * Turns an authored list of sounds into playable channels and drives them by name. Start builds
 * one child channel per entry, applies the stored music switch to the mixer and then starts the
 * theme. Later calls go through Find to an entry, which forwards to its own channel. Levels bypass
 * the entries and go straight to the mixer.
 */
#include "core/audio_manager.h"

#include <string>

#include "core/single_instance.h"
#include "platform/display_settings.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"

namespace {

// Mixer level of the music when the stored switch says on / off, in decibels.
constexpr float kMusicOnDb = 0.8f;
constexpr float kMusicOffDb = -80.0f;

void WarnNotFound(std::string_view name) {
    rt::Log::Warning(std::string("AudioManager:  Sound not found in list: ").append(name));
}

}  // namespace

// The settings are copied once, so a later change to the entry reaches the channel only through
// another SetSource.
void Sound::SetSource(rt::AudioChannel& channel) {
    source = &channel;
    source->clip = clip;
    source->pitch = pitch;
    source->volume = volume;
    source->playOnAwake = playOnAwake;
    source->loop = loop;
    source->outputAudioMixerGroup = audioMixerGroup;
}

void Sound::Play() {
    // An entry without a channel stays silent, so a known name played before Start gives neither
    // sound nor warning.
    if (source) source->Play();
}

void Sound::Stop() {
    if (source) source->Stop();
}

void AudioManager::Awake() {
    ClaimSingleInstance(*this, instance);
}

void AudioManager::Start() {
    rt::DisplaySettings::targetFrameRate = 60;
    rt::DisplaySettings::vSyncCount = 0;
    rt::DisplaySettings::antiAliasing = 0;
    rt::DisplaySettings::neverSleep = true;

    rt::Runtime& runtime = Object().GetRuntime();
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        Sound& s = sounds[i];
        // The index keeps object names distinct even when two entries share a name: the first
        // entry "Click" becomes "Sound_0_Click".
        rt::SceneObject& child =
            runtime.Create("Sound_" + std::to_string(i) + "_" + s.name, &Object());
        s.SetSource(child.AddComponent<rt::AudioChannel>());
    }

    // Only the music state is applied here; the effects state waits for the main scene's
    // flow controller.
    const int music = rt::SettingsStore::GetInt("MusicVolume", 0);
    // A stored 0 means on, and an absent value also reads as 0, so music starts audible for a new
    // player.
    audioMixer.SetFloat("MusicVolume", music == 0 ? kMusicOnDb : kMusicOffDb);

    // This must follow the loop, because the theme needs its channel.
    PlaySound("ColorGameTheme");
}

// The result points into the list itself, so adding or removing entries can invalidate it.
Sound* AudioManager::Find(std::string_view name) {
    for (Sound& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

void AudioManager::PlaySound(std::string_view name) {
    if (Sound* s = Find(name)) {
        s->Play();
        return;
    }
    WarnNotFound(name);
}

void AudioManager::StopSound(std::string_view name) {
    if (Sound* s = Find(name)) {
        s->Stop();
        return;
    }
    WarnNotFound(name);
}

void AudioManager::SetMasterVolume(float masterLv) {
    audioMixer.SetFloat("MasterVolume", masterLv);
}

void AudioManager::SetSFXVolume(float sfxLv) {
    audioMixer.SetFloat("SFXVolume", sfxLv);
}

void AudioManager::SetMusicVolume(float musicLv) {
    audioMixer.SetFloat("MusicVolume", musicLv);
}
