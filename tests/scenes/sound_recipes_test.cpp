// The game's sound recipes: every clip pinned to the samples it has always had, audible and
// unclipped, one-shots that start and end in silence, a theme that loops without a click, six
// colour calls that hold different notes and sound different; and clips that are deferred, so
// that a round played headless makes none of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/game_types.h"
#include "platform/audio.h"
#include "scenes/sound_recipes.h"
#include "support/main_scene_fixture.h"

namespace {

// The order counts: the list is compared whole with scenes::SoundClipNames(), and kRecorded below
// follows the same order, so a new sound goes at the same place in all three.
const std::vector<std::string> kCatalogue = {
    "ColorGameTheme", "ButtonPress",    "Error",       "Cash",       "TickReward",
    "Coin",           "GiftCoinReward", "BuySound",    "GiftShake",  "CoinShake",
    "Switch",         "Notification",   "WheelSound",  "Sound_Pula", "Sound_Asul",
    "Sound_Berde",    "Sound_Dilaw",    "Sound_Rosas", "Sound_Puti"};

// The pairwise tests build their results in this order, so index i of a result names the call at
// index i in a failure message.
const std::vector<std::string> kColourCalls = {"Sound_Pula",  "Sound_Asul",  "Sound_Berde",
                                               "Sound_Dilaw", "Sound_Rosas", "Sound_Puti"};

// Sums squares in double, because one loud sample squared is already near 2^30 and a few of them
// would overflow an int. The caller keeps from + n within the vector; nothing is checked here.
double Energy(const std::vector<std::int16_t>& s, std::size_t from, std::size_t n) {
    double e = 0;
    for (std::size_t i = from; i < from + n; ++i) e += double(s[i]) * s[i];
    return e;
}

// The pitch of a window by autocorrelation: the shortest period whose match is close to the
// best one, searched between 150 and 700 Hz. 0 when nothing repeats.
double WindowPitch(const std::vector<std::int16_t>& s, std::size_t from, std::size_t n) {
    // A lag is a period in samples, so the highest pitch gives the smallest lag. At 44100 samples
    // a second the search runs from 63 (700 Hz) to 294 (150 Hz).
    const int minLag = rt::kAudioSampleRate / 700, maxLag = rt::kAudioSampleRate / 150;
    // Two extra places, because the peak test below reads r[lag + 1] at lag == maxLag.
    std::vector<double> r(maxLag + 2, 0);
    const double r0 = Energy(s, from, n);
    // A silent window has no energy to divide by, so it counts as having no pitch.
    if (r0 <= 0) return 0;
    double best = 0;
    // Goes one lag past each end so that the first and last lags of the range have neighbours to
    // be compared with. Those two outer values never raise best.
    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag) {
        double a = 0;
        // The sum has n - lag terms but is divided by the energy of the whole window, so longer
        // lags score slightly lower even for a perfectly steady tone.
        for (std::size_t i = 0; i + lag < n; ++i) a += double(s[from + i]) * s[from + i + lag];
        r[lag] = a / r0;
        if (lag >= minLag && lag <= maxLag) best = std::max(best, r[lag]);
    }
    // A weak best match means noise rather than a held note, and such a window should cast no
    // vote.
    if (best < 0.3) return 0;
    // A tone also matches itself at two or three periods, nearly as well as at one. Taking the
    // first local peak within 85% of the best, not the best itself, keeps the answer from falling
    // an octave. For 440 Hz the period is about 100.2 samples: lag 100 is taken, giving 441 Hz,
    // and not lag 200.
    for (int lag = minLag; lag <= maxLag; ++lag)
        if (r[lag] >= 0.85 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])
            return double(rt::kAudioSampleRate) / lag;
    // Reached when no lag is a local peak, for example when the match is still rising at the edge
    // of the range.
    return 0;
}

