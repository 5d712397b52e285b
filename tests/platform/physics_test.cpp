/*
 * Runs the physics world through small scenes and checks where bodies come to rest, what they
 * collide with and which trigger enters get reported. A test builds objects with box colliders and
 * bodies, advances time by frames or seconds, then reads the result from the body, its scene
 * object or a probe component. The fixture's world is the one tied to its runtime, so gravity,
 * layer switches and sleep settings made through it act on the bodies built there. Some tests call
 * the world's steps and event delivery directly, to see what happens between the two. The last
 * part builds runtimes of its own and compares whole throws and strikes, partly bit for bit, to
 * show that results depend neither on earlier runs nor on frame lengths.
 */
#include "platform/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "support/headless.h"

namespace {

using rt::BoxCollider;
using rt::PhysicCombine;
using rt::PhysicMaterial;
using rt::PhysicsWorld;
using rt::Quat;
using rt::Rigidbody;
using rt::SceneObject;
using rt::Vec3;

// Serves both as the frame length given to the runtime and as the step length given straight to
// the world. The expected distances in the tests are worked out from sixty steps a second, so a
// change here shifts them.
constexpr float kFrame = 1.0f / 60.0f;

// Notes every trigger enter its object receives, and whether the simulation was running then.
class TriggerProbe : public rt::Component {
public:
    // Holds one entry per enter, in order of arrival. Comparing the whole vector therefore checks
    // the number of enters and their source together: a repeated enter shows up as a second equal
    // tag.
    std::vector<std::string> tags;
    int insideStep = 0;
    void OnTriggerEnter(rt::Collider& other) override {
        tags.push_back(other.Tag());
        // The world pointer can be null when no world exists, hence the test before asking whether
        // it is stepping. A count above zero means a callback ran in the middle of a step, where
        // game code that changes bodies would disturb the simulation.
        if (PhysicsWorld* w = PhysicsWorld::Get(); w && w->Stepping()) ++insideStep;
    }
};

// On the first enter it hears of, destroys at once every die in `dice` but the one entering.
class Destroyer : public rt::Component {
public:
    // Plain pointers that own nothing. The test fills the list before the first frame, and it
    // isn't trimmed when the dice are destroyed.
    std::vector<SceneObject*> dice;
    int enters = 0;
    void OnTriggerEnter(rt::Collider& other) override {
        // Later enters leave before the loop, because by then the list still holds pointers to
        // dice already destroyed. The counter goes up either way, so a test can see whether
        // further enters were delivered.
        if (enters++ > 0) return;
        for (SceneObject* die : dice)
            if (die != &other.Object()) Object().GetRuntime().DestroyImmediate(*die);
    }
};

// Nine significant digits are enough to tell two different floats apart, so a failed exact
// comparison prints values that really look different.
std::string Describe(Vec3 v) {
    std::ostringstream out;
    out << std::setprecision(9) << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

// A static box whose top face lies at `top`.
SceneObject& MakeFloor(rt::Runtime& runtime, float top = 0.0f, int layer = 0,
                       float thickness = 1.0f) {
    // The box is centred on its object, so the centre goes half a thickness below the wanted
    // surface: top 0 and thickness 0.2 put it at y = -0.1, top -20 and thickness 1 at y = -20.5.
    // No Rigidbody is added, which is what makes the box static.
    SceneObject& floor = runtime.Create("Floor");
    floor.SetLayer(layer);
    floor.SetLocalPosition({0, top - thickness * 0.5f, 0});
    floor.AddComponent<BoxCollider>(Vec3{40, thickness, 40});
    return floor;
}

// The position is the centre of the box, so a unit box lying on a floor at y = 0 reads 0.5. Layer
// and position are set before the collider is added, so the collider starts out in its proper
// place and layer. The returned reference belongs to the object and ends with it.
Rigidbody& MakeBox(rt::Runtime& runtime, const std::string& name, Vec3 position,
                   Vec3 size = Vec3::One(), int layer = 0) {
    SceneObject& box = runtime.Create(name);
    box.SetLayer(layer);
    box.SetLocalPosition(position);
    box.AddComponent<BoxCollider>(size);
    return box.AddComponent<Rigidbody>();
}

// Gives the object's box collider `material`.
void SetMaterial(SceneObject& object, std::shared_ptr<PhysicMaterial> material) {
    // The material is held by shared pointer, so passing the same one for several objects makes
    // them share it, and a later change to it reaches them together. A missing collider records a
    // failure but lets the test run on.
    if (auto* box = object.GetComponent<BoxCollider>())
        box->material = std::move(material);
    else
        ADD_FAILURE() << object.Name() << " has no box collider";
}

// Several tests call World() to set gravity or layers before they create a collider, so asking for
// the world must work at that point too, and the colliders made afterwards must join that same
// world.
class PhysicsTest : public testing_support::HeadlessTest {
protected:
    PhysicsWorld& World() { return PhysicsWorld::Of(Runtime()); }
};

// The first check needs a process with no world left over from an earlier test, so a world has to
// disappear together with its runtime. The count of one shows that a collider without a Rigidbody
// still counts as a body.
TEST_F(PhysicsTest, WorldIsMadeOnceAndInstalledAsTheFixedStepSystem) {
    EXPECT_EQ(PhysicsWorld::Get(), nullptr);
    MakeFloor(Runtime());  // a collider becoming live makes the world
    PhysicsWorld* world = PhysicsWorld::Get();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(&PhysicsWorld::Of(Runtime()), world);
    EXPECT_EQ(Runtime().GetFixedStepSystem(), world);
    EXPECT_EQ(world->BodyCount(), 1u);
    EXPECT_EQ(world->Gravity(), (Vec3{0, -9.81f, 0}));
}

struct RestCase {
    const char* name;
    Vec3 size;
    Vec3 center;
    Vec3 scale;
    Vec3 euler;
    float restY;  // height of the object's origin once resting on a floor at y = 0
};

class PhysicsRestTest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

// Ten frames are enough to see the fall begin, and six more seconds let the box settle and doze
// off. Velocities are compared with exact zero, not a tolerance, because sleep is expected to
// clear them rather than leave a small remainder. The object's pose must likewise equal the body's
// exactly.
TEST_P(PhysicsRestTest, DroppedBoxRestsAtItsHeightAndFallsAsleepWithZeroVelocity) {
    const RestCase& c = GetParam();
    MakeFloor(Runtime());
    SceneObject& box = Runtime().Create("Die");
    box.SetLocalPosition({0, 3, 0});
    box.SetLocalScale(c.scale);
    box.SetLocalEuler(c.euler);
    box.AddComponent<BoxCollider>(c.size, c.center);
    Rigidbody& rb = box.AddComponent<Rigidbody>();

    Frames(10);
    EXPECT_LT(box.Position().y, 3.0f) << "the box falls";
    EXPECT_FALSE(rb.IsSleeping());
    Seconds(6);

    EXPECT_NEAR(rb.Position().y, c.restY, 0.01f) << Describe(rb.Position());
    EXPECT_TRUE(rb.IsSleeping());
    EXPECT_EQ(rb.Velocity(), Vec3{});
    EXPECT_EQ(rb.AngularVelocity(), Vec3{});
    // The object sits exactly where the body is.
    EXPECT_EQ(box.Position(), rb.Position());
    EXPECT_EQ(box.Rotation(), rb.Rotation());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsRestTest,
    ::testing::Values(
        RestCase{"UnitDie", {1, 1, 1}, {}, {1, 1, 1}, {}, 0.5f},
        RestCase{"FlatSlab", {2, 0.4f, 2}, {}, {1, 1, 1}, {}, 0.2f},
        RestCase{"ScaledObject", {1, 1, 1}, {}, {1, 2, 1}, {}, 1.0f},
        RestCase{"TallBoxLyingOnItsSide", {0.5f, 2, 0.5f}, {}, {1, 1, 1}, {0, 0, 90}, 0.25f},
        RestCase{"BoxAboveItsOrigin", {1, 1, 1}, {0, 0.5f, 0}, {1, 1, 1}, {}, 0.0f}),
    [](const auto& test) { return std::string(test.param.name); });

// The body is given speed and spin first, so that sleep has something to remove. Position and
// rotation are then compared exactly over thirty frames: a sleeping body must not creep, and
// gravity must not touch it.
TEST_F(PhysicsTest, ForcedSleepStopsTheBodyAtOnceAndItStaysPut) {
    Rigidbody& rb = MakeBox(Runtime(), "Die", {0, 10, 0});
    rb.SetVelocity({2, 3, 1});
    rb.SetAngularVelocity({1, 2, 3});
    Frames(10);
    ASSERT_NE(rb.Velocity(), Vec3{});

    rb.Sleep();
    EXPECT_TRUE(rb.IsSleeping());
    EXPECT_EQ(rb.Velocity(), Vec3{});
    EXPECT_EQ(rb.AngularVelocity(), Vec3{});
    const Vec3 where = rb.Position();
    const Quat turned = rb.Rotation();
    Frames(30);
    EXPECT_TRUE(rb.IsSleeping());
    EXPECT_EQ(rb.Position(), where);
    EXPECT_EQ(rb.Object().Position(), where);
    EXPECT_EQ(rb.Rotation(), turned);

    // Woken, it falls straight down from rest: the sleep really took its speed and spin away.
    rb.WakeUp();
    // Half a second of free fall from rest covers about 0.5 * 9.81 * 0.25 = 1.2 m, hence the 1 m
    // limit below. Had the old sideways speed of 2 survived the sleep, x would have drifted by
    // about a metre, whereas x and z must match exactly.
    Frames(30);
    EXPECT_FALSE(rb.IsSleeping());
    EXPECT_EQ(rb.Position().x, where.x);
    EXPECT_EQ(rb.Position().z, where.z);
    EXPECT_LT(rb.Position().y, where.y - 1.0f);
    // Two directions are compared because one is not enough: a body spinning about its own up axis
    // would keep Up unchanged while Forward turned.
    EXPECT_LT(rt::AngleBetween(rb.Object().Up(), turned * Vec3::Up()), 0.01f);
    EXPECT_LT(rt::AngleBetween(rb.Object().Forward(), turned * Vec3::Forward()), 0.01f);
}

// Gravity is turned upward while the body sleeps, so the direction of the later motion tells which
// value is in use. Thirty frames at 5 upward raise it about 0.5 * 5 * 0.25 = 0.63 m, just over the
// 0.5 m asked for; the old gravity would have taken it down.
TEST_F(PhysicsTest, NewGravityAppliesToABodyThatWasAsleepWhenItChanged) {
    Rigidbody& rb = MakeBox(Runtime(), "Die", {0, 10, 0});
    Frames(1);
    rb.Sleep();
    World().SetGravity({0, 5, 0});
    Frames(10);
    EXPECT_TRUE(rb.IsSleeping()) << "changing gravity wakes nobody";
    const float y = rb.Position().y;
    rb.WakeUp();
    Frames(30);
    EXPECT_GT(rb.Position().y, y + 0.5f);
}

struct LayerPair {
    int first, second;
};

class PhysicsLayerTest : public PhysicsTest, public ::testing::WithParamInterface<LayerPair> {};

// The parameter gives the two layers in either order, and the pair is switched back on in the
// opposite order, so both runs check that the setting has no direction. The box on layer 10 acts
// as a control: it shares the floor but not the switched pair.
TEST_P(PhysicsLayerTest, SwitchedOffPairLetsATouchingBoxFallThroughAndOnCatchesItAgain) {
    const LayerPair p = GetParam();
    MakeFloor(Runtime(), 0.0f, 9, 0.2f);
    Rigidbody& die = MakeBox(Runtime(), "Die", {0, 1, 0}, Vec3::One(), 8);
    Rigidbody& other = MakeBox(Runtime(), "Other", {5, 1, 0}, Vec3::One(), 10);
    Seconds(5);
    ASSERT_TRUE(die.IsSleeping());
    ASSERT_NEAR(die.Position().y, 0.5f, 0.01f);

    // The die is asleep here and nobody calls WakeUp, so the switch itself has to wake it.
    // Otherwise it would go on hanging at 0.5 over a floor it no longer meets. One second of fall
    // takes it about 4.9 m down, well past -2.
    World().SetLayerCollision(p.first, p.second, false);
    EXPECT_FALSE(World().GetLayerCollision(8, 9));
    EXPECT_FALSE(World().GetLayerCollision(9, 8));
    EXPECT_TRUE(World().GetLayerCollision(10, 9));
    Frames(60);
    EXPECT_LT(die.Position().y, -2.0f) << "the die passed through the floor";
    EXPECT_NEAR(other.Position().y, 0.5f, 0.01f) << "other layers still meet the floor";

    // By now the die is far below the floor, so it is put back above it before the renewed contact
    // can be seen.
    World().SetLayerCollision(p.second, p.first, true);
    die.SetPositionAndRotation({0, 2, 0}, Quat::Identity());
    Seconds(3);
    EXPECT_NEAR(die.Position().y, 0.5f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, PhysicsLayerTest,
                         ::testing::Values(LayerPair{8, 9}, LayerPair{9, 8}));

// Covers a pair switched on while the two boxes already overlap. At 0.3 m/s the die sinks about
// 0.01 m in two frames, with gravity off so that nothing else moves it. If the overlap went
// unnoticed it would sink another 0.3 m during the sixty frames watched; the lowest point is
// recorded so that a late catch fails as well.
TEST_F(PhysicsTest, SwitchingAPairBackOnStopsABoxAlreadyTouchingTheFloor) {
    World().SetGravity({0, 0, 0});
    World().SetLayerCollision(8, 9, false);
    MakeFloor(Runtime(), 0.0f, 9, 0.2f);
    Rigidbody& die = MakeBox(Runtime(), "Die", {0, 0.5f, 0}, Vec3::One(), 8);
    die.SetVelocity({0, -0.3f, 0});  // creeping into a floor it cannot meet
    Frames(2);
    ASSERT_LT(die.Position().y, 0.5f);

    World().SetLayerCollision(8, 9, true);
    const float start = die.Position().y;
    float lowest = start;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        lowest = std::min(lowest, die.Position().y);
    }
    EXPECT_GT(lowest, start - 0.01f) << "the floor stopped the die from the first step";
    EXPECT_GT(die.Position().y, 0.49f) << "and pushed it back out";
}

// The pair 8 and 9 is off from the start, yet the die rests on the floor because it begins on
// layer 3. Changing the object's layer afterwards must reach the live collider and also wake the
// resting body, without a further call to the world.
TEST_F(PhysicsTest, MovingALayerOnTheObjectTakesEffect) {
    World().SetLayerCollision(8, 9, false);
    MakeFloor(Runtime(), 0.0f, 9, 0.2f);
    Rigidbody& die = MakeBox(Runtime(), "Die", {0, 1, 0}, Vec3::One(), 3);
    Seconds(4);
    ASSERT_NEAR(die.Position().y, 0.5f, 0.01f);
    die.Object().SetLayer(8);
    Frames(60);
    EXPECT_LT(die.Position().y, -2.0f);
}

// The zone reaches from x = -1 to 1 and the die crosses at 4 m/s, from -4 to about 4 and back, so
// it leaves fully on both sides. Each pass must add one tag to each probe, however many steps the
// overlap lasts. The summed insideStep count proves that the callbacks ran after stepping had
// finished.
TEST_F(PhysicsTest, TriggerZoneReportsOneEnterToBothObjectsPerPassAfterTheStep) {
    World().SetGravity({0, 0, 0});
    SceneObject& zone = Runtime().Create("Bounds");
    zone.SetTag("OutsideBounds");
    zone.AddComponent<BoxCollider>(Vec3{2, 2, 2}, Vec3{}, true);
    auto& zoneProbe = zone.AddComponent<TriggerProbe>();

    Rigidbody& die = MakeBox(Runtime(), "Die", {-4, 0, 0}, {0.5f, 0.5f, 0.5f});
    die.Object().SetTag("Die");
    auto& dieProbe = die.Object().AddComponent<TriggerProbe>();
    die.SetVelocity({4, 0, 0});

    Seconds(2);  // through the zone and out on the other side
    ASSERT_GT(die.Position().x, 2.0f);
    EXPECT_EQ(zoneProbe.tags, std::vector<std::string>{"Die"});
    EXPECT_EQ(dieProbe.tags, std::vector<std::string>{"OutsideBounds"});

    die.SetVelocity({-4, 0, 0});
    Seconds(2);  // and back again
    ASSERT_LT(die.Position().x, -2.0f);
    EXPECT_EQ(zoneProbe.tags, (std::vector<std::string>{"Die", "Die"}));
    EXPECT_EQ(dieProbe.tags, (std::vector<std::string>{"OutsideBounds", "OutsideBounds"}));
    EXPECT_EQ(zoneProbe.insideStep + dieProbe.insideStep, 0);
}

// The world is stepped by hand so that stepping and delivery can be told apart. Three steps see
// the same overlap, yet one delivery brings a single enter and the next brings none: delivery
// empties what was collected, and a lasting overlap isn't collected anew.
TEST_F(PhysicsTest, TriggerEntersArriveOnlyWhenTheFrameDeliversThem) {
    World().SetGravity({0, 0, 0});
    SceneObject& zone = Runtime().Create("Ground");
    zone.SetTag("Ground");
    zone.AddComponent<BoxCollider>(Vec3{2, 2, 2}, Vec3{}, true);
    auto& probe = zone.AddComponent<TriggerProbe>();
    Rigidbody& die = MakeBox(Runtime(), "Die", {0, 0, 0}, {0.5f, 0.5f, 0.5f});

    // Steps alone collect the overlap; the enter waits for delivery.
    for (int i = 0; i < 3; ++i) World().FixedStep(kFrame);
    EXPECT_TRUE(probe.tags.empty());
    World().DeliverEvents();
    EXPECT_EQ(probe.tags.size(), 1u);
    World().DeliverEvents();
    EXPECT_EQ(probe.tags.size(), 1u);

    // A hidden die leaves the zone; shown again inside it, it enters again.
    die.Object().SetActive(false);
    // Frames run while the die is hidden, so the world has the chance to see the overlap end. The
    // same holds after it is shown, when the new overlap must be found and delivered.
    Frames(3);
    die.Object().SetActive(true);
    Frames(3);
    EXPECT_EQ(probe.tags.size(), 2u);
}

// The zone spans y from -0.1 to 0.3, so both dice resting at y = 0 stand in it and give the two
// enters expected. The dice lie three metres apart and don't touch each other, so switching their
// layers changes nothing physical. A world that forgot its overlaps on a switch or on Sleep would
// report the same dice again.
TEST_F(PhysicsTest, RestingInAGroundZoneEntersOnceWhileOtherLayersSwitch) {
    MakeFloor(Runtime());
    SceneObject& ground = Runtime().Create("GroundZone");
    ground.SetTag("Ground");
    ground.SetLocalPosition({0, 0.1f, 0});
    ground.AddComponent<BoxCollider>(Vec3{10, 0.4f, 10}, Vec3{}, true);
    auto& probe = ground.AddComponent<TriggerProbe>();
    Rigidbody& die = MakeBox(Runtime(), "Die", {0, 2, 0}, Vec3::One(), 8);
    MakeBox(Runtime(), "Die2", {3, 2, 0}, Vec3::One(), 9);
    Seconds(5);
    ASSERT_TRUE(die.IsSleeping());
    ASSERT_EQ(probe.tags.size(), 2u);

    // What a re-throw does to the dice layers must not look like the dice landing again.
    World().SetLayerCollision(8, 9, false);
    Frames(5);
    World().SetLayerCollision(8, 9, true);
    Frames(5);
    die.Sleep();
    Frames(5);
    EXPECT_EQ(probe.tags.size(), 2u);
}

TEST_F(PhysicsTest, ChangingASharedMaterialChangesTheBounceOfEveryBodyUsingIt) {
    MakeFloor(Runtime());
    auto shared = PhysicMaterial::Make(0.1f);
    auto own = PhysicMaterial::Make(0.1f);
    Rigidbody& a = MakeBox(Runtime(), "A", {-4, 3, 0});
    Rigidbody& b = MakeBox(Runtime(), "B", {0, 3, 0});
    Rigidbody& c = MakeBox(Runtime(), "C", {4, 3, 0});
    SetMaterial(a.Object(), shared);
    SetMaterial(b.Object(), shared);
    SetMaterial(c.Object(), own);
    const std::vector<Rigidbody*> all{&a, &b, &c};

    // Follows the bodies for 2.5 seconds and returns how high the underside of each one climbs
    // after it first rises. Heights before that are skipped, since the starting height of 3 would
    // otherwise beat any bounce. A body that never rises keeps -1e9, which counts as no bounce in
    // the comparisons below.
    auto peaks = [&] {
        std::vector<float> top(all.size(), -1e9f), previous(all.size());
        std::vector<bool> rising(all.size(), false);
        for (std::size_t i = 0; i < all.size(); ++i) previous[i] = all[i]->Position().y;
        for (int f = 0; f < 150; ++f) {
            Frames(1);
            for (std::size_t i = 0; i < all.size(); ++i) {
                const float y = all[i]->Position().y;
                if (y > previous[i]) rising[i] = true;
                if (rising[i]) top[i] = std::max(top[i], y - 0.5f);
                previous[i] = y;
            }
        }
        return top;
    };
    // Gives the second run the same drop of 2.5 m as the first. The colliders and their materials
    // stay as they are, so the changed bounciness is what sets the two runs apart.
    auto dropAgain = [&] {
        a.SetPositionAndRotation({-4, 3, 0}, Quat::Identity());
        b.SetPositionAndRotation({0, 3, 0}, Quat::Identity());
        c.SetPositionAndRotation({4, 3, 0}, Quat::Identity());
    };

    const std::vector<float> dull = peaks();
    shared->SetBounciness(0.9f);
    dropAgain();
    const std::vector<float> lively = peaks();

    EXPECT_LT(dull[0], 0.05f);
    EXPECT_GT(lively[0], dull[0] + 0.2f) << "A bounces higher with the livelier material";
    EXPECT_GT(lively[1], dull[1] + 0.2f) << "so does B, which shares it";
    // A and B differ in x but fall from the same height with the same material, so their peaks are
    // expected to be equal to the last bit, with no tolerance.
    EXPECT_EQ(lively[0], lively[1]);
    EXPECT_NEAR(lively[2], dull[2], 0.005f) << "C keeps its own material";
}

// A pair has two materials, each with a bounce and a combine mode. The higher of the two modes
// decides how the two bounces are joined, whichever body carries it.
struct CombineCase {
    const char* name;
    float dieBounce;
    PhysicCombine dieMode;
    float floorBounce;
    PhysicCombine floorMode;
    float expected;  // the restitution the pair should use
};

class PhysicsCombineTest : public PhysicsTest, public ::testing::WithParamInterface<CombineCase> {};

TEST_P(PhysicsCombineTest, BounceUsesTheHigherCombineModeOfTheTwoMaterials) {
    const CombineCase& c = GetParam();
    // The bounce is watched for 150 frames, which is 2.5 seconds. A long sleep delay keeps a body
    // that moves slowly near the top of a small bounce from being put to sleep before its peak has
    // been measured.
    World().SetSleepDelay(10);
    SceneObject& floor = MakeFloor(Runtime());
    auto floorMaterial = PhysicMaterial::Make(c.floorBounce);
    floorMaterial->SetBounceCombine(c.floorMode);
    SetMaterial(floor, floorMaterial);
    const float drop = 2.5f;
    Rigidbody& die = MakeBox(Runtime(), "Die", {0, 0.5f + drop, 0});
    auto dieMaterial = PhysicMaterial::Make(c.dieBounce);
    dieMaterial->SetBounceCombine(c.dieMode);
    SetMaterial(die.Object(), dieMaterial);

    // The peak is taken only after the first rise, so the drop height itself doesn't count, and it
    // stays at -1 if the die never bounces, which fails the check. With e = 0.3 the 2.5 m drop
    // should climb back to 0.09 * 2.5 = 0.225 m, with e = 0.6 to 0.9 m. The quarter of slack is
    // far smaller than the gap between them.
    float previous = die.Position().y, peak = -1;
    bool rising = false;
    for (int f = 0; f < 150; ++f) {
        Frames(1);
        const float y = die.Position().y;
        if (y > previous) rising = true;
        if (rising) peak = std::max(peak, y - 0.5f);
        previous = y;
    }
    // A straight drop climbs back to e^2 of its height.
    EXPECT_NEAR(peak, c.expected * c.expected * drop,
                0.25f * c.expected * c.expected * drop + 0.01f);
}

// The numbers are chosen so that the wrong mode gives a different result. Average of 0.6 and 0 is
// 0.3, while Maximum gives 0.6. Minimum of 0.6 and 1 is 0.6, where Average would give 0.8.
// Multiply gives 0.8 * 0.5 = 0.4, where Minimum would give 0.5. Between them the cases place
// Maximum and Minimum above Average, and Multiply above Minimum.
INSTANTIATE_TEST_SUITE_P(
    Modes, PhysicsCombineTest,
    ::testing::Values(
        CombineCase{"AverageOfBoth", 0.6f, PhysicCombine::Average, 0.0f, PhysicCombine::Average,
                    0.3f},
        CombineCase{"FloorMaximumLetsTheDieDecide", 0.6f, PhysicCombine::Average, 0.0f,
                    PhysicCombine::Maximum, 0.6f},
        CombineCase{"DieMinimum", 0.6f, PhysicCombine::Minimum, 1.0f, PhysicCombine::Average, 0.6f},
        CombineCase{"Multiply", 0.8f, PhysicCombine::Multiply, 0.5f, PhysicCombine::Minimum, 0.4f}),
    [](const auto& test) { return std::string(test.param.name); });

// The body count is read right after SetActive with no frame in between, so bodies must leave and
// join the world at once. The hidden body still answers calls, as asleep and with no speed. The
// upper die must notice that its support is gone, although it may be asleep by then.
TEST_F(PhysicsTest, HiddenBodyNoLongerCollidesAndShownAgainDoesOnceMore) {
    MakeFloor(Runtime());
    Rigidbody& bottom = MakeBox(Runtime(), "Bottom", {0, 0.5f, 0});
    Rigidbody& top = MakeBox(Runtime(), "Top", {0, 2, 0});
    Seconds(4);
    ASSERT_NEAR(top.Position().y, 1.5f, 0.02f);
    const std::size_t bodies = World().BodyCount();

    bottom.Object().SetActive(false);
    EXPECT_EQ(World().BodyCount(), bodies - 1);
    EXPECT_TRUE(bottom.IsSleeping());
    EXPECT_EQ(bottom.Velocity(), Vec3{});
    Seconds(2);
    EXPECT_NEAR(top.Position().y, 0.5f, 0.01f) << "the top die fell where the hidden one lies";

    // Shown again (moved aside first), the die is a body once more.
    bottom.Object().SetLocalPosition({0, 3, 0});
    bottom.Object().SetActive(true);
    EXPECT_EQ(World().BodyCount(), bodies);
    Seconds(3);
    EXPECT_NEAR(bottom.Position().y, 1.5f, 0.02f) << "it lands on the other die";
}

// The child's box has no Rigidbody of its own and belongs to the one on its parent, even though
// that body is added after both boxes. The upper box ends at 0.5 + 1 + 0.5 = 2, so a unit die
// resting on it has its centre at 2.5; resting on the lower box would give 1.5.
TEST_F(PhysicsTest, SeveralBoxesOfOneBodyAllCollide) {
    MakeFloor(Runtime());
    SceneObject& tower = Runtime().Create("Tower");
    tower.SetLocalPosition({0, 0.5f, 0});
    tower.AddComponent<BoxCollider>();
    SceneObject& upper = Runtime().Create("Upper", &tower);
    upper.SetLocalPosition({0, 1, 0});
    BoxCollider& upperBox = upper.AddComponent<BoxCollider>();
    Rigidbody& body = tower.AddComponent<Rigidbody>();
    body.mass = 2;
    Rigidbody& die = MakeBox(Runtime(), "Die", {0, 4, 0});
    EXPECT_EQ(World().BodyCount(), 3u) << "floor, the two-box tower, and the die";
    EXPECT_EQ(upperBox.AttachedRigidbody(), &body);

    Seconds(4);
    EXPECT_NEAR(body.Position().y, 0.5f, 0.01f);
    EXPECT_NEAR(die.Position().y, 2.5f, 0.02f) << "the die rests on the upper box";
}

struct PushCase {
    const char* name;
    bool byObject;  // moved by setting its object's position, as an animation does
};

class PhysicsPushTest : public PhysicsTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PhysicsPushTest, KinematicPusherPushesABoxAndLetsItSleepAfterwards) {
    MakeFloor(Runtime());
    Rigidbody& box = MakeBox(Runtime(), "Die", {0, 0.5f, 0});
    // The arm is 0.8 high and centred at 0.5, so its underside hangs 0.1 above the floor and it
    // doesn't rub along it. A metre lies between the two boxes at the start, which the arm has to
    // cross before it pushes.
    Rigidbody& pusher = MakeBox(Runtime(), "Arm", {-2, 0.5f, 0}, {1, 0.8f, 1});
    pusher.isKinematic = true;
    Seconds(2);
    ASSERT_NEAR(box.Position().x, 0.0f, 0.01f);
    ASSERT_NEAR(pusher.Position().y, 0.5f, 1e-6f) << "a kinematic body does not fall";

