// The local date and time, for gifts that come back after hours or days.
//
// A date-time is counted in ticks of 100 nanoseconds since 0001-01-01 00:00 local time.
// The clock reads the system's local time unless a test or replay fixes it.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace rt {

struct DateTime {
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;

    std::int64_t ticks = 0;

    /// From a calendar date and time of day (proleptic Gregorian calendar).
    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0);
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(SecondOfDay() / 3600); }
    int Minute() const { return static_cast<int>(SecondOfDay() / 60 % 60); }
    int Second() const { return static_cast<int>(SecondOfDay() % 60); }
    /// This time moved on by `seconds` (negative moves back), to the nearest tick.
    DateTime AddSeconds(double seconds) const {
        // Rounded, not cut: 0.043 s is 429999.99... ticks in binary floating point.
        return {ticks + std::llround(seconds * kTicksPerSecond)};
    }
    double SecondsSince(DateTime earlier) const {
        return static_cast<double>(ticks - earlier.ticks) / kTicksPerSecond;
    }
    friend auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    std::int64_t SecondOfDay() const { return ticks / kTicksPerSecond % 86400; }
    void Civil(int& y, int& m, int& d) const;
};

class LocalClock {
public:
    /// The local date and time now.
    static DateTime Now();
    /// Fixes the clock at `at`; tests and replays.
    static void SetFixed(DateTime at) { fixed_ = at; }
    /// Moves a fixed clock on by `seconds`.
    static void Advance(double seconds) {
        if (fixed_) fixed_ = fixed_->AddSeconds(seconds);
    }
    /// Back to the system's clock.
    static void UseSystem() { fixed_.reset(); }

private:
    static inline std::optional<DateTime> fixed_;
};

}  // namespace rt
