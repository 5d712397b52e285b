#include "session/dice_audit_player.h"

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>

#include "core/money_manager.h"
#include "flow/ui_manager.h"
#include "platform/physics.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "scenes/control_paths.h"
#include "scenes/scenes.h"
#include "session/audit_workers.h"
#include "session/dice_audit_counts.h"
#include "session/game_session.h"
#include "session/script_runner.h"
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
constexpr int kStake = 10;

// The audit's own choices (which option, which power, how long a frame lasts) come from a
// generator of their own, so the game's draws stay those a player's session would make.
class Choices {
public:
    explicit Choices(std::uint64_t seed) : state_(seed ^ 0x5DEECE66Dull) {}
    std::uint64_t Next() {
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
    rt::SceneObject* model = nullptr;
    rt::Rigidbody* body = nullptr;
    rt::MeshRenderer* mesh = nullptr;
    bool offBoard = false;
    bool reset = false;
};

// What the audit needs of a table, behind one face for both.
struct TableAccess {
    SelectGame game = SelectGame::None;
    std::function<bool()> live;
    std::function<std::array<int, 3>()> readings;
    std::function<DieView(int)> die;
};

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
    v.reset = i == 0 ? m->dice1Reset : (i == 1 ? m->dice2Reset : m->dice3Reset);
    return v;
}

TableAccess RivodAccess() {
    TableAccess a;
    a.game = SelectGame::ColorGame;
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
    int best = 0;
    for (int k = 1; k < 6; ++k)
        if ((r * kSides[static_cast<std::size_t>(k)]).y >
            (r * kSides[static_cast<std::size_t>(best)]).y)
            best = k;
    return best;
}

// Which of the six directions `v` lies nearest.
int NearestSide(rt::Vec3 v) {
    int best = 0;
    for (int k = 1; k < 6; ++k)
        if (rt::Dot(v, kSides[static_cast<std::size_t>(k)]) >
            rt::Dot(v, kSides[static_cast<std::size_t>(best)]))
            best = k;
    return best;
}

// Which side of the model, as it sat turned by `before`, is now on top.
int StartSide(const rt::Quat& before, const rt::SceneObject& model) {
    return NearestSide(before * kSides[static_cast<std::size_t>(UpAxis(model.Rotation()))]);
}

// Drives one game after another through the rounds of a worker, as a player would.
class Player {
public:
    Player(const DiceAuditOptions& options, TableAccess access, Counts& out, std::uint64_t seed)
        : options_(options), access_(std::move(access)), out_(out), choices_(seed) {}
    ~Player() { EndGame(); }

    rt::Runtime& Rt() { return session_->Runtime(); }

    // A frame of the length a player's device would give it.
    void Frame() {
        double length = kFrame;
        if (options_.frameJitter > 0)
            length *= 1.0 + options_.frameJitter * (2.0 * choices_.Unit() - 1.0);
        if (options_.hiccups > 0 && choices_.Unit() < options_.hiccups) length *= 2.0;
        Rt().Step(static_cast<float>(length));
    }

    // A freshly started game at the menu: with nothing stored, or with a saved game that holds
    // `savedCoins` (a player who comes back with enough to stake every round of the run).
    bool StartGame(std::uint64_t seed, std::optional<int> savedCoins = std::nullopt) {
        EndGame();
        SessionOptions s;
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
        Quorvalen::MoneyManager::MoneyUpdated.Attach(this, [this](int money) { OnMoney(money); });
        lastMoney_ = Wallet();
        return OpenTable();
    }

    bool Fail(const std::string& why) {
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
        staked_ = 0;
        credited_ = 0;
        const dice::RoundTally before = dice::Tally();

        const int option = static_cast<int>(choices_.Next() % 6);
        if (!Stake(option)) return false;
        if (staked_ != kStake) return Fail("the stake did not leave the wallet");
        const int shown = access_.game == SelectGame::ColorGame
                              ? static_cast<int>(GameManager::ColorOfOption(option))
                              : option + 1;
        if (!options_.power) {
            const double p = options_.powerFrom +
                             (options_.powerTo - options_.powerFrom) * choices_.Unit();
            if (!SetPower(static_cast<float>(p))) return false;
        }

        bool completed = false;
        for (int frame = 0; frame < kMostFramesPerRound; ++frame) {
            UIManager* ui = UIManager::instance;
            const GameState state = ui->GetGameState();
            if (state == GameState::Complete) {
                completed = true;
                break;
            }
            if (state == GameState::Waiting && Throwable()) Throw();
            Frame();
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
            if (r[i] < 1 || r[i] > 6) return Fail("a die was recorded with no face");
            ++out_.faces[i][static_cast<std::size_t>(r[i] - 1)];
            ++out_.pooled[static_cast<std::size_t>(r[i] - 1)];
            if (r[i] == shown) ++hits;
        }
        ++out_.stakedHits[static_cast<std::size_t>(hits)];
        for (int p = 0; p < 3; ++p) {
            const auto [a, b] = kPairs[static_cast<std::size_t>(p)];
            ++out_.pairs[static_cast<std::size_t>(p)][static_cast<std::size_t>(r[a] - 1)]
                        [static_cast<std::size_t>(r[b] - 1)];
        }
        // What the wallet took for the stake and what the settlement credited back.
        const double back = static_cast<double>(credited_) / static_cast<double>(staked_);
        out_.all.Add(back);
        out_.options[static_cast<std::size_t>(option)].Add(back);
        ++out_.rounds;

        // Next round: the restart control reloads the scene.
        bool restarted = false;
        for (int i = 0; i < 120 && !restarted; ++i) {
            if (Shown(control_paths::Control(access_.game, control_paths::kRestart)))
                restarted = runner_->Tap(control_paths::Control(access_.game, control_paths::kRestart));
            else
                Frame();
        }
        if (!restarted) return Fail("no restart after round " + std::to_string(round + 1));
        // The screen fades out first; the reload starts the scene's clock again.
        const float loaded = rt::Time::TimeSinceLevelLoad();
        for (int i = 0; i < 600 && rt::Time::TimeSinceLevelLoad() > loaded - 1e-6f; ++i) Frame();
        for (int i = 0; i < 5; ++i) Frame();
        previous_ = GameState::None;
        return access_.live() || Fail("the table did not come back after a restart");
    }

private:
    static constexpr std::array<std::pair<int, int>, 3> kPairs{{{0, 1}, {0, 2}, {1, 2}}};

