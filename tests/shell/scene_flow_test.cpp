// The splash, the loading screen, the fade and the countdown, each in a small scene of its own
// with marker scenes after it, advanced frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "shell/change_scenes_timer.h"
#include "shell/fade_for_level.h"
#include "shell/loading.h"
#include "shell/splash_screen_manager.h"
#include "support/headless.h"

namespace {

using testing_support::HeadlessTest;

// Scenes that only mark that they were reached.
void RegisterMarkers(rt::Runtime& runtime, std::initializer_list<int> indices) {
    for (int i : indices)
        runtime.RegisterScene(i, "Marker" + std::to_string(i),
                              [](rt::Runtime& r) { r.Create("Marker"); });
}

// A null object counts as not shown, so a Find or FindChild that comes back empty can be passed
// straight in. ActiveInHierarchy also makes an active object under a hidden parent count as
// hidden.
bool Shown(const rt::SceneObject* o) {
    return o && o->ActiveInHierarchy();
}

// ---------------------------------------------------------------------------------------------
// Splash

class SplashTest : public HeadlessTest {
protected:
    // Both times are in seconds. At 60 frames a second the hold is 30 frames and the grow or
    // shrink is 12, and the frame counts in the tests below rest on these two figures.
    static constexpr float kHold = 0.5f;
    static constexpr float kSpeed = 0.2f;

    // Registers the splash as scene 0 and a marker as scene 1, then loads the splash. The scene
    // builder captures the fixture and reads count_ when the scene loads, so count_ has to be set
    // before LoadSceneNow. A test may call Build again with another count, which registers scene 0
    // anew and starts from fresh elements.
    void Build(int elements) {
        count_ = elements;
        Runtime().RegisterScene(0, "Splash", [this](rt::Runtime& r) {
            auto& splash = r.Create("Splash").AddComponent<SplashScreenManager>();
            for (int i = 0; i < count_; ++i) {
                rt::SceneObject& e = r.Create("Element" + std::to_string(i));
                // Elements begin hidden, so one that is found shown was shown by the splash
                // itself.
                e.SetActive(false);
                splash.gameObjects.push_back(&e);
            }
            splash.delayToShow = kHold;
            splash.newScale = 1.5f;
            splash.normalScale = 1;
            splash.speed = kSpeed;
            splash.ease = rt::Ease::Linear;
            // Both effect makers create their object under the parent they are given. The tests
            // rely on this: FindChild on an element tells which effects it has, and a ChildCount
            // of 0 tells that it had none.
            splash.particleEffectSpinPortal = [](rt::Runtime& rr,
                                                 rt::SceneObject* parent) -> rt::SceneObject& {
                return rr.Create("Portal", parent);
            };
            splash.particleEffectMagicBuff = [](rt::Runtime& rr,
                                                rt::SceneObject* parent) -> rt::SceneObject& {
                return rr.Create("Burst", parent);
            };
        });
        RegisterMarkers(Runtime(), {1});
        Runtime().LoadSceneNow(0);
    }
    rt::SceneObject* Element(int i) { return Runtime().Find("Element" + std::to_string(i)); }
    /// Frames until the loading scene is active; -1 when it never is within `most`.
    int FramesUntilLoading(int most) {
        // Counts from the moment of the call, so frames run earlier are not included. A result of
        // 1 means that the very next frame made scene 1 active.
        for (int f = 1; f <= most; ++f) {
            Frames(1);
            if (Runtime().ActiveSceneIndex() == 1) return f;
        }
        return -1;
    }

