// The timing contract of timed sequences (routine.h): when each wait resumes, and when a
// routine ends with its object. Each "resumes at t" is paired with "not before t".
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/routine.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "support/headless.h"
#include "support/spy_component.h"

namespace {

using rt::Routine;
using rt::SceneObject;
using testing_support::Journal;
using testing_support::SpyComponent;
using Lines = std::vector<std::string>;

// Frames of a quarter second keep every clock value exact in binary.
constexpr float kQuarter = 0.25f;

// JournalOwner is the first base, so it is built before HeadlessTest and destroyed after it. The
// spies that run under HeadlessTest write into the journal, so keep this order.
class Routines : public testing_support::JournalOwner, public testing_support::HeadlessTest {
protected:
    // The object and its journal entries share one name: SpyObject("Owner") produces lines such as
    // "Owner.Start".
    SpyComponent& SpyObject(const std::string& name, SceneObject* parent = nullptr) {
        return Runtime().Create(name, parent).AddComponent<SpyComponent>(journal, name);
    }
    void Quarters(int n) {
        // Each step is a quarter second of real time. The game clock moves by that amount times
        // the scale, so four steps at scale 0.5 add half a second.
        for (int i = 0; i < n; ++i) Runtime().Step(kQuarter);
    }
};

// Coroutines take what they use as parameters: a lambda's captures would die with the lambda.
Routine Steps(Journal& j) {
    // This line is recorded inside StartRoutine, before any frame runs. Each later line needs one
    // more frame.
    j.Record("step 1");
    co_await rt::NextFrame{};
    j.Record("step 2");
    co_await rt::NextFrame{};
    j.Record("step 3");
}

Routine NoWait(Journal& j) {
    j.Record("all at once");
    // Without co_return this would be an ordinary function, since nothing else in the body makes
    // it a coroutine.
    co_return;
}

Routine WaitGame(double seconds, std::int64_t& resumedFrame, double& resumedAt) {
    // The results are written through references only after the wait. The tests preset them to -1
    // to tell "not resumed yet" from a real frame, and the variables must outlive the routine.
    co_await rt::WaitForSeconds{seconds};
    resumedFrame = rt::Time::FrameCount();
    resumedAt = rt::Time::NowPrecise();
}

Routine WaitReal(double seconds, std::int64_t& resumedFrame) {
    co_await rt::WaitForRealSeconds{seconds};
    resumedFrame = rt::Time::FrameCount();
}

// Counts how many coroutine frames holding one were torn down.
struct Guard {
    int* released;
    explicit Guard(int* r) : released(r) {}
    // A copy would add a second count for the same coroutine frame.
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { ++*released; }
};

Routine GuardedForever(int& ticks, int& released) {
    // The loop has no exit, so the guard's destructor runs only when the coroutine frame itself is
    // destroyed. That makes released a direct sign of teardown, while ticks shows how often the
    // body ran: once at the start and once per resumed frame.
    Guard guard(&released);
    for (;;) {
        ++ticks;
        co_await rt::NextFrame{};
    }
}

template <class Wait>
Routine Around(Journal& j, std::string name, Wait wait) {
    // The name and the wait are taken by value because the caller passes temporaries, which are
    // gone by the time the routine resumes.
    j.Record(name + " started");
    co_await wait;
    j.Record(name + " resumed");
}

Routine EndOfFrameTwiceThenNextFrame(Journal& j) {
    j.Record("started");
    co_await rt::EndOfFrame{};
    j.Record("end of frame A");
    co_await rt::EndOfFrame{};  // awaited in the end-of-frame phase: the next frame's
    j.Record("end of frame B");
    // Awaited at the end of a frame, this resumes in the routine phase of the following one, which
    // comes before drawing.
    co_await rt::NextFrame{};
    j.Record("next frame");
}

Routine StopsItself(SpyComponent& owner, int& after) {
    // Waiting first makes the stop come from inside a resumed step and not from inside
    // StartRoutine.
    co_await rt::NextFrame{};
    owner.StopAllRoutines();
    ++after;  // the step still runs to its end
    co_await rt::NextFrame{};
    ++after;
}

TEST_F(Routines, RunAtOnceUpToTheFirstWaitThenOneStepPerFrame) {
    SpyComponent& owner = SpyObject("Owner");
    journal.Clear();

    const rt::RoutineId id = owner.StartRoutine(Steps(journal));
    EXPECT_EQ(journal.Take(), (Lines{"step 1"}));
    // Zero is kept for "nothing is running", so a routine that is still waiting must have another
    // id.
    EXPECT_NE(id, 0u);
    EXPECT_EQ(Runtime().RunningRoutineCount(), 1u);

    Frames(1);
    // The owner's Start and Update precede the step because routines resume after the updates of a
    // frame.
    EXPECT_EQ(journal.Take(), (Lines{"Owner.Start", "Owner.Update", "step 2"}));
    Frames(1);
    EXPECT_EQ(journal.Take(), (Lines{"Owner.Update", "step 3"}));
    // The routine leaves the count in the same frame in which its body ends, without needing
    // another one.
    EXPECT_EQ(Runtime().RunningRoutineCount(), 0u);
    Frames(1);
    EXPECT_EQ(journal.Take(), (Lines{"Owner.Update"}));
}

TEST_F(Routines, ARoutineWithoutAWaitFinishesInsideStartRoutine) {
    SpyComponent& owner = SpyObject("Owner");
    journal.Clear();
    // Nothing is left to stop by the time StartRoutine returns, so the id is 0 although the body
    // did run.
    EXPECT_EQ(owner.StartRoutine(NoWait(journal)), 0u);
    EXPECT_EQ(journal.Take(), (Lines{"all at once"}));
    EXPECT_EQ(Runtime().RunningRoutineCount(), 0u);
}

TEST_F(Routines, WaitForSecondsResumesWhenGameTimeReachesTheEndNotBefore) {
    struct Case {
        const char* name;
        float scale;
        double wait;
        std::int64_t frame;  // the quarter-second frame in which it resumes
    };
    // Each frame adds 0.25 * scale to the game clock. At scale 0.5 that is 0.125, so one second
    // takes 8 frames. A wait of 0.3 at scale 1 is still open at 0.25 and ends at 0.5, in frame 2.
    const std::vector<Case> cases = {
        {"one second at the normal scale", 1.0f, 1.0, 4},
        {"a half scale doubles the real time", 0.5f, 1.0, 8},
        {"a double scale halves it", 2.0f, 1.0, 2},
        {"an end between two frames waits for the later one", 1.0f, 0.3, 2},
        {"a wait shorter than a frame ends in the next frame", 1.0f, 0.1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpyComponent& owner = SpyObject("Owner");
        rt::Time::SetScale(c.scale);
        const std::int64_t startFrame = rt::Time::FrameCount();
        const double startTime = rt::Time::NowPrecise();
        std::int64_t resumed = -1;
        double at = -1;
        owner.StartRoutine(WaitGame(c.wait, resumed, at));

        // Runs up to the frame just before the expected one. For the 0.1 second wait this is zero
        // frames, so the check then shows that the routine did not resume inside StartRoutine.
        Quarters(static_cast<int>(c.frame) - 1);
        EXPECT_EQ(resumed, -1) << "resumed before its time";
        Quarters(1);
        EXPECT_EQ(resumed - startFrame, c.frame);
        EXPECT_GE(at - startTime, c.wait);
        // Taking off the last frame's step gives the clock one frame earlier, which must still be
        // short of the end. For the 0.3 wait: 0.5 - 0.25 = 0.25.
        EXPECT_LT(at - startTime - rt::Time::DeltaTime(), c.wait);
        Runtime().DestroyImmediate(owner.Object());
    }
}

TEST_F(Routines, ATimeScaleOfZeroHoldsAGameTimeWait) {
    SpyComponent& owner = SpyObject("Owner");
    std::int64_t resumed = -1;
    double at = -1;
    // Two quarters put the start at frame 2 and game time 0.5.
    Quarters(2);  // started later in the run: the wait counts from its own start
    owner.StartRoutine(WaitGame(1.0, resumed, at));
    rt::Time::SetScale(0);
    // Ten real seconds pass while the game clock stands still.
    Quarters(40);
    EXPECT_EQ(resumed, -1);

    rt::Time::SetScale(1);
    Quarters(3);
    EXPECT_EQ(resumed, -1);
    Quarters(1);
    // The frame count goes on at scale 0: 2 frames before the start, 40 frozen, and 4 to cover the
    // second.
    EXPECT_EQ(resumed, 2 + 40 + 4);
    // The start at 0.5 plus the wait of 1.0, with nothing added by the frozen frames.
    EXPECT_DOUBLE_EQ(at, 1.5);
}

TEST_F(Routines, WaitForRealSecondsIgnoresTheScale) {
    // Scale 0 is the telling case: a wait tied to the game clock would not end there. Four quarter
    // frames make one real second at each of these scales.
    for (const float scale : {1.0f, 0.5f, 0.0f, 3.0f}) {
        SCOPED_TRACE(scale);
        SpyComponent& owner = SpyObject("Owner");
        rt::Time::SetScale(scale);
        const std::int64_t startFrame = rt::Time::FrameCount();
        std::int64_t resumed = -1;
        owner.StartRoutine(WaitReal(1.0, resumed));
        Quarters(3);
        EXPECT_EQ(resumed, -1);
        Quarters(1);
        EXPECT_EQ(resumed - startFrame, 4);
        Runtime().DestroyImmediate(owner.Object());
    }
}

TEST_F(Routines, NextFrameResumesAfterTheUpdatesOfTheNextFrame) {
    SpyComponent& owner = SpyObject("Owner");
    SpyObject("After");
    Frames(1);
    // Starting from inside Owner's Update places the first part of the routine between the updates
    // of Owner and After. The hook clears itself so that later frames start no further routine.
    owner.onUpdate = [this](SpyComponent& self) {
        self.onUpdate = nullptr;
        self.StartRoutine(Around(journal, "next", rt::NextFrame{}));
    };
    journal.Clear();

    Frames(1);
    EXPECT_EQ(journal.Take(), (Lines{"Owner.Update", "next started", "After.Update"}));
    Frames(1);
    // One frame ran before the hook was set and the routine started in frame 2, so the next frame
    // is 3.
    EXPECT_EQ(journal.FrameOf("next resumed"), 3);
    EXPECT_EQ(journal.Take(), (Lines{"Owner.Update", "After.Update", "next resumed"}));
}

TEST_F(Routines, EndOfFrameResumesAfterDrawingInTheSameFrame) {
    SpyComponent& owner = SpyObject("Owner");
    Runtime().SetDrawHook([this] { journal.Record("draw"); });
    Frames(1);
    owner.onUpdate = [this](SpyComponent& self) {
        self.onUpdate = nullptr;
        self.StartRoutine(EndOfFrameTwiceThenNextFrame(journal));
    };
    journal.Clear();

    Frames(1);
    EXPECT_EQ(journal.FrameOf("end of frame A"), 2);
    // The routine begins during Update and its first wait ends after the drawing of that same
    // frame, so both lines stand in frame 2.
    EXPECT_EQ(journal.Take(), (Lines{"Owner.Update", "started", "draw", "end of frame A"}));
    Frames(1);
    EXPECT_EQ(journal.FrameOf("end of frame B"), 3);
    // The second wait began when the end-of-frame phase was already running. It must not resume in
    // that phase again, or A and B would land in one frame.
    EXPECT_EQ(journal.Take(), (Lines{"Owner.Update", "draw", "end of frame B"}));
    Frames(1);
    // This time the line comes before the drawing, which tells a next-frame wait from an
    // end-of-frame wait.
    EXPECT_EQ(journal.Take(), (Lines{"Owner.Update", "next frame", "draw"}));
    EXPECT_EQ(Runtime().RunningRoutineCount(), 0u);
}

TEST_F(Routines, HidingTheObjectEndsItsRoutinesForGood) {
    struct Case {
        const char* name;
        std::function<void(SpyComponent&, bool)> set;
        bool ends;
    };
    // Routines depend on the object being active in its hierarchy, not on the component being
    // enabled, so the last case keeps its routine.
    const std::vector<Case> cases = {
        {"hiding the object", [](SpyComponent& s, bool on) { s.Object().SetActive(on); }, true},
        {"hiding the parent", [](SpyComponent& s, bool on) { s.Object().Parent()->SetActive(on); },
         true},
        {"disabling only the component", [](SpyComponent& s, bool on) { s.SetEnabled(on); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& parent = Runtime().Create("Parent");
        SpyComponent& owner = SpyObject("Owner", &parent);
        int ticks = 0;
        int released = 0;
        owner.StartRoutine(GuardedForever(ticks, released));
        Frames(2);
        // One tick at the start and one for each of the two frames.
        ASSERT_EQ(ticks, 3);

        c.set(owner, false);
        // Teardown happens inside the call that hides the object, with no frame in between.
        EXPECT_EQ(released, c.ends ? 1 : 0);
        Frames(2);
        c.set(owner, true);
        Frames(2);
        if (c.ends) {
            // Showing the object again does not revive the routine.
            EXPECT_EQ(ticks, 3);
            EXPECT_EQ(Runtime().RunningRoutineCount(), 0u);
        } else {
            // The 3 earlier ticks, 2 while the component was disabled and 2 after it was enabled
            // again.
            EXPECT_EQ(ticks, 7);
            EXPECT_EQ(Runtime().RunningRoutineCount(), 1u);
        }
        Runtime().DestroyImmediate(parent);
        // For the routines already ended this proves that there is no second teardown; for the
        // surviving one it proves that destroying the parent reaches the child's routine.
        EXPECT_EQ(released, 1);
        Frames(1);
    }
}

TEST_F(Routines, DestroyingTheObjectEndsItsRoutines) {
    struct Case {
        const char* name;
        bool immediate;
        int ticksAfterFrame;  // a deferred destroy lets the routine phase of the frame run first
    };
    // Both start from 2 ticks. The deferred destroy allows a third in the same frame; the
    // immediate one ends the routine before that frame begins.
    const std::vector<Case> cases = {
        {"Destroy", false, 3},
        {"DestroyImmediate", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpyComponent& owner = SpyObject("Owner");
        int ticks = 0;
        int released = 0;
        owner.StartRoutine(GuardedForever(ticks, released));
        Frames(1);
        ASSERT_EQ(ticks, 2);

        if (c.immediate) {
            Runtime().DestroyImmediate(owner.Object());
            EXPECT_EQ(released, 1);
        } else {
            Runtime().Destroy(owner.Object());
            EXPECT_EQ(released, 0);
        }
        Frames(1);
        EXPECT_EQ(ticks, c.ticksAfterFrame);
        EXPECT_EQ(released, 1);
        EXPECT_EQ(Runtime().RunningRoutineCount(), 0u);
        Frames(2);
        EXPECT_EQ(ticks, c.ticksAfterFrame);
    }
}

TEST_F(Routines, StopRoutineEndsOneAndStopAllRoutinesEndsThoseOfOneComponent) {
    // Both components sit on one object, so a stop that worked by object instead of by component
    // would also end the neighbour's routine.
    SceneObject& holder = Runtime().Create("Holder");
    SpyComponent& owner = holder.AddComponent<SpyComponent>(journal, "Owner");
    SpyComponent& neighbour = holder.AddComponent<SpyComponent>(journal, "Neighbour");
    int a = 0, b = 0, n = 0;
    int releasedA = 0, releasedB = 0, releasedN = 0;
    const rt::RoutineId idA = owner.StartRoutine(GuardedForever(a, releasedA));
    owner.StartRoutine(GuardedForever(b, releasedB));
    neighbour.StartRoutine(GuardedForever(n, releasedN));
    Frames(1);

    owner.StopRoutine(idA);
    EXPECT_EQ(releasedA, 1);
    Frames(1);
    EXPECT_EQ(a, 2);
    // The start and two frames make 3. The stopped routine stays at 2.
    EXPECT_EQ(b, 3);
    owner.StopRoutine(idA);  // already ended: nothing else happens
    // StartRoutine returns 0 when nothing keeps running, so passing that value on must do no harm.
    owner.StopRoutine(0);
    EXPECT_EQ(Runtime().RunningRoutineCount(), 2u);

    owner.StopAllRoutines();
    EXPECT_EQ(releasedB, 1);
    Frames(1);
    EXPECT_EQ(b, 3);
    // The start plus three frames: neither kind of stop on the owner touched the neighbour.
    EXPECT_EQ(n, 4);
    EXPECT_EQ(releasedN, 0);
    EXPECT_EQ(Runtime().RunningRoutineCount(), 1u);
    Runtime().DestroyImmediate(holder);  // before the counters go out of scope
    EXPECT_EQ(releasedN, 1);
}

TEST_F(Routines, ARoutineStoppingItselfFinishesItsStepAndNeverResumes) {
    SpyComponent& owner = SpyObject("Owner");
    int after = 0;
    owner.StartRoutine(StopsItself(owner, after));
    Frames(3);
    // Only the increment in the running step counts. Three frames leave ample room for a wrong
    // second resume.
    EXPECT_EQ(after, 1);
    EXPECT_EQ(Runtime().RunningRoutineCount(), 0u);
}

Routine EndsItsOwnObject(SpyComponent& owner, Journal& j, bool destroy) {
    // A local lives in the coroutine frame. Reading it after the object was hidden or destroyed
    // shows that the frame is kept until the step ends.
    const std::string local = "the step goes on";
    co_await rt::NextFrame{};
    // The reference is taken before the change and used after it, because the object must also
    // last through the step.
    SceneObject& self = owner.Object();
    if (destroy)
        self.GetRuntime().DestroyImmediate(self);
    else
        self.SetActive(false);
    // The coroutine frame and the object are still here for the rest of the step.
    j.Record(local + " on " + self.Name());
    co_await rt::NextFrame{};
    j.Record("never");
}

TEST_F(Routines, ARoutineThatHidesOrDestroysItsOwnObjectMidStepEndsCleanly) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroying" : "hiding");
        SpyComponent& owner = SpyObject("Self");
        owner.StartRoutine(EndsItsOwnObject(owner, journal, destroy));
        // Drops the creation calls; the routine itself has recorded nothing before its first wait.
        journal.Clear();

        Frames(3);
        // OnDisable and OnDestroy run inside the call made by the routine, so they come before the
        // line the routine writes afterwards.
        const Lines expected = destroy ? Lines{"Self.Start", "Self.Update", "Self.OnDisable",
                                               "Self.OnDestroy", "the step goes on on Self"}
                                       : Lines{"Self.Start", "Self.Update", "Self.OnDisable",
                                               "the step goes on on Self"};
        EXPECT_EQ(journal.Take(), expected);
        EXPECT_EQ(Runtime().RunningRoutineCount(), 0u);
        // The hidden object still exists and would otherwise remain beside the next case's object
        // of the same name.
        if (!destroy) Runtime().DestroyImmediate(owner.Object());
        Frames(1);
        journal.Clear();
    }
}

TEST_F(Routines, StartingOnAHiddenObjectIsRefusedWithAWarning) {
    SceneObject& panel = Runtime().Create("Panel");
    SpyComponent& button = SpyObject("Button", &panel);
    // Only the parent is hidden. The button's own switch is still on, so the refusal must look at
    // the whole hierarchy.
    panel.SetActive(false);
    journal.Clear();

    rt::Log::Capture log;
    // The routine object is created before StartRoutine can refuse it, but its body must not have
    // begun, so "refused started" may not appear below.
    EXPECT_EQ(button.StartRoutine(Around(journal, "refused", rt::NextFrame{})), 0u);
    EXPECT_TRUE(log.Contains(rt::LogLevel::Warning,
                             "A timed sequence was not started: Panel/Button is hidden"));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(journal.Take(), Lines{}) << "the body must not run";
    EXPECT_EQ(Runtime().RunningRoutineCount(), 0u);
}

}  // namespace
