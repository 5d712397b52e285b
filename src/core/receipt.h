// A settled round's receipt: what was committed to before the stakes, the seed that commitment
// hides, the powers thrown at, the stakes and what came up and was paid. Anyone holding it can
// check the seed against the commitment and play the round again to the same outcome. The last
// 100 are kept in the settings store, one line of JSON each, written in the payout's own group.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/game_types.h"
#include "core/round_record.h"
#include "core/round_result.h"

struct Receipt {
    /// The table, mode, stakes, powers and seed of the round.
    RoundRecord round;
    /// SHA-256 of the seed's decimal digits, as shown before the stakes (64 hex digits).
    std::string commitment;
    /// The dice, die 1 to 3 (ColorNameWin or NumberNameWin values); zeros at the Roleta.
    std::array<int, 3> faces{};
    /// The Roleta's colour (None at the dice tables).
    ColorNameWin colour = ColorNameWin::None;
    /// Coins paid for the round.
    std::int64_t payout = 0;

    /// The receipt of the round `flight` that settled as `result`.
    static Receipt Of(const RoundRecord& flight, const RoundResult& result);
    /// Whether the revealed seed is the one the commitment was made to.
    bool SeedMatches() const;
    /// The outcome into `j` as the receipt states it: "faces" or "colour", by the game's names.
    void WriteOutcome(nlohmann::ordered_json& j) const;

    /// One line of JSON.
    nlohmann::ordered_json ToJson() const;
    static std::optional<Receipt> FromJson(const nlohmann::json& j);
    /// The short code a player copies: the same fields, packed and in URL-safe base64.
    std::string Code() const;
    static std::optional<Receipt> FromCode(std::string_view code);
};

namespace receipts {

inline constexpr std::string_view kKey = "ROUND_RECEIPTS";
inline constexpr std::size_t kKept = 100;

/// Adds `receipt` to the kept ones, the oldest dropped past 100; call it inside the payout's group.
void Keep(const Receipt& receipt);
/// The kept receipts, oldest first; a damaged line is skipped.
std::vector<Receipt> Kept();
/// The round in flight settled as `result`: its receipt is kept and its seed spent. Call it
/// inside the payout's group, so the payout and its receipt reach the store together.
void Settle(const RoundResult& result);
/// The code of the round settled last in this run; empty before the first.
std::string& LastCode();

}  // namespace receipts
