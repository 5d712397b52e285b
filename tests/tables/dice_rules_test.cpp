// The rules both dice tables share: face tables and their tie-break, the flat test, the rest
// test on real bodies, the power bands, the shuffle's orientations and the rests the cups turn
// a die to at the throw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/round_seed.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "support/headless.h"
#include "tables/dice_rules.h"

using testing_support::HeadlessTest;

namespace {

// A die object turned by `rotation`, with no body.
class DieFixture : public HeadlessTest {
protected:
    rt::SceneObject& Die(rt::Quat rotation) {
        rt::SceneObject& o = Runtime().Create("Die");
        o.SetLocalRotation(rotation);
        return o;
    }
};

struct FaceCase {
    const char* name;
    rt::Quat rotation;
    int colour;  // ColorNameWin number
    int number;  // NumberNameWin number
    bool flat;
};

// Turns that bring each of the die's sides to the top, and two 45-degree edges.
const FaceCase kFaceCases[] = {
    {"up on top reads green and tres", rt::Quat::Identity(), 3, 3, true},
    {"left on top reads red and uno", rt::Quat::AngleAxis(-90, rt::Vec3::Forward()), 1, 1, true},
    {"right on top reads white and sais", rt::Quat::AngleAxis(90, rt::Vec3::Forward()), 6, 6, true},
    {"forward on top reads pink and singko", rt::Quat::AngleAxis(-90, rt::Vec3::Right()), 5, 5,
     true},
    {"back on top reads blue and dos", rt::Quat::AngleAxis(90, rt::Vec3::Right()), 2, 2, true},
    {"down on top reads yellow and kwatro", rt::Quat::AngleAxis(180, rt::Vec3::Right()), 4, 4,
     true},
    // Both sides of the edge pass the 0.6 test; the face table's order decides.
    {"the forward-up edge reads pink and tres", rt::Quat::AngleAxis(-45, rt::Vec3::Right()), 5, 3,
     false},
    {"the back-up edge reads blue and dos", rt::Quat::AngleAxis(45, rt::Vec3::Right()), 2, 2,
     false},
    // The corner between up, right and forward turned to the top: every side 54.7 degrees off.
    {"a corner up reads nothing", rt::Quat::AngleAxis(54.7356f, rt::Vec3{-1, 0, 1}), 0, 0, false},
};

}  // namespace

TEST_F(DieFixture, FaceTablesReadTheSideThatPointsUpInTheirOwnOrder) {
    for (const FaceCase& c : kFaceCases) {
        rt::SceneObject& die = Die(c.rotation);
        EXPECT_EQ(dice::ReadFace(die, dice::kColorFaces), c.colour) << c.name;
        EXPECT_EQ(dice::ReadFace(die, dice::kNumberFaces), c.number) << c.name;
        EXPECT_EQ(dice::IsFlat(die), c.flat) << c.name;
    }
}

TEST_F(DieFixture, FlatTestAllowsLessThanThreeDegrees) {
    EXPECT_TRUE(dice::IsFlat(Die(rt::Quat::AngleAxis(2.9f, rt::Vec3::Right()))));
    EXPECT_FALSE(dice::IsFlat(Die(rt::Quat::AngleAxis(3.1f, rt::Vec3::Right()))));
    // Lying on another face, slightly off.
    EXPECT_TRUE(dice::IsFlat(Die(rt::Quat::AngleAxis(92.5f, rt::Vec3::Forward()))));
    EXPECT_FALSE(dice::IsFlat(Die(rt::Quat::AngleAxis(86.5f, rt::Vec3::Forward()))));
}

TEST(DiceRules, PowerBandsGiveTheirWaitAndGravity) {
    struct Row {
        float power;
        float wait;
        float from, to;
    };
    const Row rows[] = {
        {0.1f, 4, -14.1f, -14.2f}, {0.15f, 4, -14.2f, -14.3f}, {0.2f, 4, -14.2f, -14.3f},
        {0.3f, 4, -14.3f, -14.4f}, {0.4f, 4, -14.4f, -14.5f},  {0.41f, 3, -14.5f, -14.6f},
        {0.5f, 3, -14.5f, -14.6f}, {0.51f, 2, -14.6f, -15.0f}, {1.0f, 2, -14.6f, -15.0f}};
    for (const Row& r : rows) {
        const dice::PowerBand band = dice::BandOf(r.power);
        EXPECT_TRUE(band.valid) << r.power;
        EXPECT_EQ(band.waitSeconds, r.wait) << r.power;
        EXPECT_EQ(band.gravityFrom, r.from) << r.power;
        EXPECT_EQ(band.gravityTo, r.to) << r.power;
    }
    EXPECT_FALSE(dice::BandOf(std::nanf("")).valid);
}

TEST(DiceRules, DrawnGravityAndBouncinessStayInTheirBands) {
    // The round's draws: a throw's gravity and bounciness come from its seed.
    round_seed::Flight().Seed(5);
    const dice::PowerBand band = dice::BandOf(0.7f);
    float lowest = 0, highest = -100;
    for (int i = 0; i < 2000; ++i) {
        const float g = dice::DrawGravity(band);
        lowest = std::min(lowest, g);
        highest = std::max(highest, g);
        const float b = dice::DrawBounciness();
        ASSERT_GE(b, 0.30f);
        ASSERT_LE(b, 0.35f);
    }
    EXPECT_GE(lowest, -15.0f);
    EXPECT_LE(highest, -14.6f);
    // The draws spread over the band rather than sitting at one end.
    EXPECT_LT(lowest, -14.95f);
    EXPECT_GT(highest, -14.65f);
}

