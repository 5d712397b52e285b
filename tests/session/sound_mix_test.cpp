// The sound of a round as the window would play it, read back from the samples of the
// mixdown: every sound of the round is found in them, at the loudness the mixer gives it,
// starting within a frame of the moment the game asked for it, and nothing else sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/audio_manager.h"
#include "platform/audio.h"
#include "platform/audio_mix.h"
#include "platform/time.h"
#include "program_run.h"
#include "scenes/scenes.h"
#include "scenes/sound_list.h"
#include "scenes/sound_recipes.h"
#include "support/headless.h"
#include "support/script_session.h"

namespace {

using Wave = std::vector<std::int16_t>;
using Residual = std::vector<double>;

constexpr std::size_t kFrameSamples = rt::kAudioSampleRate / 60;  // 735
// A switch that is on sets its group to 0.8 dB.
const float kSwitchOnGain = std::pow(10.0f, 0.8f / 20.0f);

std::size_t NowSample() {
    return static_cast<std::size_t>(
        std::llround(rt::Time::RealTimePrecise() * rt::kAudioSampleRate));
}

// The mixdown, with a note of the moment each sound was asked for.
class NotedMix : public rt::AudioBackend {
public:
    struct Asked {
        std::string name;
        std::size_t sample;
    };

    void Play(rt::ChannelId channel, const rt::ClipRef& clip, float volume, float pitch, bool loop,
              float gain) override {
        asked.push_back({clip ? clip->name : std::string(), NowSample()});
        mix.Play(channel, clip, volume, pitch, loop, gain);
    }
    void Stop(rt::ChannelId channel) override { mix.Stop(channel); }
    void SetGain(rt::ChannelId channel, float gain) override { mix.SetGain(channel, gain); }
    bool IsPlaying(rt::ChannelId channel) const override { return mix.IsPlaying(channel); }
    void Release(rt::ChannelId channel) override { mix.Release(channel); }

