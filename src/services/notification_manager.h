// The repeating reminder that invites the player back, and the log line when one is opened.
//
// Each first run schedules the reminder anew: 5 hours from then, then every minute. The
// game's earlier pending reminder is cancelled first, so starts never pile reminders up.
#pragma once

#include "platform/component.h"
#include "platform/local_notifications.h"

class NotificationManager : public rt::Component {
public:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    /// The reminder's content, built fresh each time it is scheduled.
    rt::NotificationContent PrepareNotificationContent() const;

private:
    void ScheduleRepeatLocalNotification();
    void OnLocalNotificationOpened(rt::DeliveredNotification delivered);
};
