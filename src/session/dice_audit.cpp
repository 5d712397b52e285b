/*
 * Measures how fair a dice table is by playing whole rounds through the taps and drags a player
 * would make, and counting what the dice and the wallet do. RunDiceAudit checks the options and
 * prints; AuditDice spreads the rounds over workers, and in each of them PlaySlice drives a Player
 * that fills a Counts. The counts come back as JSON text, MergeText adds them together, and the
 * tests, returns and quantiles are worked out from the merged sums. The game is reached through
 * global instances, so a Player ends one session before it starts the next.
 */
#include "session/dice_audit.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/money_manager.h"
#include "flow/ui_manager.h"
#include "scenes/control_paths.h"
#include "session/audit_workers.h"
#include "session/game_session.h"
#include "session/script_runner.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "scenes/scenes.h"
#include "tables/click_color_dice.h"
#include "tables/click_number_dice.h"
#include "tables/color_dice.h"
#include "tables/color_game_manager.h"
#include "tables/dice_round.h"
#include "tables/dice_rules.h"
#include "tables/game_manager.h"
#include "tables/number_dice.h"
#include "tables/number_game_manager.h"

namespace app {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// A round (throw, waits, re-throws, payout) takes some 10 game seconds; this is far beyond.
constexpr int kMostFramesPerRound = 60 * 180;
// Coins staked in each round. PlayRound checks that exactly this much left the wallet before it
// throws.
constexpr int kStake = 10;
// z of a two-sided 95 % and 99.9 % interval.
constexpr double kZ95 = 1.959964;
constexpr double kZ999 = 3.290527;

// The audit's own choices (which option, which power, how long a frame lasts) come from a
// generator of their own, so the game's draws stay those a player's session would make.
class Choices {
public:
    // PlaySlice hands the same seed to the player and, for a saved game, to the session; changing
    // it here keeps the two from starting at the same number.
    explicit Choices(std::uint64_t seed) : state_(seed ^ 0x5DEECE66Dull) {}
    std::uint64_t Next() {
        // The state moves on by an odd step, so it passes through all 64-bit values before it
        // repeats; the lines below only scramble the copy that is returned.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t state_;
};

// One die as the audit watches it.
struct DieView {
    // The three pointers stay null when the manager or the die is missing, so callers test the one
    // they need before using it.
    rt::SceneObject* model = nullptr;
    rt::Rigidbody* body = nullptr;
    rt::MeshRenderer* mesh = nullptr;
    bool offBoard = false;
    // The manager's flag that this die goes back for another throw.
    bool reset = false;
};

// What the audit needs of a table, behind one face for both.
struct TableAccess {
    SelectGame game = SelectGame::None;
    std::function<bool()> live;
    // What the table recorded for the three dice, 1 to 6 each; zeros when there is no controller,
    // which PlayRound rejects.
    std::function<std::array<int, 3>()> readings;
    // Builds a fresh view on each call. A restart reloads the scene, so a view is not kept from
    // one round to the next.
    std::function<DieView(int)> die;
};

// One body serves both tables, as their managers and dice use the same member names. The off-board
// flag sits on the die's parent object, in the click component; without a parent or that component
// it stays false.
template <class Manager, class Die, class Click>
DieView ViewOf(Manager* m, Die* d, int i) {
    DieView v;
    if (!m || !d) return v;
    v.model = &d->Object();
    v.body = d->Body();
    v.mesh = d->Object().template GetComponent<rt::MeshRenderer>();
    if (rt::SceneObject* body = d->Object().Parent())
        if (const auto* click = body->template GetComponent<Click>())
            v.offBoard = click->isOutsideBounds;
    // The manager keeps its three reset flags as separate fields, so the index picks one by hand.
    v.reset = i == 0 ? m->dice1Reset : (i == 1 ? m->dice2Reset : m->dice3Reset);
    return v;
}

TableAccess RivodAccess() {
    TableAccess a;
    a.game = SelectGame::ColorGame;
    // The functions look the controller up on each call instead of holding a pointer, so they
    // still work after a restart has replaced it.
    a.live = [] { return ColorGameManager::Instance != nullptr; };
    a.readings = [] {
        std::array<int, 3> r{};
        if (const ColorGameManager* m = ColorGameManager::Instance)
            for (std::size_t i = 0; i < 3; ++i) r[i] = static_cast<int>(m->idColorNames[i]);
        return r;
    };
    a.die = [](int i) {
        ColorGameManager* m = ColorGameManager::Instance;
        return ViewOf<ColorGameManager, ColorDice, ClickColorDice>(
            m, m ? m->colorDices[static_cast<std::size_t>(i)] : nullptr, i);
    };
    return a;
}

TableAccess PasiAccess() {
    TableAccess a;
    a.game = SelectGame::Pasi;
    a.live = [] { return NumberGameManager::Instance != nullptr; };
    // Same contract as the colour table: three ids from 1 to 6, or zeros without a controller.
    a.readings = [] {
        std::array<int, 3> r{};
        if (const NumberGameManager* m = NumberGameManager::Instance)
            for (std::size_t i = 0; i < 3; ++i) r[i] = static_cast<int>(m->idNumberNames[i]);
        return r;
    };
    a.die = [](int i) {
        NumberGameManager* m = NumberGameManager::Instance;
        return ViewOf<NumberGameManager, NumberDice, ClickNumberDice>(
            m, m ? m->numberDices[static_cast<std::size_t>(i)] : nullptr, i);
    };
    return a;
}

// The six directions in the audit's order: up, down, right, left, forward, back.
const std::array<rt::Vec3, 6> kSides{rt::Vec3::Up(),    -rt::Vec3::Up(),      rt::Vec3::Right(),
                                     -rt::Vec3::Right(), rt::Vec3::Forward(), -rt::Vec3::Forward()};

// Which of an object's own axes, turned by `r`, points up.
int UpAxis(const rt::Quat& r) {
    // Returns an index into kSides. An unturned object gives 0; one turned upside down about its
    // forward axis gives 1, as its own down side now points up. On a tie the lower index stays.
    int best = 0;
    for (int k = 1; k < 6; ++k)
        if ((r * kSides[static_cast<std::size_t>(k)]).y >
            (r * kSides[static_cast<std::size_t>(best)]).y)
            best = k;
    return best;
}

// Which of the six directions `v` lies nearest.
int NearestSide(rt::Vec3 v) {
    // The largest dot product wins, so v need not have length 1. A vector with 0.1 along up, -0.9
    // along right and 0.2 along forward gives 3, left.
    int best = 0;
    for (int k = 1; k < 6; ++k)
        if (rt::Dot(v, kSides[static_cast<std::size_t>(k)]) >
            rt::Dot(v, kSides[static_cast<std::size_t>(best)]))
            best = k;
    return best;
}

// Which side of the model, as it sat turned by `before`, is now on top.
int StartSide(const rt::Quat& before, const rt::SceneObject& model) {
    // UpAxis finds which of the model's own sides is on top now, and the old rotation tells where
    // that side pointed then. If the right side is on top and the model was unturned before, the
    // answer is 2, right.
    return NearestSide(before * kSides[static_cast<std::size_t>(UpAxis(model.Rotation()))]);
}

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // The position falls between two sorted values and the result is weighted between them. For 51
    // values and q = 0.99 it is 49.5, halfway between v[49] and v[50]; hi is capped so that q = 1
    // stays inside.
    const double pos = q * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(pos));
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
}

