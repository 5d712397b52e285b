#include "platform/audio_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <numbers>
#include <tuple>

namespace rt {
namespace {

constexpr double kFs = kAudioSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Samples = std::vector<float>;

std::size_t ToFrames(double seconds) {
    return seconds <= 0 ? 0 : static_cast<std::size_t>(std::lround(seconds * kFs));
}

double MidiHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// --- Building blocks --------------------------------------------------------------------------

// A deterministic white noise in [-1, 1] (xorshift32); each sound seeds its own.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ / 2147483647.5 - 1.0);
    }
    // A uniform value in [lo, hi].
    double Range(double lo, double hi) { return lo + (hi - lo) * (Next() * 0.5 + 0.5); }

private:
    std::uint32_t state_;
};

// One period of a waveform made of harmonics, read with linear interpolation. Table lookups
// keep the synthesis fast even in an unoptimised build.
class Wavetable {
public:
    static constexpr int kSize = 4096;

    explicit Wavetable(std::initializer_list<double> harmonics) {
        std::vector<double> amps(harmonics);
        Fill(amps);
    }
    explicit Wavetable(const std::vector<double>& harmonics) { Fill(harmonics); }

    // The table with one guard sample past the end, for loops that read it directly.
    const float* Data() const { return table_.data(); }

    // `phase` in cycles, in [0, 1).
    float At(double phase) const {
        const double pos = phase * kSize;
        const int i = static_cast<int>(pos);
        const float frac = static_cast<float>(pos - i);
        return table_[i] + (table_[i + 1] - table_[i]) * frac;
    }

private:
    void Fill(const std::vector<double>& harmonics) {
        double peak = 0;
        std::vector<double> wave(kSize, 0.0);
        for (int i = 0; i < kSize; ++i) {
            double v = 0;
            for (std::size_t h = 0; h < harmonics.size(); ++h)
                if (harmonics[h] != 0)
                    v += harmonics[h] * std::sin(kTwoPi * static_cast<double>(h + 1) * i / kSize);
            wave[i] = v;
            peak = std::max(peak, std::abs(v));
        }
        for (int i = 0; i < kSize; ++i)
            table_[i] = static_cast<float>(peak > 0 ? wave[i] / peak : 0.0);
        table_[kSize] = table_[0];
    }

    std::array<float, kSize + 1> table_{};
};

const Wavetable& SineTable() {
    static const Wavetable t{1.0};
    return t;
}

// A sawtooth with its harmonics stopped below the top of hearing for voices up to 600 Hz.
const Wavetable& VoiceSourceTable() {
    static const Wavetable t = [] {
        std::vector<double> h;
        for (int k = 1; k <= 34; ++k) h.push_back(1.0 / k);
        return Wavetable(h);
    }();
    return t;
}

// A two-pole filter (the usual audio cookbook forms), coefficients changeable while it runs.
class Biquad {
public:
    static Biquad BandPass(double hz, double q) {
        Biquad b;
        b.SetBandPass(hz, q);
        return b;
    }
    static Biquad HighPass(double hz, double q) {
        Biquad b;
        const double w = kTwoPi * hz / kFs, alpha = std::sin(w) / (2 * q), c = std::cos(w);
        b.Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
        return b;
    }
    static Biquad LowPass(double hz, double q) {
        Biquad b;
        const double w = kTwoPi * hz / kFs, alpha = std::sin(w) / (2 * q), c = std::cos(w);
        b.Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
        return b;
    }
    // Unit gain at the centre frequency.
    void SetBandPass(double hz, double q) {
        const double w = kTwoPi * hz / kFs, alpha = std::sin(w) / (2 * q);
        Set(alpha, 0, -alpha, 1 + alpha, -2 * std::cos(w), 1 - alpha);
    }
    float Process(float x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return static_cast<float>(y);
    }

private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2) {
        b0_ = b0 / a0;
        b1_ = b1 / a0;
        b2_ = b2 / a0;
        a1_ = a1 / a0;
        a2_ = a2 / a0;
    }
    double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Attack (linear), then an exponential fall towards the sustain level, then a linear release
// after the note's length.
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

