// The Rivod Ozoz round through the real main scene: stakes placed by taps, throws through the
// spin button, dice laid on the mat by hand where a test needs a given result.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/money_manager.h"
#include "flow/ui_manager.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "scenes/table_notices.h"
#include "session/script_runner.h"
#include "support/die_turns.h"
#include "support/main_scene_fixture.h"
#include "tables/check_idle_color_game.h"
#include "tables/click_color_dice.h"
#include "tables/color_dice.h"
#include "tables/color_game_manager.h"
#include "tables/game_manager.h"

using Quorvalen::MoneyManager;
using scenes::TableNotices;
using testing_support::MainSceneTest;
using testing_support::Showing;

namespace {

constexpr const char* kPower = "ColorGameCanvas/PowerSlider";
constexpr const char* kSpin = "ColorGameCanvas/BtnSpin";

// Records the wallet's credits one by one.
struct Credits {
    std::vector<int> amounts;
    int last = 0;
    // The event hands over the wallet's new total, so a credit is the difference from the total
    // before it. From a balance of 850, totals of 1150 and then 1250 are recorded as 300 and 100.
    explicit Credits(int balance) : last(balance) {
        MoneyManager::MoneyUpdated.Attach(this, [this](int money) {
            amounts.push_back(money - last);
            last = money;
        });
    }
    // The subscription captures and is keyed by this object's address, so it must end with the
    // object, or the next wallet change would call into a dead one.
    ~Credits() { MoneyManager::MoneyUpdated.Detach(this); }
};

}  // namespace

// Most tests here follow one path: open the table, throw, wait for Playing, lay the dice by hand
// over whatever the throw was doing, then run one frame in which the round reads them.
class ColorGameTest : public MainSceneTest {
protected:
    void Open(bool play = true) {
        OpenTable(SelectGame::ColorGame, play);
        Frames(1);
    }
    // This two-argument form hides the fixture's Stake, which is why the call inside has to name
    // MainSceneTest.
    void Stake(const std::string& button, const std::string& amount) {
        MainSceneTest::Stake(SelectGame::ColorGame, button, amount);
    }
    // The frame between the slider and the tap lets the round take up the new power before the
    // throw starts.
    void Throw(float power) {
        Slide(kPower, power);
        Frames(1);
        Tap(kSpin);
    }
    // Runs frames until the round plays; false when it never does.
    bool UntilPlaying() {
        // The limit of 600 frames is ten seconds at sixty frames a second, well past the longest
        // wait the power test expects, which is 4 s.
        for (int i = 0; i < 600 && Ui().GetGameState() != GameState::Playing; ++i) Frames(1);
        return Ui().GetGameState() == GameState::Playing;
    }
    // Indexes count from 0 while the round's own fields count from 1, so Die(0) goes with
    // dice1Reset and dice1HolderTemp.
    ColorDice& Die(int i) { return *Round().colorDices[static_cast<std::size_t>(i)]; }
    rt::Rigidbody& Body(int i) { return *Die(i).Body(); }
    // Lays die `i` on the flat of the mat, turned by `turn`, asleep.
    void Lay(int i, rt::Quat turn) {
        // The die's own local turn is cleared first, so that the face it shows comes from `turn`
        // and not from what the throw left behind.
        Die(i).Object().SetLocalRotation(rt::Quat::Identity());
        // The dice land at x = -3, 0 and 3, too far apart to touch, and at y = 0.5, the height at
        // which a thrown die comes to rest on the mat.
        Body(i).SetPositionAndRotation({-3.0f + 3.0f * static_cast<float>(i), 0.5f, -2.0f}, turn);
        // The round reads a die once its body sleeps. Left awake, the die would not be read in the
        // next frame, and the tests that run a single frame after laying would fail.
        Body(i).Sleep();
    }
    void LayShowing(ColorNameWin a, ColorNameWin b, ColorNameWin c) {
        Lay(0, Showing(a));
        Lay(1, Showing(b));
        Lay(2, Showing(c));
    }
    rt::MeshRenderer& Mesh(rt::SceneObject& o) { return *o.GetComponent<rt::MeshRenderer>(); }
    // A missing label gives a text that no label is expected to hold, so it is told apart from a
    // label that exists and is empty, as a losing stake's is.
    std::string Label(rt::Text* t) { return t ? t->text : "<none>"; }
    // A null object counts as not shown, so callers can pass the result of a lookup directly.
    bool Shown(rt::SceneObject* o) { return o && o->ActiveInHierarchy(); }
    // These accessors read the instance pointer at each call and keep nothing, which lets a test
    // go on using them after UntilReloaded or RestartProgram has replaced the scene's objects.
    ColorGameManager& Round() { return *ColorGameManager::Instance; }
    UIManager& Ui() { return *UIManager::instance; }
    GameManager& Desk() { return *GameManager::instance; }
    MoneyManager& Wallet() { return *MoneyManager::Instance; }
};