// The note (in semitones from A4) that the loud part of a call holds longest.
int DominantSemitone(const rt::AudioClip& clip) {
    // At 44100 samples a second a window lasts about 46 ms, several times the longest lag
    // searched, and each window overlaps half of the one before.
    constexpr std::size_t kWindow = 2048, kHop = 1024;
    const auto& s = clip.Samples();
    // Two passes are needed: the loudest window must be known before a window can be called quiet.
    std::vector<double> energy;
    double loudest = 0;
    for (std::size_t f = 0; f + kWindow < s.size(); f += kHop) {
        energy.push_back(Energy(s, f, kWindow));
        loudest = std::max(loudest, energy.back());
    }
    std::map<int, int> votes;
    std::size_t k = 0;
    // k advances in the loop header, so a skipped quiet window still keeps energy[k] in step with
    // f.
    for (std::size_t f = 0; f + kWindow < s.size(); f += kHop, ++k) {
        // A quarter of the energy is half the amplitude. The attack and the fading tail fall below
        // it and do not vote.
        if (energy[k] < 0.25 * loudest) continue;
        const double hz = WindowPitch(s, f, kWindow);
        // Rounds to the nearest semitone so that small wavers in pitch vote together: 441 Hz gives
        // 0.04 and counts as 0, 220 Hz counts as -12.
        if (hz > 0) ++votes[static_cast<int>(std::lround(12 * std::log2(hz / 440.0)))];
    }
    int best = 0, count = 0;
    // The map runs from low to high and only a larger count replaces the best, so a tie goes to
    // the lower note. With no votes at all the answer stays 0.
    for (auto [semitone, n] : votes)
        if (n > count) best = semitone, count = n;
    return best;
}

// The share of a clip's energy in each third-of-an-octave band from 100 Hz to 10 kHz.
std::vector<double> BandShares(const rt::AudioClip& clip) {
    // Must be a power of two for the transform below. At 44100 samples a second one bin is about
    // 10.8 Hz wide.
    constexpr std::size_t kN = 4096;
    const std::size_t bands = 20;
    std::vector<double> share(bands, 0);
    const auto& samples = clip.Samples();
    // Windows overlap by half, and a tail too short for a whole window is left out. A clip needs
    // at least kN samples to give any share; the shortest colour call has 24520.
    for (std::size_t from = 0; from + kN <= samples.size(); from += kN / 2) {
        std::vector<std::complex<double>> a(kN);
        // The raised cosine fades each window to nothing at its ends. Cutting the wave off sharply
        // would spread a note's energy into bands where it does not belong.
        for (std::size_t i = 0; i < kN; ++i)
            a[i] = samples[from + i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / kN));
        // In-place radix-2 transform.
        for (std::size_t i = 1, j = 0; i < kN; ++i) {
            // Puts the samples in bit-reversed order, with j counting as i does but from the top
            // bit down: i = 1, 2, 3 gives j = 2048, 1024, 3072.
            std::size_t bit = kN >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            // Each pair turns up twice, once from either side; swapping only when i < j keeps the
            // second visit from undoing the first.
            if (i < j) std::swap(a[i], a[j]);
        }
        // Joins transforms of half the length into transforms of length len, doubling until one
        // covers the whole window. It relies on the reordering above.
        for (std::size_t len = 2; len <= kN; len <<= 1) {
            const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / len);
            for (std::size_t i = 0; i < kN; i += len) {
                std::complex<double> w = 1;
                for (std::size_t j = 0; j < len / 2; ++j, w *= step) {
                    // Both values are read before either is written, since the results go back
                    // into the same two places.
                    const auto u = a[i + j], v = a[i + j + len / 2] * w;
                    a[i + j] = u + v;
                    a[i + j + len / 2] = u - v;
                }
            }
        }
        // Bin 0 is the constant offset, not sound, and the upper half of the bins only mirrors the
        // lower half for real samples.
        for (std::size_t bin = 1; bin < kN / 2; ++bin) {
            const double hz = double(bin) * rt::kAudioSampleRate / kN;
            if (hz < 100 || hz >= 10000) continue;
            // With 20 bands the last factor is 1, leaving three bands to an octave: 100 Hz falls
            // in band 0, 200 Hz in 3, 440 Hz in 6 and just under 10 kHz in 19.
            const auto band = static_cast<std::size_t>(3 * std::log2(hz / 100.0) * bands / 20.0);
            share[std::min(band, bands - 1)] += std::norm(a[bin]);
        }
    }
    // Dividing by the total removes loudness and length, so clips are compared by the shape of
    // their spectrum alone.
    double total = 0;
    for (double v : share) total += v;
    for (double& v : share) v /= total;
    return share;
}

}  // namespace