// Sums of a return per round: count, sum, sum of squares.
struct Moments {
    long n = 0;
    double sum = 0;
    double squares = 0;
    void Add(double v) {
        ++n;
        sum += v;
        squares += v * v;
    }
    // Adding the three sums gives what one worker would have had after playing both sets of
    // rounds, which is why sums are kept and not means.
    void Merge(const Moments& o) {
        n += o.n;
        sum += o.sum;
        squares += o.squares;
    }
    double Mean() const { return n ? sum / static_cast<double>(n) : 0; }
    double HalfWidth(double z) const {
        // One value has no spread to estimate, so the width is 0 and an interval built from it
        // shrinks to the mean.
        if (n < 2) return 0;
        const double mean = Mean();
        // The sample variance from the sums, held at 0 because rounding could push it just below
        // and spoil the square root. Returns 0, 0, 2, 2 give n 4, sum 4, squares 8, a mean of 1
        // and a variance of (8 - 4) / 3 = 1.33.
        const double var =
            std::max(0.0, (squares - static_cast<double>(n) * mean * mean) / static_cast<double>(n - 1));
        return z * std::sqrt(var / static_cast<double>(n));
    }
};

// What one worker counted; sums merge into the report.
struct Counts {
    // Recorded faces by die, then by face id minus 1.
    std::array<std::array<long, 6>, 3> faces{};
    std::array<long, 6> pooled{};
    // Rounds by how many of the three dice showed the staked option, 0 to 3.
    std::array<long, 4> stakedHits{};
    // By pair in the order of kPairs, then the first die's face, then the second's.
    std::array<std::array<std::array<long, 6>, 6>, 3> pairs{};
    // Dice in flight at each press of the throw control, so a die thrown again counts again.
    long diceThrown = 0;
    long rethrownOffBoard = 0;
    long rethrownTilted = 0;
    // Which of the body's own axes pointed up at rest. This is taken from the physics body, apart
    // from the face the table recorded, and covers throws that were repeated.
    std::array<long, 6> bodyFaces{};
    std::array<std::array<long, 6>, 3> bodyFacesPerDie{};
    // By die: where the side now on top pointed when the throw was pressed.
    std::array<std::array<long, 6>, 3> startSides{};
    long diceLeftWorld = 0;
    long throwsAtTimeLimit = 0;
    long rounds = 0;
    Moments all;
    std::array<Moments, 6> options{};
    // One time per die and throw, kept whole, since a median over all workers cannot be had from
    // the workers' medians.
    std::vector<double> rest;
    std::vector<double> pressToRest;
    std::string error;
};

nlohmann::json MomentsJson(const Moments& m) {
    // Count, sum, squares: MomentsFrom reads them back by these positions.
    return {m.n, m.sum, m.squares};
}
Moments MomentsFrom(const nlohmann::json& j) {
    Moments m;
    m.n = j.at(0).get<long>();
    m.sum = j.at(1).get<double>();
    m.squares = j.at(2).get<double>();
    return m;
}

std::string CountsToText(const Counts& c) {
    // The keys, and the order inside "thrown" and "mended", are a contract with MergeText; a
    // change on one side needs the same change on the other.
    nlohmann::json j;
    j["faces"] = c.faces;
    j["pooled"] = c.pooled;
    j["stakedHits"] = c.stakedHits;
    j["pairs"] = c.pairs;
    j["thrown"] = {c.diceThrown, c.rethrownOffBoard, c.rethrownTilted};
    j["bodyFaces"] = c.bodyFaces;
    j["bodyFacesPerDie"] = c.bodyFacesPerDie;
    j["startSides"] = c.startSides;
    j["mended"] = {c.diceLeftWorld, c.throwsAtTimeLimit, c.rounds};
    j["all"] = MomentsJson(c.all);
    for (const Moments& m : c.options) j["options"].push_back(MomentsJson(m));
    j["rest"] = c.rest;
    j["pressToRest"] = c.pressToRest;
    j["error"] = c.error;
    return j.dump();
}

void MergeText(const std::string& text, Counts& into) {
    // Damaged text or a missing key throws here or below, and AuditDice turns that into the
    // audit's error.
    const nlohmann::json j = nlohmann::json::parse(text);
    // Adds element by element over the innermost arrays; the nested tables are walked by the loops
    // around it.
    auto add = [](auto& to, const auto& from) {
        for (std::size_t i = 0; i < to.size(); ++i) to[i] += from[i];
    };
    const auto faces = j.at("faces").get<std::array<std::array<long, 6>, 3>>();
    for (std::size_t i = 0; i < 3; ++i) add(into.faces[i], faces[i]);
    add(into.pooled, j.at("pooled").get<std::array<long, 6>>());
    add(into.stakedHits, j.at("stakedHits").get<std::array<long, 4>>());
    const auto pairs = j.at("pairs").get<std::array<std::array<std::array<long, 6>, 6>, 3>>();
    for (std::size_t p = 0; p < 3; ++p)
        for (std::size_t r = 0; r < 6; ++r) add(into.pairs[p][r], pairs[p][r]);
    into.diceThrown += j.at("thrown").at(0).get<long>();
    into.rethrownOffBoard += j.at("thrown").at(1).get<long>();
    into.rethrownTilted += j.at("thrown").at(2).get<long>();
    add(into.bodyFaces, j.at("bodyFaces").get<std::array<long, 6>>());
    const auto perDie = j.at("bodyFacesPerDie").get<std::array<std::array<long, 6>, 3>>();
    for (std::size_t i = 0; i < 3; ++i) add(into.bodyFacesPerDie[i], perDie[i]);
    const auto starts = j.at("startSides").get<std::array<std::array<long, 6>, 3>>();
    for (std::size_t i = 0; i < 3; ++i) add(into.startSides[i], starts[i]);
    into.diceLeftWorld += j.at("mended").at(0).get<long>();
    into.throwsAtTimeLimit += j.at("mended").at(1).get<long>();
    into.rounds += j.at("mended").at(2).get<long>();
    into.all.Merge(MomentsFrom(j.at("all")));
    for (std::size_t k = 0; k < 6; ++k) into.options[k].Merge(MomentsFrom(j.at("options").at(k)));
    const auto rest = j.at("rest").get<std::vector<double>>();
    into.rest.insert(into.rest.end(), rest.begin(), rest.end());
    const auto press = j.at("pressToRest").get<std::vector<double>>();
    into.pressToRest.insert(into.pressToRest.end(), press.begin(), press.end());
    const std::string error = j.at("error").get<std::string>();
    // The first worker to report an error keeps its place; later ones do not overwrite it.
    if (into.error.empty() && !error.empty()) into.error = error;
}

