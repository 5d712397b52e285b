// The reminder, the messaging client's log lines and sharing, through the game's own start
// (the loading scene holds the reminder and the client) and the menu's share buttons.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/local_clock.h"
#include "platform/local_notifications.h"
#include "platform/log.h"
#include "platform/push_messaging.h"
#include "platform/scene_object.h"
#include "platform/sharing.h"
#include "platform/time.h"
#include "platform/url_opener.h"
#include "scenes/scenes.h"
#include "services/notification_manager.h"
#include "services/push_notifications.h"
#include "services/sharing_manager.h"
#include "session/game_session.h"
#include "support/headless.h"
#include "support/main_scene_fixture.h"
#include "support/script_session.h"

namespace {

using testing_support::TempDir;

// A fixed start time, 09:30:00, from which every expected reminder time below is worked out.
const rt::DateTime kNow = rt::DateTime::FromCivil(2026, 12, 24, 9, 30, 0);

// A start of the game at its loading screen, which sets up the reminder and the client.
class GameStart {
public:
    // The session works in the directory passed in, so two starts given the same directory share
    // their saved files like two runs of one installation.
    explicit GameStart(const std::filesystem::path& dir) : game_(LoadingScreenIn(dir)) {}
    rt::Runtime& Runtime() { return game_.Runtime(); }

private:
    // Static because it runs while game_ is still being constructed and needs nothing from the
    // object. It takes the ordinary test session and changes only the scene it starts in.
    static app::SessionOptions LoadingScreenIn(const std::filesystem::path& dir) {
        app::SessionOptions options = testing_support::SessionIn(dir, 5);
        options.startScene = scenes::kLoadingScene;
        return options;
    }
    testing_support::ScriptSession game_;
};

// The clock is shared by the whole process, so the destructor gives it back to the system for the
// tests that follow. Every start in one test uses the same dir_, which is removed only after the
// test body has ended.
class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() { rt::LocalClock::SetFixed(kNow); }
    ~ServicesTest() override { rt::LocalClock::UseSystem(); }
    TempDir dir_;
};

TEST_F(ServicesTest, EachStartSchedulesTheReminderAnewSoTwoStartsLeaveOne) {
    { GameStart first(dir_.Path()); }
    // The first start has already ended at the close of its block. The ten minutes make the two
    // reminders differ in time, so the check below can tell which one is left.
    rt::LocalClock::Advance(600);
    GameStart second(dir_.Path());
    const auto pending = rt::LocalNotifications::Pending();
    // Asserted before the first element is read, as an empty list would have none.
    ASSERT_EQ(pending.size(), 1u) << "the first start's reminder was replaced";
    const rt::PendingNotification& p = pending[0];
    EXPECT_EQ(p.content.title, "Rivod Ozoz Saravento! \u2665");
    EXPECT_EQ(p.content.body,
              "i-Open na ang Rivod Ozoz (Saravento) App upang magkaroon ng chance para manalong "
              "Hidden Big Prizes!");
    EXPECT_EQ(p.content.largeIcon, "ic_stat_colorgame");
    EXPECT_TRUE(p.content.subtitle.empty());
    EXPECT_EQ(p.repeat, rt::NotificationRepeat::EveryMinute);
    // 600 + 18000 seconds after 09:30:00 is 14:40:00. A reminder left over from the first start
    // would stand at 14:30:00.
    EXPECT_EQ(p.next, kNow.AddSeconds(600 + 5 * 3600)) << "5 hours after the second start";
    // The reminder is also kept on disk, which is how one start can leave something for the next
    // to replace.
    EXPECT_TRUE(std::filesystem::exists(dir_.Path() / "notifications.json"));
}

