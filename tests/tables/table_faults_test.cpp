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
// played out at the next start from what the throw fixed: the balance, the ledger and the
// missions come out as an uninterrupted round of the same seed leaves them, and only once.
struct RoundInTheAirCase {
    const char* name;
    SelectGame table;
    const char* option;
    const char* otherOption;
};

class RoundInTheAir : public KilledProgram,
                      public ::testing::WithParamInterface<RoundInTheAirCase> {
protected:
    // Stakes two options and throws; then plays `frames` more frames (all of them: the round).
    void PlayRound(int frames) {
        const RoundInTheAirCase& c = GetParam();
        OpenTable(c.table);
        Stake(c.table, c.option, "200");
        Stake(c.table, c.otherOption, "120");
        Slide(CanvasOf(c.table) + "/PowerSlider", 0.7f);
        Frames(1);
        Tap(CanvasOf(c.table) + "/BtnSpin");
        Frames(frames);
    }
    void WipeData() {
        StopProgram();
        for (const auto& entry : std::filesystem::directory_iterator(DataDir()))
            std::filesystem::remove_all(entry.path());
    }
    struct Settled {
        int coins = 0;
        std::string ledger;
    };
    static Settled Now() {
        Settled s;
        s.coins = Quorvalen::MoneyManager::Instance->Money();
        for (const rt::LedgerRow& row : rt::SettingsStore::Database().Ledger())
            s.ledger += row.currency + " " + std::to_string(row.amount) + " " + row.reason + " " +
                        row.item + "\n";
        return s;
    }
};

TEST_P(RoundInTheAir, AKillAtAnyMomentOfTheRoundIsFinishedOnceAtTheNextStart) {
    // The uninterrupted round first, on a fresh folder.
    WipeData();
    RestartProgram();
    PlayRound(60 * 15);
    const Settled want = Now();
    ASSERT_FALSE(round_record::Stored()) << "the round never settled";
    // From the first frames of the throw to after its payout (the last kill finds it settled).
    for (int killAt : {1, 5, 40, 150, 900}) {
        SCOPED_TRACE("killed " + std::to_string(killAt) + " frames after the throw");
        WipeData();
        PlayThenKill([this, killAt] { PlayRound(killAt); });
        rt::Log::Capture log;
        RestartProgram();
        const Settled got = Now();
        EXPECT_EQ(got.coins, want.coins);
        EXPECT_EQ(got.ledger, want.ledger);
        EXPECT_EQ(log.ContainsFragment("Round: Your last throw was finished: "), killAt < 900);
        for (const ledger::Balance& b : ledger::Check()) EXPECT_TRUE(b.Ok()) << b.currency;
        EXPECT_FALSE(round_record::Stored());
        RestartProgram();
        EXPECT_EQ(Now().coins, want.coins) << "finished twice";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, RoundInTheAir,
    ::testing::Values(RoundInTheAirCase{"RivodOzoz", SelectGame::ColorGame, "BtnRed", "BtnBlue"},
                      RoundInTheAirCase{"Pasi", SelectGame::Pasi, "BtnUno", "BtnSais"},
                      RoundInTheAirCase{"Roleta", SelectGame::Roleta, "BtnGreen", "BtnRed"}),
    [](const auto& round) { return std::string(round.param.name); });
