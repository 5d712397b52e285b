// The small interface components: the tab bar, the transparency step, the two show-and-hide
// switches, the pulsing button, the carousel and the weekday line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/audio_manager.h"
#include "platform/audio.h"
#include "platform/local_clock.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "scenes/sound_list.h"
#include "shell/button_anim_tween.h"
#include "shell/date_checker.h"
#include "shell/extensions.h"
#include "shell/level_selection.h"
#include "shell/show_and_hide_game_objects.h"
#include "shell/tab.h"
#include "shell/ui_button_dynamic_show_and_hide.h"
#include "support/headless.h"

namespace {

using rt::SceneObject;

// A bare scene with the sound player, so the clicks can be counted.
class UiHelpers : public testing_support::HeadlessTest {
protected:
    // The settings store and the silent audio are in place before the AudioManager is created and
    // has its first frame. Clearing the events after that frame lets Clicks count from zero in
    // each test.
    UiHelpers()
        : store(rt::SettingsDatabase::InMemory("ui-helpers")),
          audio(rt::SilentAudioBackend::InstallNew()) {
        rt::SettingsStore::Install(store.get());
        Runtime().Create("AudioManager").AddComponent<AudioManager>().sounds =
            scenes::AuthoredSounds();
        Frames(1);
        audio.ClearEvents();
    }
    // The store is installed as a raw pointer, so it is taken out here, before the unique_ptr
    // member frees it. The runtime is ended later still, by the base class destructor, and so
    // finds neither a store nor an audio backend installed.
    ~UiHelpers() override {
        rt::SettingsStore::Install(nullptr);
        rt::AudioBackend::Install(nullptr);
    }
    // Only Play events of the ButtonPress sound count; the comparison adds 1 for those and 0 for
    // other kinds. The total runs from the start of the test, so a check either knows the whole
    // number or takes a reading beforehand.
    std::size_t Clicks() const {
        std::size_t n = 0;
        for (const rt::AudioEvent& e : audio.EventsFor("ButtonPress"))
            n += e.kind == rt::AudioEvent::Kind::Play;
        return n;
    }
    SceneObject& Make(const std::string& name, SceneObject* parent = nullptr) {
        return Runtime().Create(name, parent);
    }
    // The image starts fully opaque with three different colour parts, so a test can tell a change
    // of alpha from a change of colour. Without an image, targetGraphic is left as the button made
    // it.
    rt::Button& MakeButton(const std::string& name, bool withImage) {
        SceneObject& o = Make(name);
        auto& b = o.AddComponent<rt::Button>();
        if (withImage) {
            b.targetGraphic = &o.AddComponent<rt::Image>();
            b.targetGraphic->color = {0.2f, 0.4f, 0.6f, 1};
        }
        return b;
    }

    std::unique_ptr<rt::SettingsDatabase> store;
    // A reference to the backend that InstallNew put in place; the fixture does not own it.
    rt::SilentAudioBackend& audio;
};

TEST_F(UiHelpers, ATabBarOfThreeShowsOnlyTheChosenPageAndMarksItsButton) {
    SceneObject& bar = Make("Tabs");
    // Hidden while its lists are filled, so its first frame cannot come before the buttons and
    // pages exist.
    bar.SetActive(false);
    auto& tab = bar.AddComponent<Tab>();
    for (int i = 0; i < 3; ++i) {
        tab.tabButtons.push_back(&MakeButton("Button" + std::to_string(i), true));
        tab.tabContents.push_back(&Make("Page" + std::to_string(i)));
    }
    bar.SetActive(true);
    Frames(1);  // the bar's first frame opens the first tab, with one click
    EXPECT_TRUE(tab.tabContents[0]->ActiveSelf());
    EXPECT_FALSE(tab.tabContents[1]->ActiveSelf());
    EXPECT_EQ(Clicks(), 1u);

    tab.ProcessActiveTab(2);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("tab " + std::to_string(i));
        const auto k = static_cast<std::size_t>(i);
        const bool chosen = i == 2;
        EXPECT_EQ(tab.tabContents[k]->ActiveSelf(), chosen);
        const rt::Image& img = *tab.tabButtons[k]->targetGraphic;
        // The chosen button is fully opaque and 1.1 times its size; the others drop to half alpha
        // and return to scale 1. Button 0 was marked by the opening frame, so this also checks
        // that an old mark is undone.
        EXPECT_FLOAT_EQ(img.color.a, chosen ? 1.0f : 0.5f);
        EXPECT_FLOAT_EQ(img.color.b, 0.6f) << "the colour itself is kept";
        const float s = chosen ? 1.1f : 1.0f;
        EXPECT_EQ(tab.tabButtons[k]->Object().LocalScale(), (rt::Vec3{s, s, s}));
    }
    EXPECT_EQ(Clicks(), 2u);
}

