// The confirmation dialog (dialog.h): the panel drawn with runtime controls, answered by taps
// through the same routing a finger uses, and the scripted stand-in for tests.
#include <gtest/gtest.h>

#include <string>

#include "platform/dialog.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "support/headless.h"

namespace {

// Puts questions to the real panel and answers them by tapping screen positions, so what lies on
// top and whether it takes taps yet both count. The usual order is Ask, then Read to let the hold
// pass, then TapAt; a tap before Read is ignored by the answers.
class PanelDialogTest : public testing_support::HeadlessTest {
protected:
    // With no backend set, Show opens the panel.
    PanelDialogTest() { rt::ConfirmationDialog::SetBackend(nullptr); }

    // The dialog object ends with this call while the question stays open. The action holds a
    // reference to the counter, so the counter must live as long as the question can be answered.
    void Ask(int& yes) {
        rt::ConfirmationDialog d;
        d.title = "Free coins";
        d.message = "Watch a short video?";
        d.onPositive = [&yes] { ++yes; };
        d.Show();
    }
    // Null both when nothing stands at the path and when the object there has no button.
    rt::Button* ButtonAt(const std::string& path) {
        rt::SceneObject* o = Runtime().Find(path);
        return o ? o->GetComponent<rt::Button>() : nullptr;
    }
    // The tap goes to a point, not to the button, so a control covering it would take the tap. A
    // failed ASSERT leaves just this helper; the test itself carries on.
    void TapAt(const std::string& path) {
        rt::Button* b = ButtonAt(path);
        ASSERT_NE(b, nullptr) << path;
        rt::UIInput::Tap(Runtime(), b->ScreenRect().Center());
    }
    /// Reads the question: the answers take taps once their hold has passed.
    void Read() { Seconds(rt::kAnswerHoldSeconds); }
};

TEST_F(PanelDialogTest, ShowsTitleAndMessageOverEverythingAndBlocksWhatIsUnder) {
    int behind = 0, yes = 0;
    rt::SceneObject& canvas = Runtime().Create("Game");
    canvas.AddComponent<rt::Canvas>().sortOrder = 40;
    rt::SceneObject& b = Runtime().Create("Under", &canvas);
    auto& under = b.AddComponent<rt::Button>();
    under.rect = {0, 0, 1920, 1080};
    // Counts the taps that get past the panel.
    under.onClick.AddPersistentListener([&behind] { ++behind; });

    Ask(yes);
    ASSERT_TRUE(rt::PanelDialog::IsOpen());
    auto text = [this](const char* path) {
        return Runtime().Find(path)->GetComponent<rt::Text>()->text;
    };
    EXPECT_EQ(text("ConfirmationDialog/Card/Title"), "Free coins");
    EXPECT_EQ(text("ConfirmationDialog/Card/Message"), "Watch a short video?");
    rt::UIInput::Tap(Runtime(), {20, 20});  // outside the card, on the dim
    EXPECT_EQ(behind, 0);
    // This runs before the hold has passed: YES is already what a finger would hit, even though it
    // does not answer yet.
    EXPECT_EQ(rt::UIInput::HitTest(
                  Runtime(), ButtonAt("ConfirmationDialog/Card/BtnYes")->ScreenRect().Center()),
              ButtonAt("ConfirmationDialog/Card/BtnYes"));
}

TEST_F(PanelDialogTest, YesClosesThenRunsTheActionOnceAndNoRunsNothing) {
    int yes = 0;
    Ask(yes);
    Read();
    TapAt("ConfirmationDialog/Card/BtnYes");
    EXPECT_EQ(yes, 1);
    EXPECT_FALSE(rt::PanelDialog::IsOpen());
    // The question counts as closed straight after the tap, but the panel's object is looked for
    // after a frame has run.
    Frames(1);
    EXPECT_EQ(Runtime().Find("ConfirmationDialog"), nullptr) << "the closed panel is gone";

    Ask(yes);
    Read();
    TapAt("ConfirmationDialog/Card/BtnNo");
    Frames(1);
    // Still 1 from the first question, so NO added nothing.
    EXPECT_EQ(yes, 1);
    EXPECT_FALSE(rt::PanelDialog::IsOpen());
}

TEST_F(PanelDialogTest, ASecondQuestionReplacesTheOpenOne) {
    int first = 0, second = 0;
    Ask(first);
    Ask(second);
    int panels = 0;
    // Each comparison adds 0 or 1. No frame has run since the second question, so the first panel
    // may not linger even briefly.
    for (auto& r : Runtime().Roots()) panels += r->Name() == "ConfirmationDialog";
    EXPECT_EQ(panels, 1);
    Read();
    TapAt("ConfirmationDialog/Card/BtnYes");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// A double-click on a button that asks: the second tap lands where YES (or NO) now is, a frame
// or two later, and answers nothing; the answers take taps once the question has been up for
// its moment of real time.
TEST_F(PanelDialogTest, TheAnswersTakeNoTapUntilAMomentAfterTheQuestionOpens) {
    for (const char* answer : {"ConfirmationDialog/Card/BtnYes", "ConfirmationDialog/Card/BtnNo"}) {
        int yes = 0;
        Ask(yes);
        // Taken once and reused, as the second tap of a double-click lands on the same spot.
        const rt::Vec2 at = ButtonAt(answer)->ScreenRect().Center();
        TapAt("ConfirmationDialog/Card/BtnNo");
        TapAt("ConfirmationDialog/Card/BtnYes");
        // Taps after one frame and again after two more, three frames in all.
        for (int frames : {1, 2}) {
            Frames(frames);
            rt::UIInput::Tap(Runtime(), at);
        }
        EXPECT_EQ(yes, 0) << answer;
        EXPECT_TRUE(rt::PanelDialog::IsOpen()) << answer;
        // Three frames have passed already, so waiting the hold less four frames stops about one
        // frame short of its end.
        Seconds(rt::kAnswerHoldSeconds - 4 * kFrame);
        rt::UIInput::Tap(Runtime(), at);
        EXPECT_TRUE(rt::PanelDialog::IsOpen()) << answer << ": still inside its moment";
        Read();
        rt::UIInput::Tap(Runtime(), at);
        EXPECT_FALSE(rt::PanelDialog::IsOpen()) << answer;
        // One pass expects the action to run once, the other not at all.
        EXPECT_EQ(yes, std::string(answer).ends_with("BtnYes") ? 1 : 0) << answer;
        // Lets the closed panel go before the next pass looks up buttons by the same paths.
        Frames(1);
    }
}

TEST_F(PanelDialogTest, TheOpenPanelGoesWithItsScene) {
    Runtime().RegisterScene(0, "Empty", [](rt::Runtime&) {});
    int yes = 0;
    Ask(yes);
    // The scene changes within this call, with no frame run, and the question closes unanswered.
    Runtime().LoadSceneNow(0);
    EXPECT_FALSE(rt::PanelDialog::IsOpen());
    EXPECT_EQ(yes, 0);
}

TEST(ScriptedDialog, RecordsTheQuestionAndAnswersAsTheTestSays) {
    rt::ScriptedDialog scripted;
    int yes = 0;
    rt::ConfirmationDialog d;
    d.title = "T";
    d.message = "M";
    d.onPositive = [&yes] { ++yes; };
    // Constructing the scripted dialog was enough to make it the backend, so Show reaches it
    // directly.
    d.Show();
    ASSERT_EQ(scripted.Shown().size(), 1u);
    EXPECT_EQ(scripted.Shown()[0].title, "T");
    EXPECT_TRUE(scripted.IsOpen());
    scripted.Decline();
    scripted.Accept();  // nothing open any more
    EXPECT_EQ(yes, 0);
    // The same dialog can be shown again with its action intact. The first Accept runs it and
    // closes the question, so the second finds nothing to answer.
    d.Show();
    scripted.Accept();
    scripted.Accept();
    EXPECT_EQ(yes, 1);
}

TEST(ScriptedDialog, GivesTheBackendBackWhenItEnds) {
    { rt::ScriptedDialog scripted; }
    // Casting a pointer gives null for another type, where casting the reference would throw.
    EXPECT_EQ(dynamic_cast<rt::PanelDialog*>(&rt::ConfirmationDialog::Backend()) != nullptr, true);
}

}  // namespace