    int count_ = 0;
};

TEST_F(SplashTest, OneOrTwoElementsShowAtOnceAfterTheFirstFrameThenTheLoadingScreenFollows) {
    // Both counts run in one test body, so the second Build starts while the marker scene of the
    // first pass is active.
    for (int elements : {1, 2}) {
        SCOPED_TRACE(std::to_string(elements) + " elements");
        Build(elements);
        EXPECT_FALSE(Shown(Element(0))) << "hidden until the first frame has ended";
        Frames(1);
        for (int i = 0; i < elements; ++i) {
            EXPECT_TRUE(Shown(Element(i)));
            EXPECT_EQ(Element(i)->LocalScale().x, 1) << "shown with no grow";
            EXPECT_EQ(Element(i)->ChildCount(), 0u) << "and no sparkle";
        }
        // The hold is delayToShow + 1.2 s from the end of the first frame; the load lands at
        // the start of the frame after it.
        const int hold = static_cast<int>((kHold + 1.2f) * 60 + 0.5f);
        // With the numbers put in, hold is (0.5 + 1.2) * 60 = 102 frames. The 0.5 added before the
        // cast rounds to the nearest frame instead of cutting a result like 101.99 down to 101.
        // The load is then seen on frame 103, and the limit of hold + 5 ends the search soon after
        // a missed load.
        EXPECT_EQ(FramesUntilLoading(hold + 5), hold + 1);
    }
}

// The checks follow one timeline, counted in frames from the load. Element 0 shows at frame 1,
// element 1 at 31, and the last two at about 61. Each Seconds call moves along that line, so
// changing one of them shifts what all the later checks see.
TEST_F(SplashTest, FourElementsAnimateTheFirstTwoInTurnThenShowTheLastTwoTogether) {
    Build(4);
    Frames(1);
    ASSERT_TRUE(Shown(Element(0)));
    EXPECT_FALSE(Shown(Element(1)));
    ASSERT_NE(Element(0)->FindChild("Portal"), nullptr) << "the sparkle while it is held";
    EXPECT_TRUE(Shown(Element(0)->FindChild("Portal")));

    // 0.25 s is 15 frames: past the 12 frames of growing, but only halfway through the 30-frame
    // hold.
    Seconds(kSpeed + 0.05f);
    EXPECT_NEAR(Element(0)->LocalScale().x, 1.5f, 1e-4f) << "grown on all axes";
    EXPECT_NEAR(Element(0)->LocalScale().z, 1.5f, 1e-4f);
    EXPECT_FALSE(Shown(Element(1))) << "element 1 waits for element 0's hold";
    EXPECT_EQ(Element(0)->FindChild("Burst"), nullptr) << "no burst before it settles";

    // Element 1 comes when element 0's hold ends, half a second after it was shown.
    auto framesUntilShown = [this](int i) {
        // Steps at least one frame before looking, so an element that is already shown gives 1,
        // not 0. The limit of 60 frames is twice the hold.
        for (int f = 1; f <= 60; ++f) {
            Frames(1);
            if (Shown(Element(i))) return f;
        }
        return -1;
    };
    // Of the 30 frames of hold, 15 were spent by the Seconds call above, which leaves 15.
    EXPECT_EQ(framesUntilShown(1), static_cast<int>(kHold * 60) - 15);
    EXPECT_NE(Element(0)->FindChild("Burst"), nullptr) << "the burst as it settles";
    EXPECT_NE(Element(1)->FindChild("Portal"), nullptr) << "element 1 has its own sparkle";
    EXPECT_FALSE(Shown(Element(2)));

    // Another 15 frames lead to about frame 46. The shrink of element 0 and the grow of element 1
    // both began at frame 31 and take 12 frames, so both have finished.
    Seconds(kSpeed + 0.05f);
    EXPECT_NEAR(Element(0)->LocalScale().x, 1.0f, 1e-4f) << "back to its normal scale";
    EXPECT_NEAR(Element(1)->LocalScale().x, 1.5f, 1e-4f) << "while element 1 is grown";
    // This reaches about frame 58, just before the end of both element 1's hold and the half
    // second that element 0's sparkle has left.
    Seconds(0.2f);
    EXPECT_NE(Element(0)->FindChild("Portal"), nullptr) << "the sparkle stays half a second";
    EXPECT_FALSE(Shown(Element(2)));

    // The last two come together when element 1's hold ends, with no effect or grow.
    const int e2 = framesUntilShown(2);
    // About three frames should remain. A range is checked here because the steps above add up
    // fractions of a second, and the lower bound also rejects the -1 of an element that never
    // came.
    EXPECT_GT(e2, 0);
    EXPECT_LE(e2, 5);
    EXPECT_TRUE(Shown(Element(3))) << "in the same frame as element 2";
    // Six frames on, about frame 67: the sparkle's half second from frame 31 ended near 61, while
    // the burst's 0.8 s runs to about 79. The next 18 frames pass that point too.
    Seconds(0.1f);
    EXPECT_EQ(Element(0)->FindChild("Portal"), nullptr) << "removed 0.5 s after the shrink began";
    EXPECT_NE(Element(0)->FindChild("Burst"), nullptr);
    Seconds(0.3f);
    EXPECT_EQ(Element(0)->FindChild("Burst"), nullptr) << "removed 0.8 s after it appeared";
    EXPECT_EQ(Element(2)->ChildCount(), 0u);
    EXPECT_EQ(Element(3)->ChildCount(), 0u);
    EXPECT_EQ(Element(3)->LocalScale().x, 1);
    EXPECT_EQ(Runtime().ActiveSceneIndex(), 0);
    // delayToShow + 1.2 s after the last two were shown, the loading screen.
    const int hold = static_cast<int>((kHold + 1.2f) * 60 + 0.5f);
    // The 24 are the frames already run since the last two were shown: 0.1 s is 6 and 0.3 s is 18.
    // Adding them back measures the hold from its start, so a change to either Seconds call above
    // must change this number.
    EXPECT_EQ(FramesUntilLoading(hold + 5) + 24, hold + 1);
}

// ---------------------------------------------------------------------------------------------
// Loading

class LoadingTest : public HeadlessTest {
protected:
    // Loads a loading screen whose counter begins at `start` and rises by `speed` a second. The
    // builder copies both values, since the runtime keeps it after Build has returned.
    void Build(float start, float speed) {
        Runtime().RegisterScene(1, "Loading", [=, this](rt::Runtime& r) {
            rt::SceneObject& canvas = r.Create("Canvas");
            canvas.AddComponent<rt::Canvas>();
            auto image = [&](const char* name) {
                auto& i = r.Create(name, &canvas).AddComponent<rt::Image>();
                i.fillMethod = rt::FillMethod::Horizontal;
                // The fills start at 0 so that a later reading shows what the component wrote.
                i.fillAmount = 0;
                return &i;
            };
            auto& l = r.Create("Loading").AddComponent<Loading>();
            l.loadingFillBar = image("Bar");
            l.loadingImage1 = image("Ring");
            l.loadingImage2 = image("Glow");
            l.loadingText = &r.Create("Text", &canvas).AddComponent<rt::Text>();
            l.currentAmount = start;
            l.speed = speed;
            l.sceneToBeLoad = 2;
            loading_ = &l;
        });
        RegisterMarkers(Runtime(), {2});
        Runtime().LoadSceneNow(1);
    }
    // Runs frames until the main scene is active, noting the status line of each frame.
    void RunToTheEnd() {
        // The text is read before each step, and only while the main scene is not yet active,
        // because loading_ points into the loading scene. The limit of 1200 frames, 20 s, ends the
        // loop if the load never comes.
        for (int f = 0; f < 60 * 20 && Runtime().ActiveSceneIndex() != 2; ++f) {
            // A line is stored only when it differs from the last one stored, so texts_ holds the
            // sequence of lines, however many frames each stayed.
            if (texts_.empty() || texts_.back() != loading_->loadingText->text)
                texts_.push_back(loading_->loadingText->text);
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test. It counts frames, not different texts.
            if (loading_->loadingText->text.rfind("LOADING", 0) == 0) ++countingFrames_;
            Frames(1);
        }
    }

