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
/// `value` in the general format with at most `digits` significant digits and the player's
/// decimal mark, no trailing zeros: 33.33334 or 90 with seven digits.
std::string FormatGeneral(double value, int digits);
/// Reads the separator and the decimal mark from a named locale ("" for the player's own); a
/// comma and a point when the locale gives none or does not exist. Returns the separator now
/// in use.
std::string UseNumberLocale(const std::string& localeName);
