// The tweening library (tween.h): eases, loop kinds, pause, resume, kill, and the life of a
// tween against its target and the runtime. Frames of a quarter second keep the clocks exact.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "support/headless.h"

namespace {

using rt::Ease;
using rt::LoopType;
using rt::Tweens;
using rt::Vec3;

constexpr float kQuarter = 0.25f;

class TweenTest : public testing_support::HeadlessTest {
protected:
    rt::SceneObject& Target() { return Runtime().Create("Target"); }
    void Quarters(int n) {
        for (int i = 0; i < n; ++i) Runtime().Step(kQuarter);
    }
};

TEST(Ease, EachCurveStartsAtZeroEndsAtOneAndHasItsShapeHalfway) {
    struct Row {
        const char* name;
        Ease ease;
        float half;  // the share covered at half time
    };
    const Row rows[] = {
        {"linear", Ease::Linear, 0.5f},         {"in quad", Ease::InQuad, 0.25f},
        {"out quad", Ease::OutQuad, 0.75f},     {"in out quad", Ease::InOutQuad, 0.5f},
        {"in out sine", Ease::InOutSine, 0.5f}, {"out back", Ease::OutBack, 1.0876975f},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(rt::Evaluate(r.ease, 0), 0, 1e-6) << r.name;
        EXPECT_NEAR(rt::Evaluate(r.ease, 1), 1, 1e-6) << r.name;
        EXPECT_NEAR(rt::Evaluate(r.ease, 0.5f), r.half, 1e-5) << r.name;
    }
    // The sine ease is slow at both ends: a quarter of the time covers less than a quarter.
    EXPECT_NEAR(rt::Evaluate(Ease::InOutSine, 0.25f), 0.1464466f, 1e-5);
}

TEST_F(TweenTest, AScaleTweenWritesNothingUntilTheNextFrameAndEndsExactlyOnItsGoal) {
    rt::SceneObject& o = Target();
    auto tween = Tweens::ScaleTo(o, {2, 3, 4}, 1.0f);
    EXPECT_EQ(o.LocalScale(), Vec3::One());
    Quarters(2);
    EXPECT_NEAR(o.LocalScale().x, 1.5f, 1e-5);
    EXPECT_NEAR(o.LocalScale().z, 2.5f, 1e-5);
    EXPECT_TRUE(tween.IsActive());
    Quarters(2);
    EXPECT_EQ(o.LocalScale(), (Vec3{2, 3, 4}));
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(Tweens::CountOf(o), 0);
}

TEST_F(TweenTest, LoopKindsRepeatFromTheStartBackAndForthOrOnwards) {
    struct Row {
        const char* name;
        LoopType type;
        float afterOneAndAHalf;  // x after 1.5 loops of a 1 -> 2 tween
        float afterTwo;          // x after two whole loops
    };
    const Row rows[] = {
        {"restart", LoopType::Restart, 1.5f, 2.0f},
        {"yo-yo", LoopType::Yoyo, 1.5f, 1.0f},
        {"incremental", LoopType::Incremental, 2.5f, 3.0f},
    };
    for (const Row& r : rows) {
        rt::SceneObject& o = Target();
        Tweens::ScaleTo(o, {2, 2, 2}, 1.0f).SetLoops(2, r.type);
        Quarters(6);
        EXPECT_NEAR(o.LocalScale().x, r.afterOneAndAHalf, 1e-5) << r.name;
        Quarters(2);
        EXPECT_NEAR(o.LocalScale().x, r.afterTwo, 1e-5) << r.name;
        EXPECT_EQ(Tweens::CountOf(o), 0) << r.name << " ends after its loops";
    }
}

TEST_F(TweenTest, AnEndlessYoyoKeepsSwingingAndUsesItsEase) {
    rt::SceneObject& o = Target();
    Tweens::ScaleTo(o, {3, 3, 3}, 1.0f).SetEase(Ease::InQuad).SetLoops(-1, LoopType::Yoyo);
    Quarters(2);  // half way out: InQuad covers a quarter
    EXPECT_NEAR(o.LocalScale().x, 1.5f, 1e-5);
    Quarters(44);  // 11.5 loops: on the way back, half way in time
    EXPECT_NEAR(o.LocalScale().x, 1.5f, 1e-5);
    Quarters(2);
    EXPECT_NEAR(o.LocalScale().x, 1.0f, 1e-5);
    EXPECT_EQ(Tweens::CountOf(o), 1);
}

TEST_F(TweenTest, AFullTurnRotationPassesHalfWayRoundInsteadOfStandingStill) {
    rt::SceneObject& full = Target();
    rt::SceneObject& shortest = Target();
    Tweens::RotateTo(full, {0, 0, 360}, 1.0f, rt::RotateMode::FastBeyond360);
    Tweens::RotateTo(shortest, {0, 0, 360}, 1.0f, rt::RotateMode::Fast);
    Quarters(2);
    // Half of a whole turn about the screen axis turns right into left.
    const Vec3 r = full.LocalRotation() * Vec3::Right();
    EXPECT_NEAR(r.x, -1, 1e-4);
    // 360 is where it already stands, the shortest way is no way.
    const Vec3 s = shortest.LocalRotation() * Vec3::Right();
    EXPECT_NEAR(s.x, 1, 1e-4);
}

TEST_F(TweenTest, TheShortestRotationGoesTheNearWayRound) {
    rt::SceneObject& o = Target();
    o.SetLocalEuler({0, 0, 350});
    Tweens::RotateTo(o, {0, 0, 10}, 1.0f);
    Quarters(2);  // half of a 20-degree step: at 0
    const Vec3 r = o.LocalRotation() * Vec3::Right();
    EXPECT_NEAR(r.x, 1, 1e-4);
    EXPECT_NEAR(r.y, 0, 1e-4);
}

TEST_F(TweenTest, PauseHoldsTheTargetsTweensAndPlayGoesOnFromThere) {
    rt::SceneObject& o = Target();
    auto a = Tweens::ScaleTo(o, {2, 2, 2}, 1.0f);
    Quarters(1);
    EXPECT_EQ(Tweens::Pause(o), 1);
    Quarters(8);
    EXPECT_NEAR(o.LocalScale().x, 1.25f, 1e-5);
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_EQ(Tweens::Play(o), 1);
    Quarters(1);
    EXPECT_NEAR(o.LocalScale().x, 1.5f, 1e-5);
}

TEST_F(TweenTest, KillLeavesTheTargetWhereItStandsUnlessAskedToComplete) {
    rt::SceneObject& left = Target();
    rt::SceneObject& completed = Target();
    Tweens::ScaleTo(left, {2, 2, 2}, 1.0f);
    Tweens::ScaleTo(completed, {2, 2, 2}, 1.0f);
    Quarters(1);
    EXPECT_EQ(Tweens::Kill(left), 1);
    EXPECT_EQ(Tweens::Kill(completed, true), 1);
    Quarters(4);
    EXPECT_NEAR(left.LocalScale().x, 1.25f, 1e-5);
    EXPECT_EQ(completed.LocalScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, AZeroTimeScaleHoldsEveryTween) {
    rt::SceneObject& o = Target();
    Tweens::ScaleTo(o, {2, 2, 2}, 1.0f);
    rt::Time::SetScale(0);
    Quarters(8);
    EXPECT_EQ(o.LocalScale(), Vec3::One());
    rt::Time::SetScale(1);
    Quarters(2);
    EXPECT_NEAR(o.LocalScale().x, 1.5f, 1e-5);
}

TEST_F(TweenTest, DestroyingTheTargetEndsItsTweensEvenIfItNeverRan) {
    rt::SceneObject& parent = Target();
    rt::SceneObject& child = Runtime().Create("Child", &parent);
    parent.SetActive(false);
    auto endless = Tweens::ScaleTo(child, {2, 2, 2}, 1.0f).SetLoops(-1);
    Runtime().Destroy(parent);
    Quarters(1);
    EXPECT_FALSE(endless.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    Quarters(4);  // stepping on must not touch the freed object (the sanitizer build checks)
}

TEST(TweenLibrary, ShutsDownWithTheRuntimeAndStartsAgainWithTheNext) {
    rt::TweenHandle handle;
    {
        rt::Runtime runtime;
        EXPECT_TRUE(Tweens::IsRunning());
        handle = Tweens::ScaleTo(runtime.Create("Target"), {2, 2, 2}, 1.0f).SetLoops(-1);
        EXPECT_TRUE(handle.IsActive());
    }
    EXPECT_FALSE(Tweens::IsRunning());
    EXPECT_FALSE(handle.IsActive());
    handle.Kill();  // a handle of a shut-down library does nothing
    rt::Runtime next;
    EXPECT_TRUE(Tweens::IsRunning());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
