// The round's seed: drawn when a table's betting window opens and shown as its commitment
// (the SHA-256 of the seed's decimal digits) before any stake, revealed on the round's receipt
// at the payout. Every draw of the round's flight comes from a generator seeded by it alone,
// so once the commitment is shown the outcome depends only on the powers the player throws at.
//
// In play the seeds come from the system's secure random source. Under a game seed (the
// runner, the audits, the tests) they are derived from it and a count of the rounds, through
// SHA-256, so the same script plays the same rounds and yet no revealed seed tells a later one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/game_types.h"
#include "core/round_record.h"
#include "platform/random.h"

namespace round_seed {

/// Where this run's seeds come from: derived from `gameSeed`, or the secure source when none.
void StartRun(std::optional<std::uint64_t> gameSeed);
/// The betting window of `table` is open: the seed committed to it stands while no throw has
/// used it; otherwise a new one is drawn.
void Open(SelectGame table);
/// The next seed drawn is `seed` (a round played again from its record or its receipt).
void UseNext(std::uint64_t seed);
/// Whether a seed is committed to `table` and not yet used up by a payout.
bool IsOpen(SelectGame table);
/// The commitment of the seed last committed to (open, or spent by the payout just made), 64
/// hex digits; empty before the first.
std::string Commitment();
/// "Round " and the first 12 hex digits of the commitment, as the table shows it.
const std::string& ShownText();
/// SHA-256 of the seed written as decimal digits, as 64 lowercase hex digits.
std::string CommitmentOf(std::uint64_t seed);

/// The round's own generator; only the flight draws from it.
rt::RandomStream& Flight();
/// A throw or spin of `table` fixed the stakes (`again` for a THROW again): the first seeds the
/// flight's generator with the round's seed; each is kept for the receipt.
void Throw(SelectGame table, GameMode mode, float power, const std::array<int, 6>& stakes,
           bool again);
/// The round in flight, its seed and throws; none before the first throw.
const std::optional<RoundRecord>& InFlight();
/// The round is paid: its seed is spent, the next window draws a new one.
void Close();

}  // namespace round_seed
