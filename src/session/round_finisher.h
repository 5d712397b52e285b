// The next start after a game ended with a round in the air (between THROW or SPIN and the
// payout): the round is played out headless from its record, exactly as the table plays it,
// and paid and counted for missions and trophies like any other round.
#pragma once

#include <string>

namespace app {

/// Plays out the round in the air of the installed store, if there is one, in a main scene
/// of its own that ends before returning. Returns what the menu tells the player about it
/// ("Your last throw was finished: ..."), empty when no round was in the air.
std::string FinishRoundInTheAir();

}  // namespace app