// Drives one game after another through the rounds of a worker, as a player would.
class Player {
public:
    Player(const DiceAuditOptions& options, TableAccess access, Counts& out, std::uint64_t seed)
        : options_(options), access_(std::move(access)), out_(out), choices_(seed), seed_(seed) {}
    // Ends the game by hand, because the runner was given two streams that are declared after it
    // and would be destroyed before it.
    ~Player() { EndGame(); }

    rt::Runtime& Rt() { return session_->Runtime(); }

    // A frame of the length a player's device would give it.
    void Frame() {
        // With a jitter of 0.1 the factor lies between 0.9 and 1.1, so a frame lasts about 15.0 to
        // 18.3 ms. A hiccup then doubles that length. With both settings at 0 nothing is drawn
        // from choices_ here.
        double length = kFrame;
        if (options_.frameJitter > 0)
            length *= 1.0 + options_.frameJitter * (2.0 * choices_.Unit() - 1.0);
        if (options_.hiccups > 0 && choices_.Unit() < options_.hiccups) length *= 2.0;
        Rt().Step(static_cast<float>(length));
    }

    // A freshly started game at the menu: with nothing stored, or with a saved game that holds
    // `savedCoins` (a player who comes back with enough to stake every round of the run).
    bool StartGame(std::uint64_t seed, std::optional<int> savedCoins = std::nullopt) {
        // The old session has to be gone first, as the wallet, the tables and the screen state are
        // single global instances.
        EndGame();
        SessionOptions s;
        // The process id in the name keeps the directories of workers running side by side apart.
        s.dataDir = std::filesystem::temp_directory_path() /
                    ("saravento-audit-" + std::to_string(::getpid()));
        s.seed = seed;
        s.inMemoryStore = true;
        s.logToFile = false;
        // Rounds are played at the table; the splash and loading screens are not part of them.
        s.startScene = scenes::kMainScene;
        // Every fourth restart would put an advertisement over the table.
        s.localAds = false;
        s.savedCoins = savedCoins;
        s.auditUnsyncedSaves = true;
        session_ = std::make_unique<GameSession>(s);
        dataDir_ = s.dataDir;
        runner_ = std::make_unique<ScriptRunner>(Rt(), sink_, errors_);
        // Attached once the session exists and before the table opens; EndGame detaches it. The
        // balance noted next is what the first change is measured from.
        Quorvalen::MoneyManager::MoneyUpdated.Attach(this, [this](int money) { OnMoney(money); });
        lastMoney_ = Wallet();
        return OpenTable();
    }

    bool Fail(const std::string& why) {
        // The first reason is kept, together with anything the script runner wrote to its error
        // stream. The result is false in each case, so callers can return the call itself.
        if (out_.error.empty())
            out_.error = why + (errors_.str().empty() ? "" : " (" + errors_.str() + ")");
        return false;
    }

    // One round: stake, throw (and re-throw) until complete, note the result, restart.
    bool PlayRound(long round) {
        auto* wallet = Quorvalen::MoneyManager::Instance;
        if (!wallet) return Fail("no wallet");
        if (wallet->Money() < kStake) return Fail("the wallet ran out of coins");
        lastMoney_ = wallet->Money();
        // Cleared before the stake goes in, so that what OnMoney gathers belongs to this round
        // alone.
        staked_ = 0;
        credited_ = 0;
        // The tally is not reset between rounds; its state now is subtracted once the round is
        // over.
        const dice::RoundTally before = dice::Tally();

        // Drawn from the audit's own generator, so choosing an option does not use up a draw of
        // the game's.
        const int option = static_cast<int>(choices_.Next() % 6);
        if (!Stake(option)) return false;
        if (staked_ != kStake) return Fail("the stake did not leave the wallet");
        // Finds the face id that counts as a hit. The colour table orders its options differently
        // from its faces and needs the lookup; on the number table option 2 is simply face 3.
        const int shown = access_.game == SelectGame::ColorGame
                              ? static_cast<int>(GameManager::ColorOfOption(option))
                              : option + 1;
        // A fixed power was set when the table opened. Otherwise one is drawn evenly for each
        // round: from 0.2 to 0.8, a draw of 0.25 gives 0.35.
        if (!options_.power) {
            const double p = options_.powerFrom +
                             (options_.powerTo - options_.powerFrom) * choices_.Unit();
            if (!SetPower(static_cast<float>(p))) return false;
        }

        bool completed = false;
        // The limit is 60 * 180 = 10,800 frames, three minutes of game time at the normal frame
        // length, so a stuck round ends in an error and not in an endless loop.
        for (int frame = 0; frame < kMostFramesPerRound; ++frame) {
            UIManager* ui = UIManager::instance;
            const GameState state = ui->GetGameState();
            if (state == GameState::Complete) {
                completed = true;
                break;
            }
            // The table waits both before the first throw and before a re-throw, so this line
            // serves both, as soon as the control takes taps.
            if (state == GameState::Waiting && Throwable()) Throw();
            Frame();
            // Watch sees the state on both sides of the frame; previous_ moves on right after, so
            // each change of state is handled once.
            Watch(previous_, ui->GetGameState());
            previous_ = ui->GetGameState();
        }
        out_.diceLeftWorld += dice::Tally().diceLeftWorld - before.diceLeftWorld;
        out_.throwsAtTimeLimit += dice::Tally().throwsAtTimeLimit - before.throwsAtTimeLimit;
        if (!completed)
            return Fail("round " + std::to_string(round + 1) + " did not complete");

        const std::array<int, 3> r = access_.readings();
        int hits = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            // Checked before the ids are used as indexes: an id of 0 would become index -1 cast to
            // a huge unsigned number.
            if (r[i] < 1 || r[i] > 6) return Fail("a die was recorded with no face");
            ++out_.faces[i][static_cast<std::size_t>(r[i] - 1)];
            ++out_.pooled[static_cast<std::size_t>(r[i] - 1)];
            if (r[i] == shown) ++hits;
        }
        ++out_.stakedHits[static_cast<std::size_t>(hits)];
        for (int p = 0; p < 3; ++p) {
            const auto [a, b] = kPairs[static_cast<std::size_t>(p)];
            // With faces 3 and 5 on the first two dice, pair 0 counts one in row 2, column 4.
            ++out_.pairs[static_cast<std::size_t>(p)][static_cast<std::size_t>(r[a] - 1)]
                        [static_cast<std::size_t>(r[b] - 1)];
        }
        // What the wallet took for the stake and what the settlement credited back.
        const double back = static_cast<double>(credited_) / static_cast<double>(staked_);
        // A lost round adds 0, and 20 coins back on a stake of 10 add 2, so the mean over the
        // rounds is the return to the player.
        out_.all.Add(back);
        out_.options[static_cast<std::size_t>(option)].Add(back);
        ++out_.rounds;

