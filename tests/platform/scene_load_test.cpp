// Scenes by build index: when a load happens, what survives it, and finding objects by path.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "support/headless.h"
#include "support/spy_component.h"

namespace {

using rt::SceneObject;
using testing_support::SpyComponent;
using Lines = std::vector<std::string>;

// Drives a headless runtime through scene loads by build index and checks the journal that spy
// components write, the objects found by path and the scene clock. The fixture registers two
// builders and loads the splash, then steps one frame and empties the journal, so a test starts
// with Logo and Wallet already started and one frame on the clock. Tests then ask for a load and
// step frames, since a queued load takes effect only inside a frame. The last two tests leave
// loading aside and cover how paths resolve, including siblings that share a name.
constexpr int kSplash = 0;
constexpr int kMain = 2;

// Two scenes: the splash (a logo, and a wallet kept for the whole run, made once) and the main
// scene (a board).
class SceneLoad : public testing_support::JournalOwner, public testing_support::HeadlessTest {
protected:
    SceneLoad() {
        Runtime().RegisterScene(kSplash, "Splash", [this](rt::Runtime& r) {
            journal.Record("Splash built");
            Spy(r.Create("Logo"), "Logo");
            // The builder runs again whenever the splash is loaded. The wallet outlives its scene,
            // so without this return a second visit would create a duplicate beside the kept one.
            if (wallet) return;
            wallet = &Spy(r.Create("Wallet"), "Wallet");
            // The hook is set after AddComponent has returned, so it relies on Awake running
            // later, once the builder has made its objects.
            wallet->onAwake = [](SpyComponent& s) {
                s.Object().GetRuntime().DontDestroyOnLoad(s.Object());
            };
            // Stands for state gained during play: it grows by one per Update, so a rebuilt wallet
            // would show up as a lost count.
            wallet->onUpdate = [](SpyComponent& s) { ++s.authored; };
        });
        Runtime().RegisterScene(kMain, "Main", [this](rt::Runtime& r) {
            journal.Record("Main built");
            SceneObject& board = r.Create("Board");
            Spy(board, "Board");
            // Chip carries no spy and so adds nothing to the journal; it is there to be found as
            // "Board/Chip".
            r.Create("Chip", &board);
        });
        Runtime().LoadSceneNow(kSplash);
        // Gets Awake, Start and the first Update over with, so that the clear below leaves later
        // journals holding only what the test itself causes.
        Frames(1);
        journal.Clear();
    }
    SpyComponent& Spy(SceneObject& o, const std::string& name) {
        return o.AddComponent<SpyComponent>(journal, name);
    }