// Adds a note of `length` seconds (plus its release) starting at `at` seconds. The loop reads
// raw arrays so that it stays quick in an unoptimised build.
void AddTone(Samples& out, double at, double length, double hz, const Wavetable& table, double amp,
             const Envelope& env, const ToneOptions& opt = {}) {
    const std::size_t size = out.size();
    if (size == 0) return;
    const std::size_t start = ToFrames(at);
    const std::size_t body = ToFrames(length);
    const std::size_t total = body + ToFrames(env.release);
    const std::size_t attack = std::max<std::size_t>(1, ToFrames(env.attack));
    const double decayStep = env.decay > 0 ? std::exp(-1.0 / (env.decay * kFs)) : 1.0;
    const double releaseStep = total > body ? 1.0 / static_cast<double>(total - body) : 0.0;
    const double inc = hz / kFs;
    const double vibInc = opt.vibratoHz / kFs;
    const float* tab = table.Data();
    const float* sine = SineTable().Data();
    constexpr double kN = Wavetable::kSize;
    float* dst = out.data();
    double phase = 0, vibPhase = 0, fall = 1, release = 1;
    std::size_t where = start;
    for (std::size_t i = 0; i < total; ++i, ++where) {
        if (where >= size) {
            if (!opt.wrap) break;
            where = 0;
        }
        double level;
        if (i < attack) {
            level = static_cast<double>(i) / static_cast<double>(attack);
        } else {
            level = env.sustain + (1 - env.sustain) * fall;
            fall *= decayStep;
        }
        if (i >= body) {
            level *= release;
            release -= releaseStep;
        }
        const double pos = phase * kN;
        const int k = static_cast<int>(pos);
        const double wave = tab[k] + (tab[k + 1] - tab[k]) * (pos - k);
        dst[where] += static_cast<float>(amp * level * wave);
        double step = inc;
        if (vibInc > 0) {
            const double vpos = vibPhase * kN;
            const int v = static_cast<int>(vpos);
            step *= 1.0 + opt.vibratoDepth * (sine[v] + (sine[v + 1] - sine[v]) * (vpos - v));
            vibPhase += vibInc;
            if (vibPhase >= 1) vibPhase -= 1;
        }
        phase += step;
        if (phase >= 1) phase -= 1;
    }
}

// Adds `part` into `out` from `at` seconds on; past the end it continues at the start when
// `wrap` is set.
void Mix(Samples& out, double at, const Samples& part, bool wrap) {
    const std::size_t size = out.size();
    if (size == 0) return;
    float* dst = out.data();
    const float* src = part.data();
    const std::size_t n = part.size();
    std::size_t where = ToFrames(at);
    for (std::size_t i = 0; i < n; ++i, ++where) {
        if (where >= size) {
            if (!wrap) break;
            where = 0;
        }
        dst[where] += src[i];
    }
}

// Adds a struck partial: a sine that starts at once and dies away with time constant `tau`.
void AddDampedSine(Samples& out, double at, double hz, double amp, double tau) {
    const std::size_t start = ToFrames(at);
    const std::size_t length = ToFrames(tau * 6);  // down by 52 dB
    const double w = kTwoPi * hz / kFs;
    const double r = std::exp(-1.0 / (tau * kFs));
    // A resonator run by recurrence: no sine per sample.
    const double c = 2 * r * std::cos(w), r2 = r * r;
    double y1 = amp * r * std::sin(w), y2 = 0;
    const std::size_t end = std::min(out.size(), start + length);
    float* dst = out.data();
    for (std::size_t i = start; i < end; ++i) {
        dst[i] += static_cast<float>(y2);
        const double y = c * y1 - r2 * y2;
        y2 = y1;
        y1 = y;
    }
}

// A bell or a struck metal bar: partials given as frequency ratio, amplitude, decay time.
struct Partial {
    double ratio, amp, tau;
};

void AddBell(Samples& out, double at, double hz, double amp,
             std::initializer_list<Partial> partials) {
    for (const Partial& p : partials)
        if (hz * p.ratio < kFs * 0.45) AddDampedSine(out, at, hz * p.ratio, amp * p.amp, p.tau);
}

// Adds filtered noise that dies away with time constant `tau` (0: constant) over `length`.
void AddNoise(Samples& out, double at, double length, double amp, double tau, Biquad filter,
              Noise& noise) {
    const std::size_t start = ToFrames(at);
    const std::size_t n = ToFrames(length);
    const double step = tau > 0 ? std::exp(-1.0 / (tau * kFs)) : 1.0;
    const std::size_t fade = std::min<std::size_t>(n / 2, ToFrames(0.002));
    double level = amp;
    const std::size_t size = out.size();
    for (std::size_t i = 0; i < n && start + i < size; ++i) {
        double edge = 1;
        if (fade > 0 && i < fade) edge = static_cast<double>(i) / fade;
        if (fade > 0 && n - i <= fade) edge = std::min(edge, static_cast<double>(n - i) / fade);
        out[start + i] += static_cast<float>(level * edge) * filter.Process(noise.Next());
        level *= step;
    }
}

// A short percussive click: a bright partial or two and a breath of noise.
void AddClick(Samples& out, double at, double hz, double amp, Noise& noise) {
    AddDampedSine(out, at, hz, amp, 0.004);
    AddDampedSine(out, at, hz * 1.83, amp * 0.5, 0.0025);
    AddNoise(out, at, 0.004, amp * 0.6, 0.0012, Biquad::HighPass(2500, 0.7), noise);
}

