/*
 * Turns counts from the audits into test results, quantiles and deviations. Both tests add up
 * (observed - expected) squared over expected and pass the sum to ChiSquareUpperTail for the
 * p-value. The functions share no state and leave their arguments as they were.
 */
#include "session/audit_statistics.h"

namespace app {

ChiSquare TestAgainst(const std::vector<long>& observed,
                      const std::vector<double>& expectedShares) {
    ChiSquare t;
    double n = 0;
    for (long o : observed) n += static_cast<double>(o);
    for (std::size_t i = 0; i < observed.size() && i < expectedShares.size(); ++i) {
        const double e = n * expectedShares[i];
        // A cell with no expected count is skipped, which avoids a division by zero. With 60
        // throws and a share of 1/6, e is 10, and an observed 13 adds 9 / 10 = 0.9.
        if (e > 0)
            t.statistic +=
                (static_cast<double>(observed[i]) - e) * (static_cast<double>(observed[i]) - e) / e;
    }
    t.degreesOfFreedom = static_cast<int>(observed.size()) - 1;
    t.pValue = ChiSquareUpperTail(t.statistic, t.degreesOfFreedom);
    return t;
}

ChiSquare TestIndependence(const std::array<std::array<long, 6>, 6>& table) {
    std::array<double, 6> rows{}, cols{};
    double n = 0;
    for (std::size_t i = 0; i < 6; ++i)
        for (std::size_t j = 0; j < 6; ++j) {
            rows[i] += static_cast<double>(table[i][j]);
            cols[j] += static_cast<double>(table[i][j]);
            n += static_cast<double>(table[i][j]);
        }
    ChiSquare t;
    // (6 - 1) * (6 - 1) = 25, set before the early return so that an empty table still reports it,
    // with statistic 0 and p-value 1.
    t.degreesOfFreedom = 25;
    if (n <= 0) return t;
    for (std::size_t i = 0; i < 6; ++i)
        for (std::size_t j = 0; j < 6; ++j) {
            const double e = rows[i] * cols[j] / n;
            if (e > 0)
                t.statistic += (static_cast<double>(table[i][j]) - e) *
                               (static_cast<double>(table[i][j]) - e) / e;
        }
    t.pValue = ChiSquareUpperTail(t.statistic, t.degreesOfFreedom);
    return t;
}

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // For four values and q = 0.5, pos is 1.5 and the result lies halfway between v[1] and v[2].
    const double pos = q * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(pos));
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
}

double LargestDeviation(const std::array<long, 6>& counts) {
    double n = 0;
    for (long v : counts) n += static_cast<double>(v);
    double largest = 0;
    if (n <= 0) return largest;
    for (long v : counts)
        largest = std::max(largest, std::fabs(static_cast<double>(v) / n - 1.0 / 6.0) * 100.0);
    return largest;
}

}  // namespace app
