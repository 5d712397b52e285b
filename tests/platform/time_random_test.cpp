// The runtime's clocks, the seeded generator, the local date clock and the main-thread queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/local_clock.h"
#include "platform/main_thread_queue.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/time.h"
#include "support/headless.h"

namespace {

using rt::DateTime;
using rt::Random;

// --- Random --------------------------------------------------------------------------------

// A mixed run of draws, as the game makes them.
std::vector<double> Draws() {
    // Each round makes seven draws through five calls, so 50 rounds give 350 values. Mixing the
    // kinds checks that seeding restores the whole sequence, whichever call comes next.
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
        // Shifting a 64-bit draw right by 11 leaves 53 bits, as many as a double holds exactly.
        // Without the shift, rounding could make two different draws compare equal.
        out.push_back(static_cast<double>(Random::Next() >> 11));
        out.push_back(Random::Range(0, 37));
        out.push_back(Random::Range(-1.5f, 1.5f));
        out.push_back(Random::Value());
        const rt::RandomKey k = Random::Key128();
        out.push_back(static_cast<double>(k.high >> 11));
        out.push_back(static_cast<double>(k.low >> 11));
    }
    return out;
}

TEST(Random, TheSameSeedRepeatsTheSameDraws) {
    Random::Seed(42);
    const std::vector<double> first = Draws();
    Random::Seed(42);
    EXPECT_EQ(Draws(), first);
    Random::Seed(43);
    EXPECT_NE(Draws(), first);
    Random::Seed(0);  // a zero seed still gives a working generator
    const std::vector<double> zero = Draws();
    // Full distinctness can't be asked for: the 50 draws from 0 to 36 must repeat. A stuck
    // generator would yield only a handful of values, far below the 175 needed here.
    EXPECT_GT(std::set<double>(zero.begin(), zero.end()).size(), zero.size() / 2);
}

TEST(Random, IntegerRangeCoversEveryValueAndNeverTheTop) {
    struct Case {
        int min, max;
    };
    // The top is exclusive, so {5, 6} can only give 5. The widest case has ten values, so 5000
    // draws are ample to meet each one. The last two cases sit against the limits of int.
    const std::vector<Case> cases = {
        {0, 6},
        {-3, 3},
        {5, 6},
        {-1000000, -999990},
        {INT_MIN, INT_MIN + 3},
        {INT_MAX - 3, INT_MAX},
    };
    Random::Seed(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + " to " + std::to_string(c.max));
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        // Because every draw was checked to be in range, the count of distinct values equals max -
        // min only if none was missed. The subtraction is done in 64 bits, so a wider case added
        // to the table could not overflow int.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(static_cast<std::int64_t>(c.max) - c.min));
    }
    // The width here is 2^32 - 1, which doesn't fit in an int. Only the top is checked, since no
    // int is below INT_MIN.
    for (int i = 0; i < 5000; ++i) {
        const int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

// A maximum at or below the minimum returns the minimum. Reversed ends are not swapped: (4, 2)
// gives 4, not 2 or 3.
TEST(Random, AnEmptyIntegerRangeGivesItsMinimum) {
    Random::Seed(7);
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(4, 2), 4);
    EXPECT_EQ(Random::Range(-9, -10), -9);
}

TEST(Random, IntegerRangeIsEven) {
    // 60000 throws of a die: each face within 5% of 10000 (more than 10 standard deviations).
    Random::Seed(11);
    // The fixed seed makes the counts the same on every run, so the bounds below cannot fail now
    // and then by chance.
    std::vector<int> faces(6, 0);
    for (int i = 0; i < 60000; ++i) ++faces[static_cast<std::size_t>(Random::Range(0, 6))];
    for (int f = 0; f < 6; ++f) {
        EXPECT_GT(faces[static_cast<std::size_t>(f)], 9500) << "face " << f;
        EXPECT_LT(faces[static_cast<std::size_t>(f)], 10500) << "face " << f;
    }
}

TEST(Random, FloatRangeStaysWithinBothEnds) {
    struct Case {
        float min, max;
    };
    const std::vector<Case> cases = {
        {0.0f, 1.0f}, {-2.5f, 7.25f}, {0.001f, 0.002f}, {-3.0f, -1.0f}};
    Random::Seed(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + " to " + std::to_string(c.max));
        // Each starts at the opposite end, so any draw in range can pull it towards its own end.
        float lo = c.max, hi = c.min;
        for (int i = 0; i < 20000; ++i) {
            const float v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            // Unlike the integer overload, the float one may return its maximum, hence LE and not
            // LT.
            ASSERT_LE(v, c.max);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        const float span = c.max - c.min;
        // The draws must come within 0.1% of the span of both ends. For -2.5 to 7.25 that is
        // 0.00975, and about 20 of 20000 even draws fall in such a slice.
        EXPECT_LT(lo, c.min + span * 0.001f);
        EXPECT_GT(hi, c.max - span * 0.001f);
    }
}