// Scales the sound to `peak` of full scale and turns it into 16-bit samples. A one-shot gets
// a few samples of fade at both ends so it starts and stops without a click; a loop is left
// whole so its seam stays continuous.
std::shared_ptr<AudioClip> Finish(std::string name, Samples s, bool loop, double peak = 0.89) {
    if (!loop) {
        const std::size_t last = s.size() - 1;
        const std::size_t fade = std::min<std::size_t>(s.size() / 4, ToFrames(0.003));
        for (std::size_t i = 0; i < fade; ++i) {
            const float g = static_cast<float>(i) / static_cast<float>(fade);
            s[i] *= g;
            s[last - i] *= g;
        }
        if (!s.empty()) s.back() = 0;
    }
    const std::size_t n = s.size();
    const float* src = s.data();
    float top = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float a = src[i] < 0 ? -src[i] : src[i];
        if (a > top) top = a;
    }
    const double scale = top > 0 ? peak * 32767.0 / top : 0;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = kAudioSampleRate;
    clip->channels = 1;
    clip->samples.resize(n);
    std::int16_t* dst = clip->samples.data();
    for (std::size_t i = 0; i < n; ++i) {
        // Rounded to nearest; the peak target keeps every value inside 16 bits.
        const double v = src[i] * scale;
        dst[i] = static_cast<std::int16_t>(v < 0 ? v - 0.5 : v + 0.5);
    }
    return clip;
}

// --- The theme: a carousel waltz ----------------------------------------------------------------

// Twelve bars of 3/4 at 180 beats a minute: one bar is exactly one second, so the loop is a
// whole number of bars and whole number of samples. Notes that ring past the end are written
// over the start, which makes the seam continuous.
std::shared_ptr<AudioClip> MakeTheme() {
    constexpr double kBeat = 1.0 / 3.0;
    constexpr int kBars = 12;
    Samples out(ToFrames(kBars * 1.0), 0.0f);

    struct Note {
        int midi;  // 0 is a rest
        double beats;
    };
    // The tune, bar by bar (C, G7 and F harmony below).
    const std::vector<std::vector<Note>> melody = {
        {{67, 1}, {72, 1}, {76, 1}},               // C
        {{79, 2}, {76, 1}},                        // C
        {{77, 1}, {74, 1}, {71, 1}},               // G7
        {{74, 2}, {67, 1}},                        // G7
        {{71, 1}, {74, 1}, {77, 1}},               // G7
        {{79, 1}, {81, 0.5}, {79, 0.5}, {77, 1}},  // G7
        {{76, 1}, {72, 1}, {67, 1}},               // C
        {{72, 2}, {79, 1}},                        // C
        {{81, 1}, {79, 1}, {77, 1}},               // F
        {{76, 1}, {77, 0.5}, {76, 0.5}, {72, 1}},  // C
        {{74, 1}, {77, 1}, {71, 1}},               // G7
        {{72, 2}, {0, 1}},                         // C
    };
    enum Chord { kC, kG7, kF };
    const std::array<Chord, kBars> harmony = {kC, kC, kG7, kG7, kG7, kG7, kC, kC, kF, kC, kG7, kC};
    struct ChordNotes {
        int root, fifth;
        std::array<int, 3> stab;
    };
    const std::array<ChordNotes, 3> chords = {{
        {48, 43, {55, 60, 64}},  // C: C3 / G2, stab G3 C4 E4
        {43, 50, {53, 59, 62}},  // G7: G2 / D3, stab F3 B3 D4
        {41, 48, {57, 60, 65}},  // F: F2 / C3, stab A3 C4 F4
    }};

    static const Wavetable calliope{1.0, 0.45, 0.28, 0.12, 0.07, 0.03};
    static const Wavetable tuba{1.0, 0.65, 0.32, 0.16, 0.06};
    static const Wavetable reed{1.0, 0.55, 0.38, 0.22, 0.12, 0.08, 0.04};

    const Envelope lead{0.012, 0.6, 0.7, 0.04};
    const Envelope bassEnv{0.01, 0.25, 0.45, 0.05};
    const Envelope stabEnv{0.006, 0.12, 0.35, 0.04};
    ToneOptions vibrato{6.2, 0.006, true};
    ToneOptions plain{0, 0, true};

    // Notes recur many times in twelve bars; each different one is made once and mixed in.
    std::map<std::tuple<int, int, int>, Samples> made;
    auto note = [&made](int voice, int midi, double length, const Wavetable& table, double amp,
                        const Envelope& env, const ToneOptions& opt) -> const Samples& {
        const auto key = std::make_tuple(voice, midi, static_cast<int>(std::lround(length * 96)));
        auto it = made.find(key);
        if (it == made.end()) {
            Samples part(ToFrames(length + env.release) + 1, 0.0f);
            AddTone(part, 0, length, MidiHz(midi), table, amp, env, opt);
            it = made.emplace(key, std::move(part)).first;
        }
        return it->second;
    };
    enum Voice { kLead, kBass };
    std::map<int, Samples> chordStabs;
    auto stab = [&](int chord) -> const Samples& {
        auto it = chordStabs.find(chord);
        if (it == chordStabs.end()) {
            Samples part(ToFrames(kBeat * 0.5 + stabEnv.release) + 1, 0.0f);
            for (int m : chords[chord].stab)
                AddTone(part, 0, kBeat * 0.5, MidiHz(m), reed, 0.11, stabEnv, plain);
            it = chordStabs.emplace(chord, std::move(part)).first;
        }
        return it->second;
    };
    std::map<int, Samples> struck;
    auto glock = [&struck](int midi) -> const Samples& {
        auto it = struck.find(midi);
        if (it == struck.end()) {
            Samples part(ToFrames(0.18 * 5), 0.0f);
            AddBell(part, 0, MidiHz(midi), 0.08,
                    {{1, 1, 0.18}, {2.76, 0.35, 0.06}, {5.4, 0.12, 0.03}});
            it = struck.emplace(midi, std::move(part)).first;
        }
        return it->second;
    };

    Noise noise(0x5A17u);
    Samples brush(ToFrames(0.03), 0.0f);
    AddNoise(brush, 0, 0.03, 0.05, 0.008, Biquad::HighPass(7000, 0.7), noise);
    for (int bar = 0; bar < kBars; ++bar) {
        const double barStart = bar * 1.0;
        // The melody, on a calliope with a little vibrato; longer notes get a glockenspiel
        // strike an octave up for the fairground sparkle.
        double t = barStart;
        for (const Note& n : melody[bar]) {
            const double len = n.beats * kBeat;
            if (n.midi > 0) {
                Mix(out, t, note(kLead, n.midi, len * 0.92, calliope, 0.42, lead, vibrato), true);
                if (n.beats >= 1) Mix(out, t, glock(n.midi + 12), true);
            }
            t += len;
        }
        // Oom-pah-pah: the bass on the first beat (root, then the fifth in the second bar of
        // the same harmony), the chord on the second and third.
        const ChordNotes& c = chords[harmony[bar]];
        const bool repeat = bar > 0 && harmony[bar - 1] == harmony[bar];
        Mix(out, barStart,
            note(kBass, repeat ? c.fifth : c.root, kBeat * 0.85, tuba, 0.5, bassEnv, plain), true);
        for (int beat = 1; beat <= 2; ++beat) {
            Mix(out, barStart + beat * kBeat, stab(harmony[bar]), true);
            // A soft brush on the off-beats keeps the waltz turning.
            Mix(out, barStart + beat * kBeat, brush, true);
        }
    }
    return Finish("ColorGameTheme", std::move(out), true, 0.8);
}

