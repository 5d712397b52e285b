// Plays a round headless from its record alone: the table opened in its mode with the round's
// seed, the stakes put as they stood, and THROW (or SPIN) pressed at each recorded power as
// soon as the table takes it. The start finishes a round in the air this way, and `replay`
// plays a receipt's round again.
#pragma once

#include <optional>

#include "core/round_record.h"
#include "core/round_result.h"
#include "platform/runtime.h"

namespace app {

/// Plays `round` in `runtime`, whose scenes are registered, loading the main scene for it;
/// the settled result, or none when the table could not be set up or the round never settled.
std::optional<RoundResult> PlayRecordedRound(rt::Runtime& runtime, const RoundRecord& round);

}  // namespace app
