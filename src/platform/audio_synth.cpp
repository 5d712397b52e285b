/*
 * Builds sounds as mono float buffers and turns them into 16-bit clips. The Add functions and Mix
 * sum into a buffer the caller has already sized and never grow it, so layers can be added one
 * after another; SingCall allocates its own buffer, and Finish comes last because it fades, scales
 * and rounds the result. Oscillators read shared wavetables that are built on first use. A Noise
 * passed by reference moves on with each draw, so the order of calls that share one decides which
 * values each of them gets.
 */
#include "platform/audio_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt::synth {
namespace {

constexpr double kFs = kAudioSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A band-pass resonator's coefficients and state, kept as plain numbers so the voice loop
// below can run them inline.
struct Resonator {
    double b0 = 0, a1 = 0, a2 = 0;  // b1 is 0 and b2 is -b0 for this form
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // Changes the coefficients but not the history, so SingCall can retune a filter in the middle
    // of a sound. It needs q above 0 and hz between 0 and half the sample rate: only then is alpha
    // positive and a2 below 1, which makes the ringing die away.
    void Tune(double hz, double q) {
        const double w = kTwoPi * hz / kFs, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        b0 = alpha / a0;
        a1 = -2 * std::cos(w) / a0;
        a2 = (1 - alpha) / a0;
    }
};

}  // namespace

std::size_t ToFrames(double seconds) {
    // Negative times are caught before the cast, which would turn them into enormous unsigned
    // counts.
    return seconds <= 0 ? 0 : static_cast<std::size_t>(std::lround(seconds * kFs));
}

