/*
 * Picks one of three fixed lines from a date and logs it.
 */
#include "shell/date_checker.h"

#include "platform/log.h"

std::string DateChecker::LineFor(rt::DateTime local) {
    const int day = local.DayOfWeek();
    if (day == 0 || day == 6) return "It's Weekend";
    // Hour 11 still gives morning, 12 gives evening.
    return local.Hour() < kEveningHour ? "It's a weekday morning." : "It's a weekday evening.";
}

void DateChecker::Start() {
    rt::Log::Info(LineFor(rt::LocalClock::Now()));
}
