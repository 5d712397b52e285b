#include "scenes/sound_list.h"

#include <string>

#include "scenes/sound_recipes.h"

namespace scenes {
namespace {

struct Entry {
    const char* name;
    float volume;
    float pitch;
    bool loop;
    bool music;  // routed to Music; everything else to SFX
};

// The effects' loudness among themselves is set by ear; all of them stand this far below the
// theme's, so that a win's loudest moment (the cash drawer, the chime and the dice's rattle
// at once, over the theme) stays under full scale, and the theme is still heard under them.
constexpr float kEffectsLevel = 0.45f;

// Loudness is set by ear against the theme, which sits under everything else.
constexpr Entry kSounds[] = {
    {"ColorGameTheme", 0.5f, 1.0f, true, true},  {"ButtonPress", 0.8f, 1.0f, false, false},
    {"Error", 0.7f, 1.0f, false, false},          {"Cash", 0.85f, 1.0f, false, false},
    {"TickReward", 0.5f, 1.0f, false, false},     {"Coin", 0.75f, 1.0f, false, false},
    {"GiftCoinReward", 0.8f, 1.0f, false, false}, {"BuySound", 0.8f, 1.0f, false, false},
    {"GiftShake", 0.9f, 1.0f, false, false},      {"CoinShake", 0.8f, 1.0f, false, false},
    {"Switch", 0.7f, 1.0f, false, false},         {"Notification", 0.8f, 1.0f, false, false},
    {"WheelSound", 0.75f, 1.0f, false, false},    {"Sound_Pula", 1.0f, 1.0f, false, false},
    {"Sound_Asul", 1.0f, 1.0f, false, false},     {"Sound_Berde", 1.0f, 1.0f, false, false},
    {"Sound_Dilaw", 1.0f, 1.0f, false, false},    {"Sound_Rosas", 1.0f, 1.0f, false, false},
    {"Sound_Puti", 1.0f, 1.0f, false, false},
};

}  // namespace

std::vector<Sound> AuthoredSounds() {
    rt::AudioMixer& mixer = rt::AudioMixer::Main();
    std::vector<Sound> sounds;
    sounds.reserve(std::size(kSounds));
    for (const Entry& e : kSounds) {
        Sound s;
        s.name = e.name;
        s.audioMixerGroup = e.music ? &mixer.Music() : &mixer.SFX();
        s.clip = SoundClip(e.name);
        s.volume = e.music ? e.volume : e.volume * kEffectsLevel;
        s.pitch = e.pitch;
        s.loop = e.loop;
        s.playOnAwake = false;
        sounds.push_back(std::move(s));
    }
    return sounds;
}

}  // namespace scenes
