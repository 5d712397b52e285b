// The lifecycle contract of components (component.h) and the frame order (runtime.h), pinned
// one point at a time with spy components writing into a shared journal.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/main_thread_queue.h"
#include "platform/routine.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "support/headless.h"
#include "support/spy_component.h"

namespace {

using rt::SceneObject;
using testing_support::SpyComponent;
using Lines = std::vector<std::string>;

// The first base is destroyed last, so JournalOwner outlasts HeadlessTest and the spies that write
// into the journal while objects are torn down.
class Lifecycle : public testing_support::JournalOwner, public testing_support::HeadlessTest {
protected:
    SceneObject& Make(const std::string& name, SceneObject* parent = nullptr) {
        return Runtime().Create(name, parent);
    }
    // Returns the reference from AddComponent, so a test can set fields and hooks on the spy.
    // Outside a build Awake has already run by then, unless the object is hidden.
    SpyComponent& Spy(SceneObject& object, const std::string& name) {
        return object.AddComponent<SpyComponent>(journal, name);
    }
    /// An object named `name` carrying a spy of the same name.
    SpyComponent& SpyObject(const std::string& name, SceneObject* parent = nullptr) {
        return Spy(Make(name, parent), name);
    }
};

// --- Creation -------------------------------------------------------------------------------

TEST_F(Lifecycle, AwakeAndOnEnableRunAtOnceWhenAddedOutsideABuild) {
    SceneObject& door = Make("Door");
    SpyComponent& spy = Spy(door, "Door");

    // Take is called before any frame runs, so both calls must have happened inside AddComponent.
    // Start and Update are left to the frames, as the zero counts show.
    EXPECT_EQ(journal.Take(), (Lines{"Door.Awake", "Door.OnEnable"}));
    EXPECT_TRUE(spy.IsLive());
    EXPECT_EQ(spy.startCount, 0);
    EXPECT_EQ(spy.updateCount, 0);
}

TEST_F(Lifecycle, SceneBuildRunsAwakeAtTheEndSoAuthoredFieldsAreVisible) {
    // The builder runs only when the scene is loaded, so the spies are handed out through these
    // pointers.
    SpyComponent* first = nullptr;
    SpyComponent* second = nullptr;
    Runtime().RegisterScene(0, "Authored", [&](rt::Runtime& r) {
        first = &Spy(r.Create("First"), "First");
        // Set after AddComponent has returned. The 7 can be seen in Awake only if Awake is held
        // back until the build ends.
        first->authored = 7;
        second = &Spy(r.Create("Second"), "Second");
        second->authored = 9;
        journal.Record("built");
    });

    // Loads inside the call, without waiting for a frame as LoadScene does.
    Runtime().LoadSceneNow(0);

    // Awake runs in creation order, each directly followed by its OnEnable.
    EXPECT_EQ(journal.Take(),
              (Lines{"built", "First.Awake", "First.OnEnable", "Second.Awake", "Second.OnEnable"}));
    EXPECT_EQ(first->seenInAwake, 7);
    EXPECT_EQ(second->seenInAwake, 9);
}

TEST_F(Lifecycle, InstantiateRunsAwakeOnceTheWholeTemplateIsBuilt) {
    const rt::Template label = [&](rt::Runtime& r, SceneObject* parent) -> SceneObject& {
        SceneObject& o = r.Create("Label", parent);
        // The value 3 is set after the spy was added, so it too depends on Awake being held back.
        Spy(o, "Label").authored = 3;
        journal.Record("label built");
        return o;
    };
    SpyComponent* chip = nullptr;
    const rt::Template chipTemplate = [&](rt::Runtime& r, SceneObject* parent) -> SceneObject& {
        SceneObject& o = r.Create("Chip", parent);
        chip = &Spy(o, "Chip");
        r.Instantiate(label, &o);  // a template inside a template: still the same build
        // Set after the inner Instantiate has returned. If the end of the inner template released
        // the waiting Awake calls, Chip would wake without the 5.
        chip->authored = 5;
        journal.Record("chip built");
        return o;
    };

    SceneObject& made = Runtime().Instantiate(chipTemplate);

    // Label finishes building first, but Chip's spy was added first and therefore wakes first.
    EXPECT_EQ(journal.Take(), (Lines{"label built", "chip built", "Chip.Awake", "Chip.OnEnable",
                                     "Label.Awake", "Label.OnEnable"}));
    EXPECT_EQ(chip->seenInAwake, 5);
    EXPECT_EQ(made.Name(), "Chip");
    ASSERT_NE(made.FindChild("Label"), nullptr);
    EXPECT_EQ(made.FindChild("Label")->GetComponent<SpyComponent>()->seenInAwake, 3);
}

TEST_F(Lifecycle, AComponentDisabledInItsBuildAwakensButIsNotEnabled) {
    SpyComponent* spy = nullptr;
    Runtime().Instantiate([&](rt::Runtime& r, SceneObject* parent) -> SceneObject& {
        SceneObject& o = r.Create("Switch", parent);
        spy = &Spy(o, "Switch");
        // Awake is still pending here, so disabling now prevents OnEnable altogether instead of
        // producing an enable and disable pair.
        spy->SetEnabled(false);
        return o;
    });
    EXPECT_EQ(journal.Take(), (Lines{"Switch.Awake"}));
    Frames(2);
    EXPECT_EQ(journal.Take(), Lines{});

    // OnEnable comes inside the call, while Start is left to the next frame. The two frames that
    // passed while it was disabled did not use up its Start.
    spy->SetEnabled(true);
    EXPECT_EQ(journal.Take(), (Lines{"Switch.OnEnable"}));
    Frames(1);
    EXPECT_EQ(journal.Take(), (Lines{"Switch.Start", "Switch.Update"}));
}

// --- Start and Update ------------------------------------------------------------------------

TEST_F(Lifecycle, StartRunsOnceAtTheStartOfTheNextFrameThenUpdateEveryFrame) {
    SpyComponent& spy = SpyObject("Lamp");
    journal.Clear();

    Frames(1);
    // The journal keeps the frame number of each line; the first frame stepped is frame 1.
    EXPECT_EQ(journal.FrameOf("Lamp.Start"), 1);
    EXPECT_EQ(journal.Take(), (Lines{"Lamp.Start", "Lamp.Update"}));
    Frames(3);
    EXPECT_EQ(journal.Take(), (Lines{"Lamp.Update", "Lamp.Update", "Lamp.Update"}));
    EXPECT_EQ(spy.startCount, 1);
    // One update in the first frame, which also ran Start, and three in the frames after it.
    EXPECT_EQ(spy.updateCount, 4);
}

TEST_F(Lifecycle, UpdateRunsInTheOrderComponentsBecameLive) {
    // Only the first spy is switched later; B and C keep their places and show what it moves
    // behind.
    SpyComponent& a = SpyObject("A");
    SpyObject("B");
    SpyObject("C");
    Frames(1);
    journal.Clear();

    Frames(1);
    EXPECT_EQ(journal.Take(), (Lines{"A.Update", "B.Update", "C.Update"}));

    // Becoming live again puts a component at the back.
    a.SetEnabled(false);
    // Disabling gives up the place in the update order and enabling takes a new one at the end, so
    // A, B, C becomes B, C, A.
    a.SetEnabled(true);
    journal.Clear();
    Frames(1);
    EXPECT_EQ(journal.Take(), (Lines{"B.Update", "C.Update", "A.Update"}));
}

// A spy whose Update comes from the class it derives from, and one with no Update at all.
class InheritedUpdateSpy : public SpyComponent {
public:
    using SpyComponent::SpyComponent;
};
class NoUpdateProbe : public rt::Component {
public:
    // Has no Awake, OnDestroy or Update of its own, so the journal shows only the calls that are
    // overridden below.
    explicit NoUpdateProbe(testing_support::Journal& j) : journal(j) {}
    testing_support::Journal& journal;
    void Start() override { journal.Record("Probe.Start"); }
    void OnEnable() override { journal.Record("Probe.OnEnable"); }
    void OnDisable() override { journal.Record("Probe.OnDisable"); }
};

TEST_F(Lifecycle, AnUpdateInheritedFromABaseRunsAndAComponentWithoutOneKeepsItsOtherCalls) {
    SpyObject("A");
    SceneObject& b = Make("B");
    b.AddComponent<InheritedUpdateSpy>(journal, "B");
    // Placed between B and C, so that a component without an Update can be seen not to disturb the
    // order around it.
    SceneObject& probe = Make("P");
    probe.AddComponent<NoUpdateProbe>(journal);
    SpyObject("C");
    Frames(1);
    journal.Clear();

    Frames(2);
    // Two full rounds with no line from the probe, and B updated through the function it inherits.
    EXPECT_EQ(journal.Take(),
              (Lines{"A.Update", "B.Update", "C.Update", "A.Update", "B.Update", "C.Update"}));

    // Hidden and shown again, the probe still gets its pair of calls, and the others their
    // frames in the order they became live.
    probe.SetActive(false);
    // The probe's own pair of calls is wiped by the Clear below. What is left to prove is that it
    // neither breaks the order nor appears in it.
    probe.SetActive(true);
    b.SetActive(false);
    b.SetActive(true);
    journal.Clear();
    Frames(1);
    // B went off and on again, so it now follows C.
    EXPECT_EQ(journal.Take(), (Lines{"A.Update", "C.Update", "B.Update"}));
    probe.SetActive(false);
    EXPECT_EQ(journal.Take(), (Lines{"Probe.OnDisable"}));
}

TEST_F(Lifecycle, StartWaitsForAComponentThatIsNotLiveAtTheStartOfTheFrame) {
    SpyComponent& spy = SpyObject("Late");
    // Awake and OnEnable have already run, but no frame has, so Start is still owed.
    spy.SetEnabled(false);
    journal.Clear();

    Frames(3);
    EXPECT_EQ(journal.Take(), Lines{});

    spy.SetEnabled(true);
    Frames(1);
    // Three idle frames and then the one that starts it: Start waits for as long as it must and is
    // not lost.
    EXPECT_EQ(journal.FrameOf("Late.Start"), 4);
    EXPECT_EQ(journal.Take(), (Lines{"Late.OnEnable", "Late.Start", "Late.Update"}));
    EXPECT_EQ(spy.startCount, 1);
}

TEST_F(Lifecycle, HiddenAndShownAgainBeforeItsFirstFrameStartsOnce) {
    SpyComponent& spy = SpyObject("Blink");
    // Start is already pending when the object is hidden. If becoming live again queued a second
    // one, two Start lines would follow.
    spy.Object().SetActive(false);
    spy.Object().SetActive(true);
    journal.Clear();

    Frames(2);
    EXPECT_EQ(journal.Take(), (Lines{"Blink.Start", "Blink.Update", "Blink.Update"}));
}

// --- Enable and disable pairs ------------------------------------------------------------------

TEST_F(Lifecycle, EnableAndDisableComeAsPairs) {
    struct Case {
        const char* name;
        std::function<void(SpyComponent&, bool)> set;
    };
    // The same sequence is run through each of these switches, because a component is live only
    // while it is enabled and its object and parents are active.
    const std::vector<Case> cases = {
        {"hiding and showing the object",
         [](SpyComponent& s, bool on) { s.Object().SetActive(on); }},
        {"disabling and enabling the component",
         [](SpyComponent& s, bool on) { s.SetEnabled(on); }},
        {"hiding and showing the parent",
         [](SpyComponent& s, bool on) { s.Object().Parent()->SetActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& parent = Make("Parent");
        SpyComponent& spy = SpyObject("Spy", &parent);
        Frames(1);
        journal.Clear();

        c.set(spy, false);
        EXPECT_EQ(journal.Take(), (Lines{"Spy.OnDisable"}));
        EXPECT_FALSE(spy.IsLive());
        // The calls follow the change of state and not the request, so repeating a request must be
        // silent.
        c.set(spy, false);  // already off: no second call
        Frames(2);
        EXPECT_EQ(journal.Take(), Lines{});

        c.set(spy, true);
        EXPECT_EQ(journal.Take(), (Lines{"Spy.OnEnable"}));
        EXPECT_TRUE(spy.IsLive());
        c.set(spy, true);
        Frames(1);
        // No second Awake or Start on the way back.
        EXPECT_EQ(journal.Take(), (Lines{"Spy.Update"}));
        EXPECT_EQ(spy.awakeCount, 1);
        EXPECT_EQ(spy.startCount, 1);
        // Once at creation and once on the way back. Only one of the two has been closed by an
        // OnDisable so far.
        EXPECT_EQ(spy.enableCount, 2);
        EXPECT_EQ(spy.disableCount, 1);
        // The next case creates objects of the same names; the journal lines of this destruction
        // are dropped below.
        Runtime().DestroyImmediate(parent);
        journal.Clear();
    }
}

TEST_F(Lifecycle, ADisabledComponentStaysQuietWhenItsObjectIsShown) {
    SpyComponent& spy = SpyObject("Quiet");
    spy.SetEnabled(false);
    spy.Object().SetActive(false);
    // Showing the object removes one obstacle only. The component's own switch is still off, so
    // the journal ends with the pair from its creation.
    spy.Object().SetActive(true);
    Frames(2);
    EXPECT_EQ(journal.Take(), (Lines{"Quiet.Awake", "Quiet.OnEnable", "Quiet.OnDisable"}));
}

TEST_F(Lifecycle, AwakeWaitsUntilAHiddenObjectIsFirstShown) {
    SceneObject& panel = Make("Panel");
    // Hidden before the child exists, so the child's component is added to an object that is
    // inactive from the start.
    panel.SetActive(false);
    SpyComponent& spy = SpyObject("Button", &panel);
    Frames(3);
    EXPECT_EQ(journal.Take(), Lines{});
    EXPECT_FALSE(spy.IsLive());

    panel.SetActive(true);
    // Awake makes up for its delay inside SetActive, and OnEnable follows at once as it does for a
    // new component.
    EXPECT_EQ(journal.Take(), (Lines{"Button.Awake", "Button.OnEnable"}));
    Frames(1);
    EXPECT_EQ(journal.Take(), (Lines{"Button.Start", "Button.Update"}));

    panel.SetActive(false);
    panel.SetActive(true);
    EXPECT_EQ(journal.Take(), (Lines{"Button.OnDisable", "Button.OnEnable"}));
    // The first showing used up Awake, so the second one brings only OnEnable.
    EXPECT_EQ(spy.awakeCount, 1);
}

// --- Parent and child order --------------------------------------------------------------------

TEST_F(Lifecycle, ShowingAndHidingASubtreeCallsTheParentFirst) {
    SceneObject& root = Make("Root");
    // Hidden before the spies are added, so their Awake calls wait and all appear in the one walk
    // started below.
    root.SetActive(false);
    SceneObject& a = Make("A", &root);
    Spy(root, "Root");
    Spy(a, "A");
    Spy(Make("A1", &a), "A1");
    Spy(Make("B", &root), "B");
    SceneObject& shut = Make("Shut", &root);
    Spy(shut, "Shut");
    shut.SetActive(false);  // hidden itself: the parent's changes never reach it

    root.SetActive(true);
    // The walk finishes A and its child A1 before it reaches B. Each component gets Awake and
    // OnEnable together, not all Awakes first.
    EXPECT_EQ(journal.Take(), (Lines{"Root.Awake", "Root.OnEnable", "A.Awake", "A.OnEnable",
                                     "A1.Awake", "A1.OnEnable", "B.Awake", "B.OnEnable"}));

    root.SetActive(false);
    // Hiding goes in the same order as showing and not in reverse, so a parent's OnDisable runs
    // while its children are still enabled.
    EXPECT_EQ(journal.Take(),
              (Lines{"Root.OnDisable", "A.OnDisable", "A1.OnDisable", "B.OnDisable"}));

    root.SetActive(true);
    EXPECT_EQ(journal.Take(), (Lines{"Root.OnEnable", "A.OnEnable", "A1.OnEnable", "B.OnEnable"}));
    EXPECT_FALSE(shut.ActiveInHierarchy());
}

TEST_F(Lifecycle, AChildThatDestroysItselfInAwakeDoesNotHideItsLaterSiblings) {
    // The single-instance rule: a duplicate destroys its own object in Awake.
    SceneObject& holder = Make("Holder");
    // With the holder hidden, both Awake calls come from one walk over its children. The first
    // then removes an object from the list being walked.
    holder.SetActive(false);
    SpyComponent& dup = SpyObject("Dup", &holder);
    dup.onAwake = [this](SpyComponent& s) { Runtime().DestroyImmediate(s.Object()); };
    SpyComponent& next = SpyObject("Next", &holder);

    holder.SetActive(true);

    // Dup died in Awake before being enabled, so it has neither OnEnable nor OnDisable. Next must
    // not be skipped because its position in the list moved.
    EXPECT_EQ(journal.Take(), (Lines{"Dup.Awake", "Dup.OnDestroy", "Next.Awake", "Next.OnEnable"}));
    EXPECT_TRUE(next.Object().ActiveInHierarchy());
    // An immediate destroy takes the child out of its parent at once, without waiting for the end
    // of the frame.
    EXPECT_EQ(holder.ChildCount(), 1u);
    Frames(1);
    EXPECT_EQ(journal.Take(), (Lines{"Next.Start", "Next.Update"}));
}

// --- Objects made and hidden while a frame runs -------------------------------------------------

TEST_F(Lifecycle, AnObjectCreatedInUpdateAwakensAtOnceAndStartsNextFrame) {
    SpyComponent& maker = SpyObject("Maker");
    SpyComponent* made = nullptr;
    maker.onUpdate = [&](SpyComponent& self) {
        if (made) return;
        // The creation happens in the middle of the update round. "after create" follows Awake and
        // OnEnable in the journal, which shows that both ran inside this call.
        made = &SpyObject("Made");
        journal.Record("after create");
        self.onUpdate = nullptr;
    };
    SpyObject("Other");
    Frames(1);
    EXPECT_EQ(journal.FrameOf("Made.Awake"), 1);
    // Made has no Update in this frame although the round was still going on: a component is not
    // updated before its Start has run.
    EXPECT_EQ(journal.Take(),
              (Lines{"Maker.Awake", "Maker.OnEnable", "Other.Awake", "Other.OnEnable",
                     "Maker.Start", "Other.Start", "Maker.Update", "Made.Awake", "Made.OnEnable",
                     "after create", "Other.Update"}));

    Frames(1);
    EXPECT_EQ(journal.FrameOf("Made.Start"), 2);
    // Made became live last, so it is updated last, behind Other.
    EXPECT_EQ(journal.Take(), (Lines{"Made.Start", "Maker.Update", "Other.Update", "Made.Update"}));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->startCount, 1);
    EXPECT_EQ(made->updateCount, 1);
}

TEST_F(Lifecycle, AParentHiddenDuringItsChildsUpdateStopsTheSubtreeAtOnce) {
    SceneObject& root = Make("Root");
    SpyComponent& child = SpyObject("Child", &root);
    SpyObject("Sibling", &root);
    Spy(root, "Later");  // became live last: its Update comes after the child's

    int ticks = 0;
    // The lambda captures nothing and takes the counter as a parameter. The lambda is a temporary,
    // so captures would be gone when the routine resumes; the reference to ticks stays valid.
    child.StartRoutine([](int& t) -> rt::Routine {
        for (;;) {
            ++t;
            co_await rt::NextFrame{};
        }
    }(ticks));
    EXPECT_EQ(Runtime().RunningRoutineCount(), 1u);
    Frames(1);
    const int ticksBefore = ticks;
    child.onUpdate = [&root](SpyComponent&) { root.SetActive(false); };
    journal.Clear();

    Frames(1);
    // Later is on the root itself and is therefore disabled first, before the children. Neither
    // Sibling nor Later is updated any more, although both were still due in this round.
    EXPECT_EQ(journal.Take(),
              (Lines{"Child.Update", "Later.OnDisable", "Child.OnDisable", "Sibling.OnDisable"}));
    EXPECT_EQ(Runtime().RunningRoutineCount(), 0u);
    // The routine ended with the hiding, before the routine phase of the same frame, so not even
    // this frame added a tick.
    EXPECT_EQ(ticks, ticksBefore);

    Frames(3);
    EXPECT_EQ(journal.Take(), Lines{});
    EXPECT_EQ(ticks, ticksBefore);
}

// --- Destruction -----------------------------------------------------------------------------

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrameWhileDestroyImmediateActsAtOnce) {
    struct Case {
        const char* name;
        bool immediate;
        Lines frame;
    };
    // Killer became live first and updates first. With a deferred destroy the victim still gets
    // its own Update; with an immediate one it is gone before its turn.
    const std::vector<Case> cases = {
        {"Destroy",
         false,
         {"Killer.Update", "still found", "Victim.Update", "Victim.OnDisable", "Victim.OnDestroy"}},
        {"DestroyImmediate",
         true,
         {"Killer.Update", "Victim.OnDisable", "Victim.OnDestroy", "gone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpyComponent& killer = SpyObject("Killer");
        SpyComponent& victim = SpyObject("Victim");
        Frames(1);
        killer.onUpdate = [&, immediate = c.immediate](SpyComponent& self) {
            SceneObject& target = victim.Object();
            if (immediate)
                Runtime().DestroyImmediate(target);
            else
                Runtime().Destroy(target);
            Runtime().Destroy(target);  // a second request changes nothing
            // Recorded right after the requests, so this line shows whether the lookup by name
            // changes at once or only later.
            journal.Record(Runtime().Find("Victim") ? "still found" : "gone");
            self.onUpdate = nullptr;
        };
        journal.Clear();

        Frames(1);
        EXPECT_EQ(journal.Take(), c.frame);
        // Once the frame has ended, both ways of destroying give the same result.
        EXPECT_EQ(Runtime().Find("Victim"), nullptr);
        Frames(1);
        EXPECT_EQ(journal.Take(), (Lines{"Killer.Update"}));
        Runtime().DestroyImmediate(killer.Object());
        journal.Clear();
    }
}

TEST_F(Lifecycle, OnDestroyFollowsOnDisableAndNeedsAwake) {
    struct Case {
        const char* name;
        std::function<void(SpyComponent&)> prepare;
        Lines calls;
    };
    // OnDisable is sent only to a component that is live at that moment. In the last two cases it
    // already ran in prepare and was cleared from the journal, so just OnDestroy remains.
    const std::vector<Case> cases = {
        {"a live component", [](SpyComponent&) {}, {"Spy.OnDisable", "Spy.OnDestroy"}},
        {"a disabled component", [](SpyComponent& s) { s.SetEnabled(false); }, {"Spy.OnDestroy"}},
        {"a component whose object was hidden after Awake",
         [](SpyComponent& s) { s.Object().SetActive(false); },
         {"Spy.OnDestroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpyComponent& spy = SpyObject("Spy");
        c.prepare(spy);
        journal.Clear();
        Runtime().DestroyImmediate(spy.Object());
        EXPECT_EQ(journal.Take(), c.calls);
        // Destroyed objects stay readable until the frame ends, so the references may still be
        // used here. After the frame below they may not.
        EXPECT_TRUE(spy.IsDestroyed());
        EXPECT_TRUE(spy.Object().IsDestroyed());
        EXPECT_EQ(Runtime().Find("Spy"), nullptr);
        Frames(1);  // ends the frame, releasing the object
    }

    // Never shown, never awoken: no OnDestroy either.
    SceneObject& hidden = Make("Hidden");
    hidden.SetActive(false);
    // Its Awake is still pending because the parent was hidden first. OnDestroy answers Awake, so
    // without one the other is left out.
    Spy(Make("Inside", &hidden), "Inside");
    Runtime().DestroyImmediate(hidden);
    EXPECT_EQ(journal.Take(), Lines{});
}

TEST_F(Lifecycle, DestroyingASubtreeDisablesAllOfItBeforeDestroyingAny) {
    SceneObject& root = Make("Root");
    SceneObject& a = Make("A", &root);
    Spy(root, "Root");
    Spy(a, "A");
    Spy(Make("A1", &a), "A1");
    Spy(Make("B", &root), "B");
    journal.Clear();

    Runtime().DestroyImmediate(root);

    // Two walks: OnDisable goes from parent to child, then OnDestroy goes from child to parent. A
    // component may therefore still find its children's components undestroyed in its OnDisable.
    EXPECT_EQ(journal.Take(),
              (Lines{"Root.OnDisable", "A.OnDisable", "A1.OnDisable", "B.OnDisable", "A1.OnDestroy",
                     "A.OnDestroy", "B.OnDestroy", "Root.OnDestroy"}));
    // The root has left the list before any frame has run.
    EXPECT_TRUE(Runtime().Roots().empty());
}

TEST_F(Lifecycle, AChildDestroyingItselfWhileItsParentIsDestroyedLeavesTheRestInOrder) {
    SceneObject& root = Make("Root");
    Spy(root, "Root");
    SpyComponent& a = SpyObject("A", &root);
    // This destroys a child from inside the disabling walk that is already under way for the whole
    // tree.
    a.onDisable = [this](SpyComponent& s) { Runtime().DestroyImmediate(s.Object()); };
    SpyObject("B", &root);
    journal.Clear();

    Runtime().DestroyImmediate(root);
    // These frames would bring out anything done late, such as a second OnDestroy for A.
    Frames(2);

    // A completes its own pair on the spot, ahead of B.OnDisable. The outer walk then goes on with
    // B and does not handle A again.
    EXPECT_EQ(journal.Take(), (Lines{"Root.OnDisable", "A.OnDisable", "A.OnDestroy", "B.OnDisable",
                                     "B.OnDestroy", "Root.OnDestroy"}));
}

TEST_F(Lifecycle, DestroyingAnObjectWhileItIsBeingHiddenStillDisablesEachComponentFirst) {
    SceneObject& box = Make("Box");
    SpyComponent& first = Spy(box, "First");
    Spy(box, "Second");
    // At this point SetActive has called only the first of two components. The nested destroy must
    // not skip Second's OnDisable merely because the object already counts as hidden.
    first.onDisable = [this](SpyComponent& s) { Runtime().DestroyImmediate(s.Object()); };
    journal.Clear();

    box.SetActive(false);
    Frames(2);

    // Both are disabled before either is destroyed, the same rule as for whole subtrees.
    EXPECT_EQ(journal.Take(), (Lines{"First.OnDisable", "Second.OnDisable", "First.OnDestroy",
                                     "Second.OnDestroy"}));
}

TEST_F(Lifecycle, AnObjectShownAgainInItsOwnDestructionStaysDead) {
    SceneObject& root = Make("Root");
    SpyComponent& spy = SpyObject("Stubborn", &root);
    // Each request would normally bring further OnEnable and OnDisable calls, and this hook would
    // then run again. During destruction they must all be without effect.
    spy.onDisable = [](SpyComponent& s) {
        s.Object().SetActive(false);
        s.Object().SetActive(true);
        s.SetEnabled(false);
        s.SetEnabled(true);
    };
    Frames(1);
    journal.Clear();

    Runtime().DestroyImmediate(spy.Object());
    // One call of each kind: the hook neither repeated itself nor brought the component back to
    // life.
    EXPECT_EQ(journal.Take(), (Lines{"Stubborn.OnDisable", "Stubborn.OnDestroy"}));
    Frames(3);  // the object is released after the first; nothing may call into it any more
    EXPECT_EQ(journal.Take(), Lines{});
    EXPECT_EQ(root.ChildCount(), 0u);
}

// A component holding the app-wide reference to itself, like the game's managers.
class Manager : public rt::Component {
public:
    // Shared by the whole process, so its value would carry over from one test to the next.
    static inline Manager* instance = nullptr;
    void Awake() override {
        // The newest Manager takes over the reference without looking at an earlier one; the test
        // below relies on this.
        instance = this;
        ClearOnDestroy(instance);
    }
};

TEST_F(Lifecycle, ClearOnDestroyClearsTheReferenceOnlyWhileItStillPointsHere) {
    // A known start value, since a static keeps what an earlier test may have left in it.
    Manager::instance = nullptr;
    SceneObject& first = Make("First");
    Manager& one = first.AddComponent<Manager>();
    EXPECT_EQ(Manager::instance, &one);

    Runtime().Destroy(first);
    EXPECT_EQ(Manager::instance, &one) << "a deferred destroy keeps it until the end of the frame";
    Frames(1);
    // The deferred destruction at the end of the frame has cleared it, so no dangling pointer
    // remains.
    EXPECT_EQ(Manager::instance, nullptr);

    SceneObject& older = Make("Older");
    older.AddComponent<Manager>();
    Manager& newer = Make("Newer").AddComponent<Manager>();
    ASSERT_EQ(Manager::instance, &newer);
    Runtime().DestroyImmediate(older);
    // When the older one dies, the reference already points to the newer one. Clearing it without
    // a comparison would lose a live manager.
    EXPECT_EQ(Manager::instance, &newer);
    Runtime().DestroyImmediate(newer.Object());
    EXPECT_EQ(Manager::instance, nullptr);
}

// --- Frame order ---------------------------------------------------------------------------

// A physics stand-in that writes its calls into the journal.
class RecordingPhysics : public rt::FixedStepSystem {
public:
    explicit RecordingPhysics(testing_support::Journal& journal) : journal_(journal) {}
    void FixedStep(float seconds) override {
        // A step length that is not positive would give a different text and so fail the
        // comparison of the whole frame.
        journal_.Record(seconds > 0 ? "FixedStep" : "FixedStep without time");
    }
    // Recorded separately to show that events are delivered after the step and before the queued
    // work.
    void DeliverEvents() override { journal_.Record("DeliverEvents"); }

private:
    // The runtime owns this system and the journal belongs to the fixture, so the journal must
    // live longer than the runtime.
    testing_support::Journal& journal_;
};

using FrameOrder = Lifecycle;

// The fixture is used under a second name, which lists this test in a group of its own.
TEST_F(FrameOrder, OneFrameRunsItsPhasesInTheStatedOrder) {
    // Kept objects: they live through the scene load at the start of the frame.
    SceneObject& keeper = Make("Keeper");
    SpyComponent& keeperSpy = Spy(keeper, "Keeper");
    Runtime().DontDestroyOnLoad(keeper);
    SceneObject& doomed = Make("Doomed");
    Spy(doomed, "Doomed");
    Runtime().DontDestroyOnLoad(doomed);
    Frames(1);  // Keeper and Doomed are past Start

    Runtime().RegisterScene(4, "Phases", [this](rt::Runtime& r) {
        journal.Record("scene built");
        SpyComponent& fresh = Spy(r.Create("Fresh"), "Fresh");
        fresh.onUpdate = [&r](SpyComponent& self) {
            SceneObject* d = r.Find("Doomed");
            // A deferred destroy requested in phase 5 takes effect in phase 9, so Doomed's last
            // two calls mark the end of the frame.
            if (d) r.Destroy(*d);
            self.onUpdate = nullptr;
        };
    });
    Runtime().SetFixedStepSystem(std::make_unique<RecordingPhysics>(journal));
    Runtime().SetDrawHook([this] { journal.Record("draw"); });
    // Runs at once to its first wait and records nothing before it. One routine then marks both
    // phases in the next frame, because its second wait ends after the drawing of the same frame.
    keeperSpy.StartRoutine([](testing_support::Journal& j) -> rt::Routine {
        co_await rt::NextFrame{};
        j.Record("routine");
        co_await rt::EndOfFrame{};
        j.Record("end-of-frame routine");
    }(journal));
    rt::MainThreadQueue::Post([this] { journal.Record("queued work"); });
    // Only requests the load, which takes place when the next frame begins. That is why "scene
    // built" appears after the Clear below.
    Runtime().LoadScene(4);
    journal.Clear();

    Frames(1);

    // Keeper and Doomed were live before the load, so they are updated ahead of Fresh. Their Start
    // ran in the earlier frame, which leaves Fresh alone in phase 2.
    EXPECT_EQ(journal.Take(),
              (Lines{"scene built", "Fresh.Awake", "Fresh.OnEnable",    // 1. scene load
                     "Fresh.Start",                                     // 2. Start
                     "FixedStep", "DeliverEvents",                      // 3. physics
                     "queued work",                                     // 4. queue
                     "Keeper.Update", "Doomed.Update", "Fresh.Update",  // 5. Update
                     "routine",                                         // 6. routines
                     "draw",                                            // 7. drawing
                     "end-of-frame routine",                            // 8. end of frame
                     "Doomed.OnDisable", "Doomed.OnDestroy"}));         // 9. destruction
}

}  // namespace

namespace {

// Records, in its OnDisable, whether another component was already destroyed.
class Watcher : public rt::Component {
public:
    Watcher(const rt::Component*& other, bool& otherDestroyedAtDisable)
        : other_(other), seen_(otherDestroyedAtDisable) {}
    // Reads the pointer only when it is called, so it sees the state of the other component at the
    // moment of disabling.
    void OnDisable() override { seen_ = other_ && other_->IsDestroyed(); }

private:
    // A reference to the test's pointer and not a copy, so a later change to that pointer would be
    // seen here.
    const rt::Component*& other_;
    bool& seen_;
};

// Overrides nothing; it serves only as something whose destroyed state can be asked for.
class Plain : public rt::Component {};

}  // namespace

TEST(RuntimeEnd, EveryObjectIsDisabledBeforeAnyIsDestroyed) {
    const rt::Component* first = nullptr;
    // Starts as true so that the test also fails if OnDisable is not called at all.
    bool destroyedFirst = true;
    {
        // The inner block ends the runtime before the check below. Its destructor is the teardown
        // under test.
        rt::Runtime runtime;
        first = &runtime.Create("First").AddComponent<Plain>();
        // Created second, so destroying the roots one by one would finish First before this
        // component is disabled.
        runtime.Create("Second").AddComponent<Watcher>(first, destroyedFirst);
        runtime.Step(1.0f / 60.0f);
    }
    // The pointer in first is no longer valid here; only the recorded flag may be read.
    EXPECT_FALSE(destroyedFirst) << "the later root's OnDisable ran after the first was destroyed";
}
