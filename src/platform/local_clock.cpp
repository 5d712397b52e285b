/*
 * Converts tick counts to and from calendar dates, UTC to and from local time, and instants to and
 * from a packed 64-bit form. The current instant is either a fixed one or the system's plus a
 * shift. Zone conversion uses a fixed offset when one is set and the C library's zone rules
 * otherwise; these overrides are static and apply to the whole program.
 */
#include "platform/local_clock.h"

#include <chrono>
#include <ctime>

namespace rt {
namespace {

// Days from 0001-01-01 to the given civil date (H. Hinnant's algorithm, shifted epoch).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last.
    y -= m <= 2;
    // Rounds down for negative years too, so yoe stays within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = static_cast<unsigned>((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468
    // gives 0.
    const std::int64_t daysSince1970 = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
    return daysSince1970 + 719162;  // 0001-01-01 is 719162 days before 1970-01-01
}

}  // namespace

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t days = DaysFromCivil(year, month, day);
    const std::int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second;
    return {secs * kTicksPerSecond};
}

// The inverse of DaysFromCivil, on the same March-based years and 400-year eras of 146097 days.
void DateTime::Civil(int& y, int& m, int& d) const {
    std::int64_t z = ticks / kTicksPerSecond / 86400 - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days before dividing: the last day of an era, 146096, gives
    // 145999 / 365 = 399, where a plain division would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

int DateTime::Year() const {
    int y, m, d;
    Civil(y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    Civil(y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    Civil(y, m, d);
    return d;
}

namespace {

constexpr std::int64_t kTicksPerDay = DateTime::kTicksPerSecond * 86400;
// 1970-01-01 00:00 in ticks since 0001-01-01.
constexpr std::int64_t kUnixEpochTicks = 719162 * kTicksPerDay;
// The last tick of 9999-12-31.
constexpr std::int64_t kMaxTicks = 3155378975999999999;
constexpr std::uint64_t kLocalKind = 0x8000000000000000ull;
constexpr std::uint64_t kUtcKind = 0x4000000000000000ull;
constexpr std::uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFull;

// Rounds towards minus infinity, so one tick before 1970 falls in second -1, and the remainder
// ToLocal adds back is 9999999 ticks, not a negative count.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

DateTime LocalClock::UtcNow() {
    // The shift is not added here: Advance moves a fixed instant directly.
    if (fixedUtc_) return *fixedUtc_;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    return {kUnixEpochTicks + micros * 10 + shift_.ticks};
}

DateTime LocalClock::Now() {
    return ToLocal(UtcNow());
}

DateTime LocalClock::ToLocal(DateTime utc) {
    if (zoneOffset_) return utc.AddSeconds(*zoneOffset_);
    const std::int64_t sinceEpoch = utc.ticks - kUnixEpochTicks;
    const std::time_t t = static_cast<std::time_t>(FloorDiv(sinceEpoch, DateTime::kTicksPerSecond));
    std::tm local{};
    localtime_r(&t, &local);
    DateTime dt = DateTime::FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                      local.tm_hour, local.tm_min, local.tm_sec);
    // localtime_r works in whole seconds, so the fraction is put back here.
    dt.ticks += sinceEpoch - static_cast<std::int64_t>(t) * DateTime::kTicksPerSecond;
    return dt;
}

DateTime LocalClock::ToUtc(DateTime local) {
    if (zoneOffset_) return local.AddSeconds(-*zoneOffset_);
    const std::int64_t wholeSeconds = FloorDiv(local.ticks, DateTime::kTicksPerSecond);
    const std::int64_t sub = local.ticks - wholeSeconds * DateTime::kTicksPerSecond;
    std::tm tm{};
    tm.tm_year = local.Year() - 1900;
    tm.tm_mon = local.Month() - 1;
    tm.tm_mday = local.Day();
    tm.tm_hour = local.Hour();
    tm.tm_min = local.Minute();
    tm.tm_sec = local.Second();
    // Lets mktime work out whether summer time applies on that date.
    tm.tm_isdst = -1;
    const std::time_t t = mktime(&tm);
    return {kUnixEpochTicks + static_cast<std::int64_t>(t) * DateTime::kTicksPerSecond + sub};
}

std::int64_t ToBinaryLocal(DateTime utc) {
    const auto ticks = static_cast<std::uint64_t>(utc.ticks) & kTicksMask;
    return static_cast<std::int64_t>(ticks | kLocalKind);
}

std::optional<DateTime> FromBinary(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    const auto ticks = static_cast<std::int64_t>(bits & kTicksMask);
    // 62 bits can hold more ticks than the year 9999 reaches, so the range needs its own check.
    if (ticks > kMaxTicks) return std::nullopt;
    // Both marked kinds already hold a UTC instant; only an unmarked value goes through the zone.
    if (bits & kLocalKind) return DateTime{ticks};
    if (bits & kUtcKind) return DateTime{ticks};
    return LocalClock::ToUtc(DateTime{ticks});
}

}  // namespace rt