double MidiHz(int note) {
    // Twelve notes double the frequency: note 81 gives 440 * 2^(12/12) = 880 Hz and note 57 gives
    // 220 Hz. Dividing by 12.0 rather than 12 keeps the steps inside an octave.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// --- Oscillators and filters --------------------------------------------------------------------

Wavetable::Wavetable(std::initializer_list<double> harmonics) {
    std::vector<double> amps(harmonics);
    Fill(amps);
}

Wavetable::Wavetable(const std::vector<double>& harmonics) {
    Fill(harmonics);
}

// Sums the sines in double precision while tracking the peak, then scales in a second pass, since
// the peak is known only at the end. Index 0 is the fundamental, hence the h + 1.
void Wavetable::Fill(const std::vector<double>& harmonics) {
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
    // An empty or all-zero list has no peak to divide by and gives a silent table.
    for (int i = 0; i < kSize; ++i) table_[i] = static_cast<float>(peak > 0 ? wave[i] / peak : 0.0);
    // A phase just under 1 lands on index 4095 and interpolates towards 4096. Repeating the first
    // sample there closes the period without a bounds check in the loops.
    table_[kSize] = table_[0];
}

const Wavetable& SineTable() {
    static const Wavetable t{1.0};
    return t;
}

// A sawtooth with its harmonics stopped below the top of hearing for voices up to 600 Hz.
const Wavetable& VoiceSourceTable() {
    static const Wavetable t = [] {
        std::vector<double> h;
        // At 600 Hz the 34th harmonic lies at 20400 Hz. More harmonics, or a higher voice, push
        // the top nearer to half the sample rate, beyond which it folds back as a false pitch.
        for (int k = 1; k <= 34; ++k) h.push_back(1.0 / k);
        return Wavetable(h);
    }();
    return t;
}

Biquad Biquad::BandPass(double hz, double q) {
    Biquad b;
    b.SetBandPass(hz, q);
    return b;
}

Biquad Biquad::HighPass(double hz, double q) {
    Biquad b;
    const double w = kTwoPi * hz / kFs, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    // The three b terms add up to 0, so a constant offset is removed, while the gain at half the
    // sample rate is 1.
    b.Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    return b;
}

Biquad Biquad::LowPass(double hz, double q) {
    Biquad b;
    const double w = kTwoPi * hz / kFs, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    // The b terms and the a terms both add up to 2 - 2c, so the gain at 0 Hz is 1.
    b.Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    return b;
}

void Biquad::SetBandPass(double hz, double q) {
    const double w = kTwoPi * hz / kFs, alpha = std::sin(w) / (2 * q);
    Set(alpha, 0, -alpha, 1 + alpha, -2 * std::cos(w), 1 - alpha);
}

// Dividing by a0 here saves Process a division per sample. The history is left alone, so a running
// filter can be changed without restarting it.
void Biquad::Set(double b0, double b1, double b2, double a0, double a1, double a2) {
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

// --- Notes, strikes, noise and mixing
// -------------------------------------------------------------

// Adds a note of `length` seconds (plus its release) starting at `at` seconds. The loop reads
// raw arrays so that it stays quick in an unoptimised build.
void AddTone(Samples& out, double at, double length, double hz, const Wavetable& table, double amp,
             const Envelope& env, const ToneOptions& opt) {
    const std::size_t size = out.size();
    if (size == 0) return;
    const std::size_t start = ToFrames(at);
    const std::size_t body = ToFrames(length);
    const std::size_t total = body + ToFrames(env.release);
    // At least one sample, so the ramp below never divides by zero.
    const std::size_t attack = std::max<std::size_t>(1, ToFrames(env.attack));
    // After `decay` seconds `fall` has dropped to 1/e. With a decay of 0 it stays at 1 and the
    // level is sustain + (1 - sustain) = 1, whatever the sustain value.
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
        // Going back to 0 each time lets a long tail circle the buffer more than once: in 1000
        // frames, a note of 1300 starting at 900 fills 900 to 999, then 0 to 999, then 0 to 199,
        // summing onto itself.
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
        // The release multiplies whatever level the envelope has reached, so a note shorter than
        // its attack still fades without a jump. With four release frames the factors are 1, 0.75,
        // 0.5 and 0.25.
        if (i >= body) {
            level *= release;
            release -= releaseStep;
        }
        // A phase of 0.3 gives position 1228.8, which is sample 1228 plus 0.8 of the way to 1229.
        const double pos = phase * kN;
        const int k = static_cast<int>(pos);
        const double wave = tab[k] + (tab[k + 1] - tab[k]) * (pos - k);
        dst[where] += static_cast<float>(amp * level * wave);
        double step = inc;
        if (vibInc > 0) {
            const double vpos = vibPhase * kN;
            const int v = static_cast<int>(vpos);
            // Vibrato scales the step, not the phase, so the wave stays continuous. A depth of
            // 0.01 swings a 440 Hz note between 435.6 and 444.4 Hz.
            step *= 1.0 + opt.vibratoDepth * (sine[v] + (sine[v + 1] - sine[v]) * (vpos - v));
            vibPhase += vibInc;
            if (vibPhase >= 1) vibPhase -= 1;
        }
        phase += step;
        // One subtraction is enough only while a step stays below a full cycle. The phase must
        // remain in [0, 1), or the table index runs out of range.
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
    // y2 and y1 hold the next two samples: sample 0 is 0 and sample 1 is amp * r * sin(w). Each
    // step then yields amp * r^n * sin(w * n).
    double y1 = amp * r * std::sin(w), y2 = 0;
    // A start past the end leaves nothing to loop over, and the ringing is cut at the end of the
    // buffer rather than wrapped.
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

void AddBell(Samples& out, double at, double hz, double amp,
             std::initializer_list<Partial> partials) {
    // The limit of 0.45 keeps partials below half the sample rate, above which they would sound at
    // a wrong, lower pitch.
    for (const Partial& p : partials)
        if (hz * p.ratio < kFs * 0.45) AddDampedSine(out, at, hz * p.ratio, amp * p.amp, p.tau);
}

// Adds filtered noise that dies away with time constant `tau` (0: constant) over `length`.
void AddNoise(Samples& out, double at, double length, double amp, double tau, Biquad filter,
              Noise& noise) {
    const std::size_t start = ToFrames(at);
    const std::size_t n = ToFrames(length);
    const double step = tau > 0 ? std::exp(-1.0 / (tau * kFs)) : 1.0;
    // At most half the length, so the fade in and the fade out never overlap.
    const std::size_t fade = std::min<std::size_t>(n / 2, ToFrames(0.002));
    double level = amp;
    const std::size_t size = out.size();
    for (std::size_t i = 0; i < n && start + i < size; ++i) {
        double edge = 1;
        if (fade > 0 && i < fade) edge = static_cast<double>(i) / fade;
        if (fade > 0 && n - i <= fade) edge = std::min(edge, static_cast<double>(n - i) / fade);
        // The filter is this call's own copy, so the caller's history is untouched. The gain is
        // applied after it, so the edges shape the filtered sound directly.
        out[start + i] += static_cast<float>(level * edge) * filter.Process(noise.Next());
        level *= step;
    }
}

// A short percussive click: a bright partial or two and a breath of noise.
void AddClick(Samples& out, double at, double hz, double amp, Noise& noise) {
    // The partials ring for six time constants, 24 ms and 15 ms, while the noise stops after 4 ms
    // and colours only the onset.
    AddDampedSine(out, at, hz, amp, 0.004);
    AddDampedSine(out, at, hz * 1.83, amp * 0.5, 0.0025);
    AddNoise(out, at, 0.004, amp * 0.6, 0.0012, Biquad::HighPass(2500, 0.7), noise);
}

// Scales the sound to `peak` of full scale and turns it into 16-bit samples. A one-shot gets
// a few samples of fade at both ends so it starts and stops without a click; a loop is left
// whole so its seam stays continuous.
std::shared_ptr<AudioClip> Finish(std::string name, Samples s, bool loop, double peak) {
    if (!loop) {
        // For an empty buffer this wraps to a huge value, but `fade` is then 0 and the loop that
        // uses it never runs.
        const std::size_t last = s.size() - 1;
        const std::size_t fade = std::min<std::size_t>(s.size() / 4, ToFrames(0.003));
        for (std::size_t i = 0; i < fade; ++i) {
            const float g = static_cast<float>(i) / static_cast<float>(fade);
            s[i] *= g;
            s[last - i] *= g;
        }
        // Matters for buffers under four samples, where `fade` is 0; otherwise the loop has
        // already zeroed the last sample.
        if (!s.empty()) s.back() = 0;
    }
    const std::size_t n = s.size();
    const float* src = s.data();
    float top = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float a = src[i] < 0 ? -src[i] : src[i];
        if (a > top) top = a;
    }
    // The peak is measured after the fades, so it reflects what is left. With `peak` at 0.89 the
    // loudest sample becomes 29163, and silence stays silent instead of dividing by zero.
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
        // The cast cuts towards zero, so the half is added away from zero: -2.6 becomes -3.1 and
        // then -3.
        dst[i] = static_cast<std::int16_t>(v < 0 ? v - 0.5 : v + 0.5);
    }
    return clip;
}

// --- A singing voice ---------------------------------------------------------------------------

Segment Voiced(double length, double f0a, double f0b, Formants va, Formants vb, double ampA,
               double ampB) {
    // The values are matched to Segment's fields by position, so reordering those fields means
    // changing these three functions too.
    return {Segment::kVoiced, length, f0a, f0b, va, vb, ampA, ampB, 0, 1};
}
Segment Hiss(double length, double hz, double q, double ampA, double ampB) {
    return {Segment::kNoise, length, 0, 0, kA, kA, ampA, ampB, hz, q};
}
Segment Gap(double length) {
    return {Segment::kSilent, length, 0, 0, kA, kA, 0, 0, 0, 1};
}

double CallSeconds(const std::vector<Segment>& segments) {
    // SingCall writes only the segments' own frames, so these last 30 ms stay zero. They also
    // leave room when the segments' separately rounded lengths add up to slightly more than the
    // total.
    double total = 0.03;
    for (const Segment& seg : segments) total += seg.length;
    return total;
}

Samples SingCall(const std::vector<Segment>& segments, const VoiceStyle& style,
                 std::uint32_t seed) {
    Samples out(ToFrames(CallSeconds(segments)), 0.0f);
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
    // Formants move once per 32 samples, so their step is 32 times larger; the cap at 1 stops them
    // overshooting the target.
    const double formantFollow = std::min(1.0, smoothSlow * 32);
    const std::array<double, 3> formantGain = {1.0, 0.55, 0.28};
    const std::array<double, 3> bandwidth = {90, 110, 150};
    const double vibInc = style.vibratoHz / kFs;

    double phase = 0, vibPhase = 0;
    // front() requires at least one segment. The 200 Hz start stands in when the call does not
    // open with a pitch.
    double f0 = segments.front().f0a > 0 ? segments.front().f0a : 200;
    std::array<double, 3> f = {kA.f1, kA.f2, kA.f3};
    double voiceAmp = 0, noiseAmp = 0;
    std::size_t at = 0;
    for (const Segment& seg : segments) {
        const std::size_t n = ToFrames(seg.length);
        const bool voiced = seg.kind == Segment::kVoiced;
        const bool hissing = seg.kind == Segment::kNoise;
        if (hissing) hiss.Tune(seg.noiseHz, seg.noiseQ);
        // A call that opens with a voice starts right on its pitch and vowel; later voiced
        // segments glide from wherever the previous one left off.
        if (voiced && at == 0) {
            f = {seg.va.f1, seg.va.f2, seg.va.f3};
            f0 = seg.f0a;
        }
        for (std::size_t i = 0; i < n && at < size; ++i, ++at) {
            // Runs from 0 to exactly 1 at the last sample; a one-sample segment would otherwise
            // divide 0 by 0.
            const double u = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 1.0;
            const double amp = seg.ampA + (seg.ampB - seg.ampA) * u;
            // Both gains move in every kind of segment, one rising as the other falls, so
            // neighbouring segments crossfade instead of clicking.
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
                        // Dividing by a fixed bandwidth keeps the resonance equally wide as it
                        // moves: the first formant has q 8.3 at 750 Hz and 3.3 at 300 Hz.
                        formant[k].Tune(f[k], f[k] / bandwidth[k]);
                    }
                }
            }
            // The oscillator and formants keep running through hisses and gaps, where only
            // voiceAmp mutes them, so the voice returns without a restart.
            const double vpos = vibPhase * kN;
            const int v = static_cast<int>(vpos);
            const double vib = sine[v] + (sine[v + 1] - sine[v]) * (vpos - v);
            vibPhase += vibInc;
            if (vibPhase >= 1) vibPhase -= 1;
            phase += f0 * (1.0 + style.vibratoDepth * vib) / kFs;
            if (phase >= 1) phase -= 1;
            const double pos = phase * kN;
            const int k0 = static_cast<int>(pos);
            // The breath draw happens even when `breath` is 0. The hiss uses the same generator,
            // so skipping it would change how a given seed sounds.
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
            // The hiss keeps running after its segment until its gain has faded out. `hissing`
            // covers the first samples, where the gain may still be under the threshold.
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

}  // namespace rt::synth
