// Rounds played as a player plays them, on uneven frames and with re-throws at whatever moment
// and power, each played again from its receipt alone on a fresh game: the same faces or
// colour and the same payout, every time. A receipt whose seed is not the one committed to is
// refused; the strip's cells give their rounds' receipts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/receipt.h"
#include "core/round_seed.h"
#include "core/round_state.h"
#include "flow/ui_manager.h"
#include "platform/digest.h"
#include "platform/settings_store.h"
#include "platform/sharing.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "scenes/control_paths.h"
#include "scenes/scene_keys.h"
#include "session/receipt_report.h"
#include "session/script_runner.h"
#include "support/main_scene_fixture.h"

using testing_support::MainSceneTest;

namespace {

// The test's own choices, apart from the game's draws.
class Choices {
public:
    explicit Choices(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t state_;
};

struct Played {
    RoundResult result;
    std::string shownBeforeStake;
};

class ReceiptReplay : public MainSceneTest {
protected:
    ReceiptReplay() {
        RoundResult::Published.Attach(this, [this](const RoundResult& r) { published.push_back(r); });
    }
    ~ReceiptReplay() override { RoundResult::Published.Detach(this); }

    // A frame as an uneven device gives it: up to 30 % either way, one in fifty twice as long.
    void UnevenFrame() {
        double length = kFrame * (1.0 + 0.3 * (2.0 * choices.Unit() - 1.0));
        if (choices.Unit() < 0.02) length *= 2.0;
        Runtime().Step(static_cast<float>(length));
    }

    std::string Shown(SelectGame table) {
        const rt::Text* t = Get<rt::Text>(control_paths::Canvas(table) + "/RoundCommitment");
        return t ? t->text : std::string("<none>");
    }

    bool Accepts(const std::string& path) {
        auto* b = Get<rt::Selectable>(path);
        return b && b->AcceptsInput();
    }

    // One round at `table`: a stake or two, a power, THROW, and THROW again at a power and a
    // moment of the player's choosing whenever dice are sent back; then PLAY AGAIN.
    void PlayRound(SelectGame table) {
        const std::size_t before = published.size();
        Played round;
        round.shownBeforeStake = Shown(table);
        const int stakes = 1 + choices.Below(2);
        for (int s = 0; s < stakes; ++s) {
            const std::string option = control_paths::Option(table, choices.Below(6));
            for (int i = 0; i < 120 && !Accepts(option); ++i) UnevenFrame();
            Tap(option);
            Frames(20);
            Type(control_paths::BetBoard(table, control_paths::kAmountField),
                 std::to_string(10 * (1 + choices.Below(5))));
            Tap(control_paths::BetBoard(table, control_paths::kConfirm));
            Frames(20);
        }
        const std::string canvas = control_paths::Canvas(table);
        Slide(canvas + "/PowerSlider", static_cast<float>(0.1 + 0.9 * choices.Unit()));
        Frames(1);
        Tap(canvas + "/BtnSpin");
        for (int frame = 0; frame < 60 * 120 && published.size() == before; ++frame) {
            if (round_state::State() == GameState::Waiting && Accepts(canvas + "/BtnSpin") &&
                choices.Unit() < 0.05) {
                if (choices.Unit() < 0.5) Slide(canvas + "/PowerSlider", static_cast<float>(choices.Unit()));
                Tap(canvas + "/BtnSpin");
                ++rethrows;
            }
            UnevenFrame();
        }
        ASSERT_EQ(published.size(), before + 1) << "the round did not settle";
        round.result = published.back();
        played.push_back(round);
        const std::string restart = control_paths::Control(table, control_paths::kRestart);
        for (int i = 0; i < 240 && !Accepts(restart); ++i) UnevenFrame();
        Tap(restart);
        ASSERT_TRUE(UntilReloaded());
        Frames(2);
    }

