// Faults found when the tables were tried as a player who changes their mind: each is replayed
// by a runner script from tests/scripts, or by a program killed at a bad moment, and must now
// end soundly: no stake taken after the throw, no real coin staked or paid in Practice, a
// standing stake returned on leaving and at the next start, never twice.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/ledger.h"
#include "core/money_manager.h"
#include "core/round_record.h"
#include "core/round_result.h"
#include "flow/ui_manager.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "session/game_session.h"
#include "session/script_runner.h"
#include "support/headless.h"
#include "support/main_scene_fixture.h"
#include "support/script_session.h"
#include "tables/game_manager.h"
#include "tables/table_keys.h"
#include "wheels/roleta_manager.h"

namespace {

struct ScriptRun {
    std::vector<nlohmann::json> dumps;
    std::string err;
};

ScriptRun RunScriptFile(const std::string& name, const std::filesystem::path& dataDir) {
    std::ifstream file(testing_support::SourcePath("tests/scripts/" + name));
    EXPECT_TRUE(file) << name;
    testing_support::ScriptSession game(testing_support::SessionIn(dataDir, 11));
    game.Run(file);
    return ScriptRun{game.Dumps(), game.Err()};
}

}  // namespace

TEST(TableFaults, AStakeConfirmedDuringTheThrowTakesNothingAndPaysNothing) {
    testing_support::TempDir dir;
    const ScriptRun r = RunScriptFile("stake-during-throw.txt", dir.Path());
    ASSERT_EQ(r.dumps.size(), 2u) << r.err;
    EXPECT_EQ(r.dumps[0]["money"], 1000);
    EXPECT_EQ(r.dumps[1]["gameState"], "Complete");
    EXPECT_EQ(r.dumps[1]["money"], 1000) << "the round paid a stake it never took";
}

TEST(TableFaults, BackClosesTheBoardSoTheNextTableTakesItsStake) {
    testing_support::TempDir dir;
    const ScriptRun r = RunScriptFile("back-with-board-open.txt", dir.Path());
    ASSERT_EQ(r.dumps.size(), 1u) << r.err;
    const auto& d = r.dumps[0];
    EXPECT_EQ(d["selectGame"], "Pasi");
    EXPECT_EQ(d["money"], 960);
    EXPECT_EQ(d["texts"]["PasiCanvas/BtnUnoBetText"], "40");
    EXPECT_FALSE(d["buttons"].contains("ColorGameCanvas/BetBoard/BtnConfirm"))
        << "the first table's board stayed up";
    EXPECT_EQ(d["buttons"]["PasiCanvas/BtnDos"]["interactable"], true);
}

TEST(TableFaults, PracticeAfterAnOpenBoardInPlayStakesAndPaysNoRealCoin) {
    testing_support::TempDir dir;
    const ScriptRun r = RunScriptFile("practice-after-play.txt", dir.Path());
    ASSERT_EQ(r.dumps.size(), 1u) << r.err;
    EXPECT_EQ(r.dumps[0]["gameMode"], "Practice");
    EXPECT_EQ(r.dumps[0]["gameState"], "Complete");
    EXPECT_EQ(r.dumps[0]["money"], 1000);
}

TEST(TableFaults, LeavingBeforeTheSpinReturnsEveryStandingStake) {
    testing_support::TempDir dir;
    const ScriptRun r = RunScriptFile("leave-returns-stakes.txt", dir.Path());
    ASSERT_EQ(r.dumps.size(), 2u) << r.err;
    EXPECT_EQ(r.dumps[0]["money"], 790);
    EXPECT_EQ(r.dumps[1]["money"], 1000);
    EXPECT_EQ(r.dumps[1]["selectGame"], "Roleta");
    EXPECT_EQ(r.dumps[1]["scene"], 2);
}

// Two taps that land before the game has moved on a frame are one press for a button that
// would start its action again; typed digits all count.
TEST(TableFaults, PlayAgainTwiceInOneFrameCountsOneRestartTowardTheVideo) {
    testing_support::TempDir dir;
    const ScriptRun r = RunScriptFile("double-play-again.txt", dir.Path());
    ASSERT_EQ(r.dumps.size(), 3u) << r.err;
    EXPECT_EQ(r.dumps[0]["gameState"], "Complete");
    EXPECT_EQ(r.dumps[0]["adCountDown"], 0);
    EXPECT_EQ(r.dumps[1]["adCountDown"], 1) << "two taps on PLAY AGAIN";
    EXPECT_EQ(r.dumps[2]["adCountDown"], 2) << "the key r twice";
}

