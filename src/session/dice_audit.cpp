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
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/money_manager.h"
#include "flow/ui_manager.h"
#include "session/game_session.h"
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
#include "tables/dice_rules.h"
#include "tables/game_manager.h"
#include "tables/number_dice.h"
#include "tables/number_game_manager.h"

namespace app {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// A round (throw, waits, re-throws, payout) takes some 10 game seconds; this is far beyond.
constexpr int kMostFramesPerRound = 60 * 120;
constexpr int kStake = 10;

// The audit's own choices (which option, which power) come from a generator of their own, so
// the game's draws stay those a player's session would make.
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
    std::string prefix;      // "ColorGame" / "Pasi"
    std::string menuButton;  // the table's card on the menu
    std::string modePanel;
    std::function<bool()> live;
    std::function<std::array<int, 3>()> readings;
    std::function<DieView(int)> die;
};

TableAccess RivodAccess() {
    TableAccess a;
    a.game = SelectGame::ColorGame;
    a.prefix = "ColorGame";
    a.menuButton = "Canvas_Menu/TablePanel/BtnColorGame";
    a.modePanel = "Canvas_Menu/ModeColorGame";
    a.live = [] { return ColorGameManager::Instance != nullptr; };
    a.readings = [] {
        std::array<int, 3> r{};
        if (const ColorGameManager* m = ColorGameManager::Instance)
            for (std::size_t i = 0; i < 3; ++i) r[i] = static_cast<int>(m->idColorNames[i]);
        return r;
    };
    a.die = [](int i) {
        DieView v;
        ColorGameManager* m = ColorGameManager::Instance;
        ColorDice* d = m ? m->colorDices[static_cast<std::size_t>(i)] : nullptr;
        if (!d) return v;
        v.model = &d->Object();
        v.body = d->Body();
        v.mesh = d->Object().GetComponent<rt::MeshRenderer>();
        if (rt::SceneObject* body = d->Object().Parent())
            if (const auto* click = body->GetComponent<ClickColorDice>())
                v.offBoard = click->isOutsideBounds;
        v.reset = i == 0 ? m->dice1Reset : (i == 1 ? m->dice2Reset : m->dice3Reset);
        return v;
    };
    return a;
}

TableAccess PasiAccess() {
    TableAccess a;
    a.game = SelectGame::Pasi;
    a.prefix = "Pasi";
    a.menuButton = "Canvas_Menu/TablePanel/BtnPasiGame";
    a.modePanel = "Canvas_Menu/ModePasi";
    a.live = [] { return NumberGameManager::Instance != nullptr; };
    a.readings = [] {
        std::array<int, 3> r{};
        if (const NumberGameManager* m = NumberGameManager::Instance)
            for (std::size_t i = 0; i < 3; ++i) r[i] = static_cast<int>(m->idNumberNames[i]);
        return r;
    };
    a.die = [](int i) {
        DieView v;
        NumberGameManager* m = NumberGameManager::Instance;
        NumberDice* d = m ? m->numberDices[static_cast<std::size_t>(i)] : nullptr;
        if (!d) return v;
        v.model = &d->Object();
        v.body = d->Body();
        v.mesh = d->Object().GetComponent<rt::MeshRenderer>();
        if (rt::SceneObject* body = d->Object().Parent())
            if (const auto* click = body->GetComponent<ClickNumberDice>())
                v.offBoard = click->isOutsideBounds;
        v.reset = i == 0 ? m->dice1Reset : (i == 1 ? m->dice2Reset : m->dice3Reset);
        return v;
    };
    return a;
}

// Which of the body's own axes points up: up, down, right, left, forward, back.
int BodyFace(const rt::SceneObject& body) {
    const rt::Quat r = body.Rotation();
    const std::array<rt::Vec3, 6> axes{r * rt::Vec3::Up(),      -(r * rt::Vec3::Up()),
                                       r * rt::Vec3::Right(),   -(r * rt::Vec3::Right()),
                                       r * rt::Vec3::Forward(), -(r * rt::Vec3::Forward())};
    int best = 0;
    for (int k = 1; k < 6; ++k)
        if (axes[static_cast<std::size_t>(k)].y > axes[static_cast<std::size_t>(best)].y) best = k;
    return best;
}

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const double pos = q * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(pos));
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
}