    rt::MixingAudioBackend mix;
    std::vector<Asked> asked;
};

// The authored loudness of a sound on its channel.
float AuthoredVolume(const std::string& name) {
    for (const Sound& s : scenes::AuthoredSounds())
        if (s.name == name) return s.volume;
    ADD_FAILURE() << "no authored sound " << name;
    return 0;
}

// What a sound at full loudness on a switched-on group adds per sample of its recipe.
double ExpectedScale(const std::string& name) {
    return rt::DeviceVolumeStep(AuthoredVolume(name) * kSwitchOnGain) /
           double(rt::kDeviceVolumeSteps);
}

// One sound believed to be in the mix: its recipe from `at` on, `length` samples of it
// (until the sound is started again), times `scale`.
struct Part {
    std::string name;
    std::size_t event = 0;
    std::size_t at = 0;
    std::size_t length = 0;
    double scale = 0;
    const Wave* recipe = nullptr;
};

double Dot(const Residual& r, const Wave& t, std::size_t at, std::size_t n) {
    if (at >= r.size()) return 0;
    n = std::min(n, r.size() - at);
    const double* x = r.data() + at;
    const std::int16_t* y = t.data();
    double s = 0;
    for (std::size_t i = 0; i < n; ++i) s += x[i] * y[i];
    return s;
}
double Energy(const Wave& t, std::size_t n) {
    double s = 0;
    for (std::size_t i = 0; i < n; ++i) s += double(t[i]) * t[i];
    return s;
}
void Add(Residual& r, const Part& p, double sign) {
    for (std::size_t i = 0; i < p.length && p.at + i < r.size(); ++i)
        r[p.at + i] += sign * p.scale * (*p.recipe)[i];
}

// What the mix holds, explained by its recipes: the theme (one loop from its start, its
// loudness fitted frame by frame, since the music switch may change it) and every
// effect asked for, each placed where it fits best within a frame of its request and given the
// loudness that fits. The fits are made in turn against what the others leave, a few rounds
// over, so sounds that ring together are told apart.
struct Explained {
    std::vector<Part> effects;
    std::vector<double> themeScale;   // per stretch
    std::vector<double> themeEnergy;  // of the recipe, per stretch
    std::size_t themeAt = 0;
    double residualRms = 0;
    double mixRms = 0;
};

// A frame: the switches act between frames.
constexpr std::size_t kStretch = kFrameSamples;

// The theme's loudness over the whole stretches from `from` to `to`, as one fit.
double ThemeScaleOver(const Explained& x, std::size_t from, std::size_t to) {
    double xy = 0, xx = 0;
    for (std::size_t b = (from + kStretch - 1) / kStretch; (b + 1) * kStretch <= to; ++b)
        xy += x.themeScale[b] * x.themeEnergy[b], xx += x.themeEnergy[b];
    return xx > 0 ? xy / xx : 0;
}

Explained Explain(const Wave& mix, const std::vector<NotedMix::Asked>& asked) {
    Explained out;
    Residual r(mix.begin(), mix.end());
    // The effects, one part per request; a request made again before the sound ended cuts it.
    for (std::size_t i = 0; i < asked.size(); ++i) {
        if (asked[i].name == "ColorGameTheme") continue;
        Part p;
        p.name = asked[i].name;
        p.event = asked[i].sample;
        p.recipe = &scenes::SoundClip(p.name)->Samples();
        p.length = p.recipe->size();
        bool superseded = false;
        for (std::size_t j = i + 1; j < asked.size(); ++j)
            if (asked[j].name == p.name) {
                if (asked[j].sample == p.event) superseded = true;
                p.length = std::min(p.length, asked[j].sample - p.event);
                break;
            }
        if (!superseded) out.effects.push_back(p);
    }
    const Wave& theme = scenes::SoundClip("ColorGameTheme")->Samples();
    // The theme starts with the game's first scene, within its first quarter second.
    double best = -1;
    for (std::size_t at = 0; at < std::min<std::size_t>(mix.size(), rt::kAudioSampleRate / 4);
         ++at) {
        const double d = Dot(r, theme, at, rt::kAudioSampleRate / 2);
        if (d > best) best = d, out.themeAt = at;
    }
    out.themeScale.assign(mix.size() / kStretch + 1, 0.0);
    out.themeEnergy.assign(mix.size() / kStretch + 1, 0.0);
    auto themeAt = [&](std::size_t i) { return double(theme[(i - out.themeAt) % theme.size()]); };
    auto themePass = [&](double sign) {
        for (std::size_t i = out.themeAt; i < r.size(); ++i)
            r[i] += sign * out.themeScale[i / kStretch] * themeAt(i);
    };
    for (int round = 0; round < 4; ++round) {
        themePass(+1);
        for (std::size_t b = 0; b < out.themeScale.size(); ++b) {
            double xy = 0, xx = 0;
            for (std::size_t i = std::max(out.themeAt, b * kStretch);
                 i < std::min(r.size(), (b + 1) * kStretch); ++i)
                xy += r[i] * themeAt(i), xx += themeAt(i) * themeAt(i);
            out.themeScale[b] = xx > 0 ? xy / xx : 0;
            out.themeEnergy[b] = xx;
        }
        themePass(-1);
        for (Part& p : out.effects) {
            Add(r, p, +1);
            // Where it fits best: its opening (up to 0.15 s) tried at each sample of a frame
            // either side of the request.
            const std::size_t opening =
                std::min<std::size_t>(p.length, rt::kAudioSampleRate * 15 / 100);
            const double openingEnergy = Energy(*p.recipe, opening);
            double bestFit = -1;
            const std::size_t from = p.event > kFrameSamples ? p.event - kFrameSamples : 0;
            // Two rounds settle where each sound is; the later ones only refine loudness.
            for (std::size_t at = from; round < 2 && at <= p.event + kFrameSamples; ++at) {
                const double d = Dot(r, *p.recipe, at, opening);
                const double fit = d > 0 ? d * d / openingEnergy : 0;
                if (fit > bestFit) bestFit = fit, p.at = at;
            }
            const double e = Energy(*p.recipe, p.length);
            p.scale = e > 0 ? Dot(r, *p.recipe, p.at, p.length) / e : 0;
            Add(r, p, -1);
        }
    }
    double rr = 0, mm = 0;
    for (std::size_t i = 0; i < mix.size(); ++i) rr += r[i] * r[i], mm += double(mix[i]) * mix[i];
    out.residualRms = mix.empty() ? 0 : std::sqrt(rr / double(mix.size()));
    out.mixRms = mix.empty() ? 0 : std::sqrt(mm / double(mix.size()));
    return out;
}

double Rms(const Wave& w, std::size_t from, std::size_t to) {
    to = std::min(to, w.size());
    double s = 0;
    for (std::size_t i = from; i < to; ++i) s += double(w[i]) * w[i];
    return to > from ? std::sqrt(s / double(to - from)) : 0.0;
}

double Db(double ratio) {
    return 20 * std::log10(ratio);
}

struct Table {
    const char* canvas;
    const char* menuButton;
    const char* modePanel;
    std::vector<std::string> options;  // the six option buttons
    std::uint64_t seed;
    // Every sound such a round must hold besides the result's own (checked by name).
    std::vector<std::string> sounds;
};

// Named by its table in a failure's report.
void PrintTo(const Table& t, std::ostream* os) {
    *os << t.canvas;
}

const std::vector<std::string> kColourButtons = {"BtnGreen",  "BtnRed",  "BtnBlue",
                                                 "BtnYellow", "BtnPink", "BtnWhite"};
// A stake on every option wins whatever comes up: the payout's sounds are always heard.
const std::vector<std::string> kWin = {"ButtonPress", "Cash", "TickReward", "Coin",
                                       "GiftCoinReward"};
const Table kRivod{"ColorGameCanvas", "BtnColorGame", "ModeColorGame", kColourButtons, 1, [] {
                       auto s = kWin;
                       s.push_back("GiftShake");
                       return s;
                   }()};
const Table kPasi{"PasiCanvas",
                  "BtnPasiGame",
                  "ModePasi",
                  {"BtnUno", "BtnDos", "BtnTres", "BtnKwatro", "BtnSingko", "BtnSais"},
                  1,
                  kRivod.sounds};
const Table kRoleta{"RoletaCanvas",
                    "BtnRoletaGame",
                    "ModeRoleta",
                    kColourButtons,
                    3,
                    {"ButtonPress", "WheelSound"}};

// The table opened from the menu, 50 coins on each option through the bet board, the power
// set and the round started, as a player taps them.
std::string RoundScript(const Table& t) {
    const std::string c = t.canvas;
    const std::string info = c == "PasiCanvas"     ? "PasiInfoCanvas"
                             : c == "RoletaCanvas" ? "RoletaInfoCanvas"
                                                   : "ColorGameInfoCanvas";
    std::string s;
    s += std::string("tap Canvas_Menu/TablePanel/") + t.menuButton + "\n";
    s += std::string("tap Canvas_Menu/") + t.modePanel + "/BtnPlay\n";
    s += "frames 1\n";
    s += "tap " + info + "/Card/BtnClose\n";
    for (const std::string& option : t.options) {
        s += "tap " + c + "/" + option + "\nwait 0.5\n";
        s += "type " + c + "/BetBoard/AmountField 50\n";
        s += "tap " + c + "/BetBoard/BtnConfirm\nwait 0.5\n";
    }
    s += "slide " + c + "/PowerSlider " + (c == "RoletaCanvas" ? "0.9" : "0.8") + "\n";
    s += "frames 1\n";
    s += "tap " + c + "/BtnSpin\n";
    return s;
}

// How loud a sound is: the root mean square of its loudest 50 ms (of all of it when it is
// shorter), scaled as it sounds, in decibels of full scale.
double LoudnessDb(const Wave& recipe, std::size_t length, double scale) {
    const std::size_t window = std::min<std::size_t>(length, rt::kAudioSampleRate / 20);
    double top = 0;
    for (std::size_t w = 0; w + window <= length; w += 100)
        top = std::max(top, Rms(recipe, w, w + window));
    return Db(top * scale / 32768);
}

// The theme's loudness at `scale`: the root mean square of its whole loop.
double ThemeDb(double scale) {
    const Wave& theme = scenes::SoundClip("ColorGameTheme")->Samples();
    return Db(Rms(theme, 0, theme.size()) * scale / 32768);
}

// How far an effect may stand above or below the theme, in decibels.
constexpr double kLoudnessRange = 12.0;

class RoundSoundTest : public ::testing::Test {
protected:
    RoundSoundTest() {
        auto owned = std::make_unique<NotedMix>();
        noted = owned.get();
        rt::AudioBackend::Install(std::move(owned));
    }
    ~RoundSoundTest() override {
        session.reset();
        rt::AudioBackend::Install(nullptr);
    }