    void EndGame() {
        if (!session_) return;
        Quorvalen::MoneyManager::MoneyUpdated.Detach(this);
        runner_.reset();
        session_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    int Wallet() const {
        return Quorvalen::MoneyManager::Instance ? Quorvalen::MoneyManager::Instance->Money() : 0;
    }

    // Every change of the coin balance: a stake taken or a payout credited. The bonus coins of
    // the betting desk's timer come without the coin animation and are left out.
    void OnMoney(int money) {
        const long change = static_cast<long>(money) - lastMoney_;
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
        rt::SceneObject* o = Rt().Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

    bool OpenTable() {
        Frame();
        if (!runner_->Tap(control_paths::MenuTable(access_.game)) ||
            !runner_->Tap(control_paths::Mode(access_.game, GameMode::Play)))
            return Fail("cannot open the table");
        Frame();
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
        for (int i = 0; i < 180 && button && !button->AcceptsInput(); ++i) Frame();
        if (!runner_->Tap(path))
            return Fail("cannot tap the option in state " +
                        std::string(ToString(UIManager::instance ? UIManager::instance->GetGameState()
                                                                 : GameState::None)));
        auto* field = Get<rt::InputField>(control_paths::BetBoard(access_.game, control_paths::kAmountField));
        for (int i = 0; i < 60 && field && rt::UIInput::Focused() != field; ++i) Frame();
        if (!field || rt::UIInput::Focused() != field) return Fail("the bet board did not open");
        rt::UIInput::TypeText(std::to_string(kStake));
        if (!runner_->Tap(control_paths::BetBoard(access_.game, control_paths::kConfirm))) return Fail("cannot confirm the stake");
        for (int i = 0; i < 30; ++i) Frame();
        return true;
    }

    // Drags the power slider to `value` with the pointer, then lets the table read it.
    bool SetPower(float value) {
        const std::string path = control_paths::Control(access_.game, control_paths::kPowerSlider);
        auto* slider = Get<rt::Slider>(path);
        if (!slider || !slider->AcceptsInput()) return Fail("cannot reach the power slider");
        const rt::Rect r = slider->ScreenRect();
        const float t = (value - slider->minValue) / (slider->maxValue - slider->minValue);
        const rt::Vec2 start = r.Center();
        const rt::Vec2 at{r.x + r.w * 0.5f, r.y + r.h - t * r.h};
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
            if (d.model) seen_[static_cast<std::size_t>(i)] = d.model->Rotation();
        }
        runner_->Tap(control_paths::Control(access_.game, control_paths::kSpin));
        pressTime_ = rt::Time::NowPrecise();
        for (int i = 0; i < 3; ++i) {
            const DieView d = access_.die(i);
            flying_[static_cast<std::size_t>(i)] = d.mesh && d.mesh->Enabled();
            if (flying_[static_cast<std::size_t>(i)]) ++out_.diceThrown;
            resting_[static_cast<std::size_t>(i)] = false;
        }
    }

    void Watch(GameState before, GameState now) {
        if (before != GameState::Playing && now == GameState::Playing)
            releaseTime_ = rt::Time::NowPrecise();
        if (now == GameState::Playing ||
            (before == GameState::Playing && now != GameState::Playing)) {
            for (int i = 0; i < 3; ++i) {
                const auto k = static_cast<std::size_t>(i);
                if (!flying_[k] || resting_[k]) continue;
                const DieView d = access_.die(i);
                if (!d.body || !dice::IsAtRest(*d.body)) continue;
                resting_[k] = true;
                out_.rest.push_back(rt::Time::NowPrecise() - releaseTime_);
                out_.pressToRest.push_back(rt::Time::NowPrecise() - pressTime_);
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
    Counts& out_;
    Choices choices_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<ScriptRunner> runner_;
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
    long staked_ = 0;
    long credited_ = 0;
};

}  // namespace

std::string PlayDiceAuditSlice(const DiceAuditOptions& options, int worker,
                               const std::function<void(long)>& report) {
    Counts counts;
    const WorkerSlice slice = SliceOf(options.throws, options.jobs, worker);
    const std::uint64_t seed = WorkerSeed(options.seed, worker);
    {
        Player player(options, options.table == "pasi" ? PasiAccess() : RivodAccess(), counts,
                      seed);
        // Enough coins for every stake of the slice, even if no round paid anything back.
        bool ok = options.freshRun || player.StartGame(seed, SavedCoinsFor(kStake * slice.count));
        for (long r = 0; ok && r < slice.count; ++r) {
            // A fresh game per round starts from a seed of the round's own.
            if (options.freshRun) ok = player.StartGame(WorkerSeed(seed, static_cast<int>(r + 1)));
            ok = ok && player.PlayRound(slice.first + r);
            if (report) report(r + 1);
        }
    }
    return CountsToText(counts);
}

}  // namespace app