// ---------------------------------------------------------------------------------------------
// Settlement

TEST_F(ColorGameTest, ThreeRedsWithHundredOnRedPayFourHundred) {
    Open();
    Stake("BtnRed", "100");
    // The stake leaves the wallet when it is placed, not when the round settles: 1000 less 100 is
    // 900 before the throw.
    const int afterStake = Wallet().Money();
    EXPECT_EQ(afterStake, 900);
    Throw(0.8f);
    ASSERT_TRUE(UntilPlaying());
    LayShowing(ColorNameWin::Red_Win, ColorNameWin::Red_Win, ColorNameWin::Red_Win);
    Frames(1);
    ASSERT_EQ(Ui().GetGameState(), GameState::Complete);
    // A winning option pays its stake times one more than the number of dice showing it, so the
    // stake comes back with the win: 100 x (3 + 1) = 400.
    EXPECT_EQ(Wallet().Money(), afterStake + 400);
    EXPECT_EQ(Round().redMultiplier, 3);
    EXPECT_EQ(Label(Desk().colorGame_redBetText), "400");
    EXPECT_TRUE(Shown(Round().rewardPanel));
    EXPECT_TRUE(Shown(Round().btnRestart));
    EXPECT_FALSE(Shown(&Round().btnSpin->Object()));
    EXPECT_TRUE(CheckIdleColorGame::Instance->timesUp);
    // The red option keeps its bright look and no longer reacts.
    EXPECT_TRUE(Shown(Desk().vfxRed));
    // Input is stopped by disabling the button component; `interactable` stays true, since
    // clearing it would give the button its dimmed look.
    EXPECT_TRUE(Desk().colorGame_btnRed->interactable);
    EXPECT_FALSE(Desk().colorGame_btnRed->Enabled());
    EXPECT_FALSE(Shown(Desk().vfxBlue));
}

TEST_F(ColorGameTest, RedIsPaidBeforeBlue) {
    Open();
    Stake("BtnRed", "100");
    Stake("BtnBlue", "50");
    Throw(0.8f);
    ASSERT_TRUE(UntilPlaying());
    // Attached after both stakes have been taken, so the list holds payouts and no stake
    // deductions.
    Credits credits(Wallet().Money());
    // Blue lies on the first die on purpose: if payment followed the order of the dice, blue's
    // credit would come first.
    LayShowing(ColorNameWin::Blue_Win, ColorNameWin::Red_Win, ColorNameWin::Red_Win);
    Frames(1);
    ASSERT_EQ(Ui().GetGameState(), GameState::Complete);
    // Red shows on two dice and blue on one: 100 x (2 + 1) = 300, then 50 x (1 + 1) = 100. Each
    // option is credited separately, not as one sum of 400.
    EXPECT_EQ(credits.amounts, (std::vector<int>{300, 100}));
    EXPECT_EQ(Label(Desk().colorGame_redBetText), "300");
    EXPECT_EQ(Label(Desk().colorGame_blueBetText), "100");
    EXPECT_EQ(Round().redMultiplier, 2);
    EXPECT_EQ(Round().blueMultiplier, 1);
}