    Choices choices{20261225};
    std::vector<RoundResult> published;
    std::vector<Played> played;
    int rethrows = 0;
};

std::string FacesOf(const nlohmann::json& j) {
    return j.contains("colour") ? j["colour"].dump() : j["faces"].dump();
}

nlohmann::json ReplayOf(const std::string& code, int expectedExit, std::string* errors = nullptr) {
    std::ostringstream out, err;
    const int exit = app::RunReplay(code, out, err);
    EXPECT_EQ(exit, expectedExit) << err.str() << out.str();
    if (errors) *errors = err.str();
    return out.str().empty() ? nlohmann::json() : nlohmann::json::parse(out.str());
}

struct TableRounds {
    const char* name;
    SelectGame table;
    int rounds;
};

// Names the case in ctest's listing instead of its bytes.
void PrintTo(const TableRounds& t, std::ostream* os) { *os << t.name << ", " << t.rounds << " rounds"; }

class ScriptedRounds : public ReceiptReplay, public ::testing::WithParamInterface<TableRounds> {};

}  // namespace

// 200 rounds in all across the three tables.
TEST_P(ScriptedRounds, EachReplaysFromItsReceiptToTheSameOutcome) {
    const TableRounds& p = GetParam();
    OpenTable(p.table);
    Frames(1);
    TryTap(control_paths::Canvas(p.table) + "Guide/Card/BtnGotIt");
    Frames(1);
    for (int r = 0; r < p.rounds; ++r) {
        ASSERT_NO_FATAL_FAILURE(PlayRound(p.table)) << "round " << r + 1;
    }
    const std::vector<Receipt> kept = receipts::Kept();
    ASSERT_EQ(kept.size(), played.size());
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const Receipt& r = kept[k];
        // What the table showed before the first stake is the receipt's commitment, and that
        // is SHA-256 of the seed the receipt reveals.
        EXPECT_EQ(played[k].shownBeforeStake, "Round " + r.commitment.substr(0, 12)) << k;
        EXPECT_EQ(r.commitment, rt::Sha256Hex(std::to_string(r.round.seed))) << k;
        EXPECT_EQ(r.payout, played[k].result.TotalPayout()) << k;
    }
    if (p.table == SelectGame::ColorGame) {
        // Some of these rounds sent dice back (the test below makes sure of one that does).
        int rethrown = 0;
        for (const Receipt& r : kept) rethrown += r.round.rethrows.empty() ? 0 : 1;
        EXPECT_GT(rethrown, 0) << "no round was thrown again";
    }
    StopProgram();