TEST_F(ServicesTest, TheReminderComesFiveHoursLaterThenEveryMinuteOnceEachTime) {
    GameStart start(dir_.Path());
    rt::Log::Capture log;
    // DeliverDue is handed the time to act for, so the fixed clock need not move. One second
    // before 14:30:00 nothing is due; at that exact second the reminder is.
    EXPECT_EQ(rt::LocalNotifications::DeliverDue(kNow.AddSeconds(5 * 3600 - 1)), 0);
    EXPECT_EQ(rt::LocalNotifications::DeliverDue(kNow.AddSeconds(5 * 3600)), 1);
    EXPECT_TRUE(log.ContainsFragment("Rivod Ozoz Saravento!")) << "logged with no desktop";
    // 30 seconds after the first delivery none is due; the repeat comes at the full 60, at
    // 14:31:00.
    EXPECT_EQ(rt::LocalNotifications::DeliverDue(kNow.AddSeconds(5 * 3600 + 30)), 0);
    EXPECT_EQ(rt::LocalNotifications::DeliverDue(kNow.AddSeconds(5 * 3600 + 60)), 1);
    // A game away for three hours delivers it once, not once for every minute missed.
    EXPECT_EQ(rt::LocalNotifications::DeliverDue(kNow.AddSeconds(8 * 3600 + 5)), 1);
    ASSERT_EQ(rt::LocalNotifications::Pending().size(), 1u);
    // The late delivery was at 17:30:05, but the next is due at 17:31:00 and not 17:31:05: repeats
    // keep to the minutes counted from the first due time and do not drift with a late call.
    EXPECT_EQ(rt::LocalNotifications::Pending()[0].next, kNow.AddSeconds(8 * 3600 + 60));
}

