// The recipes of the game's sounds (the theme, the effects, the six sung colour calls), made
// with the runtime's synthesis blocks. Every clip is mono 16-bit at rt::kAudioSampleRate and
// comes out the same on every run.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"

namespace scenes {

/// Every clip name there is a recipe for, in catalogue order ("ColorGameTheme" first).
const std::vector<std::string>& SoundClipNames();

/// Makes the clip called `name` now, from scratch; nullptr when there is no recipe for it.
std::shared_ptr<rt::AudioClip> MakeSoundClip(std::string_view name);

/// The clip called `name`, shared for the rest of the process; nullptr when there is no
/// recipe. Its name and length are known at once and its samples are made the first time a
/// sound device asks for them, so headless runs and audits make none.
rt::ClipRef SoundClip(std::string_view name);

}  // namespace scenes