    for (int i = 0; i < 120; ++i) {
        // The next target is built on the position the body has reached, so each frame's move must
        // be complete before the next one is set. 120 moves of 2/60 m make 4 m and take the arm
        // from -2 to 2. Its front face is then at 2.5 and the unit box ahead of it near 3, hence
        // the limit of 2.8.
        const Vec3 next = pusher.Position() + Vec3{2.0f / 60.0f, 0, 0};
        if (GetParam().byObject)
            pusher.Object().SetPosition(next);
        else
            pusher.MovePosition(next);
        Frames(1);
        ASSERT_FALSE(pusher.IsSleeping()) << "frame " << i;
    }
    EXPECT_NEAR(pusher.Position().x, 2.0f, 0.01f);
    EXPECT_GT(box.Position().x, 2.8f) << "pushed ahead of the arm";
    EXPECT_NEAR(box.Position().y, 0.5f, 0.05f);

    Seconds(5);
    EXPECT_TRUE(pusher.IsSleeping());
    EXPECT_TRUE(box.IsSleeping()) << "an idle pusher keeps nothing awake";
}

INSTANTIATE_TEST_SUITE_P(Ways, PhysicsPushTest,
                         ::testing::Values(PushCase{"MovePosition", false},
                                           PushCase{"ObjectMoved", true}),
                         [](const auto& test) { return std::string(test.param.name); });

// The steps are called by hand, so the test decides how many of them belong to one frame. The
// first frame lets the arm become a kinematic body at its starting place before the move is made.
TEST_F(PhysicsTest, AMoveMadeBetweenFramesIsSpreadOverTheNextFramesSteps) {
    Rigidbody& arm = MakeBox(Runtime(), "Arm", {0, 0.5f, 0});
    arm.isKinematic = true;
    Frames(1);
    // A slow frame: three steps of game time. The arm must glide, not jump in the first step
    // and stand still in the other two (that jump would throw the dice three times as hard).
    arm.Object().SetPosition({0.3f, 0.5f, 0});
    PhysicsWorld& world = PhysicsWorld::Of(Runtime());
    // The world has to know the number of steps in advance to divide the move: 0.3 m over three
    // steps is 0.1 m each, or 6 m/s. Done in a single step of 1/60 s, the same move would be 18
    // m/s.
    world.BeginFrameSteps(3);
    std::vector<float> xs;
    for (int i = 0; i < 3; ++i) {
        world.FixedStep(1.0f / 60.0f);
        xs.push_back(arm.Position().x);
    }
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_NEAR(xs[0], 0.1f, 1e-4f);
    EXPECT_NEAR(xs[1], 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(xs[2], 0.3f) << "the move ends exactly where it was asked to";
}

// Unlike a kinematic body, a dynamic one isn't driven towards its object's new place but put
// there, and it wakes up. After a single frame x is already 6, and y is a little under 4 because
// gravity has acted in that same frame.
TEST_F(PhysicsTest, MovingADynamicBodysObjectTeleportsIt) {
    MakeFloor(Runtime());
    Rigidbody& die = MakeBox(Runtime(), "Die", {0, 0.5f, 0});
    Seconds(3);
    ASSERT_TRUE(die.IsSleeping());
    die.Object().SetLocalPosition({6, 4, 0});
    Frames(1);
    EXPECT_FALSE(die.IsSleeping());
    EXPECT_NEAR(die.Position().x, 6.0f, 1e-5f);
    EXPECT_LT(die.Position().y, 4.0f);
    Seconds(3);
    EXPECT_NEAR(die.Position().y, 0.5f, 0.01f);
    EXPECT_NEAR(die.Position().x, 6.0f, 0.01f);
}

// Bodies at rest are not looked at again until something about them changes: moving what
// they stand under, or their own boxes, must still reach the simulation at the next step.
TEST_F(PhysicsTest, RestingBodiesFollowTheirParentsAndTheirBoxesWhenTheGameChangesThem) {
    // The board is 1 thick and centred at -0.5, so its surface is at the table's own height and
    // the die's centre lies 0.5 above it. Both hang on the table without being moved themselves,
    // so a change to the table has to be passed on to them.
    SceneObject& table = Runtime().Create("Table");
    SceneObject& top = Runtime().Create("Top", &table);
    top.SetLocalPosition({0, -0.5f, 0});
    auto& board = top.AddComponent<BoxCollider>(Vec3{4, 1, 4});
    SceneObject& dieObject = Runtime().Create("Die", &table);
    dieObject.SetLocalPosition({0, 0.5f, 0});
    dieObject.AddComponent<BoxCollider>();
    Rigidbody& die = dieObject.AddComponent<Rigidbody>();
    Seconds(3);
    ASSERT_TRUE(die.IsSleeping());
    const Vec3 restingAt = dieObject.LocalPosition();
    Seconds(1);
    using Bits = std::array<std::uint32_t, 3>;
    // Bits are compared because == treats 0 and -0 as equal, and because writing the body's pose
    // back through the parent could alter the last digits of a resting object without anyone
    // noticing.
    EXPECT_EQ(std::bit_cast<Bits>(dieObject.LocalPosition()), std::bit_cast<Bits>(restingAt))
        << "a sleeping die's object stays exactly where it lies";

    // The whole table moves: the sleeping die goes with it and the board under it too, so the
    // die settles on the board in its new place instead of falling.
    table.SetLocalPosition({20, 3, 0});
    // One frame is enough for the move to arrive. The board's surface is now at 3, so the die has
    // to settle at 3.5.
    Frames(1);
    EXPECT_FALSE(die.IsSleeping());
    EXPECT_NEAR(die.Position().x, 20.0f, 1e-4f);
    Seconds(3);
    EXPECT_NEAR(die.Position().y, 3.5f, 0.01f) << Describe(die.Position());

    // The board shrinks to nothing under the resting die: it falls.
    ASSERT_TRUE(die.IsSleeping());
    // The small board alone would still lie under the middle of the die, so its centre moves aside
    // by 3 as well, clear of the die, which reaches 0.5 to either side. Changing the collider must
    // wake the sleeping die, or it would stay in the air.
    board.SetSize({0.01f, 1, 0.01f});
    board.SetCenter({3, 0, 0});
    Seconds(1);
    EXPECT_LT(die.Position().y, 0.0f) << Describe(die.Position());
}

// A flying die's object is written at every step; what the game changes above it must still
// reach the simulation: a parent moved in mid-flight carries the die along, and a parent's
// scale reaches the boxes the die carries on a child of its own.
TEST_F(PhysicsTest, AFlyingDieFollowsItsParentAndItsBoxesFollowAScaleSetAboveIt) {
    // The box sits on a child of the die, so a scale set on the holder has to pass through two
    // levels before it reaches the box. The die starts at world height 1 + 3 = 4 and falls about
    // 0.14 m in the first ten frames.
    MakeFloor(Runtime());
    SceneObject& holder = Runtime().Create("Holder");
    holder.SetLocalPosition({0, 1, 0});
    SceneObject& dieObject = Runtime().Create("Die", &holder);
    dieObject.SetLocalPosition({0, 3, 0});
    SceneObject& shell = Runtime().Create("Shell", &dieObject);
    shell.AddComponent<BoxCollider>();
    Rigidbody& die = dieObject.AddComponent<Rigidbody>();
    Frames(10);
    ASSERT_FALSE(die.IsSleeping());
    const Vec3 flying = die.Position();
    ASSERT_LT(flying.y, 4.0f) << "it falls";
    holder.SetLocalPosition({10, 1, 0});
    Frames(1);
    EXPECT_NEAR(die.Position().x, 10.0f, 1e-3f) << Describe(die.Position());
    EXPECT_GT(die.Position().y, 0.5f) << "carried, still in the air";
    Seconds(3);
    ASSERT_TRUE(die.IsSleeping());
    EXPECT_NEAR(die.Position().y, 0.5f, 0.01f) << Describe(die.Position());
    EXPECT_NEAR(die.Position().x, 10.0f, 0.01f);

    // Squashed from above to half its height, the die's box hangs half its new height over the
    // floor and drops onto it.
    holder.SetLocalScale({1, 0.5f, 1});
    // The die rested at world y = 0.5, which is -0.5 in the holder. Scaled by a half its centre
    // goes to 1 + 0.5 * -0.5 = 0.75, and the box, now 0.5 high, comes to rest with its centre at
    // 0.25.
    Seconds(3);
    EXPECT_NEAR(die.Position().y, 0.25f, 0.01f) << Describe(die.Position());
}

// A table nobody looks at is out of the simulation: what flies there stands still in the air,
// touches nothing, and goes on from there once the table is shown; what rested on it from
// elsewhere falls; a change made to it meanwhile reaches the simulation when it is shown.
TEST_F(PhysicsTest, AHiddenTableStandsStillOutOfTheSimulationAndGoesOnOnceShown) {
    SceneObject& table = Runtime().Create("Table");
    SceneObject& top = Runtime().Create("Top", &table);
    top.SetLocalPosition({0, -0.5f, 0});
    top.AddComponent<BoxCollider>(Vec3{40, 1, 40});
    SceneObject& dieObject = Runtime().Create("Die", &table);
    dieObject.SetLocalPosition({0, 0.5f, 0});
    dieObject.AddComponent<BoxCollider>();
    Rigidbody& die = dieObject.AddComponent<Rigidbody>();
    Rigidbody& crate = MakeBox(Runtime(), "Crate", {10, 0.5f, 0});  // on the table, not of it
    MakeFloor(Runtime(), -20);
    SceneObject& camera = Runtime().Create("Camera");
    // The table is what gets paused, and the camera's active state decides when. The two are
    // separate objects, so the table itself remains active throughout. The crate is not a child of
    // the table and so isn't part of the pause.
    World().PauseWhileHidden(table, camera);
    Seconds(3);
    ASSERT_TRUE(die.IsSleeping());
    ASSERT_TRUE(crate.IsSleeping());

    // The die is thrown up, and the table hidden before the next step.
    die.SetPositionAndRotation({0, 3, 0}, Quat::Identity());
    die.SetVelocity({0, 2, 0});
    camera.SetActive(false);
    Rigidbody& dropped = MakeBox(Runtime(), "Dropped", {0, 6, 0});  // above the die, not of it
    Frames(1);
    // The frame before this lets the pause take effect, so this is the place where the die was
    // frozen. It still has the upward speed it was given, which is why it must not count as
    // asleep.
    const Vec3 hiddenAt = dieObject.Position();
    EXPECT_EQ(World().SimulatedBodyCount(), World().BodyCount() - 2) << "the top and the die left";
    Seconds(2);
    using Bits = std::array<std::uint32_t, 3>;
    EXPECT_EQ(std::bit_cast<Bits>(dieObject.Position()), std::bit_cast<Bits>(hiddenAt))
        << "the hidden die stands still in the air: " << Describe(dieObject.Position());
    EXPECT_FALSE(die.IsSleeping()) << "and keeps its flight for later";
    // Two seconds of free fall are about 19.6 m. The box dropped from 6 passes where the die hangs
    // and gets to about -13, and the crate nears the lower floor at -20, so a limit of -10 shows
    // that neither was held up.
    EXPECT_LT(dropped.Position().y, -10.0f) << "a box from elsewhere falls through the hidden die";
    EXPECT_LT(crate.Position().y, -10.0f) << "what rested on the hidden table falls";

    // While paused, body and object may disagree: the object keeps the new x of 5 and the body its
    // old one. The object must win when the table is shown again, or a change made by the game
    // meanwhile would be lost.
    dieObject.SetLocalPosition({5, 3, 0});
    Frames(10);
    EXPECT_NEAR(die.Position().x, 0.0f, 1e-6f) << "the hidden body stays where it stood";
    EXPECT_NEAR(dieObject.LocalPosition().x, 5.0f, 1e-6f) << "and its object is not written over";

    camera.SetActive(true);
    Frames(1);
    EXPECT_NEAR(die.Position().x, 5.0f, 0.01f) << "the move reaches the body once shown";
    Seconds(3);
    EXPECT_TRUE(die.IsSleeping());
    EXPECT_NEAR(die.Position().y, 0.5f, 0.01f) << "shown again, the die lands on its table: "
                                               << Describe(die.Position());

    // The pause ends for good with StopPausing, whatever the watched object does.
    camera.SetActive(false);
    // The camera stays inactive from here on. The move made during the pause must therefore reach
    // the body through StopPausing alone, and not because the table is shown again.
    Frames(1);
    dieObject.SetLocalPosition({7, 0.5f, 0});
    World().StopPausing(table);
    Frames(1);
    EXPECT_NEAR(die.Position().x, 7.0f, 0.01f);
}

// A die that lies in a zone while its table is hidden and shown again does not enter it twice.
TEST_F(PhysicsTest, AHiddenTableKeepsItsOverlapsForWhenItIsShown) {
    // The die lies inside the zone and floats there, since gravity is switched off for it alone.
    // Zone and die share the paused table, so their overlap is kept through the pause. That
    // differs from deactivating the die itself, which ends the overlap and leads to a second
    // enter.
    SceneObject& table = Runtime().Create("Table");
    SceneObject& zone = Runtime().Create("Zone", &table);
    zone.AddComponent<BoxCollider>(Vec3{4, 4, 4}, Vec3{}, true);
    auto& zoneProbe = zone.AddComponent<TriggerProbe>();
    SceneObject& dieObject = Runtime().Create("Die", &table);
    dieObject.SetTag("Die");
    dieObject.AddComponent<BoxCollider>();
    dieObject.AddComponent<Rigidbody>().useGravity = false;
    SceneObject& camera = Runtime().Create("Camera");
    World().PauseWhileHidden(table, camera);
    Frames(3);
    ASSERT_EQ(zoneProbe.tags, std::vector<std::string>{"Die"});
    camera.SetActive(false);
    Frames(5);
    camera.SetActive(true);
    Frames(5);
    EXPECT_EQ(zoneProbe.tags, std::vector<std::string>{"Die"});
}

// The beam's underside is at 2.75 and the die's top at 0.5, so only the sensor above the die can
// meet the beam. The enter goes to the sensor and also to the body it is attached to, while the
// beam is told the sensor's tag and not the die's.
TEST_F(PhysicsTest, TriggerOnAMovingBodyTravelsWithItAndReportsToTheBody) {
    World().SetGravity({0, 0, 0});
    SceneObject& beam = Runtime().Create("Beam");
    beam.SetTag("Ground");
    beam.SetLocalPosition({3, 3, 0});
    beam.AddComponent<BoxCollider>(Vec3{0.5f, 0.5f, 4});
    auto& beamProbe = beam.AddComponent<TriggerProbe>();

    Rigidbody& die = MakeBox(Runtime(), "Die", {0, 0, 0});
    die.Object().SetTag("Die");
    auto& dieProbe = die.Object().AddComponent<TriggerProbe>();
    SceneObject& sensor = Runtime().Create("Sensor", &die.Object());
    sensor.SetTag("Sensor");
    sensor.SetLocalPosition({0, 3, 0});
    BoxCollider& sensorBox = sensor.AddComponent<BoxCollider>(Vec3{0.5f, 0.5f, 0.5f}, Vec3{}, true);
    auto& sensorProbe = sensor.AddComponent<TriggerProbe>();
    EXPECT_EQ(sensorBox.AttachedRigidbody(), &die);
    die.SetVelocity({3, 0, 0});

    Seconds(2);  // the sensor, three metres above the die, sweeps through the beam
    EXPECT_NEAR(die.Velocity().x, 3.0f, 1e-4f) << "a trigger pushes nothing";
    EXPECT_GT(die.Position().x, 4.0f);
    EXPECT_EQ(sensorProbe.tags, std::vector<std::string>{"Ground"});
    EXPECT_EQ(dieProbe.tags, std::vector<std::string>{"Ground"}) << "the body hears its trigger";
    EXPECT_EQ(beamProbe.tags, std::vector<std::string>{"Sensor"});
}

// Thirty frames of free flight at 90 m/s would carry the die 45 m, so a position short of the
// wall's centre at x = 3 means that it was stopped. With steps that long, looking at where the die
// ends a step isn't enough; the way between has to count too.
TEST_F(PhysicsTest, FastSmallDieDoesNotPassThroughAThinWall) {
    World().SetGravity({0, 0, 0});
    SceneObject& wall = Runtime().Create("Wall");
    wall.SetLocalPosition({3, 0, 0});
    wall.AddComponent<BoxCollider>(Vec3{0.1f, 4, 4});
    Rigidbody& die = MakeBox(Runtime(), "Die", {0, 0, 0}, {0.3f, 0.3f, 0.3f});
    die.SetVelocity({90, 0, 0});  // 1.5 m a step, five times its own size
    Frames(30);
    EXPECT_LT(die.Position().x, 3.0f) << Describe(die.Position());
}

// The dice are 0.5 wide and stand a metre apart, so they touch the zone but not each other. The
// first enter delivered destroys the other two dice while their own enters are still waiting.
// Which die comes first doesn't matter: one must survive, leaving two bodies, the zone and that
// die.
TEST_F(PhysicsTest, EntersOfObjectsDestroyedDuringDeliveryAreDropped) {
    World().SetGravity({0, 0, 0});
    SceneObject& zone = Runtime().Create("Pit");
    zone.SetTag("OutsideBounds");
    zone.AddComponent<BoxCollider>(Vec3{3, 2, 2}, Vec3{}, true);
    auto& destroyer = zone.AddComponent<Destroyer>();
    for (int i = 0; i < 3; ++i) {
        Rigidbody& die = MakeBox(Runtime(), "Die" + std::to_string(i),
                                 {-1.0f + static_cast<float>(i), 0, 0}, {0.5f, 0.5f, 0.5f});
        die.Object().AddComponent<TriggerProbe>();
        destroyer.dice.push_back(&die.Object());
    }
    Frames(1);  // all three dice enter in the same step
    EXPECT_EQ(destroyer.enters, 1) << "the enters of the two destroyed dice were not delivered";
    EXPECT_EQ(World().BodyCount(), 2u);
    const auto survivors = Runtime().FindAll<TriggerProbe>();
    ASSERT_EQ(survivors.size(), 1u);
    EXPECT_EQ(survivors.front()->tags, std::vector<std::string>{"OutsideBounds"});
    Frames(3);
    EXPECT_EQ(destroyer.enters, 1);
}

// Without its body the box stays in the world as a static collider at the height it had reached,
// about 0.14 m below 3. A unit die landing on it rests one metre higher. Once enabled again the
// box falls, and the die on top must wake and follow it down to 1.5.
TEST_F(PhysicsTest, DisabledRigidbodyLeavesItsBoxStaticWhereItIs) {
    MakeFloor(Runtime());
    Rigidbody& held = MakeBox(Runtime(), "Held", {0, 3, 0});
    Frames(10);
    held.SetEnabled(false);
    const float y = held.Object().Position().y;
    Rigidbody& die = MakeBox(Runtime(), "Die", {0, 6, 0});
    Seconds(3);
    EXPECT_EQ(held.Object().Position().y, y) << "the box stays where it was";
    EXPECT_NEAR(die.Position().y, y + 1.0f, 0.02f) << "and holds what falls on it";

    held.SetEnabled(true);
    Seconds(3);
    EXPECT_NEAR(held.Position().y, 0.5f, 0.01f) << "a body again, it falls to the floor";
    EXPECT_NEAR(die.Position().y, 1.5f, 0.02f);
}

// Sizes and mass are set after AddComponent has returned, so the simulation must use the values in
// place when it steps, not those present at creation. The second load has to leave two bodies and
// not four.
TEST_F(PhysicsTest, SceneBuiltBodiesUseTheirAuthoredFieldsAndGoWithTheScene) {
    Runtime().RegisterScene(2, "Main", [](rt::Runtime& runtime) {
        SceneObject& floor = runtime.Create("Board");
        floor.SetLocalPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().SetSize({20, 1, 20});
        SceneObject& die = runtime.Create("Die");
        die.SetLocalPosition({0, 2, 0});
        die.AddComponent<BoxCollider>().SetSize({0.6f, 0.6f, 0.6f});
        die.AddComponent<Rigidbody>().mass = 0.5f;
    });
    Runtime().LoadSceneNow(2);
    EXPECT_EQ(World().BodyCount(), 2u);
    Seconds(4);
    Rigidbody* die = Runtime().FindFirst<Rigidbody>();
    ASSERT_NE(die, nullptr);
    EXPECT_NEAR(die->Position().y, 0.3f, 0.01f);

    Runtime().LoadSceneNow(2);
    EXPECT_EQ(World().BodyCount(), 2u) << "the old scene's bodies left with it";
    // The pointer is fetched anew because the first die went with its scene. No frame has run
    // since the load, so the body must stand at its authored height of exactly 2.
    die = Runtime().FindFirst<Rigidbody>();
    ASSERT_NE(die, nullptr);
    EXPECT_EQ(die->Position().y, 2.0f);
}

// --- Determinism ---

struct Pose {
    Vec3 position;
    Quat rotation;
    // Speed is compared along with the place, so two runs that agree in position by chance but are
    // about to part still count as different.
    Vec3 velocity;
};

// Three dice thrown into a walled tray; returns where they are after `frames` frames.
std::vector<Pose> ThrowThreeDice(Vec3 throwVelocity, int frames) {
    // The runtime lives inside the call and takes its world and bodies with it, so the poses are
    // copied out before returning. That also gives each throw a fresh world, which the comparison
    // of two throws relies on.
    rt::Runtime runtime;
    MakeFloor(runtime);
    const struct {
        Vec3 position, size;
    } walls[] = {{{0, 1, 6}, {12, 3, 0.5f}},
                 {{0, 1, -6}, {12, 3, 0.5f}},
                 {{6, 1, 0}, {0.5f, 3, 12}},
                 {{-6, 1, 0}, {0.5f, 3, 12}}};
    for (const auto& w : walls) {
        SceneObject& wall = runtime.Create("Wall");
        wall.SetLocalPosition(w.position);
        wall.AddComponent<BoxCollider>(w.size);
    }
    auto material = PhysicMaterial::Make(0.32f);
    std::vector<Rigidbody*> dice;
    // Position, speed, spin and layer vary with the index, so the three dice move differently and
    // can hit one another. The third starts at x = -3 + 2.4 = -0.6 and y = 2.6. The test that
    // calls this works out the same starting points again, so the two must be changed together.
    for (int i = 0; i < 3; ++i) {
        Rigidbody& die =
            MakeBox(runtime, "Die" + std::to_string(i),
                    {-3.0f + 1.2f * static_cast<float>(i), 2.0f + 0.3f * static_cast<float>(i), -2},
                    Vec3::One(), 8 + i);
        SetMaterial(die.Object(), material);
        die.SetVelocity(throwVelocity + Vec3{0.5f * static_cast<float>(i), 0, 0});
        die.SetAngularVelocity({3, -2.0f + static_cast<float>(i), 5});
        dice.push_back(&die);
    }
    PhysicsWorld::Of(runtime).SetGravity({0, -14.15f, 0});
    for (int f = 0; f < frames; ++f) runtime.Step(kFrame);
    std::vector<Pose> out;
    for (Rigidbody* d : dice) out.push_back({d->Position(), d->Rotation(), d->Velocity()});
    return out;
}

// Stricter than ==, which takes 0 and -0 as equal. It also accepts two NaNs with the same bits, so
// it asks for the same result and not for a sensible one.
bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

TEST(PhysicsDeterminism, SameThrowEndsWithBitIdenticalTransforms) {
    const Vec3 velocity{4, 2, 5};
    const std::vector<Pose> first = ThrowThreeDice(velocity, 150);
    ThrowThreeDice({-3, 1, 2}, 90);  // another throw in between leaves nothing behind
    const std::vector<Pose> second = ThrowThreeDice(velocity, 150);

    ASSERT_EQ(first.size(), second.size());
    // Guards against an empty success: dice that stayed where they started would agree bit for bit
    // as well. One die more than a metre from its start is enough.
    bool moved = false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const Pose& a = first[i];
        const Pose& b = second[i];
        const float av[] = {a.position.x, a.position.y, a.position.z, a.rotation.x, a.rotation.y,
                            a.rotation.z, a.rotation.w, a.velocity.x, a.velocity.y, a.velocity.z};
        const float bv[] = {b.position.x, b.position.y, b.position.z, b.rotation.x, b.rotation.y,
                            b.rotation.z, b.rotation.w, b.velocity.x, b.velocity.y, b.velocity.z};
        for (std::size_t k = 0; k < std::size(av); ++k)
            EXPECT_TRUE(SameBits(av[k], bv[k]))
                << "die " << i << " value " << k << ": " << std::setprecision(9) << av[k] << " vs "
                << bv[k] << "; positions " << Describe(a.position) << " vs "
                << Describe(b.position);
        const Vec3 start{-3.0f + 1.2f * static_cast<float>(i), 2.0f + 0.3f * static_cast<float>(i),
                         -2};
        if ((a.position - start).Magnitude() > 1.0f) moved = true;
    }
    EXPECT_TRUE(moved) << "the dice were really thrown";
}

}  // namespace

