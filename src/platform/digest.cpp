/*
 * Wraps OpenSSL to give a SHA-256 digest, its hex text and a random 64-bit number. A failure in
 * the library logs a warning and aborts the program, so callers need no error path.
 */
#include "platform/digest.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>

#include "platform/log.h"

namespace rt {

std::array<std::uint8_t, 32> Sha256(std::string_view bytes) {
    std::array<std::uint8_t, 32> out{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), out.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != out.size()) {
        Log::Warning("Digest: SHA-256 failed");
        std::abort();
    }
    return out;
}

std::string Sha256Hex(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(64);
    for (std::uint8_t b : Sha256(bytes)) {
        // High half first: the byte 0x3a becomes "3", then "a".
        text.push_back(kHex[b >> 4]);
        text.push_back(kHex[b & 15]);
    }
    return text;
}

std::uint64_t SecureRandom64() {
    std::array<unsigned char, 8> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        Log::Warning("Digest: the secure random source failed");
        std::abort();
    }
    std::uint64_t value = 0;
    // The first byte drawn ends up in the highest eight bits.
    for (unsigned char b : bytes) value = (value << 8) | b;
    return value;
}

}  // namespace rt
