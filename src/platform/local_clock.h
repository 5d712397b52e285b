// The local date and time, for gifts that come back after hours or days.
//
// A date-time is counted in ticks of 100 nanoseconds since 0001-01-01 00:00, either on the
// local wall clock or in UTC (the functions say which). The clock keeps the UTC instant and
// shows it in the local time zone: the system's instant and zone unless a test or replay
// fixes them. Moving the clock on moves the instant, so local time follows.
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
    /// 0 Sunday, 1 Monday, ... 6 Saturday.
    int DayOfWeek() const { return static_cast<int>((ticks / kTicksPerSecond / 86400 + 1) % 7); }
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
    /// The instant now, in UTC.
    static DateTime UtcNow();
    /// An instant in UTC on the local wall clock, and back (a local time that a change to
    /// summer time skips or repeats maps to one of its instants).
    static DateTime ToLocal(DateTime utc);
    static DateTime ToUtc(DateTime local);

    /// Fixes the clock at the local time `at`; tests and replays.
    static void SetFixed(DateTime at) { fixedUtc_ = ToUtc(at); }
    /// Fixes the clock at the UTC instant `utc`.
    static void SetFixedUtc(DateTime utc) { fixedUtc_ = utc; }
    /// Moves the instant on by `seconds` (negative moves it back), fixed or not; local time
    /// follows. The headless runner's `clock` command.
    static void Advance(double seconds) {
        if (fixedUtc_)
            fixedUtc_ = fixedUtc_->AddSeconds(seconds);
        else
            shift_ = shift_.AddSeconds(seconds);
    }
    /// Fixes the local zone at `offsetSeconds` east of UTC (no summer time); tests.
    static void SetZoneOffset(std::optional<int> offsetSeconds) { zoneOffset_ = offsetSeconds; }
    /// Back to the system's clock and zone, not moved.
    static void UseSystem() {
        fixedUtc_.reset();
        zoneOffset_.reset();
        shift_ = {};
    }

private:
    static inline std::optional<DateTime> fixedUtc_;
    static inline std::optional<int> zoneOffset_;
    static inline DateTime shift_{};  // ticks added to the system's instant
};

/// The standard 64-bit binary form of a local date-time: bit 63 set, bits 0 to 61 the UTC
/// instant in ticks (a negative number read as signed), so a change of time zone does not
/// move the moment it names.
std::int64_t ToBinaryLocal(DateTime utc);
/// The UTC instant of a 64-bit binary date-time (local, UTC or unspecified kind, the last
/// taken as a local time); nothing when it names no date-time from year 1 to 9999.
std::optional<DateTime> FromBinary(std::int64_t value);

}  // namespace rt