TEST_F(ColorGameTest, AStakedColourShownByNoDiePaysNothing) {
    Open();
    Stake("BtnGreen", "100");
    EXPECT_EQ(Label(Desk().colorGame_greenBetText), "100");
    Throw(0.3f);
    ASSERT_TRUE(UntilPlaying());
    // Taken after the stake has left the wallet, so an unchanged balance at the end means the 100
    // is lost and not handed back.
    const int before = Wallet().Money();
    LayShowing(ColorNameWin::Red_Win, ColorNameWin::Yellow_Win, ColorNameWin::Red_Win);
    Frames(1);
    ASSERT_EQ(Ui().GetGameState(), GameState::Complete);
    EXPECT_EQ(Wallet().Money(), before);
    // Settling overwrites the stake shown on the label: a winner's label shows its payout, and a
    // loser's goes from "100" to empty.
    EXPECT_EQ(Label(Desk().colorGame_greenBetText), "");
    EXPECT_FALSE(Shown(Round().rewardPanel));
    EXPECT_TRUE(Shown(Round().btnRestart));
}

TEST_F(ColorGameTest, PracticeShowsTheResultAndPaysNothing) {
    Open(false);
    EXPECT_FALSE(Desk().colorGame_btnRed->interactable) << "no stakes in practice";
    const int before = Wallet().Money();
    Throw(0.6f);
    ASSERT_TRUE(UntilPlaying());
    LayShowing(ColorNameWin::Pink_Win, ColorNameWin::White_Win, ColorNameWin::Pink_Win);
    Frames(1);
    ASSERT_EQ(Ui().GetGameState(), GameState::Complete);
    EXPECT_EQ(Wallet().Money(), before);
    // Results are kept in die order with repeats, so pink appears twice here although its option
    // lights up once.
    EXPECT_EQ(Round().idColorNames,
              (std::array<ColorNameWin, 3>{ColorNameWin::Pink_Win, ColorNameWin::White_Win,
                                           ColorNameWin::Pink_Win}));
    EXPECT_TRUE(Shown(Desk().vfxPink));
    EXPECT_TRUE(Shown(Desk().vfxWhite));
    EXPECT_FALSE(Shown(Desk().vfxRed));
    EXPECT_TRUE(Shown(Round().btnRestart));
    EXPECT_FALSE(Shown(Round().rewardPanel));
}

// ---------------------------------------------------------------------------------------------
// Power

TEST_F(ColorGameTest, PowerChoosesTheSwingTheWaitAndTheGravity) {
    struct Row {
        const char* name;
        float power;
        const char* swing;
        float wait;
        float gravityLow, gravityHigh;
    };
    // The last two rows stand on either side of the change of swing: 0.5 is still slow and 0.51 is
    // already fast. The gravity bounds are negative, so the low one is the stronger pull.
    const Row rows[] = {
        {"power 0.1 swings slowly and waits 4 s", 0.1f, "isSwingSlow", 4, -14.2f, -14.1f},
        {"power 0.5 swings slowly and waits 3 s", 0.5f, "isSwingSlow", 3, -14.6f, -14.5f},
        {"power 0.51 swings fast and waits 2 s", 0.51f, "isSwingFast", 2, -15.0f, -14.6f}};
    bool first = true;
    for (const Row& r : rows) {
        // The fixture has already started a program for the first row; later rows start a new one,
        // so no row inherits the state of the throw before it.
        if (!first) {
            RestartProgram();
            rt::PhysicsWorld::Of(Runtime());
        }
        first = false;
        Open();
        Throw(r.power);
        EXPECT_FLOAT_EQ(Round().powerValue, r.power) << r.name;
        EXPECT_TRUE(Round().anim_SwingArm->GetBool(r.swing)) << r.name;
        EXPECT_FLOAT_EQ(Round().anim_SwingArm->speed, r.power) << r.name;
        EXPECT_FALSE(Round().btnSpin->interactable) << r.name;
        // The two steps bracket the change of state. For a wait of 4 s, the round must still be
        // waiting at 3.95 s and be playing by 4.05 s.
        Seconds(r.wait - 0.05f);
        EXPECT_EQ(Ui().GetGameState(), GameState::Waiting) << r.name;
        Seconds(0.1f);
        EXPECT_EQ(Ui().GetGameState(), GameState::Playing) << r.name;
        // Read after the round has begun to play, which is when the power's gravity is expected to
        // be in force.
        const float g = rt::PhysicsWorld::Of(Runtime()).Gravity().y;
        EXPECT_GE(g, r.gravityLow) << r.name;
        EXPECT_LE(g, r.gravityHigh) << r.name;
    }
}