    void Start(std::uint64_t seed) {
        app::SessionOptions options = testing_support::SessionIn(dir.Path(), seed);
        options.startScene = scenes::kMainScene;
        options.localAds = false;
        session = std::make_unique<testing_support::ScriptSession>(options);
    }
    // Runs the lines of `script`, noting the sample at which each tap landed.
    void Play(const std::string& script) {
        std::istringstream in(script);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("tap ", 0) == 0) taps.push_back(NowSample());
            ASSERT_TRUE(session->Runner().RunLine(line, ++lines)) << line << "\n" << session->Err();
        }
    }
    // Plays the table's round to its result frame by frame; the sample of the frame PLAY AGAIN
    // came up with the result.
    std::size_t PlayRound(const Table& t) {
        Play(RoundScript(t));
        const std::string again = std::string(t.canvas) + "/BtnRestart";
        for (int frame = 0; frame < 60 * 20; ++frame) {
            session->Runtime().Step(app::ScriptRunner::kFrame);
            rt::SceneObject* o = session->Runtime().Find(again);
            if (o && o->ActiveInHierarchy()) {
                const std::size_t shown = NowSample();
                // The coins count up after a win; two seconds more hear them all.
                for (int i = 0; i < 150; ++i) session->Runtime().Step(app::ScriptRunner::kFrame);
                return shown;
            }
        }
        ADD_FAILURE() << "no result within 20 s";
        return 0;
    }
    const Wave& Mixed() {
        noted->mix.CatchUp();
        return noted->mix.Mixed();
    }
    std::set<std::string> AskedNames() const {
        std::set<std::string> out;
        for (const auto& a : noted->asked) out.insert(a.name);
        return out;
    }
    std::vector<std::size_t> AskedFor(const std::string& name) const {
        std::vector<std::size_t> out;
        for (const auto& a : noted->asked)
            if (a.name == name) out.push_back(a.sample);
        return out;
    }

    // The part of the mix explained for each request of `name`.
    static std::vector<const Part*> PartsOf(const Explained& x, const std::string& name) {
        std::vector<const Part*> out;
        for (const Part& p : x.effects)
            if (p.name == name) out.push_back(&p);
        return out;
    }
    // True when a part of `name` starts within a frame of `sample` at its full loudness.
    static bool SoundsAt(const Explained& x, const std::string& name, std::size_t sample) {
        for (const Part* p : PartsOf(x, name))
            if (p->at + kFrameSamples >= sample && p->at <= sample + kFrameSamples &&
                std::abs(p->scale - ExpectedScale(name)) <= 0.02 * ExpectedScale(name))
                return true;
        return false;
    }

    testing_support::TempDir dir;
    NotedMix* noted = nullptr;
    std::unique_ptr<testing_support::ScriptSession> session;
    std::vector<std::size_t> taps;
    int lines = 0;
};

}  // namespace

