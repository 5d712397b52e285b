// The dice audit's scripted player: one game after another in a headless session, each round
// played as a player plays it (a stake tapped in through the bet board, the power slider
// dragged, a throw, the re-throws the table asks for, the payout, a restart), with what it
// watched counted for the merge.
#pragma once

#include <functional>
#include <string>

#include "session/dice_audit.h"

namespace app {

/// Plays worker `worker`'s share of `options.throws` rounds and returns its counts as text
/// (dice_audit_counts.h); `report`, when given, hears the rounds done so far.
std::string PlayDiceAuditSlice(const DiceAuditOptions& options, int worker,
                               const std::function<void(long)>& report);

}  // namespace app
