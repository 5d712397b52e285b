// Local notifications: reminders scheduled by the game and delivered by the desktop's
// notification service (org.freedesktop.Notifications, through notify-send) where one runs,
// else written to the log. What is pending is kept in "notifications.json" in the data
// directory, so it outlasts the run; the program delivers what is due while it runs.
//
// The desktop tells the game when the player opens one of its notifications through
// NotificationOpened (RaiseOpened), on the main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/local_clock.h"

namespace rt {

struct NotificationContent {
    std::string title;
    std::string body;
    /// The picture beside the text, by resource name; empty for the app's own.
    std::string largeIcon;
    // Left at the library's defaults unless set.
    std::string subtitle;
    std::string smallIcon;
    std::string category;
    std::string userData;
    int badge = -1;
};

/// How a delivered notification comes back.
enum class NotificationRepeat { None, EveryMinute, Hourly, Daily, Weekly };

struct PendingNotification {
    int id = 0;
    NotificationContent content;
    /// The next moment it is delivered, local time.
    DateTime next;
    NotificationRepeat repeat = NotificationRepeat::None;
};

/// A notification the player opened: its action (empty when the body itself was tapped) and
/// whether the game was in the foreground then.
struct DeliveredNotification {
    int id = 0;
    std::string actionId;
    bool isAppInForeground = false;
};

class LocalNotifications {
public:
    /// Where the pending notifications are kept; the session sets it at start-up. Forgets what
    /// was loaded from another directory.
    static void SetDirectory(const std::filesystem::path& directory);
    /// Reads what is pending from the data directory; must run before scheduling.
    static void Initialize();
    static bool IsInitialized() { return initialized_; }

    /// Schedules `content` for `delaySeconds` from now, coming back by `repeat`; returns its
    /// id, or 0 when the library was not initialised.
    static int Schedule(const NotificationContent& content, double delaySeconds,
                        NotificationRepeat repeat);
    /// Cancels every pending notification of the game.
    static void CancelAllScheduled();
    static std::vector<PendingNotification> Pending();

    /// Delivers every notification due at `now` (repeating ones move to their next time);
    /// returns how many were delivered.
    static int DeliverDue(DateTime now);
    /// Delivers through the desktop's notification service (true) or only to the log (false,
    /// the default: tests and headless runs never reach the desktop).
    static void UseDesktopService(bool use) { desktop_ = use; }

    /// Raised on the main thread when the player opens a notification of the game.
    static inline Event<DeliveredNotification> NotificationOpened;
    /// Reports an opened notification (the desktop service, or a test).
    static void RaiseOpened(const DeliveredNotification& delivered);

    /// Seconds between deliveries of a repeat; 0 for none.
    static double RepeatSeconds(NotificationRepeat repeat);

private:
    static void Save();

    static inline bool initialized_ = false;
    static inline bool desktop_ = false;
};

}  // namespace rt