TEST(Random, FloatRangeWithEqualEndsGivesThatValue) {
    Random::Seed(5);
    for (const float v : {0.0f, 1.0f, -4.75f, 123456.5f}) {
        // The comparison is exact, so mixing the two ends with a random fraction must not
        // introduce any rounding error.
        for (int i = 0; i < 100; ++i) ASSERT_EQ(Random::Range(v, v), v);
    }
}

TEST(Random, ValueStaysWithinZeroAndOne) {
    Random::Seed(9);
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(Random, KeysDifferAndOrderAsUnsignedNumbers) {
    Random::Seed(3);
    // The set relies on the keys' operator< and drops duplicates, so a size of 10000 means that no
    // key came up twice.
    std::set<rt::RandomKey> keys;
    for (int i = 0; i < 10000; ++i) keys.insert(Random::Key128());
    EXPECT_EQ(keys.size(), 10000u);
    // The high half decides first: a low half of all ones still sorts below a high half that is
    // one larger. The extra parentheses keep the macro from splitting its arguments at the commas
    // inside the braces.
    EXPECT_LT((rt::RandomKey{0, UINT64_MAX}), (rt::RandomKey{1, 0}));
    EXPECT_LT((rt::RandomKey{1, 0}), (rt::RandomKey{1, 1}));
    EXPECT_EQ((rt::RandomKey{2, 3}), (rt::RandomKey{2, 3}));
}

// --- Local date and time ------------------------------------------------------------------------

struct Civil {
    int year, month, day, hour, minute, second;
};

// EXPECT rather than ASSERT lets one run report every field that differs. The caller's
// SCOPED_TRACE, where there is one, tells which case failed.
void ExpectCivil(DateTime t, Civil c) {
    EXPECT_EQ(t.Year(), c.year);
    EXPECT_EQ(t.Month(), c.month);
    EXPECT_EQ(t.Day(), c.day);
    EXPECT_EQ(t.Hour(), c.hour);
    EXPECT_EQ(t.Minute(), c.minute);
    EXPECT_EQ(t.Second(), c.second);
}

DateTime From(Civil c) {
    return DateTime::FromCivil(c.year, c.month, c.day, c.hour, c.minute, c.second);
}

TEST(DateTime, CivilDatesRoundTrip) {
    // The cases include the first and last years, leap days in century years divisible by 400
    // (1600, 2000), and dates around the end of February in centuries without one (1900, 2100).
    const std::vector<Civil> cases = {
        {1, 1, 1, 0, 0, 0},         {2024, 2, 29, 12, 34, 56}, {9999, 12, 31, 23, 59, 59},
        {1970, 1, 1, 0, 0, 0},      {2000, 2, 29, 6, 0, 1},    {1900, 3, 1, 0, 0, 0},
        {2023, 12, 31, 23, 59, 59}, {1600, 2, 29, 18, 30, 0},  {2100, 2, 28, 9, 9, 9},
    };
    for (const Civil& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                     std::to_string(c.day));
        ExpectCivil(From(c), c);
    }
}

TEST(DateTime, TicksCountHundredNanosecondsFromYearOne) {
    EXPECT_EQ(DateTime::FromCivil(1, 1, 1).ticks, 0);
    EXPECT_EQ(DateTime::FromCivil(1, 1, 2).ticks, 86400 * DateTime::kTicksPerSecond);
    // From year 1 to 1970 there are 719162 days, which is 62135596800 seconds of ten million ticks
    // each.
    EXPECT_EQ(DateTime::FromCivil(1970, 1, 1).ticks, 621355968000000000);
    EXPECT_EQ(DateTime::FromCivil(9999, 12, 31, 23, 59, 59).ticks, 3155378975990000000);
}