// Drives one session through the rounds.
class Player {
public:
    Player(const DiceAuditOptions& options, TableAccess access, DiceAudit& out)
        : access_(std::move(access)),
          out_(out),
          choices_(options.seed),
          powerFrom_(options.powerFrom),
          powerTo_(options.powerTo) {
        SessionOptions s;
        s.dataDir = std::filesystem::temp_directory_path() /
                    ("saravento-audit-" + std::to_string(::getpid()));
        s.seed = options.seed;
        s.inMemoryStore = true;
        s.logToFile = false;
        // Rounds are played at the table; the splash and loading screens are not part of them.
        s.startScene = scenes::kMainScene;
        // Every fourth restart would put an advertisement over the table.
        s.localAds = false;
        session_ = std::make_unique<GameSession>(s);
        dataDir_ = s.dataDir;
    }
    ~Player() {
        session_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    rt::Runtime& Rt() { return session_->Runtime(); }
    void Frame() { Rt().Step(kFrame); }

    template <class T>
    T* Get(const std::string& path) {
        rt::SceneObject* o = Rt().Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    bool Press(const std::string& path) {
        rt::Button* b = Get<rt::Button>(path);
        if (!b || !b->AcceptsInput()) return false;
        b->Click();
        return true;
    }

    bool OpenTable() {
        Frame();
        if (!Press(access_.menuButton) || !Press(access_.modePanel + "/BtnPlay"))
            return Fail("cannot open the table");
        Frame();
        Press(access_.prefix + "InfoCanvas/Card/BtnClose");
        Frame();
        return access_.live() || Fail("the table's controller did not start");
    }

    bool Fail(const std::string& why) {
        if (out_.error.empty()) out_.error = why;
        return false;
    }

    // One round: stake, throw (and re-throw) until complete, note the result, restart.
    bool PlayRound(int round) {
        auto* wallet = Quorvalen::MoneyManager::Instance;
        GameManager* desk = GameManager::instance;
        if (!wallet || !desk) return Fail("no wallet or desk");
        if (wallet->Money() < 1000) wallet->AddMoney(10000);
        const int option = static_cast<int>(choices_.Next() % 6);
        desk->GetBet(option);
        auto* field = Get<rt::InputField>(access_.prefix + "Canvas/BetBoard/AmountField");
        if (!field) return Fail("no amount field");
        field->SetText(std::to_string(kStake));
        desk->DoneBetInput();
        desk->SetBet();
        const int staked = access_.game == SelectGame::ColorGame
                               ? static_cast<int>(GameManager::ColorOfOption(option))
                               : option + 1;
        rt::Text* label = OptionLabel(option);

        for (int frame = 0; frame < kMostFramesPerRound; ++frame) {
            UIManager* ui = UIManager::instance;
            const GameState state = ui->GetGameState();
            if (state == GameState::Complete) break;
            if (state == GameState::Waiting && Throwable()) Throw();
            Frame();
            Watch(previous_, ui->GetGameState());
            previous_ = ui->GetGameState();
        }
        if (UIManager::instance->GetGameState() != GameState::Complete)
            return Fail("round " + std::to_string(round) + " did not complete");

        const std::array<int, 3> r = access_.readings();
        int hits = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            if (r[i] < 1 || r[i] > 6) return Fail("a die was recorded with no face");
            ++out_.faces[i][static_cast<std::size_t>(r[i] - 1)];
            ++out_.pooled[static_cast<std::size_t>(r[i] - 1)];
            if (r[i] == staked) ++hits;
        }
        ++out_.stakedHits[static_cast<std::size_t>(hits)];
        for (int p = 0; p < 3; ++p) {
            const auto [a, b] = kPairs[static_cast<std::size_t>(p)];
            ++out_.pairs[static_cast<std::size_t>(p)][static_cast<std::size_t>(r[a] - 1)]
                        [static_cast<std::size_t>(r[b] - 1)];
        }
        // What the settlement credited for the stake is what it wrote on the option's label.
        const std::string paid = label ? label->text : "";
        std::string digits;
        for (char ch : paid)
            if (ch >= '0' && ch <= '9') digits += ch;
        returns_.push_back(digits.empty() ? 0.0 : std::stod(digits) / kStake);

        // Next round: the restart control reloads the scene.
        for (int i = 0; i < 10 && !Press(access_.prefix + "Canvas/BtnRestart"); ++i) Frame();
        // The screen fades out first; the reload starts the scene's clock again.
        const float before = rt::Time::TimeSinceLevelLoad();
        for (int i = 0; i < 600 && rt::Time::TimeSinceLevelLoad() > before - 1e-6f; ++i) Frame();
        for (int i = 0; i < 5; ++i) Frame();
        previous_ = GameState::None;
        return access_.live() || Fail("the table did not come back after a restart");
    }

    std::vector<double> returns_;
    std::vector<double> rest_;
    std::vector<double> pressToRest_;

private:
    static constexpr std::array<std::pair<int, int>, 3> kPairs{{{0, 1}, {0, 2}, {1, 2}}};

    rt::Text* OptionLabel(int option) {
        GameManager* d = GameManager::instance;
        if (!d) return nullptr;
        const std::array<rt::Text*, 6> colour{d->colorGame_greenBetText, d->colorGame_redBetText,
                                              d->colorGame_blueBetText,  d->colorGame_yellowBetText,
                                              d->colorGame_pinkBetText,  d->colorGame_whiteBetText};
        const std::array<rt::Text*, 6> number{d->pasi_UnoBetText,    d->pasi_DosBetText,
                                              d->pasi_TresBetText,   d->pasi_KwatroBetText,
                                              d->pasi_SingkoBetText, d->pasi_SaisBetText};
        return (access_.game == SelectGame::Pasi ? number
                                                 : colour)[static_cast<std::size_t>(option)];
    }

    bool Throwable() {
        rt::Button* spin = Get<rt::Button>(access_.prefix + "Canvas/BtnSpin");
        return spin && spin->AcceptsInput();
    }

    void Throw() {
        auto* slider = Get<rt::Slider>(access_.prefix + "Canvas/PowerSlider");
        const double p = powerFrom_ + (powerTo_ - powerFrom_) * choices_.Unit();
        slider->SetValue(static_cast<float>(p));
        Frame();  // the controller reads the slider in its frame
        Press(access_.prefix + "Canvas/BtnSpin");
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
                rest_.push_back(rt::Time::NowPrecise() - releaseTime_);
                pressToRest_.push_back(rt::Time::NowPrecise() - pressTime_);
                const auto face = static_cast<std::size_t>(BodyFace(d.body->Object()));
                ++out_.bodyFaces[face];
                ++out_.bodyFacesPerDie[k][face];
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

    TableAccess access_;
    DiceAudit& out_;
    Choices choices_;
    double powerFrom_;
    double powerTo_;
    std::unique_ptr<GameSession> session_;
    std::filesystem::path dataDir_;
    GameState previous_ = GameState::None;
    std::array<bool, 3> flying_{};
    std::array<bool, 3> resting_{};
    double pressTime_ = 0;
    double releaseTime_ = 0;
};

std::vector<long> ToVector(const std::array<long, 6>& a) {
    return {a.begin(), a.end()};
}

const char* const kColourNames[6] = {"red", "blue", "green", "yellow", "pink", "white"};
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
    const auto started = std::chrono::steady_clock::now();
    {
        rt::Log::SetEchoToStderr(false);
        Player player(options, options.table == "pasi" ? PasiAccess() : RivodAccess(), out);
        if (player.OpenTable()) {
            for (int r = 0; r < options.throws; ++r) {
                if (!player.PlayRound(r)) break;
                if (progress) progress(r + 1);
            }
        }
        const std::vector<double>& ret = player.returns_;
        if (!ret.empty()) {
            double sum = 0, sq = 0;
            for (double v : ret) sum += v;
            const double mean = sum / static_cast<double>(ret.size());
            for (double v : ret) sq += (v - mean) * (v - mean);
            const double sd =
                ret.size() > 1 ? std::sqrt(sq / static_cast<double>(ret.size() - 1)) : 0;
            const double half = 1.959964 * sd / std::sqrt(static_cast<double>(ret.size()));
            out.returnToPlayer = mean;
            out.returnLow = mean - half;
            out.returnHigh = mean + half;
        }
        out.restMedian = Quantile(player.rest_, 0.5);
        out.restP99 = Quantile(player.rest_, 0.99);
        out.pressToRestMedian = Quantile(player.pressToRest_, 0.5);
        out.pressToRestP99 = Quantile(player.pressToRest_, 0.99);
        long within = 0;
        for (double t : player.rest_) within += t <= 6.0 ? 1 : 0;
        out.restWithinSix = player.rest_.empty() ? 0
                                                 : static_cast<double>(within) /
                                                       static_cast<double>(player.rest_.size());
    }
    const std::vector<double> fair(6, 1.0 / 6.0);
    for (std::size_t i = 0; i < 3; ++i) out.perDie[i] = TestAgainst(ToVector(out.faces[i]), fair);
    out.pooledTest = TestAgainst(ToVector(out.pooled), fair);
    auto deviation = [&](const std::array<long, 6>& counts) {
        double n = 0;
        for (long c : counts) n += static_cast<double>(c);
        if (n <= 0) return;
        for (long c : counts)
            out.largestFaceDeviation =
                std::max(out.largestFaceDeviation,
                         std::fabs(static_cast<double>(c) / n - 1.0 / 6.0) * 100.0);
    };
    for (const auto& f : out.faces) deviation(f);
    deviation(out.pooled);
    out.stakedTest = TestAgainst({out.stakedHits.begin(), out.stakedHits.end()},
                                 {125.0 / 216, 75.0 / 216, 15.0 / 216, 1.0 / 216});
    for (std::size_t p = 0; p < 3; ++p) out.pairTests[p] = TestIndependence(out.pairs[p]);
    out.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return out;
}

namespace {

// Arrays go in element by element.
nlohmann::json List(long v) {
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
    j["returnToPlayer"] = {{"measured", a.returnToPlayer},
                           {"low95", a.returnLow},
                           {"high95", a.returnHigh},
                           {"fair", 199.0 / 216}};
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
    j["wallSeconds"] = a.wallSeconds;
    j["throwsPerWallSecond"] = a.wallSeconds > 0 ? a.throws / a.wallSeconds : 0.0;
    if (!a.error.empty()) j["error"] = a.error;
    out << j.dump() << '\n';
}

std::string Test(const ChiSquare& t) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(2) << "chi-square " << t.statistic << " (df "
      << t.degreesOfFreedom << "), p = " << std::setprecision(4) << t.pValue;
    return s.str();
}

void WriteSummary(const DiceAudit& a, std::ostream& out) {
    const char* const* names = a.table == "pasi" ? kNumberNames : kColourNames;
    out << "Dice audit: " << (a.table == "pasi" ? "Pasi" : "Rivod Ozoz") << ", " << a.throws
        << " rounds, seed " << a.seed << "\n\n";
    out << std::left << std::setw(10) << "face";
    for (int i = 0; i < 3; ++i)
        out << std::right << std::setw(10) << ("die " + std::to_string(i + 1));
    out << std::setw(10) << "pooled" << std::setw(10) << "share" << '\n';
    double n = 0;
    for (long c : a.pooled) n += static_cast<double>(c);
    for (std::size_t f = 0; f < 6; ++f) {
        out << std::left << std::setw(10) << names[f] << std::right;
        for (std::size_t i = 0; i < 3; ++i) out << std::setw(10) << a.faces[i][f];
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
    out << std::setprecision(2) << "return to player: " << 100 * a.returnToPlayer
        << "% (95% interval " << 100 * a.returnLow << "% to " << 100 * a.returnHigh
        << "%; fair 92.13%)\n";
    const long again = a.rethrownOffBoard + a.rethrownTilted;
    out << "dice thrown " << a.diceThrown << ", re-thrown " << again << " ("
        << (a.diceThrown ? 100.0 * static_cast<double>(again) / static_cast<double>(a.diceThrown)
                         : 0.0)
        << "%: " << a.rethrownOffBoard << " off the board, " << a.rethrownTilted << " tilted)\n";
    out << "game seconds from release to rest: median " << a.restMedian << ", 99th percentile "
        << a.restP99 << ", within 6 s " << 100 * a.restWithinSix << "%\n";
    out << "game seconds from the throw's press to rest: median " << a.pressToRestMedian
        << ", 99th percentile " << a.pressToRestP99 << '\n';
    out << "wall time " << a.wallSeconds << " s, "
        << (a.wallSeconds > 0 ? a.throws / a.wallSeconds : 0.0) << " rounds per second\n";
    if (!a.error.empty()) out << "error: " << a.error << '\n';
}

}  // namespace

int RunDiceAudit(const DiceAuditOptions& options, std::ostream& out) {
    if (options.throws < 1 || (options.table != "rivod" && options.table != "pasi")) {
        out << "audit-dice: --table is rivod or pasi and --throws at least 1\n";
        return 2;
    }
    const bool terminal = &out == &std::cout && ::isatty(STDOUT_FILENO) != 0;
    std::function<void(int)> bar;
    if (terminal && !options.json)
        bar = [&](int done) {
            if (done % 20 != 0 && done != options.throws) return;
            const int width = 40;
            const int filled = static_cast<int>(static_cast<long>(width) * done / options.throws);
            out << '\r' << '[' << std::string(static_cast<std::size_t>(filled), '#')
                << std::string(static_cast<std::size_t>(width - filled), ' ') << "] " << done << '/'
                << options.throws << std::flush;
            if (done == options.throws) out << '\n';
        };
    const DiceAudit a = AuditDice(options, bar);
    if (options.json)
        WriteJson(a, out);
    else
        WriteSummary(a, out);
    return a.error.empty() ? 0 : 1;
}

}  // namespace app