TEST(SoundRecipes, EveryCatalogueSoundIsMadeAudibleAndNeverClips) {
    EXPECT_EQ(scenes::SoundClipNames(), kCatalogue);
    for (const std::string& name : kCatalogue) {
        const rt::ClipRef clip = scenes::SoundClip(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name, name);
        EXPECT_EQ(clip->sampleRate, rt::kAudioSampleRate) << name;
        EXPECT_EQ(clip->channels, 1) << name;
        ASSERT_GT(clip->Duration(), 0.02) << name;
        int peak = 0;
        double sum = 0;
        for (std::int16_t v : clip->Samples()) {
            peak = std::max(peak, std::abs(int(v)));
            sum += double(v) * v;
        }
        const double rms = std::sqrt(sum / clip->Samples().size());
        // A wave driven too loud would be pinned at full scale, so no sample may reach it. The
        // lower bound asks for about half of full scale at some point.
        EXPECT_LT(peak, 32767) << name;
        EXPECT_GT(peak, 16000) << name;
        // The peak alone could be a single spike; the average level shows that the clip is audible
        // as a whole.
        EXPECT_GT(rms, 1000) << name;
    }
    // Names match by exact case, and an unknown name gives null instead of some default sound.
    EXPECT_EQ(scenes::SoundClip("buttonpress"), nullptr);
    EXPECT_EQ(scenes::MakeSoundClip("Nothing"), nullptr);
}

TEST(SoundRecipes, OneShotsStartAndEndInSilence) {
    for (const std::string& name : kCatalogue) {
        // The theme loops, so its two ends need to meet each other rather than silence; the next
        // test covers that.
        if (name == "ColorGameTheme") continue;
        const rt::ClipRef clip = scenes::SoundClip(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Samples().front(), 0) << name;
        EXPECT_EQ(clip->Samples().back(), 0) << name;
    }
}

TEST(SoundRecipes, TheThemeIsWholeBarsAndLoopsWithoutAClick) {
    const rt::ClipRef theme = scenes::SoundClip("ColorGameTheme");
    ASSERT_NE(theme, nullptr);
    const auto& s = theme->Samples();
    // A bar of the waltz is exactly one second.
    EXPECT_EQ(s.size() % rt::kAudioSampleRate, 0u);
    EXPECT_GE(theme->Duration(), 8.0);
    EXPECT_LE(theme->Duration(), 16.0);
    // Across the seam the wave moves no more than it typically does from one sample to the next.
    double meanStep = 0;
    // The differences are taken as int, so a swing between the extremes of 16 bits does not wrap.
    for (std::size_t i = 1; i < s.size(); ++i) meanStep += std::abs(s[i] - s[i - 1]);
    meanStep /= double(s.size() - 1);
    const int seam = std::abs(s.front() - s.back());
    // The floor of 64 keeps the limit from becoming needlessly tight if the theme moves very
    // little between samples.
    EXPECT_LE(seam, std::max(2.0 * meanStep, 64.0))
        << "first " << s.front() << " last " << s.back();
    // It is music all the way round: no second of it is near silence.
    for (std::size_t bar = 0; bar < s.size() / rt::kAudioSampleRate; ++bar)
        EXPECT_GT(std::sqrt(Energy(s, bar * rt::kAudioSampleRate, rt::kAudioSampleRate) /
                            rt::kAudioSampleRate),
                  1000)
            << "bar " << bar;
}

TEST(SoundRecipes, TheSixColourCallsHoldDifferentNotes) {
    std::vector<int> notes;
    for (const std::string& name : kColourCalls) {
        const rt::ClipRef clip = scenes::SoundClip(name);
        ASSERT_NE(clip, nullptr);
        notes.push_back(DominantSemitone(*clip));
    }
    // Compares each pair once. Octaves are not folded together, so the same note an octave apart
    // would count as 12 semitones of difference.
    for (std::size_t i = 0; i < notes.size(); ++i)
        for (std::size_t j = i + 1; j < notes.size(); ++j)
            EXPECT_GE(std::abs(notes[i] - notes[j]), 2)
                << kColourCalls[i] << " holds " << notes[i] << ", " << kColourCalls[j] << " holds "
                << notes[j] << " (semitones from A4)";
}

TEST(SoundRecipes, TheSixColourCallsSoundDifferent) {
    std::vector<std::vector<double>> spectra;
    for (const std::string& name : kColourCalls)
        spectra.push_back(BandShares(*scenes::SoundClip(name)));
    for (std::size_t i = 0; i < spectra.size(); ++i)
        for (std::size_t j = i + 1; j < spectra.size(); ++j) {
            double dot = 0, a = 0, b = 0;
            for (std::size_t k = 0; k < spectra[i].size(); ++k) {
                dot += spectra[i][k] * spectra[j][k];
                a += spectra[i][k] * spectra[i][k];
                b += spectra[j][k] * spectra[j][k];
            }
            // Cosine of the angle between the two spectra: 1 when the energy is spread alike, 0
            // when no band is shared.
            const double similarity = dot / std::sqrt(a * b);
            EXPECT_LT(similarity, 0.9) << kColourCalls[i] << " vs " << kColourCalls[j];
        }
}