// --- Effects -----------------------------------------------------------------------------------

std::shared_ptr<AudioClip> MakeButtonPress() {
    Samples s(ToFrames(0.06), 0.0f);
    Noise noise(0xB077u);
    AddClick(s, 0.0, 1900, 1.0, noise);
    AddDampedSine(s, 0.0, 1150, 0.45, 0.008);
    return Finish("ButtonPress", std::move(s), false);
}

std::shared_ptr<AudioClip> MakeError() {
    // Two low buzzes, a little apart in pitch so they beat against each other.
    Samples s(ToFrames(0.5), 0.0f);
    static const Wavetable buzz{1.0, 0, 0.33, 0, 0.2, 0, 0.14, 0, 0.11, 0, 0.09};
    const Envelope env{0.006, 0, 1, 0.03};
    for (double at : {0.0, 0.24}) {
        AddTone(s, at, 0.17, 98.0, buzz, 0.5, env);
        AddTone(s, at, 0.17, 103.8, buzz, 0.4, env);
    }
    Biquad soften = Biquad::LowPass(1400, 0.7);
    for (float& v : s) v = soften.Process(v);
    return Finish("Error", std::move(s), false);
}

std::shared_ptr<AudioClip> MakeCash() {
    // The drawer's clack, then the bell's "ching" on two tones.
    Samples s(ToFrames(1.0), 0.0f);
    Noise noise(0xCA54u);
    AddNoise(s, 0.0, 0.03, 0.5, 0.008, Biquad::BandPass(1800, 1.2), noise);
    AddClick(s, 0.0, 900, 0.6, noise);
    AddClick(s, 0.035, 1300, 0.4, noise);
    const std::initializer_list<Partial> bell = {
        {1, 1, 0.45}, {2.0, 0.45, 0.25}, {2.76, 0.35, 0.16}, {4.07, 0.2, 0.08}};
    AddBell(s, 0.06, 1568.0, 0.7, bell);
    AddBell(s, 0.062, 2093.0, 0.55, bell);
    return Finish("Cash", std::move(s), false);
}

std::shared_ptr<AudioClip> MakeTickReward() {
    Samples s(ToFrames(0.035), 0.0f);
    AddDampedSine(s, 0.0, 3200, 1.0, 0.005);
    AddDampedSine(s, 0.0, 4750, 0.35, 0.003);
    return Finish("TickReward", std::move(s), false);
}