TEST_F(UiHelpers, AButtonWithoutAnImageIsStillRescaledAndABadIndexChangesNothing) {
    // No frame is run in this test, so the tab bar does not open its first tab by itself and every
    // change comes from the direct calls.
    SceneObject& bar = Make("Tabs");
    auto& tab = bar.AddComponent<Tab>();
    rt::Button& bare = MakeButton("Bare", false);
    rt::Button& pictured = MakeButton("Pictured", true);
    tab.tabButtons = {&bare, &pictured};
    tab.tabContents = {&Make("A"), &Make("B")};
    tab.ProcessActiveTab(0);
    EXPECT_EQ(bare.Object().LocalScale(), (rt::Vec3{1.1f, 1.1f, 1.1f}));
    EXPECT_FLOAT_EQ(pictured.targetGraphic->color.a, 0.5f);

    rt::Log::Capture log;
    // With two tabs, index 2 is the first one out of range. Page A, chosen by the call before, has
    // to stay open, and the call leaves a line in the log.
    tab.ProcessActiveTab(2);
    EXPECT_TRUE(tab.tabContents[0]->ActiveSelf());
    EXPECT_TRUE(log.ContainsFragment("Tab: no tab 2"));

    Extensions::SetTransparency(nullptr, 0.3f);  // an absent image is ignored
    rt::Image& img = Make("Img").AddComponent<rt::Image>();
    img.color = {0.1f, 0.2f, 0.3f, 1};
    // Only the fourth part changes, from 1 to 0.25; red, green and blue must come through exactly.
    Extensions::SetTransparency(&img, 0.25f);
    EXPECT_EQ(img.color, (rt::Color{0.1f, 0.2f, 0.3f, 0.25f}));
}

TEST_F(UiHelpers, AnObjectInBothShowAndHideGroupsFollowsTheSecondGroup) {
    SceneObject& both = Make("Both");
    SceneObject& first = Make("First");
    SceneObject& second = Make("Second");
    auto& sh = Make("Switch").AddComponent<ShowAndHideGameObjects>();
    // `both` is in the two lists on purpose. ButtonPressShow hides the first list and shows the
    // second, ButtonPressHide does the reverse, and each time the state given by the second list
    // is the one that remains. Changing the order in which the lists are applied would break this.
    sh.panelHideToShow = {&first, &both};
    sh.panelShowToHide = {&second, &both};
    sh.ButtonPressShow();
    EXPECT_FALSE(first.ActiveSelf());
    EXPECT_TRUE(second.ActiveSelf());
    EXPECT_TRUE(both.ActiveSelf());
    sh.ButtonPressHide();
    EXPECT_TRUE(first.ActiveSelf());
    EXPECT_FALSE(second.ActiveSelf());
    EXPECT_FALSE(both.ActiveSelf());
}

