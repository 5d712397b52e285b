// The static multicast event and its re-entrancy contract (event.h): what a raise calls when
// handlers attach or detach while it runs.
#include "platform/event.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "support/headless.h"

namespace {

using rt::Event;
using Calls = std::vector<std::string>;

// Records each call as "<handler>(<arguments>)", in the order handlers ran.
class EventRecorder {
public:
    /// A handler that records under `name`.
    Event<int, std::string>::Handler Handler(std::string name) {
        // The name is copied into the handler but the recorder is held by pointer, so it must
        // still exist whenever the event is raised. Handler("a") called with 5 and "x" records
        // "a(5,x)".
        return [this, name](int amount, std::string reason) {
            calls_.push_back(name + "(" + std::to_string(amount) + "," + reason + ")");
        };
    }
    // For handlers that record a bare mark without their arguments.
    void Note(std::string text) { calls_.push_back(std::move(text)); }
    // Hands over the calls and empties the list, so each check sees just what ran since the
    // previous Take.
    Calls Take() { return std::exchange(calls_, {}); }

private:
    Calls calls_;
};

// Owners are only compared; any distinct addresses do.
const int ownerA = 0, ownerB = 0, ownerC = 0, ownerNone = 0;

TEST(Event, RaisingWithNoHandlerDoesNothing) {
    Event<int, std::string> coinsChanged;
    EventRecorder rec;
    coinsChanged.Raise(5, "nobody listens");

    // An event whose last handler was detached must behave like one that never had any.
    coinsChanged.Attach(&ownerA, rec.Handler("a"));
    coinsChanged.Detach(&ownerA);
    coinsChanged.Raise(6, "detached");
    EXPECT_EQ(rec.Take(), Calls{});
    EXPECT_EQ(coinsChanged.HandlerCount(), 0u);
}

TEST(Event, HandlersRunInTheOrderAttachedWithTheRaisedArguments) {
    Event<int, std::string> coinsChanged;
    EventRecorder rec;
    // Attached as B, A, C, A on purpose: sorting by owner or name, or grouping an owner's handlers
    // together, would give a different order from the one expected.
    coinsChanged.Attach(&ownerB, rec.Handler("b"));
    coinsChanged.Attach(&ownerA, rec.Handler("a"));
    coinsChanged.Attach(&ownerC, rec.Handler("c"));
    coinsChanged.Attach(&ownerA, rec.Handler("a2"));

    coinsChanged.Raise(250, "win");
    coinsChanged.Raise(-10, "bet");
    EXPECT_EQ(rec.Take(), (Calls{"b(250,win)", "a(250,win)", "c(250,win)", "a2(250,win)",
                                 "b(-10,bet)", "a(-10,bet)", "c(-10,bet)", "a2(-10,bet)"}));
}

TEST(Event, AHandlerAttachedDuringARaiseIsFirstCalledByTheNextRaise) {
    Event<int, std::string> coinsChanged;
    EventRecorder rec;
    // Without this flag each raise would attach another "late", and the second raise would no
    // longer show a single new handler.
    bool attached = false;
    coinsChanged.Attach(&ownerA, [&](int amount, std::string reason) {
        rec.Handler("a")(amount, reason);
        if (!attached) {
            attached = true;
            // The list grows while it is being gone through. The raise under way must stop at the
            // handlers it began with, so "late" is missing from the first result and comes last in
            // the second.
            coinsChanged.Attach(&ownerB, rec.Handler("late"));
        }
    });
    coinsChanged.Attach(&ownerC, rec.Handler("c"));

    coinsChanged.Raise(1, "first");
    EXPECT_EQ(rec.Take(), (Calls{"a(1,first)", "c(1,first)"}));
    coinsChanged.Raise(2, "second");
    EXPECT_EQ(rec.Take(), (Calls{"a(2,second)", "c(2,second)", "late(2,second)"}));
}

TEST(Event, DetachingDuringARaiseStopsHandlersNotYetCalled) {
    struct Case {
        const char* name;
        // Compared as an address and never read through, hence the untyped pointer.
        const void* detached;  // owner the first handler detaches
        Calls first;           // the raise in which it detaches
        Calls second;          // the raise after it
    };
    const std::vector<Case> cases = {
        {"a later handler", &ownerC, {"a(1,x)", "b(1,x)"}, {"a(2,y)", "b(2,y)"}},
        {"itself", &ownerA, {"a(1,x)", "b(1,x)", "c(1,x)"}, {"b(2,y)", "c(2,y)"}},
        {"an owner with no handler",
         &ownerNone,
         {"a(1,x)", "b(1,x)", "c(1,x)"},
         {"a(2,y)", "b(2,y)", "c(2,y)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Event<int, std::string> coinsChanged;
        EventRecorder rec;
        // The owner to detach is copied into the handler; the event and recorder are taken by
        // reference. The call is recorded before the detach, so "a" appears in the first raise
        // even when it removes itself.
        coinsChanged.Attach(&ownerA, [&, detached = c.detached](int amount, std::string reason) {
            rec.Handler("a")(amount, reason);
            coinsChanged.Detach(detached);
        });
        coinsChanged.Attach(&ownerB, rec.Handler("b"));
        coinsChanged.Attach(&ownerC, rec.Handler("c"));

        coinsChanged.Raise(1, "x");
        EXPECT_EQ(rec.Take(), c.first);
        // Shows that the detach lasts beyond the raise it happened in. Where "a" is still attached
        // it detaches the same owner a second time, which must change nothing.
        coinsChanged.Raise(2, "y");
        EXPECT_EQ(rec.Take(), c.second);
    }
}

TEST(Event, DetachingAnEarlierHandlerDuringARaiseKeepsTheRestOfTheRaise) {
    Event<int, std::string> coinsChanged;
    EventRecorder rec;
    coinsChanged.Attach(&ownerA, rec.Handler("a"));
    coinsChanged.Attach(&ownerB, [&](int amount, std::string reason) {
        rec.Handler("b")(amount, reason);
        // Removes a handler that has already run. If the list simply closed up, "c" would slide
        // from place 2 to place 1, where "b" is running, and a loop stepping on to place 2 would
        // skip it. The first result therefore still has to contain "c".
        coinsChanged.Detach(&ownerA);
    });
    coinsChanged.Attach(&ownerC, rec.Handler("c"));

    coinsChanged.Raise(1, "x");
    EXPECT_EQ(rec.Take(), (Calls{"a(1,x)", "b(1,x)", "c(1,x)"}));
    coinsChanged.Raise(2, "y");
    EXPECT_EQ(rec.Take(), (Calls{"b(2,y)", "c(2,y)"}));
}

TEST(Event, ClearDuringARaiseStopsTheRestOfIt) {
    Event<int, std::string> coinsChanged;
    EventRecorder rec;
    coinsChanged.Attach(&ownerA, [&](int, std::string) {
        rec.Note("a");
        // Removes the running handler along with the rest. "b" is never reached in this raise and
        // the next one finds nothing, so a single "a" is left after both.
        coinsChanged.Clear();
    });
    coinsChanged.Attach(&ownerB, rec.Handler("b"));
    coinsChanged.Raise(1, "x");
    coinsChanged.Raise(2, "y");
    EXPECT_EQ(rec.Take(), (Calls{"a"}));
    EXPECT_EQ(coinsChanged.HandlerCount(), 0u);
}

TEST(Event, DetachRemovesEveryHandlerOfThatOwnerAndNoOther) {
    Event<int, std::string> coinsChanged;
    EventRecorder rec;
    // Owners A and B each attach twice with others in between, so a detach that stopped at the
    // first match, or took neighbours too, would be noticed.
    coinsChanged.Attach(&ownerA, rec.Handler("a1"));
    coinsChanged.Attach(&ownerB, rec.Handler("b1"));
    coinsChanged.Attach(&ownerA, rec.Handler("a2"));
    coinsChanged.Attach(&ownerC, rec.Handler("c1"));
    coinsChanged.Attach(&ownerB, rec.Handler("b2"));

    coinsChanged.Detach(&ownerB);
    // Five attached less the two of owner B. The three left keep their order.
    EXPECT_EQ(coinsChanged.HandlerCount(), 3u);
    coinsChanged.Raise(3, "z");
    EXPECT_EQ(rec.Take(), (Calls{"a1(3,z)", "a2(3,z)", "c1(3,z)"}));

    // Attaching again after a detach works as a fresh handler, at the back.
    coinsChanged.Attach(&ownerB, rec.Handler("b3"));
    coinsChanged.Raise(4, "w");
    EXPECT_EQ(rec.Take(), (Calls{"a1(4,w)", "a2(4,w)", "c1(4,w)", "b3(4,w)"}));
}

// A component listening while it is live: attaches in OnEnable and detaches in OnDisable.
class CoinLabel : public rt::Component {
public:
    // One event shared by all labels, and it outlives each test, so handlers left attached would
    // carry over into the next one.
    static inline Event<int> coinsChanged;
    std::vector<int> seen;

    // The component itself is the owner, and OnDisable must pass the same pointer to find this
    // handler again.
    void OnEnable() override { coinsChanged.Attach(this, &CoinLabel::Show); }
    void OnDisable() override { coinsChanged.Detach(this); }
    void Show(int coins) { seen.push_back(coins); }
};

class EventOnComponents : public testing_support::HeadlessTest {
protected:
    // Runs before the base fixture's own destructor and empties the shared event even when a test
    // stops early.
    ~EventOnComponents() override { CoinLabel::coinsChanged.Clear(); }
};

TEST_F(EventOnComponents, AMemberHandlerHearsOnlyWhileItsComponentIsLive) {
    rt::SceneObject& panel = Runtime().Create("Panel");
    // Adding the component to a live object enables it at once: the raise of 100 is heard without
    // a frame having run.
    CoinLabel& label = panel.AddComponent<CoinLabel>();
    CoinLabel& other = Runtime().Create("Other").AddComponent<CoinLabel>();

    CoinLabel::coinsChanged.Raise(100);
    // Disables the label, which detaches it, so 200 passes it by; turning the panel on again
    // attaches it afresh in time for 300.
    panel.SetActive(false);
    CoinLabel::coinsChanged.Raise(200);
    panel.SetActive(true);
    CoinLabel::coinsChanged.Raise(300);
    Runtime().DestroyImmediate(panel);
    CoinLabel::coinsChanged.Raise(400);

    EXPECT_EQ(label.seen, (std::vector<int>{100, 300}));
    // The label on the other object hears all four raises, so detaching one component leaves
    // another's handler alone.
    EXPECT_EQ(other.seen, (std::vector<int>{100, 200, 300, 400}));
    // Two labels were attached; the one on the destroyed panel has gone from the event.
    EXPECT_EQ(CoinLabel::coinsChanged.HandlerCount(), 1u);
}

}  // namespace
