/*
 * Enciphers and deciphers byte buffers through OpenSSL's EVP interface. The two public calls view
 * the key text as bytes, add the fixed vector and hand over to a static worker. The worker checks
 * its arguments, then runs init, update and final, in that order, on a context of its own. A
 * failing step fills the error string and yields nullopt, and the public call then logs that
 * string.
 */
#include "platform/rijndael.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>

#include "platform/log.h"

namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kBlockBytes = 16;

// Ties the context to a unique_ptr, so each early return in the workers frees it.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// A view, not a copy: the text must outlive the span made from it.
std::span<const std::uint8_t> AsciiBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string ArgumentError(std::string_view name) {
    return "argument '" + std::string(name) + "' is absent or empty";
}

// OpenSSL's own words for what went wrong, its error queue emptied for the next call.
std::string OpenSslError(std::string_view step) {
    std::string message(step);
    // Takes the oldest queued error. A code of 0 means the queue was empty, and the message is
    // then the step alone.
    if (const unsigned long code = ERR_get_error(); code != 0) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        message += ": ";
        message += text;
    }
    // Only one entry was taken above; any left over would be reported as the cause of some later
    // failure.
    ERR_clear_error();
    return message;
}

// EVP takes key and vector as bare pointers without lengths, so a short one would be read past its
// end. A 31-byte key stops here with "the key is 31 bytes, not 32".
bool CheckKeyAndVector(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                       std::string& error) {
    if (key.size() != kKeyBytes) {
        error =
            "the key is " + std::to_string(key.size()) + " bytes, not " + std::to_string(kKeyBytes);
        return false;
    }
    if (iv.size() != kBlockBytes) {
        error = "the initialisation vector is " + std::to_string(iv.size()) + " bytes, not " +
                std::to_string(kBlockBytes);
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> Rijndael::Encrypt(std::string_view text,
                                                           std::string_view key) const {
    std::string error;
    auto bytes =
        EncryptStringToBytes(text, AsciiBytes(key), AsciiBytes(kInitialisationVector), error);
    if (!bytes) rt::Log::Warning("Error: " + error);
    return bytes;
}

std::string Rijndael::Decrypt(std::span<const std::uint8_t> soup, std::string_view key) const {
    std::string error;
    auto text =
        DecryptStringFromBytes(soup, AsciiBytes(key), AsciiBytes(kInitialisationVector), error);
    if (!text) {
        rt::Log::Warning("Error: " + error);
        return {};
    }
    // The dereferenced optional is an lvalue, so the move is what avoids copying the text.
    return std::move(*text);
}

std::optional<std::vector<std::uint8_t>> Rijndael::EncryptStringToBytes(
    std::string_view plainText, std::span<const std::uint8_t> Key, std::span<const std::uint8_t> IV,
    std::string& error) {
    // The comma expression stores the message first and then returns nullopt. Empty text counts as
    // an error here, although the cipher itself could pad it to one block.
    if (plainText.empty()) return error = ArgumentError("plainText"), std::nullopt;
    if (Key.empty()) return error = ArgumentError("Key"), std::nullopt;
    if (IV.empty()) return error = ArgumentError("IV"), std::nullopt;
    if (!CheckKeyAndVector(Key, IV, error)) return std::nullopt;
    // EVP counts bytes in int. Holding one block back keeps the padded total, written + last,
    // within int as well.
    if (plainText.size() > static_cast<std::size_t>(INT_MAX) - kBlockBytes) {
        error = "the text is too long to encipher";
        return std::nullopt;
    }

    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return error = OpenSslError("no cipher context"), std::nullopt;
    // PKCS#7 padding is EVP's default for block modes.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, Key.data(), IV.data()) != 1)
        return error = OpenSslError("cipher set-up failed"), std::nullopt;
    // Padding adds 1 to 16 bytes, so one spare block is enough. For 20 bytes of text the buffer
    // has 36: update writes 16, final writes 16 more, and the resize trims it to 32.
    std::vector<std::uint8_t> out(plainText.size() + kBlockBytes);
    int written = 0;
    if (EVP_EncryptUpdate(ctx.get(), out.data(), &written, AsciiBytes(plainText).data(),
                          static_cast<int>(plainText.size())) != 1)
        return error = OpenSslError("enciphering failed"), std::nullopt;
    int last = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &last) != 1)
        return error = OpenSslError("enciphering failed"), std::nullopt;
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

std::optional<std::string> Rijndael::DecryptStringFromBytes(
    std::span<const std::uint8_t> cipherText, std::span<const std::uint8_t> Key,
    std::span<const std::uint8_t> IV, std::string& error) {
    if (cipherText.empty()) return error = ArgumentError("cipherText"), std::nullopt;
    if (Key.empty()) return error = ArgumentError("Key"), std::nullopt;
    if (IV.empty()) return error = ArgumentError("IV"), std::nullopt;
    if (!CheckKeyAndVector(Key, IV, error)) return std::nullopt;
    if (cipherText.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "the ciphertext is too long to decipher";
        return std::nullopt;
    }

    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return error = OpenSslError("no cipher context"), std::nullopt;
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, Key.data(), IV.data()) != 1)
        return error = OpenSslError("cipher set-up failed"), std::nullopt;
    // EVP may need room for a block beyond the input while deciphering; the resize below cuts the
    // text to its real length.
    std::string out(cipherText.size() + kBlockBytes, '\0');
    int written = 0;
    if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                          cipherText.data(), static_cast<int>(cipherText.size())) != 1)
        return error = OpenSslError("deciphering failed"), std::nullopt;
    int last = 0;
    // Final checks and strips the padding, so a truncated input or a malformed last block is
    // reported here and not by the update.
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written,
                            &last) != 1)
        return error = OpenSslError("deciphering failed"), std::nullopt;
    out.resize(static_cast<std::size_t>(written + last));
    if (out.starts_with("\xEF\xBB\xBF")) out.erase(0, 3);
    return out;
}
