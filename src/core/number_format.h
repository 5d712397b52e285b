// Numbers on labels: grouped (thousands separated, no decimals: 12,500) for coins, plain
// (digits alone) for stars. The separator follows the player's number format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// `value` with thousands separators: "12,500", "-1,000".
std::string FormatGrouped(std::int64_t value);
/// `value` as decimal digits: "12500".
std::string FormatPlain(std::int64_t value);
/// Reads the separator from a named locale ("" for the player's own); a comma when the
/// locale gives none or does not exist. Returns the separator now in use.
std::string UseNumberLocale(const std::string& localeName);
