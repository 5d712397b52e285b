// The dice audit's reports: one JSON object, or the plain summary a person reads.
#pragma once

#include <iosfwd>

#include "session/dice_audit.h"

namespace app {

/// `a` as one JSON object on one line.
void WriteDiceAuditJson(const DiceAudit& a, std::ostream& out);
/// `a` as the plain summary: the faces' shares, the tests, the returns and the timings.
void WriteDiceAuditSummary(const DiceAudit& a, std::ostream& out);

}  // namespace app
