// The statistics of the fairness audits, beside the chi-square distribution they test
// against: Pearson's tests, quantiles, the running moments of a return per round, and how far
// six shares stray from a sixth each.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "session/chi_square.h"

namespace app {

/// z of a two-sided 95 % and 99.9 % interval.
inline constexpr double kZ95 = 1.959964;
inline constexpr double kZ999 = 3.290527;

/// A chi-square test's outcome.
struct ChiSquare {
    double statistic = 0;
    int degreesOfFreedom = 0;
    /// Chance of a statistic at least this large from fair dice, 0 to 1.
    double pValue = 1;
};

/// Pearson's test of `observed` against `expectedShares` (which sum to 1).
ChiSquare TestAgainst(const std::vector<long>& observed, const std::vector<double>& expectedShares);
/// Pearson's test of independence of the rows and columns of a 6 x 6 table.
ChiSquare TestIndependence(const std::array<std::array<long, 6>, 6>& table);

/// The `q` quantile (0 to 1) of `v`, between its two nearest values; 0 for none.
double Quantile(std::vector<double> v, double q);

/// The largest distance of one of six shares from 1/6, in percentage points.
double LargestDeviation(const std::array<long, 6>& counts);

/// Sums of a return per round: count, sum, sum of squares.
struct Moments {
    long n = 0;
    double sum = 0;
    double squares = 0;
    void Add(double v) {
        ++n;
        sum += v;
        squares += v * v;
    }
    void Merge(const Moments& o) {
        n += o.n;
        sum += o.sum;
        squares += o.squares;
    }
    double Mean() const { return n ? sum / static_cast<double>(n) : 0; }
    /// Half the width of the mean's interval at `z` (kZ95, kZ999).
    double HalfWidth(double z) const {
        if (n < 2) return 0;
        const double mean = Mean();
        const double var =
            std::max(0.0, (squares - static_cast<double>(n) * mean * mean) / static_cast<double>(n - 1));
        return z * std::sqrt(var / static_cast<double>(n));
    }
};

}  // namespace app
