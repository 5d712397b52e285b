// Balance arithmetic shared by the two wallets: a signed 32-bit balance that holds at its
// limits instead of overflowing.
#pragma once

#include <cstdint>
#include <string_view>

/// `balance` moved by `delta`, held within the signed 32-bit range; a move that would pass
/// a limit logs a warning naming `wallet`.
std::int32_t MoveBalance(std::int32_t balance, std::int64_t delta, std::string_view wallet);