std::shared_ptr<AudioClip> MakeCoin() {
    // A short high ping that jumps up a fourth and rings.
    Samples s(ToFrames(0.45), 0.0f);
    static const Wavetable ping{1.0, 0, 0.12, 0, 0.05};
    AddTone(s, 0.0, 0.07, 987.8, ping, 0.7, {0.002, 0, 1, 0.006});
    AddTone(s, 0.075, 0.05, 1318.5, ping, 0.8, {0.002, 0.1, 0, 0.3});
    return Finish("Coin", std::move(s), false);
}

std::shared_ptr<AudioClip> MakeGiftCoinReward() {
    // A sparkling arpeggio up two octaves of C major, with a shimmer on top.
    Samples s(ToFrames(1.0), 0.0f);
    const std::array<int, 7> notes = {84, 88, 91, 96, 100, 103, 108};
    const std::initializer_list<Partial> glock = {{1, 1, 0.3}, {2.76, 0.3, 0.08}, {5.4, 0.1, 0.04}};
    for (std::size_t i = 0; i < notes.size(); ++i)
        AddBell(s, 0.055 * i, MidiHz(notes[i]), 0.55 + 0.05 * i, glock);
    Noise noise(0x6C01u);
    AddNoise(s, 0.2, 0.5, 0.05, 0.15, Biquad::BandPass(9000, 2), noise);
    return Finish("GiftCoinReward", std::move(s), false);
}

std::shared_ptr<AudioClip> MakeBuySound() {
    // "Ta-da": a short dominant chord resolving to a bright tonic.
    Samples s(ToFrames(0.6), 0.0f);
    static const Wavetable brass{1.0, 0.6, 0.42, 0.25, 0.15, 0.08};
    const Envelope shortEnv{0.006, 0.08, 0.6, 0.02};
    const Envelope longEnv{0.008, 0.25, 0.5, 0.12};
    for (int m : {79, 83, 86}) AddTone(s, 0.0, 0.1, MidiHz(m), brass, 0.3, shortEnv);
    for (int m : {84, 88, 91}) AddTone(s, 0.13, 0.32, MidiHz(m), brass, 0.3, longEnv);
    return Finish("BuySound", std::move(s), false);
}

// A hard little body knocking on the table a few times, each bounce lower and sooner.
void AddRattle(Samples& s, double at, double scale, std::uint32_t seed,
               std::initializer_list<double> bodyHz) {
    Noise noise(seed);
    const std::array<double, 6> times = {0.0, 0.11, 0.19, 0.245, 0.285, 0.31};
    const std::array<double, 6> amps = {1.0, 0.6, 0.4, 0.28, 0.18, 0.1};
    for (std::size_t i = 0; i < times.size(); ++i) {
        const double t = at + times[i];
        const double a = amps[i] * scale;
        AddNoise(s, t, 0.006, a * 0.6, 0.002, Biquad::BandPass(3000, 0.8), noise);
        for (double hz : bodyHz) AddDampedSine(s, t, hz * (1 + 0.01 * i), a * 0.5, 0.015);
    }
}

std::shared_ptr<AudioClip> MakeGiftShake() {
    Samples s(ToFrames(0.45), 0.0f);
    AddRattle(s, 0.0, 1.0, 0xD1CEu, {620, 1450, 2900});
    return Finish("GiftShake", std::move(s), false);
}

std::shared_ptr<AudioClip> MakeCoinShake() {
    // A handful of coins: many small metallic pings at fixed pseudo-random moments.
    Samples s(ToFrames(0.75), 0.0f);
    Noise pick(0xC015u);
    for (int i = 0; i < 20; ++i) {
        const double t = pick.Range(0.0, 0.55);
        const double hz = pick.Range(3200, 6200);
        const double a = pick.Range(0.3, 1.0);
        AddDampedSine(s, t, hz, a, pick.Range(0.02, 0.06));
        AddDampedSine(s, t, hz * 1.47, a * 0.5, 0.02);
    }
    return Finish("CoinShake", std::move(s), false);
}

std::shared_ptr<AudioClip> MakeSwitch() {
    // Click-clack of a lever.
    Samples s(ToFrames(0.13), 0.0f);
    Noise noise(0x5111u);
    AddClick(s, 0.0, 2500, 0.6, noise);
    AddClick(s, 0.06, 1600, 1.0, noise);
    AddDampedSine(s, 0.06, 700, 0.3, 0.01);
    return Finish("Switch", std::move(s), false);
}

std::shared_ptr<AudioClip> MakeNotification() {
    // A two-note chime, rising a fourth.
    Samples s(ToFrames(1.2), 0.0f);
    const std::initializer_list<Partial> chime = {
        {1, 1, 0.5}, {2.0, 0.35, 0.3}, {3.0, 0.15, 0.15}, {4.2, 0.08, 0.08}};
    AddBell(s, 0.0, 784.0, 0.7, chime);
    AddBell(s, 0.18, 1046.5, 0.8, chime);
    return Finish("Notification", std::move(s), false);
}