TEST_F(ColorGameTest, SliderValueRoundsToHundredthsHalfToEven) {
    Open();
    // 0.125 is exact in binary, so it is a true tie between two hundredths: 12.5 goes to the even
    // 12 and gives 0.12, where rounding half up would give 0.13.
    Slide(kPower, 0.125f);
    Frames(1);
    EXPECT_FLOAT_EQ(Round().powerValue, 0.12f);
    // The bar's fill follows the slider itself, not the rounded power.
    EXPECT_FLOAT_EQ(Round().backround->fillAmount, 0.125f);
}

TEST_F(ColorGameTest, SliderStartsAtTheLastThrowsPowerAfterAReload) {
    Open();
    Throw(0.73f);
    ASSERT_TRUE(UntilPlaying());
    Ui().Restart();
    ASSERT_TRUE(UntilReloaded());
    Frames(2);
    // Round() dereferences this pointer, so the test has to stop here if the reloaded scene has no
    // round.
    ASSERT_NE(ColorGameManager::Instance, nullptr);
    EXPECT_FLOAT_EQ(Get<rt::Slider>(kPower)->Value(), 0.73f);
    EXPECT_FLOAT_EQ(Round().powerValue, 0.73f);
}

// ---------------------------------------------------------------------------------------------
// Re-throws

TEST_F(ColorGameTest, ATiltedDieIsThrownAgainAloneFromItsHolder) {
    Open();
    Throw(0.8f);
    ASSERT_TRUE(UntilPlaying());
    // Just x and z are compared with this point; the height is checked separately, as a lower
    // bound.
    const rt::Vec3 holder{-1.6f, 0, 5.0f};
    // Die 1 rests on the edge between its forward and up faces.
    Lay(0, rt::Quat::AngleAxis(-45, rt::Vec3::Right()));
    Lay(1, Showing(ColorNameWin::Red_Win));
    Lay(2, Showing(ColorNameWin::Blue_Win));
    Frames(1);
    EXPECT_EQ(Die(0).colorNameWin, ColorNameWin::Pink_Win) << "the edge reads pink";
    EXPECT_EQ(Round().idColorNames[0], ColorNameWin::None) << "but is not recorded";
    EXPECT_TRUE(Round().dice1Reset);
    EXPECT_TRUE(Round().isRepeat);
    EXPECT_EQ(Mesh(Die(0).Object()).material->color, rt::Color::Red());
    EXPECT_EQ(Round().idColorNames[1], ColorNameWin::Red_Win);

    // From the frame that read the dice, the checks fall at 1.95 s, 2.05 s, 2.95 s and 3.10 s.
    // They bracket the return to Waiting at 2 s and the lighting of the spin button at 3 s.
    Seconds(1.95f);
    EXPECT_EQ(Ui().GetGameState(), GameState::Playing);
    Seconds(0.1f);
    EXPECT_EQ(Ui().GetGameState(), GameState::Waiting) << "2 s after the re-throw became pending";
    EXPECT_FALSE(Round().btnSpin->interactable);
    Seconds(0.9f);
    EXPECT_FALSE(Round().btnSpin->interactable);
    Seconds(0.15f);
    EXPECT_TRUE(Round().btnSpin->interactable) << "1 s later";
    EXPECT_TRUE(Round().btnMove->interactable);
    EXPECT_FALSE(Round().btnBack->interactable);

    // Die 1 is back in its holder in white; the others are hidden and shown by their markers.
    EXPECT_NEAR(Body(0).Position().x, holder.x, 0.05f);
    EXPECT_NEAR(Body(0).Position().z, holder.z, 0.05f);
    // Far above the 0.5 at which a die rests on the mat, so the die is up in its holder and not
    // merely lying below it.
    EXPECT_GT(Body(0).Position().y, 4.0f);
    EXPECT_EQ(Mesh(Die(0).Object()).material->color, rt::Color::White());
    EXPECT_FALSE(Round().dice1Reset);
    // A marker stands in for a die that keeps its result. Die 1 is itself in the holder, so its
    // marker stays off, while dice 2 and 3 have theirs on and their own meshes off.
    EXPECT_FALSE(Mesh(*Round().dice1HolderTemp).Enabled());
    EXPECT_FALSE(Mesh(Die(1).Object()).Enabled());
    EXPECT_FALSE(Mesh(Die(2).Object()).Enabled());
    EXPECT_TRUE(Mesh(*Round().dice2HolderTemp).Enabled());
    rt::MeshRenderer& top2 = Mesh(*Round().dice2HolderTemp->Child(0));
    rt::MeshRenderer& top3 = Mesh(*Round().dice3HolderTemp->Child(0));
    EXPECT_TRUE(top2.Enabled());
    // The marker's first child carries the kept result as its colour: red for die 2 and blue for
    // die 3, as they were laid.
    EXPECT_EQ(top2.material->color, Round().colorRed);
    EXPECT_EQ(top3.material->color, Round().colorBlue);
    rt::PhysicsWorld& world = rt::PhysicsWorld::Of(Runtime());
    EXPECT_FALSE(world.GetLayerCollision(8, 9));
    EXPECT_FALSE(world.GetLayerCollision(8, 10));
    EXPECT_FALSE(world.GetLayerCollision(9, 10));
}

