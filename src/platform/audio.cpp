/*
 * Turns play, stop and level requests into calls on the one installed backend. A channel checks
 * its own state, works out its group's gain and passes both to the backend under its id; it then
 * judges by the real-time clock whether it is still playing, without asking the backend. A level
 * change travels the other way: the mixer stores it, then walks the process-wide list of channels
 * and sends new gains to the playing ones it affects. That list, the backend slot and the id
 * counter are function-local statics, so code running during static initialisation can use them.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/time.h"

namespace rt {
namespace {

std::unique_ptr<AudioBackend>& BackendSlot() {
    static std::unique_ptr<AudioBackend> slot;
    return slot;
}

// Every channel that exists, so a level change can reach the ones that are playing.
std::vector<AudioChannel*>& AllChannels() {
    static std::vector<AudioChannel*> channels;
    return channels;
}

ChannelId NextChannelId() {
    static ChannelId next = 1;
    return next++;
}

// Keeps the rate above zero, since clip lengths are divided by it. The channel and the silent
// backend both use it, so they agree on when a clip ends.
float ClampPitch(float pitch) {
    return std::clamp(pitch, 0.1f, 3.0f);
}

// The mixer asset's levels belong to one run of the game.
[[maybe_unused]] const bool kResetMixerForNewRun =
    (Runtime::OnNewRun([] { AudioMixer::Main().ResetLevels(); }), true);

}  // namespace

// --- Clips ----------------------------------------------------------------------------------

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, std::size_t frames,
                                               std::function<std::vector<std::int16_t>()> make) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels = 1;
    clip->deferred_ = true;
    clip->deferredFrames_ = frames;
    clip->make_ = std::move(make);
    return clip;
}

// The recipe is dropped after its first run, which frees whatever it captured and is also what
// Made() tests. Later calls return the same stored vector, so references to it stay valid as long
// as the clip.
const std::vector<std::int16_t>& AudioClip::Samples() const {
    if (!deferred_) return samples;
    if (make_) {
        made_ = make_();
        make_ = nullptr;
        // The length was promised before the samples existed; a recipe that breaks it would
        // make the silent and the real backends disagree on when the clip ends.
        if (made_.size() != deferredFrames_)
            Log::Warning("The clip " + name + " was made with " + std::to_string(made_.size()) +
                         " frames instead of " + std::to_string(deferredFrames_));
        // Pads a short result with zero samples and cuts a long one: with 100 frames promised and
        // 90 made, the last 10 are silence.
        made_.resize(deferredFrames_);
    }
    return made_;
}

// --- Mixer ----------------------------------------------------------------------------------

float AudioMixerGroup::EffectiveGain() const {
    // Decibels add along the chain, so linear gains multiply: Music at -20 dB under Master at -20
    // dB gives 0.1 * 0.1 = 0.01. The early return makes -80 dB exact silence, where the formula
    // alone would leave 0.0001.
    float gain = 1;
    for (const AudioMixerGroup* g = this; g; g = g->parent_) {
        if (g->levelDb_ <= kSilenceDb) return 0;
        gain *= std::pow(10.0f, g->levelDb_ / 20.0f);
    }
    return gain;
}

AudioMixer::AudioMixer() {
    // The channel list must outlive every mixer, the static one included.
    AllChannels();
    // The three groups are made once and never move, so pointers to them stay valid.
    groups_.push_back(
        std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(*this, "Master", nullptr)));
    // The order of the groups matters: Master(), Music() and SFX() read them by index 0, 1 and 2,
    // and the master must exist before the others can point to it.
    AudioMixerGroup* master = groups_[0].get();
    groups_.push_back(
        std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(*this, "Music", master)));
    groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(*this, "SFX", master)));
    parameters_.emplace("MasterVolume", groups_[0].get());
    parameters_.emplace("MusicVolume", groups_[1].get());
    parameters_.emplace("SFXVolume", groups_[2].get());
}

AudioMixer::~AudioMixer() {
    // A channel must not keep routing into groups that are gone.
    for (AudioChannel* c : AllChannels())
        if (c->outputAudioMixerGroup && &c->outputAudioMixerGroup->Mixer() == this)
            c->outputAudioMixerGroup = nullptr;
}

AudioMixer& AudioMixer::Main() {
    static AudioMixer mixer;
    return mixer;
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
    for (auto& g : groups_)
        if (g->Name() == name) return g.get();
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float db) {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    // The level has to be stored before the refresh, because each channel recomputes its gain from
    // the stored levels. A request for 30 dB is held at 20, a linear gain of 10.
    it->second->levelDb_ = std::clamp(db, kSilenceDb, kMaxLevelDb);
    AudioChannel::RefreshGains(*it->second);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& out) const {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return false;
    out = it->second->levelDb_;
    return true;
}

// All levels are reset before the single refresh, so no channel is sent a half-reset gain.
// Refreshing the master is enough, as every group of this mixer routes into it.
void AudioMixer::ResetLevels() {
    for (auto& g : groups_) g->levelDb_ = 0;
    AudioChannel::RefreshGains(Master());
}

// --- Backends -------------------------------------------------------------------------------

void AudioBackend::Install(std::unique_ptr<AudioBackend> backend) {
    // The assignment destroys the previous backend, so references obtained earlier from Current()
    // or InstallNew() are no longer valid.
    BackendSlot() = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

AudioBackend& AudioBackend::Current() {
    auto& slot = BackendSlot();
    if (!slot) slot = std::make_unique<SilentAudioBackend>();
    return *slot;
}

SilentAudioBackend& SilentAudioBackend::InstallNew() {
    auto owned = std::make_unique<SilentAudioBackend>();
    // The reference is taken before ownership moves away; moving the pointer does not move the
    // object.
    SilentAudioBackend& ref = *owned;
    AudioBackend::Install(std::move(owned));
    return ref;
}

void SilentAudioBackend::Record(AudioEvent event) {
    // The oldest half goes in one step, so keeping the record bounded costs next to nothing.
    if (events_.size() >= 2 * kKeptEvents) {
        // At 8192 events the first 4096 are erased, so the record holds 4097 once the new one is
        // added.
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(kKeptEvents));
        dropped_ += kKeptEvents;
    }
    events_.push_back(std::move(event));
}

bool SilentAudioBackend::Sounding(const Voice& v) const {
    if (v.stopped) return false;
    if (v.loop) return true;
    return Time::RealTimePrecise() - v.startedAt < v.length;
}

void SilentAudioBackend::Play(ChannelId channel, const ClipRef& clip, float volume, float pitch,
                              bool loop, float gain) {
    const std::string name = clip ? clip->name : std::string();
    Record({AudioEvent::Kind::Play, channel, name, volume, pitch, loop, gain});
    // Reuses the channel's entry if there is one, so a second Play overwrites the old voice and
    // restarts its clock.
    Voice& v = voices_[channel];
    v.clip = name;
    v.startedAt = Time::RealTimePrecise();
    // Length in real time: a 2 second clip at pitch 2 is over after 1 second.
    v.length = clip ? clip->Duration() / ClampPitch(pitch) : 0;
    v.loop = loop;
    v.gain = gain;
    v.stopped = false;
}

void SilentAudioBackend::Stop(ChannelId channel) {
    auto it = voices_.find(channel);
    const std::string name = it != voices_.end() ? it->second.clip : std::string();
    const float gain = it != voices_.end() ? it->second.gain : 0;
    Record({AudioEvent::Kind::Stop, channel, name, 0, 1, false, gain});
    // The voice is marked rather than erased, so later requests on this channel can still be
    // recorded with its clip name. Release is what removes it.
    if (it != voices_.end()) it->second.stopped = true;
}

void SilentAudioBackend::SetGain(ChannelId channel, float gain) {
    auto it = voices_.find(channel);
    const std::string name = it != voices_.end() ? it->second.clip : std::string();
    Record({AudioEvent::Kind::SetGain, channel, name, 0, 1, false, gain});
    if (it != voices_.end()) it->second.gain = gain;
}

bool SilentAudioBackend::IsPlaying(ChannelId channel) const {
    auto it = voices_.find(channel);
    return it != voices_.end() && Sounding(it->second);
}

void SilentAudioBackend::Release(ChannelId channel) {
    voices_.erase(channel);
}

std::vector<AudioEvent> SilentAudioBackend::EventsFor(std::string_view clip) const {
    std::vector<AudioEvent> out;
    for (const AudioEvent& e : events_)
        if (e.clip == clip) out.push_back(e);
    return out;
}

int SilentAudioBackend::PlayingCount() const {
    int n = 0;
    for (const auto& [id, v] : voices_)
        if (Sounding(v)) ++n;
    return n;
}

float SilentAudioBackend::CurrentGain(ChannelId channel) const {
    auto it = voices_.find(channel);
    // Gains are not negative, so -1 tells a silent channel from one sounding at gain 0.
    return it != voices_.end() && Sounding(it->second) ? it->second.gain : -1.0f;
}

// --- Channels -------------------------------------------------------------------------------

AudioChannel::AudioChannel() : id_(NextChannelId()) {
    AllChannels().push_back(this);
}

AudioChannel::~AudioChannel() {
    // Leaves the list first, so that no level change or mixer destructor can reach a channel that
    // is gone.
    std::erase(AllChannels(), this);
    AudioBackend::Current().Release(id_);
}

void AudioChannel::Awake() {
    // Decided once, from the clip present at this moment; a clip assigned later does not start by
    // itself.
    startWhenLive_ = playOnAwake && clip;
}

void AudioChannel::OnEnable() {
    // Awake runs just before the channel goes live; the start waits for that moment.
    if (!startWhenLive_) return;
    // Cleared before playing, so hiding the object and showing it again does not start the sound a
    // second time.
    startWhenLive_ = false;
    Play();
}

void AudioChannel::OnDisable() {
    Stop();
}

void AudioChannel::OnDestroy() {
    Stop();
}

float AudioChannel::CurrentGain() const {
    return outputAudioMixerGroup ? outputAudioMixerGroup->EffectiveGain() : 1.0f;
}

void AudioChannel::Play() {
    if (!IsLive()) {
        Log::Warning("Can not play a disabled audio channel: " + Object().Name());
        return;
    }
    if (!clip) return;
    if (IsPlaying()) Stop();
    // Volume and pitch are clamped only for this call; the public fields keep what the caller
    // wrote.
    const float rate = ClampPitch(pitch);
    AudioBackend::Current().Play(id_, clip, std::clamp(volume, 0.0f, 1.0f), rate, loop,
                                 CurrentGain());
    playing_ = true;
    // The loop flag and the length are copied at the start, so changing loop, pitch or clip while
    // the sound runs does not alter when IsPlaying() ends. A 3 second clip at pitch 1.5 gets a
    // length of 2.
    playingLoop_ = loop;
    startedAt_ = Time::RealTimePrecise();
    playLength_ = clip->Duration() / rate;
}

void AudioChannel::Stop() {
    if (!playing_) return;
    // A clip that already ran out is silent on the device too; only a sounding one is stopped.
    const bool sounding = IsPlaying();
    playing_ = false;
    if (sounding) AudioBackend::Current().Stop(id_);
}

bool AudioChannel::IsPlaying() const {
    if (!playing_) return false;
    if (playingLoop_) return true;
    return Time::RealTimePrecise() - startedAt_ < playLength_;
}

void AudioChannel::RefreshGains(const AudioMixerGroup& changed) {
    // Follows each channel's chain upwards: a change to Master reaches a channel on SFX through
    // SFX -> Master, while a change to Music does not. Channels that are not playing are skipped,
    // as Play() reads the gain afresh.
    for (AudioChannel* c : AllChannels()) {
        bool routedThrough = false;
        for (const AudioMixerGroup* g = c->outputAudioMixerGroup; g; g = g->Parent())
            if (g == &changed) routedThrough = true;
        if (routedThrough && c->IsPlaying())
            AudioBackend::Current().SetGain(c->id_, c->CurrentGain());
    }
}

}  // namespace rt