        // Next round: the restart control reloads the scene.
        bool restarted = false;
        // The restart control may take a while to appear after the settlement, so up to 120 tries
        // are made, with a frame run while it is hidden.
        for (int i = 0; i < 120 && !restarted; ++i) {
            if (Shown(control_paths::Control(access_.game, control_paths::kRestart)))
                restarted = runner_->Tap(control_paths::Control(access_.game, control_paths::kRestart));
            else
                Frame();
        }
        if (!restarted) return Fail("no restart after round " + std::to_string(round + 1));
        // The screen fades out first; the reload starts the scene's clock again.
        const float loaded = rt::Time::TimeSinceLevelLoad();
        // Runs frames until the level clock falls below its value at the tap, which shows that the
        // scene was reloaded. At 12.5 s the loop goes on while the clock grows and stops when it
        // drops near 0, or after 600 frames.
        for (int i = 0; i < 600 && rt::Time::TimeSinceLevelLoad() > loaded - 1e-6f; ++i) Frame();
        for (int i = 0; i < 5; ++i) Frame();
        // The next round must not compare its first state with the last state of this one.
        previous_ = GameState::None;
        return access_.live() || Fail("the table did not come back after a restart");
    }

private:
    // Zero-based dice of each pair; the output functions name them 1-2, 1-3 and 2-3 in the same
    // order.
    static constexpr std::array<std::pair<int, int>, 3> kPairs{{{0, 1}, {0, 2}, {1, 2}}};

    void EndGame() {
        // Also reached with no game running, at the first start and from the destructor.
        if (!session_) return;
        Quorvalen::MoneyManager::MoneyUpdated.Detach(this);
        // The runner works on the session's runtime, so it goes first.
        runner_.reset();
        session_.reset();
        std::error_code ec;
        // The error code overload is used so that a directory that cannot be removed does not
        // throw out of the destructor.
        std::filesystem::remove_all(dataDir_, ec);
    }

    int Wallet() const {
        return Quorvalen::MoneyManager::Instance ? Quorvalen::MoneyManager::Instance->Money() : 0;
    }

    // Every change of the coin balance: a stake taken or a payout credited. The bonus coins of
    // the betting desk's timer come without the coin animation and are left out.
    void OnMoney(int money) {
        // A balance going from 1000 to 990 adds 10 to the stake; going on to 1010 adds 20 to the
        // credit.
        const long change = static_cast<long>(money) - lastMoney_;
        // Moved on before the filter below, or a change that is left out would be mixed into the
        // next one.
        lastMoney_ = money;
        if (!GameManager::isCoinTransitionEffect) return;
        if (change < 0) staked_ -= change;
        if (change > 0) credited_ += change;
    }

    bool Shown(const std::string& path) {
        rt::SceneObject* o = Rt().Find(path);
        return o && o->ActiveInHierarchy();
    }

    template <class T>
    T* Get(const std::string& path) {
        // Null comes back both for a missing object and for one without the component, so callers
        // need a single check.
        rt::SceneObject* o = Rt().Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

    bool OpenTable() {
        Frame();
        // Two taps in a row: the table in the menu, then its play mode. Either one failing ends
        // the start.
        if (!runner_->Tap(control_paths::MenuTable(access_.game)) ||
            !runner_->Tap(control_paths::Mode(access_.game, GameMode::Play)))
            return Fail("cannot open the table");
        Frame();
        // The result is not looked at, so the audit goes on whether or not there was a help panel
        // to close.
        runner_->Tap(control_paths::HelpClose(access_.game));
        Frame();
        if (!access_.live()) return Fail("the table's controller did not start");
        // The slider keeps its place from round to round, as the game keeps it.
        return !options_.power || SetPower(*options_.power);
    }

    // Taps the option, types the stake into the bet board once it is up, and confirms.
    bool Stake(int option) {
        // As a player does, wait until the option takes taps (the table's options open for
        // betting a few frames after the scene comes back).
        const std::string path = control_paths::Option(access_.game, option);
        auto* button = Get<rt::Button>(path);
        // Waits up to 180 frames, about 3 seconds. If the option still takes no taps, the tap
        // below is tried anyway and its failure reports the state the table was in.
        for (int i = 0; i < 180 && button && !button->AcceptsInput(); ++i) Frame();
        if (!runner_->Tap(path))
            return Fail("cannot tap the option in state " +
                        std::string(ToString(UIManager::instance ? UIManager::instance->GetGameState()
                                                                 : GameState::None)));
        auto* field = Get<rt::InputField>(control_paths::BetBoard(access_.game, control_paths::kAmountField));
        // The amount field having the focus is the sign that the bet board is open, and typed text
        // goes to the focused field.
        for (int i = 0; i < 60 && field && rt::UIInput::Focused() != field; ++i) Frame();
        if (!field || rt::UIInput::Focused() != field) return Fail("the bet board did not open");
        rt::UIInput::TypeText(std::to_string(kStake));
        if (!runner_->Tap(control_paths::BetBoard(access_.game, control_paths::kConfirm))) return Fail("cannot confirm the stake");
        // Half a second for the confirmed stake to reach the wallet, as PlayRound checks the
        // amount right after this returns.
        for (int i = 0; i < 30; ++i) Frame();
        return true;
    }

    // Drags the power slider to `value` with the pointer, then lets the table read it.
    bool SetPower(float value) {
        const std::string path = control_paths::Control(access_.game, control_paths::kPowerSlider);
        auto* slider = Get<rt::Slider>(path);
        if (!slider || !slider->AcceptsInput()) return Fail("cannot reach the power slider");
        const rt::Rect r = slider->ScreenRect();
        // The value's place along the slider, 0 to 1. On a slider from 0.1 to 1, 0.55 gives 0.5,
        // the middle of the track.
        const float t = (value - slider->minValue) / (slider->maxValue - slider->minValue);
        const rt::Vec2 start = r.Center();
        // Higher values lie at smaller y: t = 1 lands on r.y and t = 0 on r.y + r.h.
        const rt::Vec2 at{r.x + r.w * 0.5f, r.y + r.h - t * r.h};
        // Something lying over the slider would receive the press instead, so the audit stops here
        // and does not play on at an unknown power.
        if (rt::UIInput::HitTest(Rt(), start) != slider) return Fail("the power slider is covered");
        rt::UIInput::PointerDown(Rt(), start);
        rt::UIInput::PointerMove(Rt(), at);
        rt::UIInput::PointerUp(Rt(), at);
        Frame();
        return true;
    }

    bool Throwable() {
        auto* spin = Get<rt::Button>(control_paths::Control(access_.game, control_paths::kSpin));
        return spin && spin->AcceptsInput();
    }

    void Throw() {
        // How each die sits in its holder as the player presses THROW.
        for (int i = 0; i < 3; ++i) {
            const DieView d = access_.die(i);
            // Read before the tap, since StartSide needs the rotation the die had before the throw
            // turned it.
            if (d.model) seen_[static_cast<std::size_t>(i)] = d.model->Rotation();
        }
        runner_->Tap(control_paths::Control(access_.game, control_paths::kSpin));
        pressTime_ = rt::Time::NowPrecise();
        for (int i = 0; i < 3; ++i) {
            const DieView d = access_.die(i);
            // A die counts as thrown when its mesh is shown; dice without a visible mesh are left
            // out of this throw's figures.
            flying_[static_cast<std::size_t>(i)] = d.mesh && d.mesh->Enabled();
            if (flying_[static_cast<std::size_t>(i)]) ++out_.diceThrown;
            // Lets Watch record this die's landing once more for the new throw.
            resting_[static_cast<std::size_t>(i)] = false;
        }
    }

    // Turns changes of state into measurements. Entering play marks the release, dice are checked
    // for rest while play lasts, and going from play back to waiting means that a re-throw was
    // prepared.
    void Watch(GameState before, GameState now) {
        if (before != GameState::Playing && now == GameState::Playing)
            releaseTime_ = rt::Time::NowPrecise();
        // The frame that leaves play is included, because a die may come to rest in the very frame
        // that ends the throw.
        if (now == GameState::Playing ||
            (before == GameState::Playing && now != GameState::Playing)) {
            for (int i = 0; i < 3; ++i) {
                const auto k = static_cast<std::size_t>(i);
                // Each die is noted once per throw, at the first frame that finds it at rest.
                if (!flying_[k] || resting_[k]) continue;
                const DieView d = access_.die(i);
                if (!d.body || !dice::IsAtRest(*d.body)) continue;
                resting_[k] = true;
                out_.rest.push_back(rt::Time::NowPrecise() - releaseTime_);
                out_.pressToRest.push_back(rt::Time::NowPrecise() - pressTime_);
                // An index in the order of kSides, not a face id; which face lies on which axis
                // does not matter for testing six equal shares.
                const auto face = static_cast<std::size_t>(UpAxis(d.body->Object().Rotation()));
                ++out_.bodyFaces[face];
                ++out_.bodyFacesPerDie[k][face];
                if (d.model)
                    ++out_.startSides[k][static_cast<std::size_t>(StartSide(seen_[k], *d.model))];
            }
        }
        // The re-throw was prepared in this frame: note which dice go back, and why.
        if (before == GameState::Playing && now == GameState::Waiting) {
            for (int i = 0; i < 3; ++i) {
                const DieView d = access_.die(i);
                // Only dice flagged for another throw are sorted: those outside the board by their
                // own flag, the others as tilted.
                if (!d.reset) continue;
                if (d.offBoard)
                    ++out_.rethrownOffBoard;
                else
                    ++out_.rethrownTilted;
            }
        }
    }

    const DiceAuditOptions& options_;
    TableAccess access_;
    // A reference to the caller's counts, so these must outlive the player; PlaySlice declares
    // them first.
    Counts& out_;
    Choices choices_;
    std::uint64_t seed_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<ScriptRunner> runner_;
    // Takes the script runner's normal output, which the audit does not show.
    std::ostringstream sink_;
    std::ostringstream errors_;
    std::filesystem::path dataDir_;
    GameState previous_ = GameState::None;
    std::array<bool, 3> flying_{};
    std::array<bool, 3> resting_{};
    std::array<rt::Quat, 3> seen_{};
    double pressTime_ = 0;
    double releaseTime_ = 0;
    long lastMoney_ = 0;
    // Coins taken and coins paid in the current round, gathered by OnMoney from the changes of the
    // balance.
    long staked_ = 0;
    long credited_ = 0;
};