std::shared_ptr<AudioClip> MakeWheelSound() {
    // The pawl clicking over the pegs as the wheel is sent round, slowing as it goes.
    Samples s(ToFrames(2.2), 0.0f);
    Noise noise(0x3EE1u);
    double t = 0.0, gap = 0.03;
    int i = 0;
    while (t < 2.0) {
        const double a = 1.0 - 0.35 * t / 2.0;
        AddDampedSine(s, t, 2200 + 40 * (i % 3), a, 0.005);
        AddDampedSine(s, t, 4100, a * 0.4, 0.003);
        AddNoise(s, t, 0.003, a * 0.4, 0.001, Biquad::HighPass(3000, 0.7), noise);
        t += gap;
        gap *= 1.045;
        ++i;
    }
    return Finish("WheelSound", std::move(s), false);
}

// --- The colour calls: sung syllables -----------------------------------------------------------

// The first three resonances of a vowel, in hertz.
struct Formants {
    double f1, f2, f3;
};
constexpr Formants kA{750, 1250, 2550};
constexpr Formants kE{500, 1800, 2500};
constexpr Formants kI{300, 2250, 3000};
constexpr Formants kO{480, 900, 2450};
constexpr Formants kU{330, 750, 2300};
constexpr Formants kL{360, 1200, 2700};

// One stretch of a call: voiced (a pitch gliding from f0a to f0b through vowel va to vb),
// a hiss or burst of noise (s, p, t), or silence (a stop's closure). Loudness glides from
// ampA to ampB.
struct Segment {
    enum Kind { kVoiced, kNoise, kSilent } kind;
    double length;
    double f0a = 0, f0b = 0;
    Formants va{kA}, vb{kA};
    double ampA = 0, ampB = 0;
    double noiseHz = 0, noiseQ = 1;
};

Segment Voiced(double length, double f0a, double f0b, Formants va, Formants vb, double ampA,
               double ampB) {
    return {Segment::kVoiced, length, f0a, f0b, va, vb, ampA, ampB, 0, 1};
}
Segment Hiss(double length, double hz, double q, double ampA, double ampB) {
    return {Segment::kNoise, length, 0, 0, kA, kA, ampA, ampB, hz, q};
}
Segment Gap(double length) {
    return {Segment::kSilent, length, 0, 0, kA, kA, 0, 0, 0, 1};
}

struct VoiceStyle {
    double vibratoHz;
    double vibratoDepth;
    double breath;  // a little noise mixed into the voice
};

// A band-pass resonator's coefficients and state, kept as plain numbers so the voice loop
// below can run them inline.
struct Resonator {
    double b0 = 0, a1 = 0, a2 = 0;  // b1 is 0 and b2 is -b0 for this form
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void Tune(double hz, double q) {
        const double w = kTwoPi * hz / kFs, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        b0 = alpha / a0;
        a1 = -2 * std::cos(w) / a0;
        a2 = (1 - alpha) / a0;
    }
};