// An arm animated at the physics rate strikes a box; returns the arm's x at each step of its
// swing and where the box ends, played with frames of the given lengths (cycled).
struct Strike {
    // One value per physics step and not per frame, so runs with different frame lengths can be
    // compared entry by entry.
    std::vector<float> armSteps;
    Vec3 box;
};
Strike StrikeWithFrames(const std::vector<float>& frames, rt::AnimatorUpdateMode mode) {
    rt::Runtime runtime;
    SceneObject& floor = MakeFloor(runtime);
    (void)floor;
    Rigidbody& box = MakeBox(runtime, "Box", {0, 0.5f, 0});
    Rigidbody& arm = MakeBox(runtime, "Arm", {-2, 0.5f, 0}, {0.5f, 0.8f, 1});
    arm.isKinematic = true;
    SceneObject& armObject = arm.Object();
    auto& anim = armObject.AddComponent<rt::Animator>();
    anim.updateMode = mode;
    anim.AddState({"Rest", 1, true, {}});
    // The swing starts at x = -2, where the arm already stands, so it begins without a jump. The
    // square makes it gain speed on the way, and at t = 1 it has reached x = 1, past the box's
    // starting place.
    anim.AddState({"Swing", 0.5f, false, [&armObject](float t) {
                       armObject.SetLocalPosition({-2 + 3 * t * t, 0.5f, 0});
                   }});
    anim.AddTransition({"Rest", "Swing", nullptr, "go"});
    Strike out;
    // The record stops at 40 steps. The half-second swing takes 30 of them, so the list also
    // covers the arm standing still at its end, and its length doesn't depend on how long a run
    // goes on afterwards.
    runtime.AddFixedUpdate(anim, [&](float) {
        if (anim.CurrentState() == "Swing" && out.armSteps.size() < 40)
            out.armSteps.push_back(armObject.LocalPosition().x);
    });
    // Settling uses the same frame length whatever rhythm follows, so the trigger is set at the
    // same point in each run and the steps are in the same phase.
    for (int i = 0; i < 30; ++i) runtime.Step(kFrame);  // settle
    anim.SetTrigger("go");
    float played = 0;
    // The loop ends by time played and not by frame count, so a run with short frames takes more
    // rounds for the same four seconds. The total can overshoot by part of a frame.
    for (std::size_t i = 0; played < 4.0f; ++i) {
        const float f = frames[i % frames.size()];
        runtime.Step(f);
        played += f;
    }
    out.box = box.Position();
    return out;
}