TEST_F(ServicesTest, AnOpenedNotificationLogsItsActionOnlyWhenItHasOne) {
    GameStart start(dir_.Path());
    struct Case {
        const char* name;
        std::string actionId;
        bool foreground;
        // The complete expected output in order, so a stray line, such as one for an empty action
        // id, fails the case.
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"an empty action id logs only the foreground line",
         "",
         false,
         {"Is app in foreground: False"}},
        {"an action id comes first",
         "open_game",
         true,
         {"Action ID: open_game", "Is app in foreground: True"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so lines of the earlier case are not counted again. It
        // starts after the game did, which keeps the start's own log lines out.
        rt::Log::Capture log;
        rt::LocalNotifications::RaiseOpened({1, c.actionId, c.foreground});
        std::vector<std::string> lines;
        for (const auto& l : log.Lines()) lines.push_back(l.text);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(ServicesTest, TheOpenedHandlerListensOnlyWhileTheComponentIsEnabled) {
    GameStart start(dir_.Path());
    // The component is fetched from the running scene, because its enabled state decides whether
    // the handler is attached.
    auto* manager = start.Runtime().Find("Services")->GetComponent<NotificationManager>();
    ASSERT_NE(manager, nullptr);
    manager->SetEnabled(false);
    {
        // The block ends this capture before the component is enabled again, so the second capture
        // covers only the second event.
        rt::Log::Capture log;
        // Raised with an action id and in the foreground, which would give two lines if the
        // handler were still listening.
        rt::LocalNotifications::RaiseOpened({1, "x", true});
        EXPECT_TRUE(log.Lines().empty());
    }
    manager->SetEnabled(true);
    rt::Log::Capture log;
    // The same event source is heard again, so enabling attaches the handler anew and disabling is
    // not final.
    rt::LocalNotifications::RaiseOpened({1, "", true});
    EXPECT_TRUE(log.Contains(rt::LogLevel::Info, "Is app in foreground: True"));
}

TEST_F(ServicesTest, TheServicesStayForTheWholeRunAcrossSceneLoads) {
    GameStart start(dir_.Path());
    // Steps the game at 60 frames a second for at most 12 seconds, or 720 frames, and stops as
    // soon as the main scene is active. The limit turns a loading screen that never finishes into
    // a failed assertion instead of an endless loop.
    for (int f = 0; f < 60 * 12 && start.Runtime().ActiveSceneIndex() != scenes::kMainScene; ++f)
        start.Runtime().Step(1.0f / 60.0f);
    ASSERT_EQ(start.Runtime().ActiveSceneIndex(), scenes::kMainScene);
    // The object came with the loading scene, so finding it now shows that it outlived that
    // scene's unloading. The events below then show that its handlers still answer.
    ASSERT_NE(start.Runtime().Find("Services"), nullptr);
    rt::Log::Capture log;
    rt::LocalNotifications::RaiseOpened({1, "", false});
    rt::PushMessaging::RaiseMessageReceived({"1234567890", "hello"});
    EXPECT_TRUE(log.Contains(rt::LogLevel::Info, "Is app in foreground: False"));
    EXPECT_TRUE(log.Contains(rt::LogLevel::Info, "Received a new message from: 1234567890"));
    // Coming into the main scene must not add a second reminder beside the one made at the start.
    EXPECT_EQ(rt::LocalNotifications::Pending().size(), 1u) << "scheduled once in the run";
}

TEST_F(ServicesTest, PushMessagesAreLoggedWithoutTheTokenAndNotAfterTheComponentIsGone) {
    {
        // The game lives only inside this block. Its end destroys the components, which the second
        // half of the test depends on.
        GameStart start(dir_.Path());
        rt::Log::Capture log;
        rt::PushMessaging::RaiseTokenReceived("secret-token-value");
        rt::PushMessaging::RaiseMessageReceived({"sender-42", "payload"});
        // Asserted because the two lines are read by index below; it also rules out a third line
        // that could carry the token or the message's content.
        ASSERT_EQ(log.Lines().size(), 2u);
        EXPECT_EQ(log.Lines()[0].text, "Received Registration Token");
        // The arrival of a token is logged, its value never, so that it cannot be read from a log
        // file.
        EXPECT_FALSE(log.ContainsFragment("secret-token-value"));
        EXPECT_EQ(log.Lines()[1].text, "Received a new message from: sender-42");
    }
    rt::Log::Capture log;
    rt::PushMessaging::RaiseMessageReceived({"sender-43", ""});
    EXPECT_TRUE(log.Lines().empty()) << "the handlers went with the component";
    // The silent log could also come from a handler that does nothing; a count of zero shows that
    // it really was detached.
    EXPECT_EQ(rt::PushMessaging::MessageReceived.HandlerCount(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Sharing

class SharingTest : public testing_support::MainSceneTest {
protected:
    // Replaces the parts that would leave the program: addresses are recorded instead of opened,
    // and the screen capture writes a small text file. The share history is static, so it is
    // emptied to keep earlier tests out of the counts.
    SharingTest() {
        auto recorder = std::make_unique<rt::RecordingUrlOpener>();
        opened_ = recorder.get();
        rt::UrlOpener::Install(std::move(recorder));
        rt::Sharing::ClearHistory();
        // The frame "drawn" is its number, so a test can tell which frame a file holds.
        rt::Sharing::SetScreenCapture([](const std::filesystem::path& p) {
            // Truncating leaves only the latest frame number in the file, as a new screenshot
            // replaces the old one. Returning true reports the capture as done.
            std::ofstream(p, std::ios::trunc) << "frame " << rt::Time::FrameCount();
            return true;
        });
    }
    // The capture hook is emptied and a fresh recorder takes the place of this test's one, so
    // nothing set up here serves the next test. The old recorder goes with the replacement, and
    // opened_ must not be used after it.
    ~SharingTest() override {
        rt::Sharing::SetScreenCapture({});
        rt::UrlOpener::Install(std::make_unique<rt::RecordingUrlOpener>());
    }
    // Reads the whole file. A missing file gives an empty string, which the tests take to mean
    // that no screenshot was saved.
    std::string Screenshot() const {
        std::ifstream in(DataDir() / "screenshot.png");
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Not owned: the recorder belongs to rt::UrlOpener.
    rt::RecordingUrlOpener* opened_ = nullptr;
};

TEST_F(SharingTest, SharingRightAfterTheSaveHasFinishedSharesTheNewestScreenshot) {
    SharingManager* sharing = SharingManager::Instance;
    ASSERT_NE(sharing, nullptr);
    // SaveScreenshot is a routine that waits inside, so it has to be started on the component and
    // given frames before its file exists.
    sharing->StartRoutine(sharing->SaveScreenshot());
    Frames(3);
    // Kept as the old picture. Since the content is a frame number, any later save must read
    // differently.
    const std::string first = Screenshot();
    ASSERT_FALSE(first.empty());

    // The save waits for the end of the frame: a share in the same frame finds the old file.
    sharing->StartRoutine(sharing->SaveScreenshot());
    EXPECT_EQ(Screenshot(), first);
    Frames(1);
    const std::string newest = Screenshot();
    EXPECT_NE(newest, first);
    // If the counter stands at 12, the file must say "frame 12": the capture belongs to the frame
    // that has just ended, not to the one in which the save was asked for.
    EXPECT_EQ(newest, "frame " + std::to_string(rt::Time::FrameCount()))
        << "the frame that had just been drawn";
    sharing->ShareSaveImage();
    ASSERT_FALSE(rt::Sharing::History().empty());
    const rt::SharedItem& shared = rt::Sharing::History().back();
    EXPECT_EQ(shared.kind, rt::SharedItem::Kind::Image);
    EXPECT_EQ(shared.target, (DataDir() / "screenshot.png").string());
    EXPECT_EQ(shared.text, "Vashtelo!");
    EXPECT_EQ(shared.subject, "");
    EXPECT_EQ(Screenshot(), newest) << "what was shared is the newest picture";
    ASSERT_FALSE(opened_->opened.empty());
    // rfind with position 0 can match only at the very start, so this tests that the opened
    // address begins with the file scheme.
    EXPECT_EQ(opened_->opened.back().rfind("file:///", 0), 0u) << opened_->opened.back();
}

TEST_F(SharingTest, ThePhotoButtonSavesThenSharesAndTheShareButtonSharesTheStorePage) {
    // The button starts a save followed by a share in one routine. The share has to wait for the
    // file, so the history is still empty directly after the tap.
    Tap("Canvas_Menu/BtnPhoto");
    EXPECT_TRUE(rt::Sharing::History().empty()) << "nothing shared before the frame is drawn";
    Frames(1);
    ASSERT_EQ(rt::Sharing::History().size(), 1u);
    EXPECT_EQ(rt::Sharing::History()[0].target, (DataDir() / "screenshot.png").string());
    EXPECT_FALSE(Screenshot().empty());

    rt::Log::Capture log;
    Tap("Canvas_Menu/BtnShare");
    // The history now holds the picture and then the page, so index 1 is the address shared by
    // this tap. No frame was needed, as nothing has to be drawn first.
    ASSERT_EQ(rt::Sharing::History().size(), 2u);
    const rt::SharedItem& page = rt::Sharing::History()[1];
    EXPECT_EQ(page.kind, rt::SharedItem::Kind::Address);
    EXPECT_EQ(page.target, SharingManager::StorePageUrl());
    EXPECT_NE(page.target.find("/store/apps/details?id="), std::string::npos);
    EXPECT_EQ(page.subject, "");
    // The opener must receive the same address that the history records, unchanged.
    EXPECT_EQ(opened_->opened.back(), page.target);
    EXPECT_TRUE(log.ContainsFragment(page.target));
}

TEST_F(SharingTest, SharingBeforeAnyScreenshotHandsNothingToTheOpener) {
    rt::Log::Capture log;
    // No save has run in this test, so the file does not exist. The share must stop with a warning
    // that names the path, without passing the opener an address that leads nowhere.
    SharingManager::Instance->ShareSaveImage();
    EXPECT_TRUE(opened_->opened.empty());
    EXPECT_TRUE(log.Contains(rt::LogLevel::Warning, "Sharing: there is no picture at " +
                                                        (DataDir() / "screenshot.png").string()));
}

}  // namespace