TEST_F(UiHelpers, TheDynamicSwitchAppliesEachGroupsStateAndAlwaysClicks) {
    using B = UIButtonDynamicShowAndHide::ButtonState;
    using P = UIButtonDynamicShowAndHide::PanelState;
    // One row for each mix of settings: buttonState acts on panelToShow, panelState acts on
    // gameObjects, and None leaves its group as it was.
    struct Row {
        const char* name;
        B button;
        P panel;
        bool firstShown, secondShown;  // both groups start: first hidden, second shown
    };
    const Row rows[] = {
        {"both none", B::None, P::None, false, true},
        {"show the first", B::Show, P::None, true, true},
        {"hide the second", B::None, P::Hide, false, false},
        {"swap them", B::Show, P::Hide, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row makes new objects, so no state carries over from the row before. The repeated
        // names do no harm, because the test keeps references and looks nothing up by name.
        SceneObject& a = Make("A");
        SceneObject& b = Make("B");
        a.SetActive(false);
        auto& sw = Make("Switch").AddComponent<UIButtonDynamicShowAndHide>();
        sw.buttonState = r.button;
        sw.panelState = r.panel;
        sw.panelToShow = {&a};
        sw.gameObjects = {&b};
        // Clicks add up across the rows, so each one is measured against its own starting count.
        const std::size_t before = Clicks();
        sw.ButtonPress();
        EXPECT_EQ(a.ActiveSelf(), r.firstShown);
        EXPECT_EQ(b.ActiveSelf(), r.secondShown);
        EXPECT_EQ(Clicks(), before + 1);
    }
}

TEST_F(UiHelpers, TheCarouselWrapsBothWays) {
    SceneObject& carousel = Make("Carousel");
    // The component is given no list, only children, so the carousel stays hidden until all three
    // are in place.
    carousel.SetActive(false);
    auto& sel = carousel.AddComponent<LevelSelection>();
    std::vector<SceneObject*> items;
    for (const char* n : {"One", "Two", "Three"}) items.push_back(&Make(n, &carousel));
    carousel.SetActive(true);
    Frames(1);
    // Draws the state as one character for each item, x for shown, so a single comparison also
    // catches two items shown at once.
    auto shown = [&] {
        std::string s;
        for (SceneObject* o : items) s += o->ActiveSelf() ? "x" : ".";
        return s;
    };
    EXPECT_EQ(shown(), "x..");
    // Left from index 0 wraps to the last item, 2; right from there wraps to 0, and right again
    // gives 1.
    sel.ToggleLeft();
    EXPECT_EQ(shown(), "..x");
    EXPECT_EQ(sel.Index(), 2);
    sel.ToggleRight();
    EXPECT_EQ(shown(), "x..");
    sel.ToggleRight();
    EXPECT_EQ(shown(), ".x.");
    EXPECT_EQ(Clicks(), 3u);
}

TEST_F(UiHelpers, AnEmptyCarouselOnlyClicks) {
    // With no children there is nothing to step through, so the index has to stay at 0 rather than
    // go to -1 or wrap.
    auto& sel = Make("Carousel").AddComponent<LevelSelection>();
    Frames(1);
    sel.ToggleLeft();
    sel.ToggleRight();
    EXPECT_EQ(sel.Index(), 0);
    EXPECT_EQ(Clicks(), 2u);
}

TEST_F(UiHelpers, ThePulsingButtonStartsOnItsFirstFrameAndStopsWhenHidden) {
    SceneObject& button = Make("Button");
    auto& anim = button.AddComponent<ButtonAnimTween>();
    anim.buttonTransform = &button;
    anim.ease = rt::Ease::Linear;
    anim.loopType = rt::LoopType::Yoyo;
    EXPECT_EQ(rt::Tweens::CountOf(button), 0);
    Frames(1);  // Start makes the tweens, which take their first step after Update
    // One tween scales the button and the other turns it; the next checks look at each in turn.
    EXPECT_EQ(rt::Tweens::CountOf(button), 2);
    Frames(8);  // nine steps, 0.15 s: half of the 0.3 s pulse
    // Halfway through a linear pulse the scale has gained 0.05, so the full pulse reaches 1.1.
    EXPECT_NEAR(button.LocalScale().x, 1.05f, 1e-3);
    // Turns the unit vector that points right by the button's rotation. It has no y part until the
    // button turns, so a positive y shows that the turn is under way.
    const rt::Vec3 right = button.LocalRotation() * rt::Vec3::Right();
    EXPECT_GT(right.y, 0.1f) << "turning about the screen axis";

    button.SetActive(false);
    EXPECT_EQ(rt::Tweens::CountOf(button), 0);
    // Hiding removes the tweens but leaves the scale where they had brought it. They are made only
    // on the component's first frame, so showing the button again does not bring them back, and 30
    // frames, longer than a whole pulse, would reveal any movement.
    const rt::Vec3 held = button.LocalScale();
    button.SetActive(true);
    Frames(30);
    EXPECT_EQ(button.LocalScale(), held) << "shown again, it stays still";
}

TEST(DateChecker, TheWeekendAndTheWeekdayMorningAndEveningSplitAtNoon) {
    struct Row {
        const char* name;
        rt::DateTime at;
        const char* line;
    };
    using D = rt::DateTime;
    // The weekend is decided before the hour, so a Sunday evening gives the weekend line. On
    // weekdays 11:59:59 is still morning and 12:00:00 is already evening, while midnight counts as
    // morning.
    const Row rows[] = {
        {"a Saturday", D::FromCivil(2026, 12, 26, 9, 0, 0), "It's Weekend"},
        {"a Sunday evening", D::FromCivil(2026, 12, 27, 20, 0, 0), "It's Weekend"},
        {"Monday just before noon", D::FromCivil(2026, 12, 28, 11, 59, 59),
         "It's a weekday morning."},
        {"Monday at noon", D::FromCivil(2026, 12, 28, 12, 0, 0), "It's a weekday evening."},
        {"Friday at midnight", D::FromCivil(2027, 1, 1, 0, 0, 0), "It's a weekday morning."},
    };
    for (const Row& r : rows) EXPECT_EQ(DateChecker::LineFor(r.at), r.line) << r.name;
}

class DateCheckerScene : public testing_support::HeadlessTest {
protected:
    // The clock is shared by the whole process, so the system time is restored here to keep the
    // fixed date out of later tests.
    ~DateCheckerScene() override { rt::LocalClock::UseSystem(); }
};

TEST_F(DateCheckerScene, LogsTheLineOnceWhenItFirstRuns) {
    rt::LocalClock::SetZoneOffset(0);
    rt::LocalClock::SetFixed(rt::DateTime::FromCivil(2026, 12, 23, 18, 30, 0));  // a Wednesday
    // Capturing begins before the component exists, because its line is written when it first
    // runs.
    rt::Log::Capture log;
    Runtime().Create("Checker").AddComponent<DateChecker>();
    // Three frames, so that a line logged on every frame would be counted three times.
    Frames(3);
    int lines = 0;
    for (const auto& l : log.Lines()) lines += l.text == "It's a weekday evening.";
    EXPECT_EQ(lines, 1);
}

}  // namespace
