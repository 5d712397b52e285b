// The building blocks the game's sounds are made from: oscillators read from wavetables, a
// deterministic noise, two-pole filters, envelopes, struck partials and bells, mixing, a
// source-filter singing voice, and the finishing of a float buffer into a 16-bit clip.
//
// Everything is mono at kAudioSampleRate and comes out the same on every run (noise comes from
// fixed seeds). The recipes that use these (the theme, the effects, the colour calls) belong
// to the game's content.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace rt::synth {

/// A mono buffer being built, in floats of any size (Finish scales it).
using Samples = std::vector<float>;

/// Sample frames in `seconds` (0 for none or less), rounded to nearest.
std::size_t ToFrames(double seconds);
/// The frequency of a MIDI note number (69 is A4, 440 Hz).
double MidiHz(int note);

/// A deterministic white noise in [-1, 1] (xorshift32); each sound seeds its own.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ / 2147483647.5 - 1.0);
    }
    /// A uniform value in [lo, hi].
    double Range(double lo, double hi) { return lo + (hi - lo) * (Next() * 0.5 + 0.5); }

private:
    std::uint32_t state_;
};

/// One period of a waveform made of harmonics, read with linear interpolation. Table lookups
/// keep the synthesis fast even in an unoptimised build.
class Wavetable {
public:
    static constexpr int kSize = 4096;

    /// Amplitudes of the harmonics from the fundamental up; the wave is scaled to peak 1.
    explicit Wavetable(std::initializer_list<double> harmonics);
    explicit Wavetable(const std::vector<double>& harmonics);

    /// The table with one guard sample past the end, for loops that read it directly.
    const float* Data() const { return table_.data(); }

    /// `phase` in cycles, in [0, 1).
    float At(double phase) const {
        const double pos = phase * kSize;
        const int i = static_cast<int>(pos);
        const float frac = static_cast<float>(pos - i);
        return table_[i] + (table_[i + 1] - table_[i]) * frac;
    }

private:
    void Fill(const std::vector<double>& harmonics);
    std::array<float, kSize + 1> table_{};
};

/// A pure sine.
const Wavetable& SineTable();
/// A sawtooth with its harmonics stopped below the top of hearing for voices up to 600 Hz.
const Wavetable& VoiceSourceTable();

/// A two-pole filter (the usual audio cookbook forms), coefficients changeable while it runs.
class Biquad {
public:
    static Biquad BandPass(double hz, double q);
    static Biquad HighPass(double hz, double q);
    static Biquad LowPass(double hz, double q);
    /// Unit gain at the centre frequency.
    void SetBandPass(double hz, double q);
    float Process(float x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return static_cast<float>(y);
    }

private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// Attack (linear), then an exponential fall towards the sustain level, then a linear release
/// after the note's length.
struct Envelope {
    double attack = 0.005;
    double decay = 0;  // time constant in seconds; 0 holds full level
    double sustain = 1;
    double release = 0.03;
};

struct ToneOptions {
    double vibratoHz = 0;
    double vibratoDepth = 0;  // fraction of the frequency
    bool wrap = false;        // a tail past the end continues at the start (seamless loops)
};

/// Adds a note of `length` seconds (plus its release) starting at `at` seconds.
void AddTone(Samples& out, double at, double length, double hz, const Wavetable& table, double amp,
             const Envelope& env, const ToneOptions& opt = {});
/// Adds `part` into `out` from `at` seconds on; past the end it continues at the start when
/// `wrap` is set.
void Mix(Samples& out, double at, const Samples& part, bool wrap);
/// Adds a struck partial: a sine that starts at once and dies away with time constant `tau`.
void AddDampedSine(Samples& out, double at, double hz, double amp, double tau);

/// A partial of a bell or a struck metal bar: frequency ratio, amplitude, decay time.
struct Partial {
    double ratio, amp, tau;
};
/// Adds a bell struck at `at` (partials above the top of the band are left out).
void AddBell(Samples& out, double at, double hz, double amp,
             std::initializer_list<Partial> partials);
/// Adds filtered noise that dies away with time constant `tau` (0: constant) over `length`.
void AddNoise(Samples& out, double at, double length, double amp, double tau, Biquad filter,
              Noise& noise);
/// A short percussive click: a bright partial or two and a breath of noise.
void AddClick(Samples& out, double at, double hz, double amp, Noise& noise);

/// Scales the sound to `peak` of full scale and turns it into 16-bit samples. A one-shot gets
/// a few samples of fade at both ends so it starts and stops without a click; a loop is left
/// whole so its seam stays continuous. The clip has exactly as many frames as `s`.
std::shared_ptr<AudioClip> Finish(std::string name, Samples s, bool loop, double peak = 0.89);

// --- A singing voice ---------------------------------------------------------------------------

/// The first three resonances of a vowel, in hertz.
struct Formants {
    double f1, f2, f3;
};
inline constexpr Formants kA{750, 1250, 2550};
inline constexpr Formants kE{500, 1800, 2500};
inline constexpr Formants kI{300, 2250, 3000};
inline constexpr Formants kO{480, 900, 2450};
inline constexpr Formants kU{330, 750, 2300};
inline constexpr Formants kL{360, 1200, 2700};

/// One stretch of a sung call: voiced (a pitch gliding from f0a to f0b through vowel va to
/// vb), a hiss or burst of noise (s, p, t), or silence (a stop's closure). Loudness glides from
/// ampA to ampB.
struct Segment {
    enum Kind { kVoiced, kNoise, kSilent } kind;
    double length;
    double f0a = 0, f0b = 0;
    Formants va{kA}, vb{kA};
    double ampA = 0, ampB = 0;
    double noiseHz = 0, noiseQ = 1;
};
Segment Voiced(double length, double f0a, double f0b, Formants va, Formants vb, double ampA,
               double ampB);
Segment Hiss(double length, double hz, double q, double ampA, double ampB);
Segment Gap(double length);

struct VoiceStyle {
    double vibratoHz;
    double vibratoDepth;
    double breath;  // a little noise mixed into the voice
};

/// Seconds a call of these segments lasts, its short tail included (SingCall's length).
double CallSeconds(const std::vector<Segment>& segments);
/// A source-filter voice: a bright buzz shaped by three formant resonators. Pitch, formants
/// and loudness are smoothed between segments so the syllables run into each other.
Samples SingCall(const std::vector<Segment>& segments, const VoiceStyle& style, std::uint32_t seed);

}  // namespace rt::synth