TEST(TableFaults, ConfirmTwiceInOneFrameStakesOnceAndSaysNothingOfAnEmptyField) {
    testing_support::TempDir dir;
    const ScriptRun r = RunScriptFile("double-confirm.txt", dir.Path());
    ASSERT_EQ(r.dumps.size(), 4u) << r.err;
    const struct {
        int money;
        const char* label;
        const char* stake;
    } after[] = {{850, "ColorGameCanvas/BtnRedBetText", "150"},
                 {850, "ColorGameCanvas/BtnRedBetText", "150"},
                 {650, "ColorGameCanvas/BtnBlueBetText", "200"},
                 {650, "ColorGameCanvas/BtnBlueBetText", "200"}};
    for (std::size_t i = 0; i < r.dumps.size(); ++i) {
        const auto& d = r.dumps[i];
        EXPECT_EQ(d["money"], after[i].money) << "dump " << i;
        EXPECT_EQ(d["texts"][after[i].label], after[i].stake) << "dump " << i;
        for (const auto& [path, text] : d["texts"].items())
            EXPECT_EQ(text.get<std::string>().find("Nothing staked"), std::string::npos)
                << "dump " << i << ": " << path;
    }
}

// A program killed at a bad moment: the child plays on the data directory and kills itself
// with SIGKILL (no clean end of any kind); the parent then starts the game on that directory.
class KilledProgram : public testing_support::MainSceneTest {
protected:
    int Money() { return Quorvalen::MoneyManager::Instance->Money(); }
};

TEST_F(KilledProgram, AStakeConfirmedBeforeTheKillComesBackOnceAtTheNextStart) {
    PlayThenKill([this] {
        OpenTable(SelectGame::ColorGame);
        Stake(SelectGame::ColorGame, "BtnRed", "150");
        Stake(SelectGame::ColorGame, "BtnPink", "70");
    });
    rt::Log::Capture log;
    RestartProgram();
    EXPECT_EQ(Money(), 1000);
    EXPECT_TRUE(log.Contains(rt::LogLevel::Info,
                             "GameManager: returned 220 coins staked on ColorGame before the "
                             "game ended"));
    EXPECT_EQ(rt::SettingsStore::GetString(keys::StandingStakesColorGame), "");
    RestartProgram();
    EXPECT_EQ(Money(), 1000) << "the stakes came back twice";
}

TEST_F(KilledProgram, AStakeFixedByTheThrowIsNeverReturned) {
    PlayThenKill([this] {
        OpenTable(SelectGame::Pasi);
        Stake(SelectGame::Pasi, "BtnTres", "300");
        Slide("PasiCanvas/PowerSlider", 0.8f);
        Frames(1);
        Tap("PasiCanvas/BtnSpin");
        Frames(30);
    });
    rt::Log::Capture log;
    RestartProgram();
    EXPECT_EQ(Money(), 700);
    EXPECT_FALSE(log.ContainsFragment("GameManager: returned"));
}

TEST_F(KilledProgram, AKillAtAnyMomentOfStakingNeitherLosesNorMakesACoin) {
    // The child changes its stakes over and over; each run is killed at a different frame.
    for (int killAt : {1, 7, 19, 23, 40, 41, 57, 64}) {
        PlayThenKill([this, killAt]() mutable {
            OpenTable(SelectGame::Roleta);
            const char* options[] = {"BtnGreen", "BtnRed", "BtnWhite"};
            for (int i = 0;; ++i) {
                Tap("RoletaCanvas/" + std::string(options[i % 3]));
                for (int f = 0; f < 2; ++f) {
                    Frames(1);
                    if (--killAt == 0) return;
                }
                Type("RoletaCanvas/BetBoard/AmountField", std::to_string(10 + (i * 37) % 300));
                Tap("RoletaCanvas/BetBoard/BtnConfirm");
                Frames(1);
                if (--killAt == 0) return;
            }
        });
        RestartProgram();
        EXPECT_EQ(Money(), 1000) << "killed at frame " << killAt;
        StopProgram();
    }
}