// The call the Roleta sings for the colour its result names.
std::string CallFor(const std::string& word) {
    const std::map<std::string, std::string> calls = {
        {"PULA", "Sound_Pula"},   {"ASUL", "Sound_Asul"},   {"BERDE", "Sound_Berde"},
        {"DILAW", "Sound_Dilaw"}, {"ROSAS", "Sound_Rosas"}, {"PUTI", "Sound_Puti"}};
    auto it = calls.find(word);
    return it == calls.end() ? std::string() : it->second;
}

class TableSoundTest : public RoundSoundTest, public ::testing::WithParamInterface<Table> {};

TEST_P(TableSoundTest, ARoundsSoundsAreInTheMixAtTheirMomentsAndLevelsAndItNeverClips) {
    const Table& t = GetParam();
    Start(t.seed);
    const std::size_t shown = PlayRound(t);
    const Wave& mix = Mixed();
    ASSERT_GE(mix.size(), shown + rt::kAudioSampleRate);

    // Held within 16 bits by the mix itself, never by the limit.
    EXPECT_EQ(noted->mix.ClippedSamples(), 0u);
    EXPECT_LE(noted->mix.Peak(), 32767);

    // The result's own sound: the chime of the dice tables, the Roleta's call of its colour.
    std::vector<std::string> names = t.sounds;
    std::string result = "Notification";
    if (std::string(t.canvas) == "RoletaCanvas") {
        const auto texts = session->Runner().Dump()["texts"];
        result = CallFor(texts.value("RoletaCanvas/RewardPanel/ColorName", ""));
        ASSERT_FALSE(result.empty()) << texts.dump();
    }
    names.push_back(result);

    const Explained x = Explain(mix, noted->asked);
    // The recipes account for all of it: nothing sounds that was not asked for, and nothing
    // asked for is missing or louder or softer than its mixer levels make it.
    EXPECT_LT(x.residualRms, 0.01 * x.mixRms) << x.residualRms << " of " << x.mixRms;
    EXPECT_EQ(x.themeAt, AskedFor("ColorGameTheme").at(0));
    // The theme at its level all along, second by second.
    for (std::size_t from = x.themeAt; from + rt::kAudioSampleRate <= mix.size();
         from += rt::kAudioSampleRate)
        EXPECT_NEAR(ThemeScaleOver(x, from, from + rt::kAudioSampleRate),
                    ExpectedScale("ColorGameTheme"), 0.005)
            << "from " << from;
    for (const std::string& name : names) {
        const auto parts = PartsOf(x, name);
        ASSERT_FALSE(parts.empty()) << name << " is not in the round";
        for (const Part* p : parts) {
            EXPECT_LE(p->at > p->event ? p->at - p->event : p->event - p->at, kFrameSamples)
                << name << " asked for at " << p->event;
            EXPECT_NEAR(p->scale, ExpectedScale(name), 0.02 * ExpectedScale(name))
                << name << " asked for at " << p->event << " sounds at " << p->at;
        }
    }
    // Music and effects within reach of each other, as they are in this mix.
    const double themeDb = ThemeDb(ThemeScaleOver(x, x.themeAt, mix.size()));
    for (const Part& p : x.effects) {
        // A sound cut short by its own next request is measured where it is whole.
        if (p.length < p.recipe->size()) continue;
        const double db = LoudnessDb(*p.recipe, p.length, p.scale);
        EXPECT_LE(db, themeDb + kLoudnessRange)
            << p.name << " at " << db << " dBFS, the theme at " << themeDb;
        EXPECT_GE(db, themeDb - kLoudnessRange)
            << p.name << " at " << db << " dBFS, the theme at " << themeDb;
    }
    // The moments a player sees: every tap clicks, and the result sounds as it comes up.
    for (std::size_t tap : taps) EXPECT_TRUE(SoundsAt(x, "ButtonPress", tap)) << "tap at " << tap;
    EXPECT_TRUE(SoundsAt(x, result, shown)) << result << " at " << shown;
    if (std::string(t.canvas) != "RoletaCanvas") {
        EXPECT_TRUE(SoundsAt(x, "Cash", shown));
    }
}