TEST_F(ColorGameTest, ThePlayerIsToldHowManyDiceToThrowAgainUntilTheyThrow) {
    const std::string notice = "ColorGameCanvas/Notices/Notice";
    auto shown = [&] { return Shown(Runtime().Find(notice)); };
    Open();
    Stake("BtnRed", "100");
    Throw(0.8f);
    ASSERT_TRUE(UntilPlaying());
    // Two dice are tipped by 45 degrees about different axes, so neither lies flat and both are
    // sent back; the third keeps its blue.
    Lay(0, rt::Quat::AngleAxis(-45, rt::Vec3::Right()));
    Lay(1, rt::Quat::AngleAxis(45, rt::Vec3::Forward()));
    Lay(2, Showing(ColorNameWin::Blue_Win));
    Frames(1);
    Seconds(2.05f);
    ASSERT_EQ(Ui().GetGameState(), GameState::Waiting);
    EXPECT_FALSE(shown()) << "not before THROW is lit";
    Seconds(1.1f);
    ASSERT_TRUE(Round().btnSpin->interactable);
    ASSERT_TRUE(shown());
    EXPECT_EQ(Label(Get<rt::Text>(notice + "/Text")), "2 dice sent back: THROW them again");
    // Longer than any passing notice: nothing else asks for the throw.
    Seconds(6);
    EXPECT_TRUE(shown());

    Tap(kSpin);
    EXPECT_FALSE(shown()) << "gone with the throw, and no word of a throw without a stake";
    EXPECT_FALSE(Round().btnSpin->interactable);
    ASSERT_TRUE(UntilPlaying());
    // Only the two dice sent back are laid again. Die 3 still counts with the result of the first
    // throw, so with die 2 now flat, one die remains to be thrown.
    Lay(0, rt::Quat::AngleAxis(-45, rt::Vec3::Right()));
    Lay(1, Showing(ColorNameWin::Red_Win));
    Frames(1);
    // Long enough for both waits after the reading, 2 s to return to Waiting and 1 s more until
    // the button is lit.
    Seconds(3.2f);
    ASSERT_TRUE(Round().btnSpin->interactable);
    EXPECT_EQ(Label(Get<rt::Text>(notice + "/Text")), TableNotices::kOneSentBack);
}

