// The ledger of every coin and star: each change of a balance leaves one row, written in the
// same store transaction as the balance itself, saying what moved it (a stake, a payout, a
// gift...) and at which table or for which item. The wallets write the rows; whoever moves
// coins or stars names the cause for the length of the move.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ledger {

inline constexpr std::string_view kCoins = "coins";
inline constexpr std::string_view kStars = "stars";

/// The cause the wallets write while one lives; causes nest, the innermost counts.
class Cause {
public:
    explicit Cause(std::string_view reason, std::string_view item = {});
    ~Cause();
    Cause(const Cause&) = delete;
    Cause& operator=(const Cause&) = delete;

private:
    std::string reason_;
    std::string item_;
    const Cause* outer_;
    friend void Record(std::string_view, std::int64_t, std::int64_t);
};

/// One row for a balance of `currency` moved from `before` to `after`, under the cause in
/// force ("unnamed" when none is). Call inside the group that stores the balance.
void Record(std::string_view currency, std::int64_t before, std::int64_t after);

/// A row of no coins at the stored coin balance, marking a moment of a round (the stakes
/// fixed by a throw); it changes no sum.
void Mark(std::string_view reason, std::string_view item);

/// One currency's balance against what its ledger adds up to.
struct Balance {
    std::string currency;
    std::int64_t stored = 0;    // the balance the store holds
    std::int64_t expected = 0;  // its starting value + the dropped rows + the kept rows
    bool Ok() const { return stored == expected; }
};

/// Both currencies checked against the installed store's ledger; `coinStart` and `starStart`
/// are the balances of a new player (what an absent balance reads as).
std::vector<Balance> Check(std::int32_t coinStart = 1000, std::int32_t starStart = 1000);

}  // namespace ledger
