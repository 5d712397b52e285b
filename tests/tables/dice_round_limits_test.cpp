// A dice round can never hang or lose a die, whatever the frames: the arm strikes the same way
// at 30, 60 and 144 frames a second, a die that leaves the world is thrown again, a throw that
// never settles is thrown again after the playing limit, and a die still moving when a
// re-throw is prepared goes back with it instead of being recorded with no face.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/round_state.h"
#include "platform/animator.h"
#include "platform/physics.h"
#include "platform/scene_object.h"
#include "support/main_scene_fixture.h"
#include "tables/color_dice.h"
#include "tables/color_game_manager.h"
#include "tables/dice_round.h"
#include "tables/dice_rules.h"
#include "tables/number_dice.h"
#include "tables/number_game_manager.h"

using testing_support::MainSceneTest;

namespace {

constexpr const char* kPower = "ColorGameCanvas/PowerSlider";
constexpr const char* kSpin = "ColorGameCanvas/BtnSpin";

}  // namespace

class DiceRoundLimitsTest : public MainSceneTest {
protected:
    ColorGameManager& Round() { return *ColorGameManager::Instance; }
    RoundState& Ui() { return *RoundState::current; }
    rt::Rigidbody& Body(int i) { return *Round().colorDices[static_cast<std::size_t>(i)]->Body(); }
    GameState State() { return Ui().GetGameState(); }

    void Open() {
        OpenTable(SelectGame::ColorGame);
        Frames(1);
    }
    void Throw(float power) {
        Slide(kPower, power);
        Frames(1);
        Tap(kSpin);
    }
    bool Until(GameState state, float seconds, float frame = kFrame) {
        for (int i = 0; i < static_cast<int>(seconds / frame) && State() != state; ++i)
            Runtime().Step(frame);
        return State() == state;
    }
    // Plays on (re-throwing as a player does once THROW takes taps again) until settled.
    bool PlayToTheEnd(float seconds, float frame = kFrame) {
        for (int i = 0; i < static_cast<int>(seconds / frame) && State() != GameState::Complete;
             ++i) {
            if (State() == GameState::Waiting && Round().btnSpin->AcceptsInput()) Tap(kSpin);
            Runtime().Step(frame);
        }
        return State() == GameState::Complete;
    }
    void ExpectEveryDieRecordedWithAFace() {
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NE(Round().idColorNames[k], ColorNameWin::None) << "die " << k + 1;
        }
        EXPECT_TRUE(Round().dice1Complete && Round().dice2Complete && Round().dice3Complete);
    }
};

// The arm's pose at each physics step of a throw, and where the dice came to rest, played at
// one frame length.
struct Flight {
    std::vector<rt::Quat> poses;
    std::array<rt::Vec3, 3> rests{};
    bool settled = false;
};

TEST_F(DiceRoundLimitsTest, TheArmStrikesTheSameWayAndTheDiceStayOnTheBoardAt30_60And144Hz) {
    const std::array<float, 3> frames{1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f};
    std::vector<Flight> flights;
    for (float frame : frames) {
        if (!flights.empty()) RestartProgram();
        Open();
        rt::Animator& arm = *Round().anim_SwingArm;
        Flight f;
        // Runs after the arm has posed itself for the step, just before the physics step.
        Runtime().AddFixedUpdate(arm, [&f, &arm](float) {
            if (arm.CurrentState() != "Idle" && f.poses.size() < 60)
                f.poses.push_back(arm.Object().LocalRotation());
        });
        const long lost = dice::Tally().diceLeftWorld;
        Throw(0.8f);
        f.settled = PlayToTheEnd(40, frame);
        for (int k = 0; k < 3; ++k) f.rests[static_cast<std::size_t>(k)] = Body(k).Position();
        EXPECT_EQ(dice::Tally().diceLeftWorld, lost) << "frame " << frame;
        flights.push_back(f);
    }
    for (std::size_t r = 0; r < flights.size(); ++r) {
        const Flight& f = flights[r];
        ASSERT_TRUE(f.settled) << "frame " << frames[r];
        ASSERT_EQ(f.poses.size(), 60u) << "frame " << frames[r];
        for (std::size_t s = 0; s < f.poses.size(); ++s) {
            const rt::Quat a = f.poses[s];
            const rt::Quat b = flights[1].poses[s];
            EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w)
                << "step " << s << " at frame " << frames[r];
        }
        for (std::size_t k = 0; k < 3; ++k) {
            const rt::Vec3 p = f.rests[k];
            EXPECT_NEAR(p.y, 0.5f, 0.05f) << "die " << k + 1 << " rests on the mat at "
                                          << frames[r];
            EXPECT_LT(std::fabs(p.x), 5.0f);
            EXPECT_LT(std::fabs(p.z), 4.0f);
        }
    }
}

