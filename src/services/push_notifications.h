// Logs what the push-messaging client reports: a registration token (never its value) and
// the sender of each message.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/push_messaging.h"

class PushNotifications : public rt::Component {
public:
    void Start() override;
    /// The client outlives the scene: the handlers go with the component.
    void OnDestroy() override;

private:
    void OnTokenReceived(std::string sender, std::string token);
    void OnMessageReceived(std::string sender, rt::PushMessage e);
};
