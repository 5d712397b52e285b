// The push-messaging client, in its local form: nothing reaches a server, and the desktop (or
// a test) reports registration tokens and messages through the Raise calls. Handlers may be
// called on any thread the client reports on; they must only log.
#pragma once

#include <string>

#include "platform/event.h"

namespace rt {

struct PushMessage {
    /// Who sent it (the sending project's id).
    std::string from;
    std::string data;
};

class PushMessaging {
public:
    /// A registration token arrived: the sender ("the client") and the token.
    static inline Event<std::string, std::string> TokenReceived;
    /// A message arrived: the sender and the message.
    static inline Event<std::string, PushMessage> MessageReceived;

    static void RaiseTokenReceived(const std::string& token) {
        TokenReceived.Raise("PushMessaging", token);
    }
    static void RaiseMessageReceived(const PushMessage& message) {
        MessageReceived.Raise("PushMessaging", message);
    }
};

}  // namespace rt