    // Owned by the runtime, not the fixture. It is set by the first splash build and not reset
    // when the object is destroyed, so read it only while the wallet lives.
    SpyComponent* wallet = nullptr;
};

TEST_F(SceneLoad, LoadSceneWaitsForTheStartOfTheNextFrame) {
    Runtime().LoadScene(kMain);
    // Until a frame is stepped the request changes nothing: same index, Logo still there, no
    // callbacks.
    EXPECT_EQ(Runtime().ActiveSceneIndex(), kSplash);
    EXPECT_NE(Runtime().Find("Logo"), nullptr);
    EXPECT_EQ(journal.Take(), Lines{});

    // The load comes before the frame's updates: Logo is torn down without another Update, then
    // the builder runs, and Board goes through Awake, OnEnable and Start in time to update in this
    // same frame.
    Frames(1);
    EXPECT_EQ(journal.Take(),
              (Lines{"Logo.OnDisable", "Logo.OnDestroy", "Main built", "Board.Awake",
                     "Board.OnEnable", "Board.Start", "Wallet.Update", "Board.Update"}));
    EXPECT_EQ(Runtime().ActiveSceneIndex(), kMain);
    EXPECT_EQ(Runtime().ActiveSceneName(), "Main");
    EXPECT_EQ(Runtime().Find("Logo"), nullptr);
    EXPECT_NE(Runtime().Find("Board/Chip"), nullptr);
}

TEST_F(SceneLoad, KeptObjectsSurviveWithTheirStateAndTheRestIsRebuiltFresh) {
    ASSERT_NE(wallet, nullptr);
    // Read before the loads because the setup frame has already counted. Two frames follow with
    // one wallet Update each, hence coins + 2 below.
    const int coins = wallet->authored;
    Runtime().LoadScene(kMain);
    Frames(1);
    Runtime().LoadScene(kSplash);  // back again: a fresh logo, the same wallet
    Frames(1);

    EXPECT_EQ(journal.Take(),
              (Lines{"Logo.OnDisable", "Logo.OnDestroy", "Main built", "Board.Awake",
                     "Board.OnEnable", "Board.Start", "Wallet.Update", "Board.Update",
                     "Board.OnDisable", "Board.OnDestroy", "Splash built", "Logo.Awake",
                     "Logo.OnEnable", "Logo.Start", "Wallet.Update", "Logo.Update"}));
    EXPECT_EQ(Runtime().Find("Wallet"), &wallet->Object());
    EXPECT_EQ(wallet->awakeCount, 1);
    EXPECT_EQ(wallet->enableCount, 1);
    EXPECT_EQ(wallet->startCount, 1);
    EXPECT_EQ(wallet->authored, coins + 2);
    // The kept wallet and the new Logo; a third would mean a leftover Board spy or a second
    // wallet.
    EXPECT_EQ(Runtime().FindAll<SpyComponent>().size(), 2u);
}

TEST_F(SceneLoad, MarkingAChildKeepsItsWholeRoot) {
    SceneObject& root = Runtime().Create("Music");
    SceneObject& child = Runtime().Create("Player", &root);
    SpyComponent& spy = Spy(child, "Player");
    // Only the child is marked, yet its parent must stay too, or the path "Music/Player" would no
    // longer lead to the same object.
    Runtime().DontDestroyOnLoad(child);
    Runtime().LoadScene(kMain);
    Frames(1);
    EXPECT_EQ(Runtime().Find("Music/Player"), &child);
    EXPECT_EQ(spy.destroyCount, 0);
    EXPECT_EQ(spy.awakeCount, 1);
}

TEST_F(SceneLoad, LoadSceneAsyncCompletesOnALaterFrameWithRisingProgress) {
    rt::SceneLoad& load = Runtime().LoadSceneAsync(kMain);
    EXPECT_FALSE(load.done);
    EXPECT_EQ(load.progress, 0.0f);
    EXPECT_EQ(load.buildIndex, kMain);

    std::vector<float> progress;
    int frames = 0;
    // The cap of 20 frames turns a load that never completes into a failed assertion instead of a
    // hang.
    while (!load.done && frames < 20) {
        EXPECT_EQ(Runtime().ActiveSceneIndex(), kSplash);
        Frames(1);
        ++frames;
        progress.push_back(load.progress);
    }
    ASSERT_TRUE(load.done);
    EXPECT_GE(frames, 2) << "an async load may not finish in its first frame";
    // Compares neighbours, so the last value is left out of the 0.9 limit: progress stays at or
    // below 0.9 until the finishing frame takes it to 1.
    for (std::size_t i = 0; i + 1 < progress.size(); ++i) {
        EXPECT_LT(progress[i], progress[i + 1]) << "at frame " << i + 1;
        EXPECT_LE(progress[i], 0.9f);
    }
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(Runtime().ActiveSceneIndex(), kMain);
    EXPECT_NE(Runtime().Find("Board"), nullptr);
    EXPECT_EQ(Runtime().Find("Logo"), nullptr);
}

TEST_F(SceneLoad, AnAsyncLoadWithoutActivationHoldsAtNinetyPercent) {
    rt::SceneLoad& load = Runtime().LoadSceneAsync(kMain);
    load.allowActivation = false;
    // Far more frames than the load needs, so it is the flag that holds it. Logo's 30 updates show
    // that the old scene keeps running meanwhile.
    Frames(30);
    EXPECT_FALSE(load.done);
    EXPECT_FLOAT_EQ(load.progress, 0.9f);
    EXPECT_EQ(Runtime().ActiveSceneIndex(), kSplash);
    EXPECT_EQ(journal.Count("Logo.Update"), 30);
    EXPECT_EQ(journal.Count("Main built"), 0);

    // The waiting load notices the flag on the next frame; the builder runs only then, and once.
    load.allowActivation = true;
    Frames(1);
    EXPECT_TRUE(load.done);
    EXPECT_EQ(load.progress, 1.0f);
    EXPECT_EQ(Runtime().ActiveSceneIndex(), kMain);
    EXPECT_EQ(journal.Count("Main built"), 1);
}

TEST_F(SceneLoad, TimeSinceLevelLoadRestartsAtEachLoad) {
    for (int i = 0; i < 4; ++i) Runtime().Step(0.25f);
    // Four steps of 0.25 plus the setup frame, which also came after the splash load.
    EXPECT_FLOAT_EQ(rt::Time::TimeSinceLevelLoad(), 1.0f + kFrame);

    Runtime().LoadScene(kMain);
    // The load happens within this step, and its 0.25 is not counted towards the new scene, so the
    // level clock reads 0 at the end.
    Runtime().Step(0.25f);
    EXPECT_FLOAT_EQ(rt::Time::TimeSinceLevelLoad(), 0.0f);
    Runtime().Step(0.25f);
    Runtime().Step(0.25f);
    EXPECT_FLOAT_EQ(rt::Time::TimeSinceLevelLoad(), 0.5f);
    // The overall clock ignores loads: seven steps of 0.25 make 1.75, plus the setup frame.
    EXPECT_FLOAT_EQ(rt::Time::Now(), 1.75f + kFrame);

    rt::SceneLoad& load = Runtime().LoadSceneAsync(kSplash);
    while (!load.done) Runtime().Step(0.25f);
    EXPECT_FLOAT_EQ(rt::Time::TimeSinceLevelLoad(), 0.0f);
}

TEST_F(SceneLoad, AnUnregisteredIndexLogsAWarningAndKeepsTheScene) {
    struct Case {
        const char* name;
        std::function<void(rt::Runtime&)> load;
    };
    // Covers the three ways to load. The async call still returns a load object for an index it
    // refuses, and that object is not done.
    const std::vector<Case> cases = {
        {"LoadScene", [](rt::Runtime& r) { r.LoadScene(7); }},
        {"LoadSceneAsync", [](rt::Runtime& r) { EXPECT_FALSE(r.LoadSceneAsync(7).done); }},
        {"LoadSceneNow", [](rt::Runtime& r) { r.LoadSceneNow(7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the count of one line below applies to a single call.
        rt::Log::Capture log;
        c.load(Runtime());
        // Gives a queued or async load time to take effect if it was wrongly accepted, and a
        // repeated warning time to appear.
        Frames(5);
        EXPECT_TRUE(
            log.Contains(rt::LogLevel::Warning, "Scene 7 is not in the build; load ignored"));
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_FALSE(Runtime().HasScene(7));
        EXPECT_EQ(Runtime().ActiveSceneIndex(), kSplash);
        EXPECT_EQ(Runtime().ActiveSceneName(), "Splash");
        EXPECT_NE(Runtime().Find("Logo"), nullptr);
        EXPECT_EQ(journal.Count("Logo.OnDestroy"), 0);
    }
}

TEST_F(SceneLoad, ADeferredDestroyOfAKeptObjectIsNotLostToALoadInTheSameFrame) {
    ASSERT_NE(wallet, nullptr);
    SpyComponent& trigger = Spy(*Runtime().Find("Logo"), "Trigger");
    trigger.onUpdate = [this](SpyComponent& self) {
        self.onUpdate = nullptr;
        // Destroy waits for the end of the frame, and the load comes in between. The wallet is
        // kept through that load, so its pending destroy must still be carried out, exactly once.
        Runtime().Destroy(wallet->Object());
        Runtime().LoadSceneNow(kMain);
    };
    Frames(1);
    EXPECT_EQ(journal.Count("Wallet.OnDestroy"), 1);
    EXPECT_EQ(Runtime().Find("Wallet"), nullptr);
    EXPECT_NE(Runtime().Find("Board"), nullptr);
}

TEST_F(SceneLoad, FindFollowsAPathOfNamesFromTheRoot) {
    SceneObject& menu = Runtime().Create("Canvas_Menu");
    SceneObject& play = Runtime().Create("BtnPlay", &menu);
    SceneObject& panel = Runtime().Create("Panel", &menu);
    SceneObject& label = Runtime().Create("Label", &panel);
    SceneObject& second = Runtime().Create("Canvas_Menu");  // same name: searched after the first
    SceneObject& extra = Runtime().Create("Extra", &second);
    panel.SetActive(false);  // hidden objects are found too

    struct Case {
        const char* path;
        SceneObject* expected;
    };
    // The first name must be that of a root, which is why "Panel/Label" finds nothing.
    // "Canvas_Menu/Extra" is found although the first root of that name has no such child.
    const std::vector<Case> cases = {
        {"Canvas_Menu", &menu},
        {"Canvas_Menu/BtnPlay", &play},
        {"Canvas_Menu/Panel/Label", &label},
        {"Canvas_Menu/Extra", &extra},
        {"Canvas_Menu/Missing", nullptr},
        {"Canvas_Menu/Panel/Label/Deeper", nullptr},
        {"Panel/Label", nullptr},
        {"Nowhere", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Runtime().Find(c.path), c.expected) << '"' << c.path << '"';
    // Here the path starts below the object, so its own name is left out, while Path() gives the
    // full route from the root.
    EXPECT_EQ(menu.FindPath("Panel/Label"), &label);
    EXPECT_EQ(label.Path(), "Canvas_Menu/Panel/Label");

    Runtime().Destroy(play);
    EXPECT_EQ(Runtime().Find("Canvas_Menu/BtnPlay"), &play) << "destroyed at the end of the frame";
    Frames(1);
    EXPECT_EQ(Runtime().Find("Canvas_Menu/BtnPlay"), nullptr);
}

// Siblings that share a name are told apart by their place among them, from 0, in paths the
// runtime finds and in the paths objects give; the first needs no place.
TEST_F(SceneLoad, SiblingsOfOneNameAreReachedByTheirPlaceAndNameThemselvesSo) {
    rt::Runtime& runtime = Runtime();
    rt::SceneObject& board = runtime.Create("Board");
    // Filled panel by panel, so a card sits at panel * 3 + place: cards[4] is the card at place 1
    // in the panel at place 1.
    std::vector<rt::SceneObject*> cards;
    for (int panel = 0; panel < 2; ++panel) {
        rt::SceneObject& p = runtime.Create("Panel", &board);
        runtime.Create("Title", &p);
        for (int card = 0; card < 3; ++card) cards.push_back(&runtime.Create("Card", &p));
    }
    rt::SceneObject& second = runtime.Create("Board");
    rt::SceneObject& only = runtime.Create("Only", &second);

    // A place on a root pins the search to that root: "Board[0]/Only" fails where plain
    // "Board/Only" succeeds. Places past the end, empty or not a number find nothing.
    const struct {
        const char* path;
        rt::SceneObject* found;
    } cases[] = {
        {"Board/Panel/Card", cards[0]},
        {"Board/Panel[0]/Card[0]", cards[0]},
        {"Board/Panel/Card[2]", cards[2]},
        {"Board/Panel[1]/Card", cards[3]},
        {"Board/Panel[1]/Card[2]", cards[5]},
        {"Board/Panel[1]/Card[3]", nullptr},
        {"Board/Panel[2]/Card", nullptr},
        {"Board/Title", nullptr},
        {"Board/Only", &only},  // the first root of the name that holds the rest
        {"Board[1]/Only", &only},
        {"Board[0]/Only", nullptr},
        {"Board[1]", &second},
        {"Board/Panel[x]", nullptr},
        {"Board/Panel[]", nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(runtime.Find(c.path), c.found) << c.path;

    EXPECT_EQ(cards[0]->Path(), "Board/Panel/Card");
    EXPECT_EQ(cards[4]->Path(), "Board/Panel[1]/Card[1]");
    EXPECT_EQ(only.Path(), "Board[1]/Only");
    // Each path an object gives must lead back to that same object, even among equal names.
    for (rt::SceneObject* card : cards) EXPECT_EQ(runtime.Find(card->Path()), card);

    // A destroyed sibling no longer counts.
    runtime.DestroyImmediate(*cards[0]);
    // Places close up at once, without a frame: the old Card[1] is now the plain "Card" and
    // Card[2] becomes Card[1]. A stored path may therefore mean another object after a destroy.
    EXPECT_EQ(runtime.Find("Board/Panel/Card"), cards[1]);
    EXPECT_EQ(cards[2]->Path(), "Board/Panel/Card[1]");
}

}  // namespace
