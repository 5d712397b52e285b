/*
 * Keeps one repeating local reminder scheduled and logs the opening of a delivered one. Start
 * readies the notification library and then swaps whatever was scheduled for a reminder with
 * freshly built content. Apart from that, the handler for opened notifications is attached while
 * the component is enabled and detached when it is disabled.
 */
#include "services/notification_manager.h"

#include <string>

#include "platform/log.h"

namespace {

// First delivery 5 hours after scheduling (5 h, 0 min, 0 s).
constexpr double kReminderDelaySeconds = 5 * 3600 + 0 * 60 + 0;

}  // namespace

void NotificationManager::Start() {
    // The library is initialized before the cancel and the schedule, which both go through it.
    rt::LocalNotifications::Initialize();
    ScheduleRepeatLocalNotification();
}

void NotificationManager::OnEnable() {
    rt::LocalNotifications::NotificationOpened.Attach(
        this, &NotificationManager::OnLocalNotificationOpened);
}

void NotificationManager::OnDisable() {
    rt::LocalNotifications::NotificationOpened.Detach(this);
}

rt::NotificationContent NotificationManager::PrepareNotificationContent() const {
    rt::NotificationContent content;
    content.title = "Rivod Ozoz Saravento! \u2665";
    content.body =
        "i-Open na ang Rivod Ozoz (Saravento) App upang magkaroon ng chance para manalong "
        "Hidden Big Prizes!";
    content.largeIcon = "ic_stat_colorgame";
    return content;
}

void NotificationManager::ScheduleRepeatLocalNotification() {
    // The reminder of an earlier start is replaced, not joined by another one.
    rt::LocalNotifications::CancelAllScheduled();
    // The first delivery waits 5 * 3600 = 18,000 seconds; the repeat interval is passed separately
    // and does not shorten that wait.
    rt::LocalNotifications::Schedule(PrepareNotificationContent(), kReminderDelaySeconds,
                                     rt::NotificationRepeat::EveryMinute);
}

void NotificationManager::OnLocalNotificationOpened(rt::DeliveredNotification delivered) {
    if (!delivered.actionId.empty()) rt::Log::Info("Action ID: " + delivered.actionId);
    rt::Log::Info(std::string("Is app in foreground: ") +
                  (delivered.isAppInForeground ? "True" : "False"));
}