    for (std::size_t k = 0; k < kept.size(); ++k) {
        const nlohmann::json replay = ReplayOf(kept[k].Code(), 0);
        const nlohmann::json stated = kept[k].ToJson();
        ASSERT_TRUE(replay.is_object()) << k;
        EXPECT_EQ(FacesOf(replay), FacesOf(stated)) << "round " << k + 1 << ": " << stated.dump();
        EXPECT_EQ(replay["payout"], stated["payout"]) << k;
        EXPECT_EQ(replay["receipt"], stated) << k;
        EXPECT_EQ(replay["matches"], true) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, ScriptedRounds,
                         ::testing::Values(TableRounds{"RivodOzoz", SelectGame::ColorGame, 70},
                                           TableRounds{"Pasi", SelectGame::Pasi, 70},
                                           TableRounds{"Roleta", SelectGame::Roleta, 60}),
                         [](const ::testing::TestParamInfo<TableRounds>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(ReceiptReplay, AReceiptWhoseSeedIsNotTheOneCommittedToIsRefused) {
    OpenTable(SelectGame::Roleta);
    PlayRound(SelectGame::Roleta);
    const Receipt real = receipts::Kept().back();
    StopProgram();

    Receipt otherSeed = real;
    otherSeed.round.seed ^= 1;
    std::string errors;
    EXPECT_TRUE(ReplayOf(otherSeed.Code(), 1, &errors).is_null()) << "nothing is played";
    EXPECT_NE(errors.find("refused"), std::string::npos) << errors;
    // The JSON line is checked the same way.
    EXPECT_TRUE(ReplayOf(otherSeed.ToJson().dump(), 1, &errors).is_null());
    EXPECT_NE(errors.find("refused"), std::string::npos) << errors;

    // An outcome the seed does not give is played and told apart.
    Receipt otherColour = real;
    otherColour.colour = real.colour == ColorNameWin::Red_Win ? ColorNameWin::Blue_Win
                                                              : ColorNameWin::Red_Win;
    const nlohmann::json told = ReplayOf(otherColour.Code(), 1);
    EXPECT_EQ(told["matches"], false);
    EXPECT_EQ(told["colour"], std::string(ToString(real.colour)));

    EXPECT_TRUE(ReplayOf("not a receipt", 1, &errors).is_null());
    EXPECT_NE(errors.find("not a round's receipt"), std::string::npos) << errors;
}

TEST_F(ReceiptReplay, ACellOfTheStripGivesItsRoundsReceiptAndOlderCellsNone) {
    // Two results kept before receipts were: their cells show none, and the stored text keeps
    // its format.
    const std::string key(keys::LastResultsKey(SelectGame::ColorGame));
    rt::SettingsStore::SetString(key, "123 456");
    RestartProgram();
    OpenTable(SelectGame::ColorGame);
    Frames(1);
    TryTap("ColorGameCanvasGuide/Card/BtnGotIt");
    Frames(1);
    PlayRound(SelectGame::ColorGame);
    PlayRound(SelectGame::ColorGame);
    const std::vector<Receipt> kept = receipts::Kept();
    ASSERT_EQ(kept.size(), 2u);
    const std::string stored = rt::SettingsStore::GetString(key);
    EXPECT_EQ(stored.substr(stored.size() - 8), " 123 456") << stored;

    const std::string strip = "ColorGameCanvas/ResultsStrip/Column";
    const std::string card = "ColorGameCanvasReceipt";
    auto shownCode = [&] {
        const rt::Text* t = Get<rt::Text>(card + "/Card/Code");
        std::string code = t ? t->text : "";
        std::erase(code, '\n');
        return code;
    };
    Tap(strip + "1");
    Frames(1);
    ASSERT_TRUE(Runtime().Find(card)->ActiveInHierarchy());
    EXPECT_EQ(shownCode(), kept[1].Code());
    EXPECT_EQ(rt::Sharing::LastCopied(), kept[1].Code());
    Tap(card + "/Card/BtnClose");
    Frames(1);
    EXPECT_FALSE(Runtime().Find(card)->ActiveInHierarchy());
    Tap(strip + "2");
    Frames(1);
    EXPECT_EQ(shownCode(), kept[0].Code());
    EXPECT_EQ(rt::Sharing::LastCopied(), kept[0].Code());
    Tap(card + "/Card/BtnClose");
    Frames(1);
    // A round kept before receipts: nothing opens, nothing is copied.
    Tap(strip + "3");
    Frames(1);
    EXPECT_FALSE(Runtime().Find(card)->ActiveInHierarchy());
    EXPECT_EQ(rt::Sharing::LastCopied(), kept[0].Code());
}

TEST_F(ReceiptReplay, TheDumpCarriesTheCommitmentShownAndTheLastReceipt) {
    OpenTable(SelectGame::Pasi);
    Frames(1);
    TryTap("PasiCanvasGuide/Card/BtnGotIt");
    Frames(1);
    auto dump = [this] {
        std::ostringstream out, err;
        app::ScriptRunner runner(Runtime(), out, err);
        std::istringstream script("dump\n");
        EXPECT_EQ(runner.Run(script), 0) << err.str();
        return nlohmann::json::parse(out.str());
    };
    const nlohmann::json before = dump();
    ASSERT_TRUE(before["commitment"].is_string());
    EXPECT_EQ("Round " + before["commitment"].get<std::string>().substr(0, 12), Shown(SelectGame::Pasi));
    EXPECT_TRUE(before["receipt"].is_null());
    PlayRound(SelectGame::Pasi);
    const nlohmann::json after = dump();
    const auto receipt = Receipt::FromCode(after["receipt"].get<std::string>());
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->commitment, before["commitment"]);
    EXPECT_TRUE(receipt->SeedMatches());
    // The next round's window has committed to another seed.
    EXPECT_NE(after["commitment"], before["commitment"]);
}

TEST_F(ReceiptReplay, TheFrameRhythmAndTheMomentOfAThrowAgainChangeNothing) {
    struct Rhythm {
        const char* name;
        bool uneven;
        int framesBeforeThrowingAgain;
    };
    const std::vector<Rhythm> rhythms{
        {"even frames, thrown again at once", false, 0},
        {"uneven frames, thrown again after a while", true, 37},
        {"uneven frames, thrown again after long", true, 240},
    };
    std::vector<std::string> outcomes;
    std::vector<Receipt> receiptsOf;
    for (const Rhythm& rhythm : rhythms) {
        // A fresh run of the program: the same seed, so the same round's seed.
        RestartProgram();
        published.clear();
        OpenTable(SelectGame::ColorGame);
        Frames(1);
        TryTap("ColorGameCanvasGuide/Card/BtnGotIt");
        Frames(1);
        Stake(SelectGame::ColorGame, "BtnBlue", "50");
        // This seed at 0.7 sends dice back: the round needs a THROW again.
        Slide("ColorGameCanvas/PowerSlider", 0.7f);
        Frames(1);
        Tap("ColorGameCanvas/BtnSpin");
        int waited = 0, again = 0;
        for (int frame = 0; frame < 60 * 120 && published.empty(); ++frame) {
            if (round_state::State() == GameState::Waiting && Accepts("ColorGameCanvas/BtnSpin") &&
                waited++ >= rhythm.framesBeforeThrowingAgain) {
                Slide("ColorGameCanvas/PowerSlider", 0.4f);
                Tap("ColorGameCanvas/BtnSpin");
                waited = 0;
                ++again;
            }
            if (rhythm.uneven)
                UnevenFrame();
            else
                Frames(1);
        }
        ASSERT_EQ(published.size(), 1u) << rhythm.name;
        EXPECT_GT(again, 0) << rhythm.name << ": no dice were sent back";
        receiptsOf.push_back(receipts::Kept().back());
        outcomes.push_back(FacesOf(receiptsOf.back().ToJson()));
    }
    for (std::size_t k = 1; k < rhythms.size(); ++k) {
        EXPECT_EQ(outcomes[k], outcomes[0]) << rhythms[k].name;
        EXPECT_EQ(receiptsOf[k].round.rethrows, receiptsOf[0].round.rethrows) << rhythms[k].name;
        EXPECT_EQ(receiptsOf[k].round.seed, receiptsOf[0].round.seed) << rhythms[k].name;
    }
    StopProgram();
    // And played again on even frames from the receipt alone.
    const nlohmann::json replay = ReplayOf(receiptsOf[1].Code(), 0);
    EXPECT_EQ(FacesOf(replay), outcomes[0]);
}