TEST(SoundRecipes, ClipsComeOutTheSameEveryTimeAndAreMadeOnce) {
    for (const char* name : {"ColorGameTheme", "CoinShake", "Sound_Rosas"}) {
        // Two separate builds must agree sample for sample, so a recipe cannot draw on the clock
        // or on an unseeded random source.
        const auto a = scenes::MakeSoundClip(name);
        const auto b = scenes::MakeSoundClip(name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->samples, b->samples) << name;
        // This compares the references, not the samples: both calls must hand out the same shared
        // clip.
        EXPECT_EQ(scenes::SoundClip(name), scenes::SoundClip(name)) << name;
        EXPECT_EQ(scenes::SoundClip(name)->Samples(), a->samples) << name;
    }
}

namespace {

struct RecordedClip {
    const char* name;
    std::size_t frames;
    std::uint64_t hash;  // FNV-1a of the samples as little-endian 16-bit words
};

// Rows stand in catalogue order. When a sound is changed on purpose, the failure message of the
// test below prints the new frame count and hash for its row.
const std::vector<RecordedClip> kRecorded = {
    {"ColorGameTheme", 529200, 0xfc4a3e3b03b0bd70ull},
    {"ButtonPress", 2646, 0x3b639e915d3476b2ull},
    {"Error", 22050, 0x9fb5f3e76823c230ull},
    {"Cash", 44100, 0x6762adc11dbca4e5ull},
    {"TickReward", 1544, 0x015fa2fbb89d94feull},
    {"Coin", 19845, 0x4ee3516be8eb827aull},
    {"GiftCoinReward", 44100, 0x7aa104e8bf4ba238ull},
    {"BuySound", 26460, 0x46d8b83ed70845b2ull},
    {"GiftShake", 19845, 0x00cd78b5c40612caull},
    {"CoinShake", 33075, 0x574ed165f3ac2d6full},
    {"Switch", 5733, 0x3935ff40fe593ca0ull},
    {"Notification", 52920, 0xaf3d71f1c662a3ffull},
    {"WheelSound", 97020, 0xfc571026c1e722ddull},
    {"Sound_Pula", 32899, 0x1901692f8f272dbbull},
    {"Sound_Asul", 36603, 0x6e3709567b58ce5bull},
    {"Sound_Berde", 34001, 0x273b056701c41490ull},
    {"Sound_Dilaw", 33428, 0x5389bd1059bfcb0bull},
    {"Sound_Rosas", 35721, 0xb7741aadbed84bc3ull},
    {"Sound_Puti", 24520, 0x08de0bd8659f4833ull},
};

// The hash starts from the standard 64-bit FNV offset and, for each byte, mixes it in before
// multiplying by the FNV prime. The product wraps at 64 bits, which is well defined for unsigned
// numbers.
std::uint64_t Fnv1a(const std::vector<std::int16_t>& samples) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::int16_t s : samples) {
        // Going through unsigned makes the shift give the plain high byte: -2 becomes 0xfffe and
        // is hashed as fe, then ff. Splitting by value gives the same hash on a machine of either
        // byte order.
        const auto u = static_cast<std::uint16_t>(s);
        for (std::uint8_t b :
             {static_cast<std::uint8_t>(u & 0xff), static_cast<std::uint8_t>(u >> 8)}) {
            h ^= b;
            h *= 0x100000001b3ull;
        }
    }
    return h;
}

}  // namespace

TEST(SoundRecipes, EveryClipKeepsItsRecordedSamples) {
    // Stops the test here if the counts differ, because the loop indexes both lists by i.
    ASSERT_EQ(scenes::SoundClipNames().size(), kRecorded.size());
    for (std::size_t i = 0; i < kRecorded.size(); ++i) {
        const RecordedClip& r = kRecorded[i];
        EXPECT_EQ(scenes::SoundClipNames()[i], r.name);
        const auto clip = scenes::MakeSoundClip(r.name);
        ASSERT_NE(clip, nullptr) << r.name;
        const std::uint64_t hash = Fnv1a(clip->samples);
        char actual[32];
        // Padded to 16 digits, so a hash with a leading zero prints as it is written in the table.
        std::snprintf(actual, sizeof actual, "0x%016llx", static_cast<unsigned long long>(hash));
        EXPECT_EQ(clip->samples.size(), r.frames) << r.name;
        EXPECT_EQ(hash, r.hash) << r.name << " now makes " << clip->samples.size()
                                << " samples hashing to " << actual;
    }
}