TEST(DateTime, AddSecondsCrossesDaysMonthsAndLeapDays) {
    struct Case {
        const char* name;
        Civil from;
        double seconds;
        Civil to;
    };
    const std::vector<Case> cases = {
        {"into a leap day", {2024, 2, 28, 23, 59, 59}, 1, {2024, 2, 29, 0, 0, 0}},
        {"out of a leap day", {2024, 2, 29, 12, 0, 0}, 86400, {2024, 3, 1, 12, 0, 0}},
        {"no leap day in 2023", {2023, 2, 28, 12, 0, 0}, 86400, {2023, 3, 1, 12, 0, 0}},
        {"no leap day in 1900", {1900, 2, 28, 0, 0, 0}, 86400, {1900, 3, 1, 0, 0, 0}},
        {"a leap day in 2000", {2000, 2, 28, 0, 0, 0}, 86400, {2000, 2, 29, 0, 0, 0}},
        {"into a new year", {2023, 12, 31, 23, 59, 59}, 1, {2024, 1, 1, 0, 0, 0}},
        {"back over a new year", {2024, 1, 1, 0, 0, 0}, -1, {2023, 12, 31, 23, 59, 59}},
        {"a gift four hours on", {2024, 5, 10, 22, 15, 0}, 4 * 3600, {2024, 5, 11, 2, 15, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DateTime to = From(c.from).AddSeconds(c.seconds);
        ExpectCivil(to, c.to);
        // SecondsSince must undo AddSeconds, including the sign: the step back over the new year
        // gives -1.
        EXPECT_DOUBLE_EQ(to.SecondsSince(From(c.from)), c.seconds);
    }
}

TEST(DateTime, AddSecondsLandsOnTheNearestTick) {
    const DateTime base = DateTime::FromCivil(2024, 6, 1, 8, 0, 0);
    // One millisecond is 10000 ticks. Most of these fractions have no exact binary form, so
    // cutting off instead of rounding could land one tick short. The negative half checks rounding
    // below zero too.
    for (int ms = -2000; ms <= 2000; ++ms) {
        const DateTime t = base.AddSeconds(ms / 1000.0);
        ASSERT_EQ(t.ticks - base.ticks, ms * 10000) << ms << " ms";
    }
    // 1e-7 seconds is exactly one tick, the smallest step a DateTime can show.
    EXPECT_EQ(base.AddSeconds(1e-7).ticks - base.ticks, 1);
    EXPECT_LT(base, base.AddSeconds(1e-7));
}

class FixedLocalClock : public ::testing::Test {
protected:
    // The clock is static state shared by the whole test program. Restoring it in the destructor
    // also covers tests that stop early on a failed ASSERT.
    ~FixedLocalClock() override { rt::LocalClock::UseSystem(); }
};

TEST_F(FixedLocalClock, AFixedClockStandsStillUntilAdvanced) {
    const DateTime at = DateTime::FromCivil(2024, 2, 29, 23, 0, 0);
    rt::LocalClock::SetFixed(at);
    EXPECT_EQ(rt::LocalClock::Now(), at);
    EXPECT_EQ(rt::LocalClock::Now(), at);

    rt::LocalClock::Advance(3600.5);
    // 3600.5 seconds times ten million ticks. The extra half second doesn't show in the
    // whole-second fields checked next, so the ticks are compared as well.
    EXPECT_EQ(rt::LocalClock::Now().ticks - at.ticks, 36005000000);
    ExpectCivil(rt::LocalClock::Now(), {2024, 3, 1, 0, 0, 0});
    rt::LocalClock::Advance(-0.5);
    // Taking back the half second lands exactly on midnight, so negative advances work and no
    // fraction is left over.
    EXPECT_EQ(rt::LocalClock::Now(), DateTime::FromCivil(2024, 3, 1));

    const DateTime later = DateTime::FromCivil(2030, 1, 1);
    rt::LocalClock::SetFixed(later);
    EXPECT_EQ(rt::LocalClock::Now(), later);
}

// --- Game and real time -----------------------------------------------------------------------

class Clocks : public testing_support::HeadlessTest {};

TEST_F(Clocks, GameTimeFollowsTheScaleAndRealTimeDoesNot) {
    EXPECT_EQ(rt::Time::FrameCount(), 0);
    EXPECT_EQ(rt::Time::Now(), 0.0f);

    // Scales and steps here are exact in binary, so the floats can be compared with EXPECT_EQ. A
    // step of 0.25 at scale 0.5 gives 0.125 of game time.
    rt::Time::SetScale(0.5f);
    Runtime().Step(0.25f);
    EXPECT_EQ(rt::Time::FrameCount(), 1);
    EXPECT_EQ(rt::Time::DeltaTime(), 0.125f);
    EXPECT_EQ(rt::Time::RealDeltaTime(), 0.25f);
    EXPECT_EQ(rt::Time::Now(), 0.125f);
    EXPECT_EQ(rt::Time::RealTime(), 0.25f);

    // Scale 0 pauses game time at 0.125, while real time goes on from 0.25 to 0.75.
    rt::Time::SetScale(0);
    Runtime().Step(0.5f);
    EXPECT_EQ(rt::Time::DeltaTime(), 0.0f);
    EXPECT_EQ(rt::Time::Now(), 0.125f);
    EXPECT_EQ(rt::Time::RealTime(), 0.75f);

    rt::Time::SetScale(-2);  // a negative scale is taken as 0
    EXPECT_EQ(rt::Time::Scale(), 0.0f);
    rt::Time::SetScale(1);
    Runtime().Step(-1.0f);  // a negative step is taken as none, but the frame still counts
    EXPECT_EQ(rt::Time::RealTime(), 0.75f);
    EXPECT_EQ(rt::Time::FrameCount(), 3);
}

TEST_F(Clocks, AdvanceRunsWholeFramesOfTheGivenLength) {
    Runtime().Advance(1.0f, 0.25f);
    EXPECT_EQ(rt::Time::FrameCount(), 4);
    EXPECT_EQ(rt::Time::RealTime(), 1.0f);
    // The fixture's helper runs 60 frames for one second, on top of the four already counted.
    Seconds(1.0f);
    EXPECT_EQ(rt::Time::FrameCount(), 4 + 60);
}

// A plain TEST, because it creates its own runtimes. The inner block destroys the first before the
// second is made, and the changed scale must not carry over either.
TEST(Time, ANewRuntimeStartsItsClocksAgain) {
    {
        rt::Runtime first;
        rt::Time::SetScale(3);
        first.Step(1.0f);
        EXPECT_EQ(rt::Time::Now(), 3.0f);
    }
    rt::Runtime second;
    EXPECT_EQ(rt::Time::Now(), 0.0f);
    EXPECT_EQ(rt::Time::RealTime(), 0.0f);
    EXPECT_EQ(rt::Time::FrameCount(), 0);
    EXPECT_EQ(rt::Time::Scale(), 1.0f);
}

// --- Main-thread queue ------------------------------------------------------------------------

class Queue : public testing_support::HeadlessTest {};

TEST_F(Queue, WorkPostedFromOtherThreadsRunsOnTheNextStepOnTheMainThreadInOrder) {
    struct Ran {
        int worker, index;
        std::thread::id thread;
    };
    std::vector<Ran> ran;  // touched only on the main thread, by the posted work
    std::vector<std::thread> workers;
    for (int w = 0; w < 2; ++w) {
        // The worker number is captured by value because w changes as the loop goes on. The vector
        // is captured by reference and outlives the threads and the queued work.
        workers.emplace_back([w, &ran] {
            for (int i = 0; i < 100; ++i)
                rt::MainThreadQueue::Post([w, i, &ran] {
                    ran.push_back({w, i, std::this_thread::get_id()});
                });
        });
    }
    // Joining before the frame ensures that all 200 items are queued when the step runs them.
    for (auto& t : workers) t.join();
    EXPECT_TRUE(ran.empty()) << "posting must not run anything";

    Frames(1);
    ASSERT_EQ(ran.size(), 200u);
    // Holds the next index expected from each worker. The two workers may interleave in any way,
    // so order is checked only within each one.
    std::vector<int> next(2, 0);
    for (const Ran& r : ran) {
        EXPECT_EQ(r.thread, std::this_thread::get_id());
        EXPECT_EQ(r.index, next[static_cast<std::size_t>(r.worker)]++) << "worker " << r.worker;
    }
    Frames(1);
    EXPECT_EQ(ran.size(), 200u) << "work runs once";
}

TEST_F(Queue, WorkPostedByQueuedWorkRunsOnTheFollowingStep) {
    std::vector<std::string> ran;
    rt::MainThreadQueue::Post([&ran] {
        ran.push_back("first");
        rt::MainThreadQueue::Post([&ran] { ran.push_back("posted by the first"); });
    });
    // A step runs only the work that was waiting when it began. If it drained the queue until
    // empty, both entries would appear here, and work that reposts itself would never let the
    // frame end.
    Frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    Frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "posted by the first"}));
}

}  // namespace
