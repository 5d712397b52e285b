// Credits the game owes the player between the moment it decided them and the moment it
// shows them: a gift counted up on screen, a prize wheel still turning. The debt is stored in
// the same step as what it was for (the gift's next time, the video watched), so a game ended
// during the show pays it at the next start instead of losing it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace owed_credit {

struct Credit {
    bool stars = false;
    int amount = 0;
    /// The ledger's reason and item for the credit.
    std::string reason;
    std::string item;
};

/// Stores the debt of `source` (one at a time per source; a second replaces the first).
void Owe(std::string_view source, const Credit& credit);
/// What `source` is owed; nothing when the debt is paid.
std::optional<Credit> Owed(std::string_view source);
/// Pays the debt of `source` through the wallets and clears it, in one step; false when
/// nothing was owed.
bool Pay(std::string_view source);
/// Pays every stored debt (the next start after a game ended during a show); returns what
/// was paid, with its source, for the log.
std::vector<std::pair<std::string, Credit>> PayAll();

}  // namespace owed_credit
