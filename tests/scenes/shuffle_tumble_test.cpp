// SHUFFLE and MOVE set the new orientation at once, as the rules read it; only the drawing
// tumbles the dice (or eases the wheel) into it, and it never touches the orientation.
#include "scenes/shuffle_tumble.h"

#include <gtest/gtest.h>

#include "flow/ui_manager.h"
#include "platform/render.h"
#include "platform/scene_object.h"
#include "support/main_scene_fixture.h"
#include "tables/color_dice.h"

using namespace testing_support;

namespace {

bool Turned(const rt::MeshRenderer& m) {
    return std::abs(m.displayTurn.w) < 0.9999f;
}

bool Same(rt::Quat a, rt::Quat b) {
    return std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) > 0.99999f;
}

using ShuffleTumbleTest = MainSceneTest;

TEST_F(ShuffleTumbleTest, AShuffledDieTumblesInItsDrawingOnlyAndSettlesOnItsNewFace) {
    OpenTable(SelectGame::ColorGame);
    Frames(40);
    std::vector<rt::SceneObject*> dice;
    for (ColorDice* d : Runtime().FindAll<ColorDice>()) dice.push_back(&d->Object());
    ASSERT_EQ(dice.size(), 3u);
    std::vector<rt::Quat> before;
    for (auto* d : dice) {
        before.push_back(d->Rotation());
        EXPECT_FALSE(Turned(*d->GetComponent<rt::MeshRenderer>())) << "at rest before";
    }
    Tap("ColorGameCanvas/BtnMove");
    std::vector<rt::Quat> shuffled;
    for (auto* d : dice) shuffled.push_back(d->Rotation());
    Frames(3);
    int tumbling = 0;
    for (std::size_t i = 0; i < dice.size(); ++i) {
        EXPECT_TRUE(Same(dice[i]->Rotation(), shuffled[i])) << "the reading's orientation moved";
        if (!Same(shuffled[i], before[i]) && Turned(*dice[i]->GetComponent<rt::MeshRenderer>()))
            ++tumbling;
    }
    EXPECT_GE(tumbling, 1) << "no die tumbles after a shuffle";
    Seconds(0.6f);
    for (std::size_t i = 0; i < dice.size(); ++i) {
        EXPECT_FALSE(Turned(*dice[i]->GetComponent<rt::MeshRenderer>())) << "still turned";
        EXPECT_TRUE(Same(dice[i]->Rotation(), shuffled[i]));
    }
}

TEST_F(ShuffleTumbleTest, MoveStepsTheWheelAtOnceAndItsDrawingEasesRound) {
    OpenTable(SelectGame::Roleta);
    Frames(10);
    rt::SceneObject* wheel = Runtime().Find("RoletaTable/Wheel");
    auto* disc = Runtime().Find("RoletaTable/Wheel/Disc")->GetComponent<rt::MeshRenderer>();
    ASSERT_TRUE(wheel && disc);
    const rt::Quat before = wheel->LocalRotation();
    Tap("RoletaCanvas/BtnMove");
    const rt::Quat stepped = wheel->LocalRotation();
    EXPECT_FALSE(Same(before, stepped));
    Frames(2);
    EXPECT_TRUE(Turned(*disc));
    EXPECT_TRUE(Same(wheel->LocalRotation(), stepped));
    Seconds(0.5f);
    EXPECT_FALSE(Turned(*disc));
}

// The cups turn the dice over as THROW is pressed; the flip is drawn in the holder and is over
// before the paddle reaches the die, even at full power, and from then on every die is drawn
// as the physics moves it.
TEST_F(ShuffleTumbleTest, TheCupsFlipIsOverBeforeTheStrikeAndTheThrowIsDrawnAsThePhysicsMovesIt) {
    OpenTable(SelectGame::ColorGame);
    Frames(40);
    Slide("ColorGameCanvas/PowerSlider", 1.0f);
    Frames(1);
    Tap("ColorGameCanvas/BtnSpin");
    // Where THROW put each die: its holder's own place.
    std::vector<std::pair<ColorDice*, rt::Vec3>> dice;
    for (ColorDice* d : Runtime().FindAll<ColorDice>())
        dice.emplace_back(d, d->Object().Parent()->Position());
    ASSERT_EQ(dice.size(), 3u);
    int flipped = 0;
    for (int i = 0; i < 60 * 10; ++i) {
        Frames(1);
        for (const auto& [d, holder] : dice) {
            if (!Turned(*d->Object().GetComponent<rt::MeshRenderer>())) continue;
            ++flipped;
            // The die settles back into its cup (a hundredth of its size) while it flips; the
            // paddle's strike moves it by many times its size.
            const rt::Vec3 moved = d->Object().Parent()->Position() - holder;
            ASSERT_LT(moved.Magnitude(), 0.05f)
                << "a die drawn turned away from its body once struck, frame " << i;
        }
    }
    EXPECT_GT(flipped, 0) << "the cups' flip is shown";
}

}  // namespace
