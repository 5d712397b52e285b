#include "platform/ui.h"

#include <gtest/gtest.h>

#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "support/headless.h"

namespace {

using rt::Rect;

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
    EXPECT_FLOAT_EQ(actual.h, expected.h);
}

// A canvas, a panel on it, a card in the panel and a button on the card; a plain object
// without a rect sits between the card and the button.
class ScaledTree : public testing_support::HeadlessTest {
protected:
    ScaledTree() {
        rt::SceneObject& canvas = Runtime().Create("Canvas");
        canvas.AddComponent<rt::Canvas>();
        rt::SceneObject& panel = Runtime().Create("Panel", &canvas);
        panelImage = &panel.AddComponent<rt::Image>();
        panelImage->rect = {100, 100, 800, 600};  // centre (500, 400)
        rt::SceneObject& card = Runtime().Create("Card", &panel);
        cardImage = &card.AddComponent<rt::Image>();
        cardImage->rect = {200, 100, 400, 200};  // centre (400, 200) inside the panel
        rt::SceneObject& group = Runtime().Create("Group", &card);
        rt::SceneObject& btn = Runtime().Create("Button", &group);
        button = &btn.AddComponent<rt::Button>();
        button->rect = {40, 20, 100, 50};
        button->onClick.AddListener([this] { ++clicks; });
        Frames(1);
    }

    rt::Image* panelImage = nullptr;
    rt::Image* cardImage = nullptr;
    rt::Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ScaledTree, RectsAddUpTheOffsetsWhenNothingIsScaled) {
    ExpectRect(panelImage->ScreenRect(), {100, 100, 800, 600});
    ExpectRect(cardImage->ScreenRect(), {300, 200, 400, 200});
    ExpectRect(button->ScreenRect(), {340, 220, 100, 50});
}

TEST_F(ScaledTree, EveryParentsScaleShrinksAndMovesWhatIsInsideIt) {
    const struct {
        const char* name;
        rt::Vec3 panelScale;
        rt::Vec3 cardScale;
        Rect card;
        Rect button;
    } cases[] = {
        // The panel at half size about (500, 400): the card's corner (300, 200) comes to
        // (400, 300) and the button's (340, 220) to (420, 310), both at half size.
        {"panel halved", {0.5f, 0.5f, 1}, {1, 1, 1}, {400, 300, 200, 100}, {420, 310, 50, 25}},
        // The card alone doubled about its centre (500, 300): its corner goes to (100, 100),
        // the button's to (100 + 2 * 40, 100 + 2 * 20).
        {"card doubled", {1, 1, 1}, {2, 2, 1}, {100, 100, 800, 400}, {180, 140, 200, 100}},
        // Both: the scales multiply down the chain and the result is the identity size again.
        {"panel halved, card doubled",
         {0.5f, 0.5f, 1},
         {2, 2, 1},
         {300, 250, 400, 200},
         {340, 270, 100, 50}},
        // Each axis on its own.
        {"panel squeezed sideways",
         {0.25f, 1, 1},
         {1, 1, 1},
         {450, 200, 100, 200},
         {460, 220, 25, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panelImage->Object().SetLocalScale(c.panelScale);
        cardImage->Object().SetLocalScale(c.cardScale);
        ExpectRect(cardImage->ScreenRect(), c.card);
        ExpectRect(button->ScreenRect(), c.button);
        const rt::Vec2 scale = button->ScreenScale();
        EXPECT_FLOAT_EQ(scale.x, c.panelScale.x * c.cardScale.x);
        EXPECT_FLOAT_EQ(scale.y, c.panelScale.y * c.cardScale.y);
    }
}

TEST_F(ScaledTree, ATapLandsWhereAScaledParentShowsTheButton) {
    panelImage->Object().SetLocalScale({0.5f, 0.5f, 1});
    // Drawn at (420, 310) 50 x 25: the middle of it is (445, 322.5).
    EXPECT_EQ(rt::UIInput::HitTest(Runtime(), {445, 322}), button);
    // Where the button would be without the panel's scale there is nothing now.
    EXPECT_EQ(rt::UIInput::HitTest(Runtime(), {390, 245}), nullptr);
    EXPECT_EQ(rt::UIInput::HitTest(Runtime(), {475, 322}), nullptr)
        << "past the right edge of the shrunken button";
    rt::UIInput::Tap(Runtime(), {390, 245});
    EXPECT_EQ(clicks, 0);
    rt::UIInput::Tap(Runtime(), {445, 322});
    EXPECT_EQ(clicks, 1);
}

// A button that was just shown lets taps pass by for its hold, counted in real time from each
// showing; one without a hold takes them at once.
TEST_F(ScaledTree, AHeldButtonTakesNoTapUntilItsHoldHasPassedSinceItWasShown) {
    const rt::Vec2 at = button->ScreenRect().Center();
    rt::UIInput::Tap(Runtime(), at);
    EXPECT_EQ(clicks, 1) << "no hold: taken at once";

    button->holdAfterShown = 0.3f;
    cardImage->Object().SetActive(false);
    cardImage->Object().SetActive(true);
    EXPECT_TRUE(button->Holding());
    EXPECT_TRUE(button->AcceptsInput()) << "held, not dimmed";
    rt::UIInput::Tap(Runtime(), at);
    Frames(1);
    rt::UIInput::Tap(Runtime(), at);
    EXPECT_EQ(clicks, 1) << "a double-click just after it showed";
    // Game time stands still, real time does not: the hold is real time.
    rt::Time::SetScale(0);
    Seconds(0.25f);
    rt::UIInput::Tap(Runtime(), at);
    EXPECT_EQ(clicks, 1);
    Seconds(0.06f);
    EXPECT_FALSE(button->Holding());
    rt::UIInput::Tap(Runtime(), at);
    EXPECT_EQ(clicks, 2);
    rt::Time::SetScale(1);

    // Shown again, it holds again; a press that began in the hold does not click on release.
    cardImage->Object().SetActive(false);
    cardImage->Object().SetActive(true);
    rt::UIInput::PointerDown(Runtime(), at);
    Seconds(0.4f);
    rt::UIInput::PointerUp(Runtime(), at);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ScaledTree, AOncePerFrameButtonActsOnTheFirstTapOfEachFrameOthersOnEveryTap) {
    const rt::Vec2 at = button->ScreenRect().Center();
    struct Case {
        bool oncePerFrame;
        int afterTwoTaps;    // two taps in one frame
        int afterNextFrame;  // and one more in the next frame
    };
    for (const Case c : {Case{false, 2, 3}, Case{true, 1, 2}}) {
        clicks = 0;
        button->oncePerFrame = c.oncePerFrame;
        Frames(1);
        rt::UIInput::Tap(Runtime(), at);
        button->Click();
        EXPECT_EQ(clicks, c.afterTwoTaps) << "once per frame: " << c.oncePerFrame;
        Frames(1);
        rt::UIInput::Tap(Runtime(), at);
        EXPECT_EQ(clicks, c.afterNextFrame) << "once per frame: " << c.oncePerFrame;
    }
}

}  // namespace