INSTANTIATE_TEST_SUITE_P(EachTable, TableSoundTest, ::testing::Values(kRivod, kPasi, kRoleta),
                         [](const ::testing::TestParamInfo<Table>& param) {
                             return std::string(param.param.modePanel).substr(4);
                         });

TEST_F(RoundSoundTest, TheSoundSwitchSilencesEveryEffectAndLeavesTheTheme) {
    Start(kRivod.seed);
    Play("tap Canvas_Menu/BtnSound\nframes 1\n");
    const std::size_t off = taps.front();
    EXPECT_EQ(session->Runner().Dump()["texts"].value("Canvas_Menu/BtnSound/Label", ""),
              "SOUND OFF");
    taps.clear();
    PlayRound(kRivod);
    const Explained x = Explain(Mixed(), noted->asked);
    EXPECT_LT(x.residualRms, 0.01 * x.mixRms);
    // The round asked for its sounds as ever; not one of them is heard, the switch's own click
    // included (it is asked for before the switch acts, in the same frame).
    EXPECT_GT(x.effects.size(), 10u);
    for (const Part& p : x.effects) {
        EXPECT_GE(p.event, off) << p.name;
        EXPECT_NEAR(p.scale, 0, 0.002) << p.name << " at " << p.event;
    }
    EXPECT_NEAR(ThemeScaleOver(x, x.themeAt, Mixed().size()), ExpectedScale("ColorGameTheme"),
                0.005);
}

