// The chi-square distribution's upper tail, for the fairness audits of the dice and the wheel.
#pragma once

namespace app {

/// P(X >= x) for a chi-square variable with `degreesOfFreedom` (1 or more); 1 for x <= 0 and
/// NaN for fewer than one degree of freedom.
double ChiSquareUpperTail(double x, int degreesOfFreedom);

}  // namespace app