TEST(SoundRecipes, SharedClipsKnowTheirLengthBeforeTheyAreMade) {
    for (const std::string& name : scenes::SoundClipNames()) {
        const rt::ClipRef shared = scenes::SoundClip(name);
        ASSERT_NE(shared, nullptr) << name;
        // These checks come before any call to Samples(), which would make the clip. The samples
        // field is read directly for the same reason.
        EXPECT_FALSE(shared->Made()) << name << " was made before anything asked for it";
        EXPECT_TRUE(shared->samples.empty()) << name;
        // Length is asked of the unmade clip first and compared with a freshly built one, so a
        // wrong estimate cannot be hidden by synthesis.
        const std::size_t promised = shared->Frames();
        const double seconds = shared->Duration();
        const auto made = scenes::MakeSoundClip(name);
        EXPECT_EQ(promised, made->Frames()) << name;
        EXPECT_DOUBLE_EQ(seconds, made->Duration()) << name;
        // Asking makes it, once; the length stays what was promised.
        EXPECT_EQ(shared->Samples(), made->samples) << name;
        EXPECT_TRUE(shared->Made()) << name;
        // The same address twice means that the second call returned the stored samples and did
        // not build them anew.
        EXPECT_EQ(&shared->Samples(), &shared->Samples()) << name;
        EXPECT_EQ(shared->Frames(), promised) << name;
    }
}

// Adds nothing to the scene fixture; it only gives this test a suite name of its own.
class HeadlessSoundTest : public testing_support::MainSceneTest {};

TEST_F(HeadlessSoundTest, ARoundPlayedHeadlessSoundsEveryCueAndMakesNoClip) {
    rt::SilentAudioBackend& silent = rt::SilentAudioBackend::InstallNew();
    OpenTable(SelectGame::Roleta);
    Stake(SelectGame::Roleta, "BtnRed", "100");
    Slide("RoletaCanvas/PowerSlider", 0.9f);
    Frames(1);
    Tap("RoletaCanvas/BtnSpin");
    Frames(1);

    // The wheel's clicks were asked for and sound for the clip's real length (2.2 s), which
    // the silent backend reads without the clip being made...
    const auto wheel = silent.EventsFor("WheelSound");
    // front() below needs at least one event, so an empty list ends the test here.
    ASSERT_FALSE(wheel.empty());
    EXPECT_EQ(wheel.front().kind, rt::AudioEvent::Kind::Play);
    EXPECT_TRUE(silent.IsPlaying(wheel.front().channel));
    // Two seconds is still inside the 2.2 s clip; the six seconds after it go past both the clip
    // and the spin.
    Seconds(2.0f);
    EXPECT_TRUE(silent.IsPlaying(wheel.front().channel));
    Seconds(6.0f);
    EXPECT_FALSE(silent.IsPlaying(wheel.front().channel));
    // ...as was the sung colour of the result.
    int calls = 0;
    // rfind with position 0 tests only the start of the name, so this counts the colour calls
    // whichever colour the wheel stopped on.
    for (const rt::AudioEvent& e : silent.Events())
        if (e.kind == rt::AudioEvent::Kind::Play && e.clip.rfind("Sound_", 0) == 0) ++calls;
    EXPECT_EQ(calls, 1);
    // ...and not one of the scene's clips was synthesised for them.
    int channels = 0;
    for (rt::AudioChannel* c : Runtime().FindAll<rt::AudioChannel>()) {
        ASSERT_NE(c->clip, nullptr) << c->Object().Name();
        EXPECT_FALSE(c->clip->Made()) << c->clip->name;
        EXPECT_GT(c->clip->Duration(), 0.02) << c->clip->name;
        ++channels;
    }
    // Without this count the loop above would pass even if it had found no channels.
    EXPECT_EQ(channels, static_cast<int>(scenes::SoundClipNames().size()));
    rt::AudioBackend::Install(nullptr);
}