TEST_F(RoundSoundTest, TheMusicSwitchSilencesTheThemeAtOnceAndBringsItBackWhereItIs) {
    Start(kRivod.seed);
    Play(
        "wait 1\ntap Canvas_Menu/BtnMusic\nwait 2\ntap Canvas_Menu/BtnMusic\nwait 1\n"
        "tap Canvas_Menu/BtnMusic\nwait 0.5\n");
    const std::size_t off = taps[0], on = taps[1], offAgain = taps[2];
    EXPECT_EQ(session->Runner().Dump()["texts"].value("Canvas_Menu/BtnMusic/Label", ""),
              "MUSIC OFF");
    PlayRound(kRivod);
    const Wave& mix = Mixed();
    const Explained x = Explain(mix, noted->asked);
    EXPECT_LT(x.residualRms, 0.01 * x.mixRms);
    // One theme from the start: switched back on, it goes on where it had got to.
    EXPECT_EQ(AskedFor("ColorGameTheme").size(), 1u);
    const double theme = ExpectedScale("ColorGameTheme");
    // Each switch acts on the frame it is pressed.
    EXPECT_NEAR(ThemeScaleOver(x, x.themeAt, off), theme, 0.005);
    EXPECT_NEAR(ThemeScaleOver(x, off, on), 0.0, 0.005);
    EXPECT_NEAR(ThemeScaleOver(x, on, offAgain), theme, 0.005);
    EXPECT_NEAR(ThemeScaleOver(x, offAgain, mix.size()), 0.0, 0.005);
    // With the music off, what is left is the effects alone, at their levels.
    EXPECT_EQ(
        Rms(mix, offAgain + rt::kAudioSampleRate / 10, offAgain + rt::kAudioSampleRate * 45 / 100),
        0.0);
    for (const Part& p : x.effects)
        EXPECT_NEAR(p.scale, ExpectedScale(p.name), 0.02 * ExpectedScale(p.name)) << p.name;
}

// The theme is heard under everything, and no effect stands so far above or below it that
// either is lost: every effect's loudness lies within 12 dB of the theme's (the root mean
// square of its whole loop) either way, as measured in the mix of a round at each table, and
// as every sound of the list would sound with both switches on.
TEST(SoundLevels, EverySoundOfTheListStaysWithinTwelveDecibelsOfTheTheme) {
    const double themeDb = ThemeDb(ExpectedScale("ColorGameTheme"));
    EXPECT_NEAR(themeDb, -18.8, 0.5);
    int effects = 0;
    for (const std::string& name : scenes::SoundClipNames()) {
        if (name == "ColorGameTheme") continue;
        const Wave& recipe = scenes::SoundClip(name)->Samples();
        const double db = LoudnessDb(recipe, recipe.size(), ExpectedScale(name));
        EXPECT_LE(db, themeDb + kLoudnessRange)
            << name << " at " << db << " dBFS, the theme at " << themeDb;
        EXPECT_GE(db, themeDb - kLoudnessRange)
            << name << " at " << db << " dBFS, the theme at " << themeDb;
        ++effects;
    }
    EXPECT_EQ(effects, 18);
}