TEST_F(DieFixture, ShuffleGivesFaceAlignedOrientationsAndEveryFaceOnTop) {
    rt::Random::Seed(11);
    rt::SceneObject& die = Die(rt::Quat::Identity());
    std::set<int> tops;
    for (int i = 0; i < 400; ++i) {
        const std::array<int, 3> spin = dice::DrawShuffle(dice::kRotationAngles);
        for (int a : spin) ASSERT_TRUE(a == 90 || a == 180 || a == 270 || a == 360) << a;
        dice::TurnInHolder(die, spin);
        ASSERT_TRUE(dice::IsFlat(die));
        tops.insert(dice::ReadFace(die, dice::kColorFaces));
    }
    EXPECT_EQ(tops, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(DieFixture, RestTestNeedsASleepingBody) {
    rt::SceneObject& floor = Runtime().Create("Floor");
    floor.SetLocalPosition({0, -0.5f, 0});
    floor.AddComponent<rt::BoxCollider>().SetSize({20, 1, 20});
    rt::SceneObject& die = Runtime().Create("Die");
    die.SetLocalPosition({0, 2, 0});
    auto& body = die.AddComponent<rt::Rigidbody>();
    die.AddComponent<rt::BoxCollider>();
    Frames(1);
    EXPECT_FALSE(dice::IsAtRest(body)) << "falling";
    Seconds(0.5f);
    EXPECT_FALSE(dice::IsAtRest(body)) << "landed but not yet asleep";
    body.Sleep();
    EXPECT_TRUE(dice::IsAtRest(body));
    body.SetVelocity({0, 0, 0.01f});
    EXPECT_FALSE(dice::IsAtRest(body)) << "woken by a push";
}

TEST_F(DieFixture, DiceLayerSwitchesActOnTheOtherTwoLayersOnly) {
    rt::PhysicsWorld& world = rt::PhysicsWorld::Of(Runtime());
    dice::StopDieCollisions(world, 1);
    EXPECT_FALSE(world.GetLayerCollision(9, 8));
    EXPECT_FALSE(world.GetLayerCollision(9, 10));
    EXPECT_TRUE(world.GetLayerCollision(8, 10));
    EXPECT_TRUE(world.GetLayerCollision(9, 0)) << "the board's layer";
    dice::EnableDiceCollisions(world);
    for (int a : dice::kDiceLayers)
        for (int b : dice::kDiceLayers) EXPECT_TRUE(world.GetLayerCollision(a, b)) << a << "-" << b;
}

namespace {

// A rest told apart by where it turns the die's up and forward axes.
std::tuple<int, int, int, int, int, int> Signature(const rt::Quat& q) {
    const rt::Vec3 up = q * rt::Vec3::Up();
    const rt::Vec3 forward = q * rt::Vec3::Forward();
    auto i = [](float v) { return static_cast<int>(std::lround(v)); };
    return {i(up.x), i(up.y), i(up.z), i(forward.x), i(forward.y), i(forward.z)};
}

}  // namespace

TEST_F(DieFixture, TheCupRestsAreTheTwentyFourWaysADieSitsEachSideUpFourTimes) {
    rt::SceneObject& die = Die(rt::Quat::Identity());
    std::set<std::tuple<int, int, int, int, int, int>> rests;
    std::vector<int> onTop(7, 0);
    for (int k = 0; k < dice::kCupRests; ++k) {
        die.SetLocalRotation(dice::CupRest(k));
        ASSERT_TRUE(dice::IsFlat(die)) << "rest " << k;
        rests.insert(Signature(die.LocalRotation()));
        ++onTop[static_cast<std::size_t>(dice::ReadFace(die, dice::kColorFaces))];
    }
    EXPECT_EQ(rests.size(), 24u) << "every rest once";
    EXPECT_EQ(onTop[0], 0);
    for (int face = 1; face <= 6; ++face) EXPECT_EQ(onTop[static_cast<std::size_t>(face)], 4) << face;
}

TEST_F(DieFixture, TheCupTurnsADieToEveryRestAlikeWhateverItsTurnBefore) {
    // The cups turn the dice with the round's draws.
    round_seed::Flight().Seed(20261224);
    rt::SceneObject& die = Die(dice::CupRest(7));
    std::vector<std::tuple<int, int, int, int, int, int>> order;
    for (int k = 0; k < dice::kCupRests; ++k) order.push_back(Signature(dice::CupRest(k)));
    std::vector<long> counts(24, 0);
    constexpr int kTurns = 48000;
    for (int i = 0; i < kTurns; ++i) {
        dice::TurnOverInCup(die);
        const auto it = std::find(order.begin(), order.end(), Signature(die.LocalRotation()));
        ASSERT_NE(it, order.end()) << "turn " << i << " is no rest";
        ++counts[static_cast<std::size_t>(it - order.begin())];
    }
    // Pearson's statistic against 24 equal shares, under its 0.1 % critical value (23 degrees of
    // freedom).
    double chiSquare = 0;
    const double expected = kTurns / 24.0;
    for (long c : counts) chiSquare += (c - expected) * (c - expected) / expected;
    EXPECT_LT(chiSquare, 49.728) << "chi-square " << chiSquare;
    for (long c : counts) EXPECT_GT(c, 0);
}
