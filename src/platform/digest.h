// SHA-256 and the system's secure random source, through OpenSSL.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

/// The SHA-256 of `bytes`.
std::array<std::uint8_t, 32> Sha256(std::string_view bytes);
/// The SHA-256 of `bytes` as 64 lowercase hex digits, as `sha256sum` prints it.
std::string Sha256Hex(std::string_view bytes);
/// 64 bits from the operating system's secure random source; aborts the game rather than
/// hand out a guessable number when the source fails.
std::uint64_t SecureRandom64();

}  // namespace rt
