// Logs once, when it first runs, what part of the week it is on the player's clock.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/local_clock.h"

class DateChecker : public rt::Component {
public:
    /// The weekday line changes from morning to evening at this hour (noon).
    static constexpr int kEveningHour = 12;

    void Start() override;
    /// The line for a local date and time: "It's Weekend", "It's a weekday morning." or
    /// "It's a weekday evening.".
    static std::string LineFor(rt::DateTime local);
};