TEST_F(ColorGameTest, ADieLeavingTheBoardIsMarkedOnceAndNotWhileARethrowIsPending) {
    Open();
    Throw(0.8f);
    ASSERT_TRUE(UntilPlaying());
    Lay(1, Showing(ColorNameWin::Green_Win));
    Lay(2, Showing(ColorNameWin::Green_Win));
    auto& click = *Die(0).Object().Parent()->GetComponent<ClickColorDice>();
    rt::MeshRenderer& mesh = Mesh(Die(0).Object());
    // Through the zone under the table.
    Body(0).SetPositionAndRotation({0, -1.5f, 0}, rt::Quat::Identity());
    Frames(1);
    EXPECT_TRUE(click.isOutsideBounds);
    EXPECT_TRUE(Round().isOutsideBounds);
    EXPECT_EQ(mesh.material->color, rt::Color::Red());
    // Out and in again: no second mark.
    mesh.material->color = rt::Color::White();
    // Two frames above the table take the die out of the zone, which makes the next move a new
    // entry and not a continued stay.
    Body(0).SetPositionAndRotation({0, 6, -2}, rt::Quat::Identity());
    Frames(2);
    Body(0).SetPositionAndRotation({0, -1.5f, 0}, rt::Quat::Identity());
    Frames(1);
    EXPECT_EQ(mesh.material->color, rt::Color::White());

    // Once it rests, it is sent back, and a die that leaves now is not marked.
    Body(0).Sleep();
    Frames(1);
    EXPECT_TRUE(Round().dice1Reset);
    EXPECT_TRUE(Round().isRepeat);
    auto& other = *Die(1).Object().Parent()->GetComponent<ClickColorDice>();
    Body(1).SetPositionAndRotation({3, -1.5f, 0}, rt::Quat::Identity());
    Frames(1);
    EXPECT_FALSE(other.isOutsideBounds);
    EXPECT_EQ(Mesh(Die(1).Object()).material->color, rt::Color::White());
}

TEST_F(ColorGameTest, IdleWatchPutsAFlatTwitchingDieToSleepAfterSixSecondsAndLeavesATiltedOne) {
    Open();
    Throw(0.8f);
    ASSERT_TRUE(UntilPlaying());
    const float playing = rt::Time::Now();
    // Die 1 is laid asleep and read normally. Die 2 lies flat but is kept awake, so it can be read
    // only if the idle watch puts it to sleep.
    Lay(0, Showing(ColorNameWin::Green_Win));
    Lay(1, Showing(ColorNameWin::Red_Win));
    Body(1).WakeUp();
    // Die 3 hangs tilted in the air, kept awake.
    Body(2).useGravity = false;
    Body(2).SetPositionAndRotation({3, 2, -2}, rt::Quat::AngleAxis(30, rt::Vec3::Right()));
    float slept = -1;
    while (rt::Time::Now() - playing < 6.5f) {
        // The sleep has to be looked for before the body is woken, or the wake-up would wipe out
        // what the watch did in the previous frame. Once the sleep has been seen, die 2 is left
        // alone so that the round can read it.
        if (slept < 0 && Body(1).IsSleeping()) slept = rt::Time::Now() - playing;
        if (slept < 0) Body(1).WakeUp();
        Body(2).WakeUp();
        Frames(1);
    }
    // The bounds allow for whole frames and for the watch's clock starting slightly apart from the
    // one taken here; the loop runs to 6.5 s, past the upper bound.
    EXPECT_GE(slept, 5.95f);
    EXPECT_LE(slept, 6.1f);
    EXPECT_TRUE(Round().dice2Complete) << "read once it slept";
    EXPECT_FALSE(Body(2).IsSleeping());
    EXPECT_FALSE(Round().dice3Complete);
    EXPECT_EQ(Ui().GetGameState(), GameState::Playing);
}

TEST_F(ColorGameTest, ControllerIgnoresItsDiceWhileAnotherTableIsSelected) {
    Open();
    Throw(0.8f);
    ASSERT_TRUE(UntilPlaying());
    // The dice are laid asleep while another table is selected. The reading is put off and not
    // lost: the first frame after switching back reads all three and settles the round.
    Ui().SetSelectGame(SelectGame::Pasi);
    LayShowing(ColorNameWin::Red_Win, ColorNameWin::Red_Win, ColorNameWin::Red_Win);
    Frames(2);
    EXPECT_EQ(Ui().GetGameState(), GameState::Playing);
    EXPECT_FALSE(Round().dice1Complete);
    Ui().SetSelectGame(SelectGame::ColorGame);
    Frames(1);
    EXPECT_EQ(Ui().GetGameState(), GameState::Complete);
}

// ---------------------------------------------------------------------------------------------
// Real throws