// One worker's rounds, as text for the merge.
std::string PlaySlice(const DiceAuditOptions& options, int worker,
                      const std::function<void(long)>& report) {
    Counts counts;
    const WorkerSlice slice = SliceOf(options.throws, options.jobs, worker);
    const std::uint64_t seed = WorkerSeed(options.seed, worker);
    {
        // Lives in a block of its own, so its last game is ended before the counts are turned into
        // text.
        Player player(options, options.table == "pasi" ? PasiAccess() : RivodAccess(), counts,
                      seed);
        // Enough coins for every stake of the slice, even if no round paid anything back.
        bool ok = options.freshRun || player.StartGame(seed, SavedCoinsFor(kStake * slice.count));
        // The first failure ends the slice; its reason is already in the counts.
        for (long r = 0; ok && r < slice.count; ++r) {
            // A fresh game per round starts from a seed of the round's own.
            if (options.freshRun) ok = player.StartGame(WorkerSeed(seed, static_cast<int>(r + 1)));
            // Rounds are numbered across the whole audit, so an error names the same round however
            // the work was split.
            ok = ok && player.PlayRound(slice.first + r);
            if (report) report(r + 1);
        }
    }
    return CountsToText(counts);
}

std::vector<long> ToVector(const std::array<long, 6>& a) {
    return {a.begin(), a.end()};
}

// The largest distance of one of six shares from 1/6, in percentage points.
double LargestDeviation(const std::array<long, 6>& counts) {
    double n = 0;
    for (long v : counts) n += static_cast<double>(v);
    double largest = 0;
    // With nothing counted there are no shares, and 0 is returned. For counts of 20 and five times
    // 16 the largest share is 20 %, which is 3.33 points off.
    if (n <= 0) return largest;
    for (long v : counts)
        largest = std::max(largest, std::fabs(static_cast<double>(v) / n - 1.0 / 6.0) * 100.0);
    return largest;
}

// In the order of the face ids, so id 3 is green. The options have an order of their own, in which
// green comes first.
const char* const kColourNames[6] = {"red", "blue", "green", "yellow", "pink", "white"};
// The options in option order (the number dice's are their faces' order too).
const char* const kOptionColourNames[6] = {"green", "red", "blue", "yellow", "pink", "white"};
const char* const kNumberNames[6] = {"uno", "dos", "tres", "kwatro", "singko", "sais"};

}  // namespace

ChiSquare TestAgainst(const std::vector<long>& observed,
                      const std::vector<double>& expectedShares) {
    ChiSquare t;
    double n = 0;
    for (long o : observed) n += static_cast<double>(o);
    for (std::size_t i = 0; i < observed.size() && i < expectedShares.size(); ++i) {
        const double e = n * expectedShares[i];
        if (e > 0)
            t.statistic +=
                (static_cast<double>(observed[i]) - e) * (static_cast<double>(observed[i]) - e) / e;
    }
    // One less than the number of cells, because the last count follows from the others and the
    // total.
    t.degreesOfFreedom = static_cast<int>(observed.size()) - 1;
    t.pValue = ChiSquareUpperTail(t.statistic, t.degreesOfFreedom);
    return t;
}

