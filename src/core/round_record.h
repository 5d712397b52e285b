// The round in the air: what a throw or a spin fixed, kept in the store from the moment the
// stakes are fixed until the payout that clears it, in the same transactions as both. A game
// ended in between finds it at the next start and plays the round out to its payout, so a
// stake is never lost with a round whose faces were never read, and never returned either
// (that would let a player quit a throw they see going badly). The round's seed, committed
// to before the stakes, and the powers of its throws are all it takes to play it again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/game_types.h"

struct RoundRecord {
    SelectGame table = SelectGame::None;
    GameMode mode = GameMode::None;
    /// The stakes the throw fixed, in option order.
    std::array<int, 6> stakes{};
    /// The power the player set, as the round read it.
    float power = 0;
    /// The round's seed, committed to before the stakes: every draw of the flight (the cups'
    /// turns, the strike, the bounciness, each re-throw, the wheel's sector) comes from it.
    std::uint64_t seed = 0;
    /// The power of each THROW again for the dice sent back, in order.
    std::vector<float> rethrows;

    std::int64_t Staked() const;
    /// One line of JSON.
    std::string ToText() const;
    /// The record's fields into `j` (the receipt carries them too).
    void WriteTo(nlohmann::ordered_json& j) const;
    /// The fields from `j`; false when they are not ones the game writes.
    bool ReadFrom(const nlohmann::json& j);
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
