#include "services/push_notifications.h"

#include "platform/log.h"

void PushNotifications::Start() {
    rt::PushMessaging::TokenReceived.Attach(this, &PushNotifications::OnTokenReceived);
    rt::PushMessaging::MessageReceived.Attach(this, &PushNotifications::OnMessageReceived);
}

void PushNotifications::OnDestroy() {
    rt::PushMessaging::TokenReceived.Detach(this);
    rt::PushMessaging::MessageReceived.Detach(this);
}

void PushNotifications::OnTokenReceived(std::string, std::string) {
    // The token identifies this install to the messaging service: it stays out of the log.
    rt::Log::Info("Received Registration Token");
}

void PushNotifications::OnMessageReceived(std::string, rt::PushMessage e) {
    rt::Log::Info("Received a new message from: " + e.from);
}