// A source-filter voice: a bright buzz shaped by three formant resonators. Pitch, formants
// and loudness are smoothed between segments so the syllables run into each other.
Samples SingCall(const std::vector<Segment>& segments, const VoiceStyle& style,
                 std::uint32_t seed) {
    double total = 0.03;
    for (const Segment& seg : segments) total += seg.length;
    Samples out(ToFrames(total), 0.0f);
    const std::size_t size = out.size();
    float* dst = out.data();

    Noise noise(seed);
    const float* source = VoiceSourceTable().Data();
    const float* sine = SineTable().Data();
    constexpr double kN = Wavetable::kSize;
    std::array<Resonator, 3> formant;
    Resonator hiss;
    const double smoothFast = 1.0 - std::exp(-1.0 / (0.006 * kFs));
    const double smoothSlow = 1.0 - std::exp(-1.0 / (0.018 * kFs));
    const double formantFollow = std::min(1.0, smoothSlow * 32);
    const std::array<double, 3> formantGain = {1.0, 0.55, 0.28};
    const std::array<double, 3> bandwidth = {90, 110, 150};
    const double vibInc = style.vibratoHz / kFs;

    double phase = 0, vibPhase = 0;
    double f0 = segments.front().f0a > 0 ? segments.front().f0a : 200;
    std::array<double, 3> f = {kA.f1, kA.f2, kA.f3};
    double voiceAmp = 0, noiseAmp = 0;
    std::size_t at = 0;
    for (const Segment& seg : segments) {
        const std::size_t n = ToFrames(seg.length);
        const bool voiced = seg.kind == Segment::kVoiced;
        const bool hissing = seg.kind == Segment::kNoise;
        if (hissing) hiss.Tune(seg.noiseHz, seg.noiseQ);
        if (voiced && at == 0) {
            f = {seg.va.f1, seg.va.f2, seg.va.f3};
            f0 = seg.f0a;
        }
        for (std::size_t i = 0; i < n && at < size; ++i, ++at) {
            const double u = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 1.0;
            const double amp = seg.ampA + (seg.ampB - seg.ampA) * u;
            voiceAmp += ((voiced ? amp : 0.0) - voiceAmp) * smoothFast;
            noiseAmp += ((hissing ? amp : 0.0) - noiseAmp) * smoothFast;
            if (voiced) {
                const double f0Target = seg.f0a + (seg.f0b - seg.f0a) * u;
                f0 += (f0Target - f0) * smoothSlow;
                // Formants follow every 32 samples; fast enough to hear as a glide.
                if ((at & 31) == 0) {
                    const Formants& a = seg.va;
                    const Formants& b = seg.vb;
                    const std::array<double, 3> target = {a.f1 + (b.f1 - a.f1) * u,
                                                          a.f2 + (b.f2 - a.f2) * u,
                                                          a.f3 + (b.f3 - a.f3) * u};
                    for (int k = 0; k < 3; ++k) {
                        f[k] += (target[k] - f[k]) * formantFollow;
                        formant[k].Tune(f[k], f[k] / bandwidth[k]);
                    }
                }
            }
            const double vpos = vibPhase * kN;
            const int v = static_cast<int>(vpos);
            const double vib = sine[v] + (sine[v + 1] - sine[v]) * (vpos - v);
            vibPhase += vibInc;
            if (vibPhase >= 1) vibPhase -= 1;
            phase += f0 * (1.0 + style.vibratoDepth * vib) / kFs;
            if (phase >= 1) phase -= 1;
            const double pos = phase * kN;
            const int k0 = static_cast<int>(pos);
            const double buzz = source[k0] + (source[k0 + 1] - source[k0]) * (pos - k0) +
                                style.breath * noise.Next();
            double voice = 0;
            for (int k = 0; k < 3; ++k) {
                Resonator& r = formant[k];
                const double y = r.b0 * (buzz - r.x2) - r.a1 * r.y1 - r.a2 * r.y2;
                r.x2 = r.x1;
                r.x1 = buzz;
                r.y2 = r.y1;
                r.y1 = y;
                voice += formantGain[k] * y;
            }
            double hissed = 0;
            if (noiseAmp > 1e-4 || hissing) {
                const double x = noise.Next();
                hissed = hiss.b0 * (x - hiss.x2) - hiss.a1 * hiss.y1 - hiss.a2 * hiss.y2;
                hiss.x2 = hiss.x1;
                hiss.x1 = x;
                hiss.y2 = hiss.y1;
                hiss.y1 = hissed;
            }
            dst[at] += static_cast<float>(voiceAmp * voice + noiseAmp * hissed);
        }
    }
    return out;
}

std::shared_ptr<AudioClip> MakePula() {
    // "pu-LA!": a rising fifth, the second syllable held; red is the loud one.
    return Finish(
        "Sound_Pula",
        SingCall(
            {Gap(0.02), Hiss(0.016, 900, 0.8, 0.5, 0.2), Voiced(0.13, 262, 262, kU, kU, 0.3, 0.8),
             Voiced(0.05, 262, 392, kU, kL, 0.6, 0.45), Voiced(0.06, 392, 392, kL, kA, 0.6, 1.0),
             Voiced(0.30, 392, 392, kA, kA, 1.0, 1.0), Voiced(0.14, 392, 370, kA, kA, 1.0, 0.0)},
            {5.8, 0.012, 0.02}, 0x9001u),
        false);
}

std::shared_ptr<AudioClip> MakeAsul() {
    // "a-SUL": a short a, the hiss, and a long low oo falling away; blue is the calm one.
    return Finish(
        "Sound_Asul",
        SingCall(
            {Gap(0.02), Voiced(0.03, 330, 330, kA, kA, 0.0, 0.9),
             Voiced(0.13, 330, 330, kA, kA, 0.9, 0.8), Hiss(0.11, 6200, 1.2, 0.35, 0.3),
             Voiced(0.05, 220, 220, kU, kU, 0.0, 0.9), Voiced(0.30, 220, 220, kU, kU, 0.9, 0.9),
             Voiced(0.08, 220, 208, kU, kL, 0.9, 0.5), Voiced(0.08, 208, 208, kL, kL, 0.5, 0.0)},
            {5.0, 0.008, 0.01}, 0x9002u),
        false);
}

std::shared_ptr<AudioClip> MakeBerde() {
    // "ber-DE": a soft b, a rolled tap, then a jump up a fourth to a held e.
    return Finish(
        "Sound_Berde",
        SingCall(
            {Gap(0.02), Voiced(0.035, 311, 311, kU, kU, 0.15, 0.15),
             Hiss(0.008, 700, 1.0, 0.3, 0.1), Voiced(0.12, 311, 311, kE, kE, 0.3, 0.9),
             Voiced(0.03, 311, 311, kE, kL, 0.9, 0.25), Voiced(0.03, 311, 311, kL, kE, 0.25, 0.5),
             Voiced(0.03, 311, 466, kE, kE, 0.5, 0.1), Hiss(0.008, 2800, 1.5, 0.3, 0.1),
             Voiced(0.04, 466, 466, kE, kE, 0.2, 0.9), Voiced(0.30, 466, 466, kE, kE, 0.9, 0.85),
             Voiced(0.12, 466, 440, kE, kE, 0.85, 0.0)},
            {6.5, 0.015, 0.015}, 0x9003u),
        false);
}

