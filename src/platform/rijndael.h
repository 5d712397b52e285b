// The save files' cipher: AES-256 in CBC mode with PKCS#7 padding under a key text and the
// game's fixed initialisation vector. It holds nothing; every call makes its own cipher
// objects and releases them before it returns, and reports a failure as one log line
// "Error: {message}" instead of throwing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Rijndael {
public:
    /// The initialisation vector of every save file and every save (16 ASCII characters).
    static constexpr std::string_view kInitialisationVector = "7302958164072953";

    /// The ciphertext of `text`'s UTF-8 bytes under the ASCII bytes of `key` (32 characters):
    /// 16 x (n / 16 + 1) bytes for n bytes of text. No bytes (nullopt) on any error, which is
    /// logged.
    std::optional<std::vector<std::uint8_t>> Encrypt(std::string_view text,
                                                     std::string_view key) const;
    /// The text deciphered from `soup` under `key`, a leading byte-order mark dropped; the
    /// empty text on any error (wrong length, wrong key, bad padding), which is logged.
    std::string Decrypt(std::span<const std::uint8_t> soup, std::string_view key) const;

private:
    // The AES steps on raw key and vector bytes. Arguments are checked in the order given,
    // and the first one absent or empty names the failure; `error` receives its message.
    static std::optional<std::vector<std::uint8_t>> EncryptStringToBytes(
        std::string_view plainText, std::span<const std::uint8_t> Key,
        std::span<const std::uint8_t> IV, std::string& error);
    static std::optional<std::string> DecryptStringFromBytes(
        std::span<const std::uint8_t> cipherText, std::span<const std::uint8_t> Key,
        std::span<const std::uint8_t> IV, std::string& error);
};