ChiSquare TestIndependence(const std::array<std::array<long, 6>, 6>& table) {
    std::array<double, 6> rows{}, cols{};
    double n = 0;
    for (std::size_t i = 0; i < 6; ++i)
        for (std::size_t j = 0; j < 6; ++j) {
            rows[i] += static_cast<double>(table[i][j]);
            cols[j] += static_cast<double>(table[i][j]);
            n += static_cast<double>(table[i][j]);
        }
    ChiSquare t;
    t.degreesOfFreedom = 25;
    if (n <= 0) return t;
    for (std::size_t i = 0; i < 6; ++i)
        for (std::size_t j = 0; j < 6; ++j) {
            // The count expected if rows and columns had nothing to do with each other: a row of
            // 30 and a column of 20 out of 120 give 5.
            const double e = rows[i] * cols[j] / n;
            if (e > 0)
                t.statistic += (static_cast<double>(table[i][j]) - e) *
                               (static_cast<double>(table[i][j]) - e) / e;
        }
    t.pValue = ChiSquareUpperTail(t.statistic, t.degreesOfFreedom);
    return t;
}

DiceAudit AuditDice(const DiceAuditOptions& options, const std::function<void(int)>& progress) {
    DiceAudit out;
    out.table = options.table;
    out.throws = options.throws;
    out.seed = options.seed;
    out.power = options.power;
    out.frameJitter = options.frameJitter;
    out.hiccups = options.hiccups;
    out.freshRun = options.freshRun;
    out.jobs = options.jobs;
    const auto started = std::chrono::steady_clock::now();
    // Switched off before the workers are forked, so they inherit it and the game's log lines do
    // not break into the progress line.
    rt::Log::SetEchoToStderr(false);
    const WorkerResults results = RunWorkers(
        options.jobs,
        [&options](int worker, const std::function<void(long)>& report) {
            return PlaySlice(options, worker, report);
        },
        [&progress](long done) {
            if (progress) progress(static_cast<int>(done));
        });
    Counts c;
    for (const std::string& text : results.results) {
        // An empty text means that the worker sent no result; RunWorkers has already put that into
        // its error.
        if (text.empty()) continue;
        try {
            MergeText(text, c);
        } catch (const std::exception& e) {
            if (c.error.empty()) c.error = std::string("a worker's report was damaged: ") + e.what();
        }
    }
    // A worker that failed to report comes before an error found inside a report, since it leaves
    // the sums incomplete.
    out.error = !results.error.empty() ? results.error : c.error;
    // A last check on the merged sums: without another error, fewer or more rounds than asked for
    // still mark the audit as failed.
    if (out.error.empty() && c.rounds != options.throws)
        out.error = std::to_string(c.rounds) + " of " + std::to_string(options.throws) +
                    " rounds were played";
    out.faces = c.faces;
    out.pooled = c.pooled;
    out.stakedHits = c.stakedHits;
    out.pairs = c.pairs;
    out.diceThrown = c.diceThrown;
    out.rethrownOffBoard = c.rethrownOffBoard;
    out.rethrownTilted = c.rethrownTilted;
    out.bodyFaces = c.bodyFaces;
    out.bodyFacesPerDie = c.bodyFacesPerDie;
    out.startSidesPerDie = c.startSides;
    // The pooled start sides are added up here from the three dice; the workers send them per die
    // only.
    for (const auto& die : c.startSides)
        for (std::size_t k = 0; k < 6; ++k) out.startSides[k] += die[k];
    out.diceLeftWorld = c.diceLeftWorld;
    out.throwsAtTimeLimit = c.throwsAtTimeLimit;
    out.returnToPlayer = c.all.Mean();
    // Both intervals lie evenly around the mean, so a mean of 0.92 with a half width of 0.05 runs
    // from 0.87 to 0.97.
    out.returnLow = out.returnToPlayer - c.all.HalfWidth(kZ95);
    out.returnHigh = out.returnToPlayer + c.all.HalfWidth(kZ95);
    out.returnLow999 = out.returnToPlayer - c.all.HalfWidth(kZ999);
    out.returnHigh999 = out.returnToPlayer + c.all.HalfWidth(kZ999);
    for (std::size_t k = 0; k < 6; ++k) {
        // With many rounds shared among six options each gets about a sixth of them, so these
        // intervals are wider than the one for all rounds. An option with fewer than two rounds
        // has no width.
        const Moments& m = c.options[k];
        DiceAudit::OptionReturn& o = out.optionReturns[k];
        o.rounds = m.n;
        o.returnToPlayer = m.Mean();
        o.low999 = o.returnToPlayer - m.HalfWidth(kZ999);
        o.high999 = o.returnToPlayer + m.HalfWidth(kZ999);
    }
    out.restMedian = Quantile(c.rest, 0.5);
    out.restP99 = Quantile(c.rest, 0.99);
    out.pressToRestMedian = Quantile(c.pressToRest, 0.5);
    out.pressToRestP99 = Quantile(c.pressToRest, 0.99);
    long within = 0;
    for (double t : c.rest) within += t <= 6.0 ? 1 : 0;
    // The share of landings within 6 seconds of the release, or 0 when none was recorded.
    out.restWithinSix =
        c.rest.empty() ? 0 : static_cast<double>(within) / static_cast<double>(c.rest.size());

    const std::vector<double> fair(6, 1.0 / 6.0);
    for (std::size_t i = 0; i < 3; ++i) out.perDie[i] = TestAgainst(ToVector(out.faces[i]), fair);
    out.pooledTest = TestAgainst(ToVector(out.pooled), fair);
    // Takes the worst face over the three dice; the pooled counts join in below.
    for (const auto& f : out.faces)
        out.largestFaceDeviation = std::max(out.largestFaceDeviation, LargestDeviation(f));
    out.largestFaceDeviation = std::max(out.largestFaceDeviation, LargestDeviation(out.pooled));
    // The chances of 0, 1, 2 and 3 hits with three fair dice: 5 * 5 * 5, 3 * 25, 3 * 5 and 1 out
    // of 216.
    out.stakedTest = TestAgainst({out.stakedHits.begin(), out.stakedHits.end()},
                                 {125.0 / 216, 75.0 / 216, 15.0 / 216, 1.0 / 216});
    for (std::size_t p = 0; p < 3; ++p) out.pairTests[p] = TestIndependence(out.pairs[p]);
    out.bodyTest = TestAgainst(ToVector(out.bodyFaces), fair);
    out.largestBodyDeviation = LargestDeviation(out.bodyFaces);
    for (std::size_t i = 0; i < 3; ++i) {
        out.startSideTests[i] = TestAgainst(ToVector(out.startSidesPerDie[i]), fair);
        // Like the faces above, the largest value over the single dice and then the pooled counts.
        out.largestStartSideDeviation =
            std::max(out.largestStartSideDeviation, LargestDeviation(out.startSidesPerDie[i]));
    }
    out.startSidePooledTest = TestAgainst(ToVector(out.startSides), fair);
    out.largestStartSideDeviation =
        std::max(out.largestStartSideDeviation, LargestDeviation(out.startSides));
    out.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return out;
}