std::shared_ptr<AudioClip> MakeDilaw() {
    // "di-LAW": a quick high ee, then a drop of a fifth to a long a that closes to oo.
    return Finish(
        "Sound_Dilaw",
        SingCall(
            {Gap(0.02), Voiced(0.03, 415, 415, kI, kI, 0.1, 0.1), Hiss(0.008, 2600, 1.5, 0.3, 0.1),
             Voiced(0.11, 415, 415, kI, kI, 0.3, 0.9), Voiced(0.05, 415, 277, kI, kL, 0.8, 0.5),
             Voiced(0.06, 277, 277, kL, kA, 0.5, 1.0), Voiced(0.24, 277, 277, kA, kA, 1.0, 1.0),
             Voiced(0.14, 277, 262, kA, kU, 1.0, 0.6), Voiced(0.07, 262, 262, kU, kU, 0.6, 0.0)},
            {7.0, 0.02, 0.02}, 0x9004u),
        false);
}

std::shared_ptr<AudioClip> MakeRosas() {
    // "RO-sas": a long round o, then a quick lower syllable with hisses around it.
    return Finish(
        "Sound_Rosas",
        SingCall(
            {Gap(0.02), Voiced(0.04, 330, 330, kL, kO, 0.0, 0.5),
             Voiced(0.30, 330, 330, kO, kO, 0.8, 0.9), Hiss(0.09, 6500, 1.2, 0.35, 0.35),
             Voiced(0.04, 247, 247, kA, kA, 0.0, 0.9), Voiced(0.12, 247, 247, kA, kA, 0.9, 0.7),
             Voiced(0.03, 247, 247, kA, kA, 0.7, 0.0), Hiss(0.14, 6500, 1.2, 0.35, 0.0)},
            {5.5, 0.01, 0.02}, 0x9005u),
        false);
}

std::shared_ptr<AudioClip> MakePuti() {
    // "pu-TI!": two short bright syllables, high, with a crisp t between them.
    return Finish(
        "Sound_Puti",
        SingCall(
            {Gap(0.02), Hiss(0.016, 900, 0.8, 0.4, 0.2), Voiced(0.10, 494, 494, kU, kU, 0.3, 0.9),
             Voiced(0.03, 494, 494, kU, kU, 0.9, 0.0), Gap(0.04), Hiss(0.02, 4500, 1.2, 0.45, 0.1),
             Voiced(0.20, 587, 587, kI, kI, 0.6, 0.9), Voiced(0.10, 587, 554, kI, kI, 0.9, 0.0)},
            {6.0, 0.006, 0.01}, 0x9006u),
        false);
}

using Recipe = std::shared_ptr<AudioClip> (*)();

const std::vector<std::pair<std::string, Recipe>>& Recipes() {
    static const std::vector<std::pair<std::string, Recipe>> recipes = {
        {"ColorGameTheme", MakeTheme},
        {"ButtonPress", MakeButtonPress},
        {"Error", MakeError},
        {"Cash", MakeCash},
        {"TickReward", MakeTickReward},
        {"Coin", MakeCoin},
        {"GiftCoinReward", MakeGiftCoinReward},
        {"BuySound", MakeBuySound},
        {"GiftShake", MakeGiftShake},
        {"CoinShake", MakeCoinShake},
        {"Switch", MakeSwitch},
        {"Notification", MakeNotification},
        {"WheelSound", MakeWheelSound},
        {"Sound_Pula", MakePula},
        {"Sound_Asul", MakeAsul},
        {"Sound_Berde", MakeBerde},
        {"Sound_Dilaw", MakeDilaw},
        {"Sound_Rosas", MakeRosas},
        {"Sound_Puti", MakePuti},
    };
    return recipes;
}

std::map<std::string, ClipRef, std::less<>>& Cache() {
    static std::map<std::string, ClipRef, std::less<>> cache;
    return cache;
}

}  // namespace

const std::vector<std::string>& SynthesizedClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, recipe] : Recipes()) out.push_back(name);
        return out;
    }();
    return names;
}

std::shared_ptr<AudioClip> SynthesizeClip(std::string_view name) {
    for (const auto& [known, recipe] : Recipes())
        if (known == name) return recipe();
    return nullptr;
}

ClipRef SynthesizedClip(std::string_view name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    ClipRef clip = SynthesizeClip(name);
    if (clip) cache.emplace(std::string(name), clip);
    return clip;
}

void PreloadSynthesizedClips() {
    for (const std::string& name : SynthesizedClipNames()) SynthesizedClip(name);
}

}  // namespace rt