// The program's own recording: a WAV file of the run's mix, frame for frame on the game's clock,
// the same for the same run.
TEST(AudioOut, TheProgramWritesTheRunsMixAsAMonoWavOnTheFrameClock) {
    testing_support::TempDir dir;
    const auto script = dir.Path() / "menu.txt";
    std::ofstream(script) << "wait 1\ntap Canvas_Menu/BtnSound\nwait 1\n";
    struct Case {
        std::string arguments;
        std::size_t frames;  // the run's, from the first
    };
    const std::string headless = "--headless --script '" + script.string() + "'";
    const std::string picture = "--screenshot '" + (dir.Path() / "shot.png").string() + "' --at 11";
    for (const Case& c : {Case{headless, 0}, Case{picture, 660}}) {
        std::vector<std::string> files;
        for (int run = 0; run < 2; ++run) {
            std::filesystem::remove_all(dir.Path() / "data");
            const auto wav = dir.Path() / ("run" + std::to_string(run) + ".wav");
            const auto ran = session_tests::RunProgram(c.arguments + " --seed 5 --data-dir '" +
                                                           (dir.Path() / "data").string() +
                                                           "' --audio-out '" + wav.string() + "'",
                                                       dir.Path());
            ASSERT_EQ(ran.code, 0) << ran.err;
            files.push_back(session_tests::ReadFile(wav));
        }
        EXPECT_EQ(files[0], files[1]) << c.arguments;
        const std::string& f = files[0];
        ASSERT_GT(f.size(), 44u);
        auto u32 = [&f](std::size_t at) {
            std::uint32_t v = 0;
            for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(f[at + i]);
            return v;
        };
        EXPECT_EQ(f.substr(0, 4), "RIFF");
        EXPECT_EQ(f.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(u32(20) & 0xFFFF, 1u);  // PCM
        EXPECT_EQ(u32(20) >> 16, 1u);     // mono
        EXPECT_EQ(u32(24), 44100u);
        EXPECT_EQ(u32(32) >> 16, 16u);  // bits a sample
        EXPECT_EQ(f.substr(36, 4), "data");
        const std::size_t samples = u32(40) / 2;
        ASSERT_EQ(f.size(), 44 + 2 * samples);
        // Whole frames of 1/60 s: the splash and the loading screen (about nine seconds), then
        // the script's two seconds, or the picture's moment.
        EXPECT_EQ(samples % kFrameSamples, 0u) << c.arguments;
        if (c.frames)
            EXPECT_EQ(samples, c.frames * kFrameSamples);
        else
            EXPECT_GT(samples, 11 * 44100u);
        Wave mix(samples);
        std::memcpy(mix.data(), f.data() + 44, 2 * samples);
        // The splash is silent; the theme starts with the main scene and is heard to the end.
        EXPECT_EQ(Rms(mix, 0, 5 * 44100), 0.0) << c.arguments;
        EXPECT_GT(Rms(mix, samples - 44100, samples), 1000.0) << c.arguments;
    }
}

TEST(AudioOut, TheWindowPlaysItsSoundOnTheDeviceAndRefusesTheOption) {
    testing_support::TempDir dir;
    const auto wav = dir.Path() / "window.wav";
    const auto ran = session_tests::RunProgram(
        "--data-dir '" + (dir.Path() / "data").string() + "' --audio-out '" + wav.string() + "'",
        dir.Path());
    EXPECT_EQ(ran.code, 2);
    EXPECT_EQ(ran.err,
              "saravento: --audio-out is for --headless and --screenshot; the window "
              "plays its sound on the sound device\n");
    EXPECT_FALSE(std::filesystem::exists(wav));
}