TEST_F(ColorGameTest, ARealThrowTumblesTheDiceOntoTheMatWhereTheyRestAndAreRead) {
    Open();
    Throw(0.35f);
    std::array<float, 3> highest{};
    // The cap is 20 s of play, enough to take in re-throws; if it runs out, the assertion after
    // the loop fails instead of the test hanging.
    for (int i = 0; i < 60 * 20 && Ui().GetGameState() != GameState::Complete; ++i) {
        // A re-throw is made as a player would, once the spin button takes taps again.
        if (Ui().GetGameState() == GameState::Waiting && Round().btnSpin->AcceptsInput())
            Tap(kSpin);
        Frames(1);
        // The peak spin has to be gathered during the throw, because the dice are at rest by the
        // time the round is complete.
        for (std::size_t k = 0; k < 3; ++k)
            highest[k] =
                std::max(highest[k], Body(static_cast<int>(k)).AngularVelocity().Magnitude());
    }
    ASSERT_EQ(Ui().GetGameState(), GameState::Complete);
    for (int k = 0; k < 3; ++k) {
        const rt::Vec3 p = Body(k).Position();
        EXPECT_GT(highest[static_cast<std::size_t>(k)], 3.0f) << "die " << k + 1 << " tumbled";
        EXPECT_NEAR(p.y, 0.5f, 0.05f) << "die " << k + 1 << " rests on the mat";
        EXPECT_LT(std::fabs(p.x), 5.0f);
        EXPECT_LT(p.z, 4.0f);
        EXPECT_NE(Round().idColorNames[static_cast<std::size_t>(k)], ColorNameWin::None);
        // The round's record must agree with what the die itself reads, since a tilted die can
        // read a colour that the round refuses to record.
        EXPECT_EQ(Round().idColorNames[static_cast<std::size_t>(k)], Die(k).colorNameWin);
    }
}

TEST_F(ColorGameTest, TheSameSeedThrowsTheSameDice) {
    auto play = [this] {
        Open();
        Throw(0.9f);
        for (int i = 0; i < 60 * 12 && Ui().GetGameState() == GameState::Waiting; ++i) Frames(1);
        // Three seconds into play, the dice have had time to collide and roll, so a difference in
        // the random draws or in the physics steps would have spread into their positions.
        Seconds(3);
        std::vector<float> out;
        for (int k = 0; k < 3; ++k) {
            const rt::Vec3 p = Body(k).Position();
            const rt::Quat q = Body(k).Rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return out;
    };
    const std::vector<float> first = play();
    RestartProgram();
    const std::vector<float> second = play();
    // Compared without tolerance: seven numbers for each of three dice, 21 floats that must match
    // exactly.
    EXPECT_EQ(first, second) << "bodies differ between two runs from the same seed";
}

TEST_F(ColorGameTest, TheRunnerScriptStakesThrowsAndDumpsThePayout) {
    std::ifstream script(std::string(SARAVENTO_SOURCE_DIR) + "/docs/scripts/rivod.txt");
    ASSERT_TRUE(script.good());
    std::ostringstream out, err;
    // A runner of its own on the fixture's runtime, so the output parsed below comes from this
    // script alone.
    app::ScriptRunner runner(Runtime(), out, err);
    EXPECT_EQ(runner.Run(script), 0) << err.str();
    // Only the first printed line is parsed, so the dump must be the first thing the script
    // prints. Without a newline, find gives npos and substr takes the whole text.
    const nlohmann::json dump = nlohmann::json::parse(out.str().substr(0, out.str().find('\n')));
    EXPECT_EQ(dump["gameState"], "Complete");
    // What the labels say was paid is what the wallet gained over its 850 after the stakes.
    int paid = 0;
    for (const char* label : {"ColorGameCanvas/BtnRedBetText", "ColorGameCanvas/BtnBlueBetText"}) {
        const std::string text = dump["texts"][label];
        // A losing colour's label is empty, which stoi would reject with an exception, so it
        // counts as zero.
        if (!text.empty()) paid += std::stoi(text);
    }
    // The throw is real, so the sum comes from the labels and not from a fixed result. With "300"
    // on red and nothing on blue, the wallet must hold 850 + 300 = 1150.
    EXPECT_EQ(dump["money"], 850 + paid);
}