TEST_F(DiceRoundLimitsTest, ADiePushedOutOfTheWorldIsThrownAgainAndTheRoundCompletes) {
    Open();
    Throw(0.8f);
    ASSERT_TRUE(Until(GameState::Playing, 10));
    const long lost = dice::Tally().diceLeftWorld;
    // Far below the floor and falling: without the check it falls for ever.
    Body(0).SetPositionAndRotation({0, -40, 0}, rt::Quat::Identity());
    Body(0).SetVelocity({0, -30, 0});
    Frames(1);
    EXPECT_EQ(dice::Tally().diceLeftWorld, lost + 1);
    EXPECT_TRUE(Body(0).IsSleeping()) << "stopped where it was found";
    EXPECT_TRUE(Round().isOutsideBounds);
    ASSERT_TRUE(Until(GameState::Waiting, 12)) << "the re-throw is prepared";
    for (int i = 0; i < 120 && !Round().btnSpin->AcceptsInput(); ++i) Frames(1);
    EXPECT_GT(Body(0).Position().y, 4.0f) << "back in its holder";
    ASSERT_TRUE(PlayToTheEnd(40));
    ExpectEveryDieRecordedWithAFace();
    EXPECT_EQ(dice::Tally().diceLeftWorld, lost + 1) << "counted once";
}

TEST_F(DiceRoundLimitsTest, AThrowThatNeverSettlesIsThrownAgainAfterTheLimitAndCompletes) {
    Open();
    Throw(0.8f);
    ASSERT_TRUE(Until(GameState::Playing, 10));
    const long limited = dice::Tally().throwsAtTimeLimit;
    // Die 1 keeps spinning on the mat, tilted, for as long as the throw plays.
    float played = 0;
    while (State() == GameState::Playing && played < dice::kPlayingLimitSeconds + 5) {
        Body(0).SetPositionAndRotation({0, 1.5f, -2}, rt::Quat::AngleAxis(30, rt::Vec3::Right()));
        Body(0).SetAngularVelocity({0, 8, 0});
        Frames(1);
        played += kFrame;
    }
    EXPECT_EQ(dice::Tally().throwsAtTimeLimit, limited + 1);
    EXPECT_GE(played, dice::kPlayingLimitSeconds) << "not before the limit";
    EXPECT_LT(played, dice::kPlayingLimitSeconds + 2.5f) << "2 s after it, as any re-throw";
    EXPECT_EQ(State(), GameState::Waiting);
    EXPECT_FALSE(Round().dice1Complete) << "the spinning die goes back";
    EXPECT_EQ(Round().idColorNames[0], ColorNameWin::None);
    ASSERT_TRUE(PlayToTheEnd(40));
    ExpectEveryDieRecordedWithAFace();
}

TEST_F(DiceRoundLimitsTest, ADieStillMovingWhenTheRethrowIsPreparedIsThrownAgainNotRecorded) {
    Open();
    Throw(0.8f);
    ASSERT_TRUE(Until(GameState::Playing, 10));
    // Die 3 is sent back (off the board and at rest); die 2 is still rolling when the re-throw
    // is prepared two seconds later.
    Body(2).SetPositionAndRotation({0, -60, 0}, rt::Quat::Identity());
    Frames(1);
    ASSERT_TRUE(Round().isOutsideBounds);
    while (State() == GameState::Playing) {
        Body(1).SetPositionAndRotation({2, 0.6f, -2}, rt::Quat::AngleAxis(20, rt::Vec3::Up()));
        Body(1).SetVelocity({0.5f, 0, 0});
        Frames(1);
    }
    ASSERT_EQ(State(), GameState::Waiting);
    EXPECT_FALSE(Round().dice2Complete) << "not recorded while moving";
    EXPECT_EQ(Round().idColorNames[1], ColorNameWin::None);
    EXPECT_TRUE(Round().dice2Reset) << "thrown again with die 3";
    EXPECT_TRUE(Round().dice3Reset);
    ASSERT_TRUE(PlayToTheEnd(40));
    ExpectEveryDieRecordedWithAFace();
}

TEST_F(DiceRoundLimitsTest, TheFirstThrowOfARunFliesUnderTheGravityOfTheThrowsBands) {
    // Each throw's own gravity is set only once its dice have flown; the first of a run flies
    // under the game's starting gravity, which lies inside the bands.
    const float g = rt::PhysicsWorld::Of(Runtime()).Gravity().y;
    EXPECT_LE(g, -14.1f);
    EXPECT_GE(g, -15.0f);
}