namespace {

// Arrays go in element by element.
nlohmann::json List(long v) {
    // This overload and the next one end the recursion of the array version below, so a 6 x 6
    // table becomes six lists of six numbers.
    return v;
}
nlohmann::json List(double v) {
    return v;
}
template <class T, std::size_t N>
nlohmann::json List(const std::array<T, N>& a) {
    nlohmann::json out = nlohmann::json::array();
    for (const T& v : a) out.push_back(List(v));
    return out;
}

nlohmann::json TestJson(const ChiSquare& t) {
    return {
        {"chiSquare", t.statistic}, {"degreesOfFreedom", t.degreesOfFreedom}, {"pValue", t.pValue}};
}

void WriteJson(const DiceAudit& a, std::ostream& out) {
    // Face names for the table that was played, indexed by face id minus 1.
    const char* const* names = a.table == "pasi" ? kNumberNames : kColourNames;
    nlohmann::json j;
    j["table"] = a.table;
    j["throws"] = a.throws;
    j["seed"] = a.seed;
    j["faceNames"] = nlohmann::json::array();
    for (int f = 0; f < 6; ++f) j["faceNames"].push_back(names[f]);
    for (std::size_t i = 0; i < 3; ++i)
        j["dice"].push_back(
            {{"die", i + 1}, {"faces", List(a.faces[i])}, {"test", TestJson(a.perDie[i])}});
    j["pooled"] = {{"faces", List(a.pooled)}, {"test", TestJson(a.pooledTest)}};
    j["largestFaceDeviationPoints"] = a.largestFaceDeviation;
    j["stakedOption"] = {
        {"showingOn0123", List(a.stakedHits)},
        {"fairShares", List(std::array<double, 4>{125.0 / 216, 75.0 / 216, 15.0 / 216, 1.0 / 216})},
        {"test", TestJson(a.stakedTest)}};
    const char* pairNames[3] = {"1-2", "1-3", "2-3"};
    for (std::size_t p = 0; p < 3; ++p)
        j["pairs"].push_back({{"dice", pairNames[p]},
                              {"table", List(a.pairs[p])},
                              {"test", TestJson(a.pairTests[p])}});
    // Holds a number for a fixed power and the word "uniform" when it was drawn for each round, so
    // a reader has to accept both types.
    if (a.power)
        j["power"] = *a.power;
    else
        j["power"] = "uniform";
    j["frameJitter"] = a.frameJitter;
    j["hiccups"] = a.hiccups;
    j["freshRun"] = a.freshRun;
    j["jobs"] = a.jobs;
    // Shares of the stake, not percentages. The fair value 199 / 216 equals (75 * 2 + 15 * 3 + 1 *
    // 4) / 216, about 0.9213.
    j["returnToPlayer"] = {{"measured", a.returnToPlayer}, {"low95", a.returnLow},
                           {"high95", a.returnHigh},       {"low999", a.returnLow999},
                           {"high999", a.returnHigh999},   {"fair", 199.0 / 216},
                           {"from", "wallet"}};
    // Option returns need the names in option order; the face names would label the colour table's
    // rows wrongly.
    const char* const* options = a.table == "pasi" ? kNumberNames : kOptionColourNames;
    for (std::size_t k = 0; k < 6; ++k) {
        const DiceAudit::OptionReturn& o = a.optionReturns[k];
        j["optionReturns"].push_back({{"option", options[k]},
                                      {"rounds", o.rounds},
                                      {"measured", o.returnToPlayer},
                                      {"low999", o.low999},
                                      {"high999", o.high999}});
    }
    j["diceLeftWorld"] = a.diceLeftWorld;
    j["throwsAtTimeLimit"] = a.throwsAtTimeLimit;
    j["rethrows"] = {
        {"diceThrown", a.diceThrown},
        {"offBoard", a.rethrownOffBoard},
        {"tilted", a.rethrownTilted},
        {"share", a.diceThrown ? static_cast<double>(a.rethrownOffBoard + a.rethrownTilted) /
                                     static_cast<double>(a.diceThrown)
                               : 0.0}};
    j["restSeconds"] = {{"fromReleaseMedian", a.restMedian},
                        {"fromReleaseP99", a.restP99},
                        {"shareWithin6s", a.restWithinSix},
                        {"fromPressMedian", a.pressToRestMedian},
                        {"fromPressP99", a.pressToRestP99}};
    j["bodyFaces"] = List(a.bodyFaces);
    j["bodyFacesPerDie"] = List(a.bodyFacesPerDie);
    j["bodyFacesTest"] = TestJson(a.bodyTest);
    j["largestBodyFaceDeviationPoints"] = a.largestBodyDeviation;
    j["startSides"] = {
        {"sides", {"up", "down", "right", "left", "forward", "back"}},
        {"pooled", List(a.startSides)},
        {"perDie", List(a.startSidesPerDie)},
        {"pooledTest", TestJson(a.startSidePooledTest)},
        {"perDieTests",
         {TestJson(a.startSideTests[0]), TestJson(a.startSideTests[1]), TestJson(a.startSideTests[2])}},
        {"largestDeviationPoints", a.largestStartSideDeviation}};
    j["wallSeconds"] = a.wallSeconds;
    j["throwsPerWallSecond"] = a.wallSeconds > 0 ? a.throws / a.wallSeconds : 0.0;
    j["savesSynced"] = false;
    // Present only when the audit failed, so a reader can test for the key itself.
    if (!a.error.empty()) j["error"] = a.error;
    out << j.dump() << '\n';
}

std::string Test(const ChiSquare& t) {
    // A stream of its own, so the number format set here does not leak into the report around it.
    std::ostringstream s;
    s << std::fixed << std::setprecision(2) << "chi-square " << t.statistic << " (df "
      << t.degreesOfFreedom << "), p = " << std::setprecision(4) << t.pValue;
    return s.str();
}

void WriteSummary(const DiceAudit& a, std::ostream& out) {
    const char* const* names = a.table == "pasi" ? kNumberNames : kColourNames;
    out << "Dice audit: " << (a.table == "pasi" ? "Pasi" : "Rivod Ozoz") << ", " << a.throws
        << " rounds, seed " << a.seed << ", power ";
    if (a.power)
        out << *a.power;
    else
        out << "drawn per round";
    out << ", frame jitter " << a.frameJitter << ", hiccups " << a.hiccups
        << (a.freshRun ? ", each round a fresh game" : "") << ", " << a.jobs << " job"
        << (a.jobs == 1 ? "" : "s") << "\n\n";
    out << std::left << std::setw(10) << "face";
    for (int i = 0; i < 3; ++i)
        out << std::right << std::setw(10) << ("die " + std::to_string(i + 1));
    out << std::setw(10) << "pooled" << std::setw(10) << "share" << '\n';
    // The pooled total, from which the share column is worked out; with nothing counted the shares
    // print as 0.
    double n = 0;
    for (long c : a.pooled) n += static_cast<double>(c);
    for (std::size_t f = 0; f < 6; ++f) {
        out << std::left << std::setw(10) << names[f] << std::right;
        for (std::size_t i = 0; i < 3; ++i) out << std::setw(10) << a.faces[i][f];
        // The share is 9 wide and its percent sign fills the tenth place, in line with the
        // heading.
        out << std::setw(10) << a.pooled[f] << std::setw(9) << std::fixed << std::setprecision(2)
            << (n > 0 ? 100.0 * static_cast<double>(a.pooled[f]) / n : 0.0) << "%\n";
    }
    for (std::size_t i = 0; i < 3; ++i) out << "die " << i + 1 << ": " << Test(a.perDie[i]) << '\n';
    out << "pooled: " << Test(a.pooledTest) << '\n';
    out << "largest face deviation from 16.67%: " << std::setprecision(2) << a.largestFaceDeviation
        << " points\n\n";
    out << "staked option on 0/1/2/3 dice: " << a.stakedHits[0] << " / " << a.stakedHits[1] << " / "
        << a.stakedHits[2] << " / " << a.stakedHits[3]
        << " (fair 57.87% / 34.72% / 6.94% / 0.46%), " << Test(a.stakedTest) << '\n';
    const char* pairNames[3] = {"1-2", "1-3", "2-3"};
    for (std::size_t p = 0; p < 3; ++p)
        out << "independence of dice " << pairNames[p] << ": " << Test(a.pairTests[p]) << '\n';
    // Fixed notation is still on from the table above, so this sets two decimals for the lines
    // that follow.
    out << std::setprecision(2) << "return to player (from the wallet): " << 100 * a.returnToPlayer
        << "% (95% interval " << 100 * a.returnLow << "% to " << 100 * a.returnHigh
        << "%, 99.9% interval " << 100 * a.returnLow999 << "% to " << 100 * a.returnHigh999
        << "%; fair 92.13%)\n";
    const char* const* options = a.table == "pasi" ? kNumberNames : kOptionColourNames;
    for (std::size_t k = 0; k < 6; ++k) {
        const DiceAudit::OptionReturn& o = a.optionReturns[k];
        out << "  staked on " << options[k] << ": " << o.rounds << " rounds, "
            << 100 * o.returnToPlayer << "% (99.9% interval " << 100 * o.low999 << "% to "
            << 100 * o.high999 << "%)\n";
    }
    out << "dice that left the world " << a.diceLeftWorld << ", throws at the "
        << dice::kPlayingLimitSeconds << " s limit " << a.throwsAtTimeLimit << '\n';
    // Both reasons together, set against all dice thrown, re-throws included: 30 again out of 330
    // thrown is 9.09 %.
    const long again = a.rethrownOffBoard + a.rethrownTilted;
    out << "dice thrown " << a.diceThrown << ", re-thrown " << again << " ("
        << (a.diceThrown ? 100.0 * static_cast<double>(again) / static_cast<double>(a.diceThrown)
                         : 0.0)
        << "%: " << a.rethrownOffBoard << " off the board, " << a.rethrownTilted << " tilted)\n";
    out << "game seconds from release to rest: median " << a.restMedian << ", 99th percentile "
        << a.restP99 << ", within 6 s " << 100 * a.restWithinSix << "%\n";
    out << "bodies' landing axes (up, down, right, left, forward, back):";
    for (long v : a.bodyFaces) out << ' ' << v;
    out << "; against six equal shares " << Test(a.bodyTest) << ", largest share off 16.67% "
        << a.largestBodyDeviation << " points\n";
    out << "sides on top, as the dice sat in their holders at THROW (up, down, right, left, "
           "forward, back):";
    for (long v : a.startSides) out << ' ' << v;
    // Four decimals for the p-values of the single dice; the line after them goes back to two.
    out << "; against six equal shares " << Test(a.startSidePooledTest) << std::setprecision(4);
    for (std::size_t i = 0; i < 3; ++i) out << ", die " << i + 1 << " p = " << a.startSideTests[i].pValue;
    out << std::setprecision(2) << ", largest share off 16.67% " << a.largestStartSideDeviation
        << " points\n";
    out << "game seconds from the throw's press to rest: median " << a.pressToRestMedian
        << ", 99th percentile " << a.pressToRestP99 << '\n';
    out << "wall time " << a.wallSeconds << " s, "
        << (a.wallSeconds > 0 ? a.throws / a.wallSeconds : 0.0) << " rounds per second\n";
    if (!a.error.empty()) out << "error: " << a.error << '\n';
}

}  // namespace

