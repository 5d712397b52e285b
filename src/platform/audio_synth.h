// The game's sounds, made by our own code at start-up: the fairground theme, the clicks,
// dings and rattles of the tables, and the six sung colour calls of the Roleta.
//
// Every clip is mono 16-bit at kAudioSampleRate and comes out the same on every run (the
// little noise there is comes from fixed seeds). Clips are made once, on first request, and
// shared for the rest of the process.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"

namespace rt {

/// Every clip name there is a recipe for, in catalogue order ("ColorGameTheme" first).
const std::vector<std::string>& SynthesizedClipNames();

/// Makes the clip called `name` from scratch; nullptr when there is no recipe for it.
std::shared_ptr<AudioClip> SynthesizeClip(std::string_view name);

/// The shared clip called `name`, made on first request; nullptr when there is no recipe.
ClipRef SynthesizedClip(std::string_view name);

/// Makes every clip now, so that no later request waits for one (a few tens of milliseconds).
void PreloadSynthesizedClips();

}  // namespace rt
