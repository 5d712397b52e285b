// At the throw the cups turn the dice still to be thrown over, so that how a die sat in its
// holder, which the player sees, tells nothing of how it lands; a die already recorded keeps
// its turn and its reading.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/round_state.h"
#include "platform/math.h"
#include "platform/scene_object.h"
#include "support/main_scene_fixture.h"
#include "tables/color_dice.h"
#include "tables/color_game_manager.h"
#include "tables/number_dice.h"
#include "tables/number_game_manager.h"

using testing_support::MainSceneTest;

namespace {

// The dice of the open table, and their readings, behind one face for both tables.
struct TableDice {
    std::array<rt::SceneObject*, 3> models{};
    std::array<int, 3> readings{};
};

TableDice DiceOf(SelectGame table) {
    TableDice out;
    for (std::size_t i = 0; i < 3; ++i) {
        if (table == SelectGame::Pasi) {
            NumberGameManager* m = NumberGameManager::Instance;
            out.models[i] = &m->numberDices[i]->Object();
            out.readings[i] = static_cast<int>(m->idNumberNames[i]);
        } else {
            ColorGameManager* m = ColorGameManager::Instance;
            out.models[i] = &m->colorDices[i]->Object();
            out.readings[i] = static_cast<int>(m->idColorNames[i]);
        }
    }
    return out;
}

// A third of a turn about the die's diagonal: right becomes up, up forward, forward right. It
// moves every side, so a die turned by it and landing as before reads another face.
const rt::Quat kDiagonal = rt::Quat::AngleAxis(120, rt::Vec3{1, 1, 1}.Normalized());

bool Same(const rt::Quat& a, const rt::Quat& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

class CupTurnTest : public MainSceneTest, public ::testing::WithParamInterface<SelectGame> {
protected:
    GameState State() { return RoundState::current->GetGameState(); }
    std::string Canvas() { return CanvasOf(GetParam()); }
    bool ThrowTakesTaps() {
        rt::SceneObject* spin = Runtime().Find(Canvas() + "/BtnSpin");
        auto* button = spin ? spin->GetComponent<rt::Button>() : nullptr;
        return button && button->AcceptsInput();
    }

    // One round at power 0.8 from the dice turned by `turns` in their holders, re-throwing
    // as a player does until it settles; the readings it recorded.
    std::array<int, 3> RoundFrom(const std::array<rt::Quat, 3>& turns) {
        OpenTable(GetParam());
        Frames(30);
        TableDice dice = DiceOf(GetParam());
        for (std::size_t i = 0; i < 3; ++i) dice.models[i]->SetLocalRotation(turns[i]);
        Slide(Canvas() + "/PowerSlider", 0.8f);
        Frames(1);
        Tap(Canvas() + "/BtnSpin");
        for (int i = 0; i < 60 * 60 && State() != GameState::Complete; ++i) {
            if (State() == GameState::Waiting && ThrowTakesTaps()) Tap(Canvas() + "/BtnSpin");
            Frames(1);
        }
        EXPECT_EQ(State(), GameState::Complete);
        return DiceOf(GetParam()).readings;
    }
};

}  // namespace

TEST_P(CupTurnTest, TheSameThrowLandsTheSameFacesHoweverTheDiceSatInTheirHolders) {
    const std::array<int, 3> seen =
        RoundFrom({rt::Quat::Identity(), rt::Quat::Identity(), rt::Quat::Identity()});
    RestartProgram();
    // The same run of the game, the dice shown another way up: every side of every die moved.
    const std::array<int, 3> turned = RoundFrom({kDiagonal, kDiagonal * kDiagonal, kDiagonal});
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_GE(seen[i], 1) << "die " << i + 1;
        EXPECT_EQ(turned[i], seen[i]) << "die " << i + 1;
    }
}

TEST_P(CupTurnTest, ARecordedDieKeepsItsTurnAndItsReadingThroughARethrow) {
    OpenTable(GetParam());
    Frames(30);
    Slide(Canvas() + "/PowerSlider", 0.8f);
    Frames(1);
    Tap(Canvas() + "/BtnSpin");
    for (int i = 0; i < 60 * 10 && State() != GameState::Playing; ++i) Frames(1);
    ASSERT_EQ(State(), GameState::Playing);
    // Die 1 is pushed off the world and goes back; dice 2 and 3 are recorded meanwhile.
    rt::SceneObject* body1 = DiceOf(GetParam()).models[0]->Parent();
    body1->GetComponent<rt::Rigidbody>()->SetPositionAndRotation({0, -60, 0}, rt::Quat::Identity());
    for (int i = 0; i < 60 * 20 && !(State() == GameState::Waiting && ThrowTakesTaps()); ++i)
        Frames(1);
    ASSERT_TRUE(State() == GameState::Waiting && ThrowTakesTaps()) << "no re-throw offered";
    const TableDice before = DiceOf(GetParam());
    ASSERT_GE(before.readings[1], 1);
    ASSERT_GE(before.readings[2], 1);
    const rt::Quat held = before.models[0]->LocalRotation();
    Tap(Canvas() + "/BtnSpin");
    const TableDice after = DiceOf(GetParam());
    for (std::size_t i = 1; i < 3; ++i)
        EXPECT_TRUE(Same(after.models[i]->LocalRotation(), before.models[i]->LocalRotation()))
            << "die " << i + 1 << " was turned though recorded";
    // The die thrown again was turned over; (1 in 24 it lands on the rest it had: this seed
    // does not.)
    EXPECT_FALSE(Same(after.models[0]->LocalRotation(), held));
    for (int i = 0; i < 60 * 30 && State() != GameState::Complete; ++i) {
        if (State() == GameState::Waiting && ThrowTakesTaps()) Tap(Canvas() + "/BtnSpin");
        Frames(1);
    }
    ASSERT_EQ(State(), GameState::Complete);
    const TableDice settled = DiceOf(GetParam());
    EXPECT_EQ(settled.readings[1], before.readings[1]);
    EXPECT_EQ(settled.readings[2], before.readings[2]);
    EXPECT_GE(settled.readings[0], 1);
}

INSTANTIATE_TEST_SUITE_P(Tables, CupTurnTest,
                         ::testing::Values(SelectGame::ColorGame, SelectGame::Pasi),
                         [](const auto& p) { return std::string(ToString(p.param)); });