TEST(PhysicsFixedStep, AnArmAnimatedAtThePhysicsRateStrikesTheSameWayWhateverTheFrames) {
    const Strike reference = StrikeWithFrames({kFrame}, rt::AnimatorUpdateMode::AnimatePhysics);
    ASSERT_EQ(reference.armSteps.size(), 40u);
    EXPECT_GT(reference.box.x, 1.0f) << "the arm struck the box";
    // Two steps in each frame, frames that often hold no step at all, and an uneven mix with a
    // double-length frame. The arm's path must equal the reference exactly in these, with no
    // tolerance.
    const std::vector<std::vector<float>> rhythms{
        {1.0f / 30.0f}, {1.0f / 144.0f}, {kFrame * 0.7f, kFrame * 1.3f, kFrame * 2.0f, kFrame}};
    for (const auto& rhythm : rhythms) {
        const Strike s = StrikeWithFrames(rhythm, rt::AnimatorUpdateMode::AnimatePhysics);
        EXPECT_EQ(s.armSteps, reference.armSteps) << "frame " << rhythm.front();
        // The box may still creep when the last frame ends a step earlier or later.
        EXPECT_LT((s.box - reference.box).Magnitude(), 1e-4f)
            << Describe(s.box) << " against " << Describe(reference.box) << " at frame "
            << rhythm.front();
    }
    // Posed once per frame instead, a frame with no step and one with two throw it otherwise.
    const Strike perFrame =
        StrikeWithFrames({1.0f / 144.0f, kFrame * 2.0f}, rt::AnimatorUpdateMode::Normal);
    // Shows that the comparison can fail: if posing once per frame gave the same strike, the
    // agreement above would prove nothing about the physics-rate mode.
    EXPECT_GT((perFrame.box - reference.box).Magnitude(), 0.05f) << Describe(perFrame.box);
}
