// The clock's UTC instant shown in a local zone, and the 64-bit binary form of a local
// date-time in which the timed gifts store their deadlines.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/local_clock.h"

namespace {

using rt::DateTime;
using rt::LocalClock;

class ClockZones : public ::testing::Test {
protected:
    ~ClockZones() override { LocalClock::UseSystem(); }
};

TEST(DateTime, DaysOfTheWeekCountFromSunday) {
    EXPECT_EQ(DateTime::FromCivil(1, 1, 1).DayOfWeek(), 1);  // the calendar starts on a Monday
    EXPECT_EQ(DateTime::FromCivil(2026, 12, 23).DayOfWeek(), 3);
    EXPECT_EQ(DateTime::FromCivil(2026, 12, 26, 23, 59, 59).DayOfWeek(), 6);
    EXPECT_EQ(DateTime::FromCivil(2026, 12, 27).DayOfWeek(), 0);
}

TEST_F(ClockZones, LocalTimeIsTheInstantInTheZoneAndFollowsItWhenMovedOn) {
    LocalClock::SetZoneOffset(8 * 3600);
    LocalClock::SetFixedUtc(DateTime::FromCivil(2026, 12, 23, 20, 0, 0));
    EXPECT_EQ(LocalClock::Now(), DateTime::FromCivil(2026, 12, 24, 4, 0, 0));
    LocalClock::Advance(6 * 3600);
    EXPECT_EQ(LocalClock::UtcNow(), DateTime::FromCivil(2026, 12, 24, 2, 0, 0));
    EXPECT_EQ(LocalClock::Now(), DateTime::FromCivil(2026, 12, 24, 10, 0, 0));
}

TEST_F(ClockZones, TheSystemClockCanBeMovedOnToo) {
    const DateTime before = LocalClock::UtcNow();
    LocalClock::Advance(21600);
    const double moved = LocalClock::UtcNow().SecondsSince(before);
    EXPECT_GE(moved, 21600);
    EXPECT_LT(moved, 21600 + 60);  // however slow the machine, not a minute of its own
}

TEST_F(ClockZones, TheBinaryFormKeepsTheInstantAcrossAChangeOfZone) {
    LocalClock::SetZoneOffset(8 * 3600);
    const DateTime utc = DateTime::FromCivil(2026, 12, 24, 2, 0, 0);
    const std::int64_t stored = rt::ToBinaryLocal(utc);
    EXPECT_LT(stored, 0) << "the local kind sets the top bit";
    EXPECT_EQ(static_cast<std::uint64_t>(stored) & 0x3FFFFFFFFFFFFFFFull,
              static_cast<std::uint64_t>(utc.ticks));
    LocalClock::SetZoneOffset(-5 * 3600);  // the player flies across the world
    ASSERT_TRUE(rt::FromBinary(stored));
    EXPECT_EQ(*rt::FromBinary(stored), utc);
    EXPECT_EQ(LocalClock::ToLocal(*rt::FromBinary(stored)),
              DateTime::FromCivil(2026, 12, 23, 21, 0, 0));
}

TEST_F(ClockZones, TheOtherKindsReadAsTheirInstantAndNonsenseReadsAsNothing) {
    LocalClock::SetZoneOffset(3600);
    const DateTime t = DateTime::FromCivil(2030, 5, 1, 12, 0, 0);
    // Unspecified kind: ticks of a local time.
    EXPECT_EQ(*rt::FromBinary(t.ticks), t.AddSeconds(-3600));
    // UTC kind: bit 62.
    EXPECT_EQ(*rt::FromBinary(static_cast<std::int64_t>(0x4000000000000000ull) | t.ticks), t);
    // Beyond the year 9999.
    EXPECT_FALSE(rt::FromBinary(0x3FFFFFFFFFFFFFFFll));
    EXPECT_FALSE(rt::FromBinary(-1));
}

}  // namespace
