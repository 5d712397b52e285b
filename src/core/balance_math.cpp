/*
 * Adds a change to a balance in 64 bits and clamps the sum to the 32-bit range, logging when it
 * had to clamp.
 */
#include "core/balance_math.h"

#include <limits>
#include <string>

#include "platform/log.h"

std::int32_t MoveBalance(std::int32_t balance, std::int64_t delta, std::string_view wallet) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // Widening comes before the addition, so the sum can be compared with the limits: 2147483000 +
    // 1000 gives 2147484000, which is held at 2147483647.
    const std::int64_t wanted = static_cast<std::int64_t>(balance) + delta;
    if (wanted > kMax || wanted < kMin) {
        const std::int64_t held = wanted > kMax ? kMax : kMin;
        rt::Log::Warning(std::string(wallet) + ": balance " + std::to_string(balance) +
                         (delta >= 0 ? " + " : " - ") +
                         std::to_string(delta >= 0 ? delta : -delta) +
                         " passes the limit; held at " + std::to_string(held));
        return static_cast<std::int32_t>(held);
    }
    return static_cast<std::int32_t>(wanted);
}