int RunDiceAudit(const DiceAuditOptions& options, std::ostream& out, std::ostream& err) {
    const bool powerOk = !options.power || (*options.power >= 0.1f && *options.power <= 1.0f);
    // The two ranges are written as a negated "inside", so a NaN, for which each comparison is
    // false, is refused too. The jitter limit of 0.9 keeps a frame at a tenth of its length or
    // more.
    if (options.throws < 1 || (options.table != "rivod" && options.table != "pasi") ||
        !powerOk || !(options.frameJitter >= 0 && options.frameJitter <= 0.9f) ||
        !(options.hiccups >= 0 && options.hiccups <= 1) || options.jobs < 1 ||
        options.jobs > 64) {
        err << "audit-dice: --table is rivod or pasi, --throws at least 1, --power 0.1 to 1, "
               "--frame-jitter 0 to 0.9, --hiccups 0 to 1, --jobs 1 to 64\n";
        // 2 stands for refused options, with no round played; 1 is returned below for an audit
        // that ended in an error and 0 for a complete one.
        return 2;
    }
    ProgressLine line("audit-dice", options.throws);
    const DiceAudit a = AuditDice(options, [&line](int done) { line.Update(done); });
    // Ends the progress line before the report, so that on a terminal the report starts on a line
    // of its own.
    line.Finish();
    if (options.json)
        WriteJson(a, out);
    else
        WriteSummary(a, out);
    // The report is written in either case, with the error in it, and the exit code tells the two
    // apart.
    return a.error.empty() ? 0 : 1;
}

}  // namespace app
