// The statistics the audits report: the chi-square distribution's tail against the usual
// tables and exact values, and the test of independence of two dice.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "session/audit_statistics.h"

TEST(AuditStatistics, ChiSquareTailMatchesTheTablesAndExactValues) {
    struct Row {
        double x;
        int df;
        double tail;
        /// How far off the tail may be: the tables' critical values carry three or four
        /// decimals, an exact tail a thousandth of itself.
        double tolerance;
    };
    const Row rows[] = {
        // Critical values at 5 %, 95 % and 0.1 % from the usual tables.
        {3.841, 1, 0.05, 2e-4},
        {11.070, 5, 0.05, 2e-4},
        {20.515, 5, 0.001, 2e-4},
        {7.815, 3, 0.05, 2e-4},
        {37.652, 25, 0.05, 2e-4},
        {52.620, 25, 0.001, 2e-4},
        {3.841459, 1, 0.05, 0.05e-3},
        {11.070498, 5, 0.05, 0.05e-3},
        {1.145476, 5, 0.95, 0.95e-3},
        // Exact tails: nothing beyond 0, and e^(-x/2) for two degrees of freedom.
        {0.0, 5, 1.0, 2e-4},
        {2.0, 2, std::exp(-1.0), 2e-4},
        {4.0, 2, std::exp(-2.0), std::exp(-2.0) * 1e-3},
        {30.0, 5, 1.474858e-5, 1.474858e-8},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(app::ChiSquareUpperTail(r.x, r.df), r.tail, r.tolerance)
            << "x " << r.x << " df " << r.df;
}

TEST(AuditStatistics, IndependenceOfATableThatIsAProductIsZero) {
    std::array<std::array<long, 6>, 6> table{};
    for (std::size_t i = 0; i < 6; ++i)
        for (std::size_t j = 0; j < 6; ++j) table[i][j] = static_cast<long>((i + 1) * (j + 2));
    const app::ChiSquare t = app::TestIndependence(table);
    EXPECT_NEAR(t.statistic, 0.0, 1e-9);
    EXPECT_EQ(t.degreesOfFreedom, 25);
    EXPECT_NEAR(t.pValue, 1.0, 1e-9);
    // Everything on the diagonal: as dependent as two dice can be.
    std::array<std::array<long, 6>, 6> same{};
    for (std::size_t i = 0; i < 6; ++i) same[i][i] = 100;
    EXPECT_LT(app::TestIndependence(same).pValue, 1e-12);
}