// The settled round is one value, published once where the result is shown, in Practice too.
class SettlementTest : public testing_support::MainSceneTest {
protected:
    SettlementTest() {
        RoundResult::Published.Attach(this,
                                      [this](const RoundResult& r) { published.push_back(r); });
    }
    ~SettlementTest() override { RoundResult::Published.Detach(this); }
    std::vector<RoundResult> published;
};

TEST_F(SettlementTest, ARoletaWinIsPaidFromThePublishedValueInSixtyFourBits) {
    OpenTable(SelectGame::Roleta);
    Stake(SelectGame::Roleta, "BtnRed", "400");
    auto* wheel = RoletaManager::instance;
    ASSERT_NE(wheel, nullptr);
    // A stake far above any wallet: five times it would overflow a 32-bit payout.
    Quorvalen::MoneyManager::Instance->AddMoney(2'000'000'000);
    GameManager::instance->roleta_InventoryBetRed = 450'000'000;
    wheel->_sectorsAngles = {330};  // the sector that rests under the pointer at red
    Slide("RoletaCanvas/PowerSlider", 0.5f);
    Frames(1);
    Tap("RoletaCanvas/BtnSpin");
    Seconds(10);
    ASSERT_EQ(published.size(), 1u);
    const RoundResult& r = published[0];
    EXPECT_EQ(r.table, SelectGame::Roleta);
    EXPECT_EQ(r.wheelColor, ColorNameWin::Red_Win);
    const OptionResult& red = r.options[1];
    EXPECT_EQ(red.count, 1);
    EXPECT_EQ(red.factor, 5);
    EXPECT_EQ(red.payout, 2'250'000'000LL);
    EXPECT_EQ(Quorvalen::MoneyManager::Instance->Money(), 2147483647) << "held at its limit";
}

TEST_F(SettlementTest, APracticeRoundPublishesItsFacesAndPaysNothing) {
    OpenTable(SelectGame::ColorGame, /*play=*/false);
    Slide("ColorGameCanvas/PowerSlider", 0.8f);
    Frames(1);
    Tap("ColorGameCanvas/BtnSpin");
    Seconds(10);
    ASSERT_EQ(published.size(), 1u);
    const RoundResult& r = published[0];
    EXPECT_EQ(r.mode, GameMode::Practice);
    EXPECT_EQ(r.TotalPayout(), 0);
    int counted = 0;
    for (const OptionResult& o : r.options) counted += o.count;
    EXPECT_EQ(counted, 3) << "three dice, each counted once";
    for (ColorNameWin c : r.colors) EXPECT_NE(c, ColorNameWin::None);
    EXPECT_EQ(Quorvalen::MoneyManager::Instance->Money(), 1000);
}

// A round in the air when the game ends (killed between THROW or SPIN and the payout) is
// played out at the next start from what the throw fixed and the THROWs again the player
// pressed since: the balance and the ledger come out as an uninterrupted round of the same seed
// leaves them, and only once. Dice sent back that the player had not thrown again yet are
// thrown as soon as THROW can be pressed, at the power of the last throw.
struct RoundInTheAirCase {
    const char* name;
    SelectGame table;
    const char* option;
    const char* otherOption;
};

// Names the case in ctest's listing instead of its bytes.
void PrintTo(const RoundInTheAirCase& c, std::ostream* os) { *os << c.name; }

class RoundInTheAir : public KilledProgram,
                      public ::testing::WithParamInterface<RoundInTheAirCase> {
protected:
    // A round, PLAY AGAIN, then a second round at the table, two options staked; it returns
    // `frames` frames after the second round's throw. Dice sent back are thrown again: by a
    // `hesitant` player half a second after THROW can be pressed, at another power; otherwise
    // at once at the same power.
    void PlayRound(int frames, bool hesitant) {
        const RoundInTheAirCase& c = GetParam();
        const std::string canvas = CanvasOf(c.table);
        OpenTable(c.table);
        Stake(c.table, c.otherOption, "40");
        Throw(canvas, 0.4f, 60 * 20, false);
        Tap(canvas + "/BtnRestart");
        Seconds(2);
        Stake(c.table, c.option, "200");
        Stake(c.table, c.otherOption, "120");
        Throw(canvas, 0.7f, frames, hesitant);
    }
    void Throw(const std::string& canvas, float power, int frames, bool hesitant) {
        Slide(canvas + "/PowerSlider", power);
        Frames(1);
        Tap(canvas + "/BtnSpin");
        rethrowFrames.clear();
        rt::Button* spin = Get<rt::Button>(canvas + "/BtnSpin");
        int ready = 0;
        for (int f = 0; f < frames; ++f) {
            Frames(1);
            const bool canThrow = spin->interactable && spin->Object().ActiveInHierarchy() &&
                                  RoundState::current->GetGameState() == GameState::Waiting;
            ready = canThrow ? ready + 1 : 0;
            if (canThrow && (!hesitant || ready == 30)) {
                if (hesitant) {
                    Slide(canvas + "/PowerSlider", power = power > 0.5f ? 0.3f : 0.9f);
                    Frames(1);
                    ++f;
                }
                Tap(canvas + "/BtnSpin");
                rethrowFrames.push_back(f + 1);
            }
        }
    }
    void WipeData() {
        StopProgram();
        for (const auto& entry : std::filesystem::directory_iterator(DataDir()))
            std::filesystem::remove_all(entry.path());
    }
    // The coins and the ledger, leaving out the 60-second bonus: it counts play time, which a
    // start does not carry over, so the uninterrupted run may have one more.
    struct Settled {
        std::int64_t coins = 0;
        std::string ledger;
    };
    static Settled Now() {
        Settled s;
        s.coins = Quorvalen::MoneyManager::Instance->Money();
        for (const rt::LedgerRow& row : rt::SettingsStore::Database().Ledger()) {
            if (row.reason == "bonus") {
                s.coins -= row.amount;
                continue;
            }
            s.ledger += row.currency + " " + std::to_string(row.amount) + " " + row.reason + " " +
                        row.item + "\n";
        }
        return s;
    }
    // Kills the round at each of `kills` frames after its throw; each reopening must settle as
    // `want` did, once.
    void KillAt(const std::vector<int>& kills, bool hesitant, const Settled& want, int settledBy) {
        for (int killAt : kills) {
            SCOPED_TRACE("killed " + std::to_string(killAt) + " frames after the throw");
            WipeData();
            PlayThenKill([this, killAt, hesitant] { PlayRound(killAt, hesitant); });
            rt::Log::Capture log;
            RestartProgram();
            const Settled got = Now();
            EXPECT_EQ(got.coins, want.coins);
            EXPECT_EQ(got.ledger, want.ledger);
            // Within the arm's swing the round is surely in the air; long after, surely settled.
            const bool finished = log.ContainsFragment("Round: Your last throw was finished: ");
            if (killAt <= 150) {
                EXPECT_TRUE(finished);
            }
            if (killAt >= settledBy) {
                EXPECT_FALSE(finished);
            }
            for (const ledger::Balance& b : ledger::Check()) EXPECT_TRUE(b.Ok()) << b.currency;
            EXPECT_FALSE(round_record::Stored());
            RestartProgram();
            EXPECT_EQ(Now().coins, want.coins) << "finished twice";
        }
    }
    std::vector<int> rethrowFrames;
};

TEST_P(RoundInTheAir, AKillAtAnyMomentOfTheRoundIsFinishedOnceAtTheNextStart) {
    // The uninterrupted round first, on a fresh folder, thrown again at once when needed.
    WipeData();
    RestartProgram();
    PlayRound(60 * 40, false);
    const Settled want = Now();
    ASSERT_FALSE(round_record::Stored()) << "the round never settled";
    KillAt({1, 5, 40, 150, 300, 500, 800}, false, want, 60 * 40);
    KillAt({60 * 40}, false, want, 60 * 40);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, RoundInTheAir,
    ::testing::Values(RoundInTheAirCase{"RivodOzoz", SelectGame::ColorGame, "BtnRed", "BtnBlue"},
                      RoundInTheAirCase{"Pasi", SelectGame::Pasi, "BtnUno", "BtnSais"},
                      RoundInTheAirCase{"Roleta", SelectGame::Roleta, "BtnGreen", "BtnRed"}),
    [](const auto& round) { return std::string(round.param.name); });