    // Set when the loading scene is built and owned by that scene, so it must not be read once
    // scene 2 is active.
    Loading* loading_ = nullptr;
    std::vector<std::string> texts_;
    int countingFrames_ = 0;
};

TEST_F(LoadingTest, AStartOfAHundredSkipsTheCountAndShowsTheStatusLinesAfterTheWait) {
    Build(100, 50);
    Frames(1);
    EXPECT_EQ(loading_->loadingText->text, "Getting Components .....") << "stored as given";
    // 119 frames, which with the one before make 120, or exactly 2 s.
    Seconds(2.0f - kFrame);
    EXPECT_EQ(loading_->loadingText->text, "Getting Components .....");
    EXPECT_FALSE(loading_->x);
    Frames(1);
    EXPECT_TRUE(loading_->x) << "the 2-second wait has ended";
    Frames(1);
    EXPECT_EQ(loading_->loadingText->text, "INITIALIZING COLORS. . .")
        << "the first frame after the wait starts the status lines";
    EXPECT_FLOAT_EQ(loading_->loadingFillBar->fillAmount, 1);
    // The collecting starts after the first status line has appeared, which is why "Getting
    // Components" is not in the expected list.
    RunToTheEnd();
    EXPECT_EQ(countingFrames_, 0) << "nothing was counted";
    const std::vector<std::string> expected{"INITIALIZING COLORS. . .",
                                            "INITIALIZING REWARDS . . .", "SETTING UP . . .",
                                            "INITIALIZING THE GAME....."};
    EXPECT_EQ(texts_, expected);
    EXPECT_EQ(Runtime().ActiveSceneIndex(), 2);
}

TEST_F(LoadingTest, SpeedFiftyFromZeroCountsToAHundredInAboutTwoSecondsThenTheLinesInCapitals) {
    Build(0, 50);
    Frames(1);
    float fillAtHalf = -1;
    // The same loop as RunToTheEnd, written out because the fills have to be sampled in the middle
    // of the count.
    for (int f = 0; f < 60 * 20 && Runtime().ActiveSceneIndex() != 2; ++f) {
        const std::string& t = loading_->loadingText->text;
        if (texts_.empty() || texts_.back() != t) texts_.push_back(t);
        if (t.rfind("LOADING", 0) == 0) ++countingFrames_;
        // At speed 50 the counter gains about 0.83 a frame, so a whole number can stay for two
        // frames. The check on fillAtHalf, which starts at -1, takes only the first of them.
        if (t == "LOADING ..... 50%" && fillAtHalf < 0) {
            fillAtHalf = loading_->loadingFillBar->fillAmount;
            EXPECT_FLOAT_EQ(loading_->loadingImage1->fillAmount, fillAtHalf);
            EXPECT_FLOAT_EQ(loading_->loadingImage2->fillAmount, fillAtHalf);
        }
        Frames(1);
    }
    // The tolerance covers the fraction that the whole-number text leaves out.
    EXPECT_NEAR(fillAtHalf, 0.5f, 0.02f);
    // 100 / 50 = 2 seconds of counting at 60 frames a second, a frame either way.
    EXPECT_NEAR(countingFrames_, 120, 1);
    // "Getting Components", then whole numbers from 0 up to 100, then the status lines.
    ASSERT_GE(texts_.size(), 3u);
    EXPECT_EQ(texts_[0], "Getting Components .....");
    std::vector<int> shown;
    std::vector<std::string> lines;
    for (std::size_t i = 1; i < texts_.size(); ++i) {
        const std::string& t = texts_[i];
        // The prefix is 14 characters long and the percent sign is one more, so the digits take up
        // size - 15. For "LOADING ..... 50%", 17 characters, that is substr(14, 2), or "50".
        if (t.rfind("LOADING ..... ", 0) == 0 && t.back() == '%')
            shown.push_back(std::stoi(t.substr(14, t.size() - 15)));
        else
            lines.push_back(t);
    }
    // Stops the test here if nothing was counted, since front() and back() on an empty vector are
    // undefined.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown.back(), 100);
    // Equal neighbours were already dropped while collecting, so a pair that fails here means the
    // count went backwards.
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GT(shown[i], shown[i - 1]);
    const std::vector<std::string> expected{"INITIALIZING COLORS. . .",
                                            "INITIALIZING REWARDS . . .", "SETTING UP . . .",
                                            "INITIALIZING THE GAME....."};
    EXPECT_EQ(lines, expected);
}

TEST_F(LoadingTest, TheStatusLinesWaitRealSecondsWhateverTheGameSpeed) {
    Build(100, 50);
    rt::Time::SetScale(0.25f);
    Frames(1);
    // 2 s of wait, a frame to notice the full counter, then 0.7 + 0.7 + 0.8 s of lines.
    int frames = 0;
    while (Runtime().ActiveSceneIndex() != 2 && frames < 60 * 20) {
        Frames(1);
        ++frames;
    }
    // The expected total is about 252 frames. Waits measured in game time would take four times as
    // long at this scale, about 1008 frames, which is still under the loop's limit and so would
    // fail here on the number.
    EXPECT_NEAR(frames, static_cast<int>((2 + 2.2f) * 60), 4) << "in real seconds";
}

// ---------------------------------------------------------------------------------------------
// Fade and countdown

class FadeTest : public HeadlessTest {
protected:
    // A scene with the fade; `withEvent` binds the clip's end to OnFadeComplete as the scene's
    // author must.
    void Build(bool withEvent) {
        Runtime().RegisterScene(3, "Start", [withEvent](rt::Runtime& r) {
            rt::SceneObject& o = r.Create("Fade");
            auto& animator = o.AddComponent<rt::Animator>();
            // Idle loops until isFadeForLevel takes it to FadeOut, which lasts 0.5 s, or 30
            // frames, and does not loop.
            animator.AddState({"Idle", 1, true, {}});
            animator.AddState({"FadeOut", 0.5f, false, {}});
            animator.AddTransition({"Idle", "FadeOut", {}, "isFadeForLevel"});
            auto& fade = o.AddComponent<FadeForLevel>();
            fade.animator = &animator;
            if (withEvent) {
                FadeForLevel* f = &fade;
                // The name check keeps the end of any other clip from completing the fade. The
                // pointer is captured by value because the listener outlives the locals of this
                // builder.
                animator.onClipEnd.AddPersistentListener([f](const std::string& clip) {
                    if (clip == "FadeOut") f->OnFadeComplete();
                });
            }
        });
        RegisterMarkers(Runtime(), {2});
        Runtime().LoadSceneNow(3);
        // FadeForLevel sets its static instance when it first runs, so without this frame the
        // tests would find a null instance.
        Frames(1);
    }
};

TEST_F(FadeTest, FadeToLevelWithoutTheClipEventLoadsNothing) {
    Build(false);
    ASSERT_NE(FadeForLevel::instance, nullptr) << "set when it first runs";
    FadeForLevel::instance->FadeToLevel(2);
    EXPECT_EQ(FadeForLevel::instance->levelToLoad, 2);
    // Ten times the length of the clip, so a load tied to its end would have happened by now.
    Seconds(5);
    EXPECT_EQ(Runtime().ActiveSceneIndex(), 3);
    EXPECT_NE(FadeForLevel::instance, nullptr);
    EXPECT_EQ(FadeForLevel::instance->async, nullptr) << "no load was begun";
}

TEST_F(FadeTest, TheClipsEndLoadsTheSceneInTheBackgroundAndTheInstanceGoesWithTheOldScene) {
    Build(true);
    FadeForLevel::instance->FadeToLevel(2);
    // 27 frames, just short of the clip's 30.
    Seconds(0.45f);
    EXPECT_EQ(Runtime().ActiveSceneIndex(), 3) << "not before the fade has covered the screen";
    EXPECT_EQ(FadeForLevel::instance->async, nullptr);
    int frames = 0;
    while (Runtime().ActiveSceneIndex() != 2 && frames < 60) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(Runtime().ActiveSceneIndex(), 2);
    // About three frames of the clip are left when the loop starts, so the limit of 10 leaves the
    // load itself around seven.
    EXPECT_LE(frames, 10) << "the background load takes a few frames";
    EXPECT_EQ(FadeForLevel::instance, nullptr) << "the marker scene has no fade";
}

// Borrows the fixture for its runtime alone: it does not call Build, so it registers the marker
// scene itself and uses index 3 for the timer scene.
TEST_F(FadeTest, TheCountdownLoadsItsSceneWhenItRunsOutAndNotBefore) {
    RegisterMarkers(Runtime(), {2});
    Runtime().RegisterScene(3, "Timer", [](rt::Runtime& r) {
        auto& t = r.Create("Timer").AddComponent<ChangeScenesTimer>();
        t.timeToBeLoad = 1.0f;
        t.sceneNumberToBeLoad = 2;
    });
    Runtime().LoadSceneNow(3);
    Frames(1);  // Start
    // The first frame only starts the component, so the countdown of 1 s needs 60 more. These 59
    // stop one short, the next frame uses it up and asks for the load, and the frame after that
    // makes scene 2 active.
    Frames(59);
    EXPECT_EQ(Runtime().ActiveSceneIndex(), 3) << "59 frames of updates: 59/60 s counted";
    Frames(1);
    EXPECT_EQ(Runtime().ActiveSceneIndex(), 3) << "the load lands on the next frame";
    Frames(1);
    EXPECT_EQ(Runtime().ActiveSceneIndex(), 2);
}

}  // namespace
