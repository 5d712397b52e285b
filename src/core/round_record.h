// The round in the air: what a throw or a spin fixed, kept in the store from the moment the
// stakes are fixed until the payout that clears it, in the same transactions as both. A game
// ended in between finds it at the next start and plays the round out to its payout, so a
// stake is never lost with a round whose faces were never read, and never returned either
// (that would let a player quit a throw they see going badly).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_types.h"

struct RoundRecord {
    SelectGame table = SelectGame::None;
    GameMode mode = GameMode::None;
    /// The stakes the throw fixed, in option order.
    std::array<int, 6> stakes{};
    /// The power the player set, as the round read it.
    float power = 0;
    /// The dice's bounciness for this round (the dice tables).
    float bounciness = 0;
    /// The game's generator as the throw found it: every draw of the flight comes after.
    std::array<std::uint64_t, 4> generator{};
    /// The frame of the throw (the runtime's count), which the re-throws count from.
    std::int64_t throwFrame = 0;
    /// A THROW again for the dice sent back: how many frames after the first, at what power.
    struct Rethrow {
        std::int64_t frames = 0;
        float power = 0;
    };
    std::vector<Rethrow> rethrows;

    std::int64_t Staked() const;
    /// One line of JSON.
    std::string ToText() const;
    /// The record in `text`; nothing when it is not one the game wrote.
    static std::optional<RoundRecord> FromText(std::string_view text);
};

namespace round_record {

inline constexpr std::string_view kKey = "ROUND_IN_THE_AIR";

/// Stores `record`; call it inside the group that fixes the stakes.
void Store(const RoundRecord& record);
/// The stored record, if a round is in the air; a damaged one is logged and read as none.
std::optional<RoundRecord> Stored();
/// The round is paid: call it inside the payout's group.
void Clear();

/// True while the start plays a stored round out: its throws find their record already kept.
bool& Replaying();

/// What the start told the player about a round it finished, for the menu; empty when none.
std::string& FinishedNotice();

}  // namespace round_record
