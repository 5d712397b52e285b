// The game's sounds: the fairground theme, the clicks, dings and rattles of the tables, and
// the six sung colour calls of the Roleta, each a recipe over the runtime's synthesis blocks.
#include "scenes/sound_recipes.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <tuple>

#include "platform/audio_synth.h"

namespace scenes {
namespace {

using namespace rt::synth;

// --- The theme: a carousel waltz ----------------------------------------------------------------

// Twelve bars of 3/4 at 180 beats a minute: one bar is exactly one second, so the loop is a
// whole number of bars and whole number of samples. Notes that ring past the end are written
// over the start, which makes the seam continuous.
constexpr int kThemeBars = 12;

void FillTheme(Samples& out) {
    constexpr double kBeat = 1.0 / 3.0;
    constexpr int kBars = kThemeBars;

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
}

// --- Effects -----------------------------------------------------------------------------------

// Each effect fills a buffer of its own fixed length.

void FillButtonPress(Samples& s) {
    Noise noise(0xB077u);
    AddClick(s, 0.0, 1900, 1.0, noise);
    AddDampedSine(s, 0.0, 1150, 0.45, 0.008);
}

void FillError(Samples& s) {
    // Two low buzzes, a little apart in pitch so they beat against each other.
    static const Wavetable buzz{1.0, 0, 0.33, 0, 0.2, 0, 0.14, 0, 0.11, 0, 0.09};
    const Envelope env{0.006, 0, 1, 0.03};
    for (double at : {0.0, 0.24}) {
        AddTone(s, at, 0.17, 98.0, buzz, 0.5, env);
        AddTone(s, at, 0.17, 103.8, buzz, 0.4, env);
    }
    Biquad soften = Biquad::LowPass(1400, 0.7);
    for (float& v : s) v = soften.Process(v);
}

void FillCash(Samples& s) {
    // The drawer's clack, then the bell's "ching" on two tones.
    Noise noise(0xCA54u);
    AddNoise(s, 0.0, 0.03, 0.5, 0.008, Biquad::BandPass(1800, 1.2), noise);
    AddClick(s, 0.0, 900, 0.6, noise);
    AddClick(s, 0.035, 1300, 0.4, noise);
    const std::initializer_list<Partial> bell = {
        {1, 1, 0.45}, {2.0, 0.45, 0.25}, {2.76, 0.35, 0.16}, {4.07, 0.2, 0.08}};
    AddBell(s, 0.06, 1568.0, 0.7, bell);
    AddBell(s, 0.062, 2093.0, 0.55, bell);
}

void FillTickReward(Samples& s) {
    AddDampedSine(s, 0.0, 3200, 1.0, 0.005);
    AddDampedSine(s, 0.0, 4750, 0.35, 0.003);
}

void FillCoin(Samples& s) {
    // A short high ping that jumps up a fourth and rings.
    static const Wavetable ping{1.0, 0, 0.12, 0, 0.05};
    AddTone(s, 0.0, 0.07, 987.8, ping, 0.7, {0.002, 0, 1, 0.006});
    AddTone(s, 0.075, 0.05, 1318.5, ping, 0.8, {0.002, 0.1, 0, 0.3});
}

void FillGiftCoinReward(Samples& s) {
    // A sparkling arpeggio up two octaves of C major, with a shimmer on top.
    const std::array<int, 7> notes = {84, 88, 91, 96, 100, 103, 108};
    const std::initializer_list<Partial> glock = {{1, 1, 0.3}, {2.76, 0.3, 0.08}, {5.4, 0.1, 0.04}};
    for (std::size_t i = 0; i < notes.size(); ++i)
        AddBell(s, 0.055 * i, MidiHz(notes[i]), 0.55 + 0.05 * i, glock);
    Noise noise(0x6C01u);
    AddNoise(s, 0.2, 0.5, 0.05, 0.15, Biquad::BandPass(9000, 2), noise);
}

void FillBuySound(Samples& s) {
    // "Ta-da": a short dominant chord resolving to a bright tonic.
    static const Wavetable brass{1.0, 0.6, 0.42, 0.25, 0.15, 0.08};
    const Envelope shortEnv{0.006, 0.08, 0.6, 0.02};
    const Envelope longEnv{0.008, 0.25, 0.5, 0.12};
    for (int m : {79, 83, 86}) AddTone(s, 0.0, 0.1, MidiHz(m), brass, 0.3, shortEnv);
    for (int m : {84, 88, 91}) AddTone(s, 0.13, 0.32, MidiHz(m), brass, 0.3, longEnv);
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

void FillGiftShake(Samples& s) {
    AddRattle(s, 0.0, 1.0, 0xD1CEu, {620, 1450, 2900});
}

void FillCoinShake(Samples& s) {
    // A handful of coins: many small metallic pings at fixed pseudo-random moments.
    Noise pick(0xC015u);
    for (int i = 0; i < 20; ++i) {
        const double t = pick.Range(0.0, 0.55);
        const double hz = pick.Range(3200, 6200);
        const double a = pick.Range(0.3, 1.0);
        AddDampedSine(s, t, hz, a, pick.Range(0.02, 0.06));
        AddDampedSine(s, t, hz * 1.47, a * 0.5, 0.02);
    }
}

void FillSwitch(Samples& s) {
    // Click-clack of a lever.
    Noise noise(0x5111u);
    AddClick(s, 0.0, 2500, 0.6, noise);
    AddClick(s, 0.06, 1600, 1.0, noise);
    AddDampedSine(s, 0.06, 700, 0.3, 0.01);
}

void FillNotification(Samples& s) {
    // A two-note chime, rising a fourth.
    const std::initializer_list<Partial> chime = {
        {1, 1, 0.5}, {2.0, 0.35, 0.3}, {3.0, 0.15, 0.15}, {4.2, 0.08, 0.08}};
    AddBell(s, 0.0, 784.0, 0.7, chime);
    AddBell(s, 0.18, 1046.5, 0.8, chime);
}

void FillWheelSound(Samples& s) {
    // The pawl clicking over the pegs as the wheel is sent round, slowing as it goes.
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
}

// --- The colour calls: sung syllables -----------------------------------------------------------

struct Call {
    const char* name;
    std::vector<Segment> segments;
    VoiceStyle style;
    std::uint32_t seed;
};

const std::vector<Call>& Calls() {
    static const std::vector<Call> calls = {
        // "pu-LA!": a rising fifth, the second syllable held; red is the loud one.
        {"Sound_Pula",
         {Gap(0.02), Hiss(0.016, 900, 0.8, 0.5, 0.2), Voiced(0.13, 262, 262, kU, kU, 0.3, 0.8),
          Voiced(0.05, 262, 392, kU, kL, 0.6, 0.45), Voiced(0.06, 392, 392, kL, kA, 0.6, 1.0),
          Voiced(0.30, 392, 392, kA, kA, 1.0, 1.0), Voiced(0.14, 392, 370, kA, kA, 1.0, 0.0)},
         {5.8, 0.012, 0.02},
         0x9001u},

        // "a-SUL": a short a, the hiss, and a long low oo falling away; blue is the calm one.
        {"Sound_Asul",
         {Gap(0.02), Voiced(0.03, 330, 330, kA, kA, 0.0, 0.9),
          Voiced(0.13, 330, 330, kA, kA, 0.9, 0.8), Hiss(0.11, 6200, 1.2, 0.35, 0.3),
          Voiced(0.05, 220, 220, kU, kU, 0.0, 0.9), Voiced(0.30, 220, 220, kU, kU, 0.9, 0.9),
          Voiced(0.08, 220, 208, kU, kL, 0.9, 0.5), Voiced(0.08, 208, 208, kL, kL, 0.5, 0.0)},
         {5.0, 0.008, 0.01},
         0x9002u},

        // "ber-DE": a soft b, a rolled tap, then a jump up a fourth to a held e.
        {"Sound_Berde",
         {Gap(0.02), Voiced(0.035, 311, 311, kU, kU, 0.15, 0.15), Hiss(0.008, 700, 1.0, 0.3, 0.1),
          Voiced(0.12, 311, 311, kE, kE, 0.3, 0.9), Voiced(0.03, 311, 311, kE, kL, 0.9, 0.25),
          Voiced(0.03, 311, 311, kL, kE, 0.25, 0.5), Voiced(0.03, 311, 466, kE, kE, 0.5, 0.1),
          Hiss(0.008, 2800, 1.5, 0.3, 0.1), Voiced(0.04, 466, 466, kE, kE, 0.2, 0.9),
          Voiced(0.30, 466, 466, kE, kE, 0.9, 0.85), Voiced(0.12, 466, 440, kE, kE, 0.85, 0.0)},
         {6.5, 0.015, 0.015},
         0x9003u},

        // "di-LAW": a quick high ee, then a drop of a fifth to a long a that closes to oo.
        {"Sound_Dilaw",
         {Gap(0.02), Voiced(0.03, 415, 415, kI, kI, 0.1, 0.1), Hiss(0.008, 2600, 1.5, 0.3, 0.1),
          Voiced(0.11, 415, 415, kI, kI, 0.3, 0.9), Voiced(0.05, 415, 277, kI, kL, 0.8, 0.5),
          Voiced(0.06, 277, 277, kL, kA, 0.5, 1.0), Voiced(0.24, 277, 277, kA, kA, 1.0, 1.0),
          Voiced(0.14, 277, 262, kA, kU, 1.0, 0.6), Voiced(0.07, 262, 262, kU, kU, 0.6, 0.0)},
         {7.0, 0.02, 0.02},
         0x9004u},

        // "RO-sas": a long round o, then a quick lower syllable with hisses around it.
        {"Sound_Rosas",
         {Gap(0.02), Voiced(0.04, 330, 330, kL, kO, 0.0, 0.5),
          Voiced(0.30, 330, 330, kO, kO, 0.8, 0.9), Hiss(0.09, 6500, 1.2, 0.35, 0.35),
          Voiced(0.04, 247, 247, kA, kA, 0.0, 0.9), Voiced(0.12, 247, 247, kA, kA, 0.9, 0.7),
          Voiced(0.03, 247, 247, kA, kA, 0.7, 0.0), Hiss(0.14, 6500, 1.2, 0.35, 0.0)},
         {5.5, 0.01, 0.02},
         0x9005u},

        // "pu-TI!": two short bright syllables, high, with a crisp t between them.
        {"Sound_Puti",
         {Gap(0.02), Hiss(0.016, 900, 0.8, 0.4, 0.2), Voiced(0.10, 494, 494, kU, kU, 0.3, 0.9),
          Voiced(0.03, 494, 494, kU, kU, 0.9, 0.0), Gap(0.04), Hiss(0.02, 4500, 1.2, 0.45, 0.1),
          Voiced(0.20, 587, 587, kI, kI, 0.6, 0.9), Voiced(0.10, 587, 554, kI, kI, 0.9, 0.0)},
         {6.0, 0.006, 0.01},
         0x9006u},
    };
    return calls;
}

// --- The catalogue -------------------------------------------------------------------------------

// A recipe knows its clip's length without making it, so a deferred clip can be handed out.
struct Recipe {
    std::string name;
    std::size_t frames;
    std::function<std::shared_ptr<rt::AudioClip>()> make;
};

Recipe FixedLength(const char* name, double seconds, void (*fill)(Samples&), bool loop = false,
                   double peak = 0.89) {
    return {name, ToFrames(seconds), [name, seconds, fill, loop, peak] {
                Samples s(ToFrames(seconds), 0.0f);
                fill(s);
                return Finish(name, std::move(s), loop, peak);
            }};
}

const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> recipes = [] {
        // One bar of the waltz is exactly one second.
        std::vector<Recipe> r = {
            FixedLength("ColorGameTheme", kThemeBars * 1.0, FillTheme, true, 0.8),
            FixedLength("ButtonPress", 0.06, FillButtonPress),
            FixedLength("Error", 0.5, FillError),
            FixedLength("Cash", 1.0, FillCash),
            FixedLength("TickReward", 0.035, FillTickReward),
            FixedLength("Coin", 0.45, FillCoin),
            FixedLength("GiftCoinReward", 1.0, FillGiftCoinReward),
            FixedLength("BuySound", 0.6, FillBuySound),
            FixedLength("GiftShake", 0.45, FillGiftShake),
            FixedLength("CoinShake", 0.75, FillCoinShake),
            FixedLength("Switch", 0.13, FillSwitch),
            FixedLength("Notification", 1.2, FillNotification),
            FixedLength("WheelSound", 2.2, FillWheelSound),
        };
        for (const Call& c : Calls())
            r.push_back({c.name, ToFrames(CallSeconds(c.segments)), [&c] {
                             return Finish(c.name, SingCall(c.segments, c.style, c.seed), false);
                         }});
        return r;
    }();
    return recipes;
}

const Recipe* Find(std::string_view name) {
    for (const Recipe& r : Recipes())
        if (r.name == name) return &r;
    return nullptr;
}

std::map<std::string, rt::ClipRef, std::less<>>& Shared() {
    static std::map<std::string, rt::ClipRef, std::less<>> shared;
    return shared;
}

}  // namespace

const std::vector<std::string>& SoundClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Recipe& r : Recipes()) out.push_back(r.name);
        return out;
    }();
    return names;
}

std::shared_ptr<rt::AudioClip> MakeSoundClip(std::string_view name) {
    const Recipe* r = Find(name);
    return r ? r->make() : nullptr;
}

rt::ClipRef SoundClip(std::string_view name) {
    auto& shared = Shared();
    if (auto it = shared.find(name); it != shared.end()) return it->second;
    const Recipe* r = Find(name);
    if (!r) return nullptr;
    const Recipe* recipe = r;
    rt::ClipRef clip = rt::AudioClip::Deferred(r->name, r->frames, [recipe] {
        std::shared_ptr<rt::AudioClip> made = recipe->make();
        return std::move(made->samples);
    });
    shared.emplace(r->name, clip);
    return clip;
}

}  // namespace scenes
