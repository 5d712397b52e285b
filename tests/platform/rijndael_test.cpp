/*
 * Pins the file format of the cipher: block sizes, exact bytes for a fixed text, the round trip,
 * and what a failure returns and logs. The tests go through Encrypt and Decrypt with one shared
 * key, and the failure cases damage one argument at a time so that each logged line has one cause.
 */
#include "platform/rijndael.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/log.h"

namespace {

// 32 characters, the key length of AES-256.
constexpr std::string_view kKey = "VextrilOmbaqueSarnuthPelviDrogax";

std::vector<std::uint8_t> Bytes(std::string_view hex) {
    std::vector<std::uint8_t> out;
    // Takes two digits per byte, so "8349" gives 0x83 and 0x49. An odd last digit would be
    // ignored.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

TEST(Rijndael, CiphertextIsWholeBlocksWithOneMoreBlockForAFullLastBlock) {
    const Rijndael crypto;
    struct Case {
        std::size_t textBytes;
        std::size_t fileBytes;
    };
    // The size is (n / 16 + 1) * 16: 15 bytes fit one block with padding, 16 need a second, and
    // 100 give 112.
    for (const Case c :
         {Case{1, 16}, Case{15, 16}, Case{16, 32}, Case{17, 32}, Case{32, 48}, Case{100, 112}}) {
        const auto soup = crypto.Encrypt(std::string(c.textBytes, 'x'), kKey);
        ASSERT_TRUE(soup) << c.textBytes;
        EXPECT_EQ(soup->size(), c.fileBytes) << c.textBytes << " bytes of text";
    }
}

TEST(Rijndael, MatchesAes256CbcWithTheFixedVector) {
    // Enciphered independently: printf '{"trophies":[]}' | openssl enc -aes-256-cbc
    //   -K <hex of the key text> -iv <hex of "7302958164072953">
    const Rijndael crypto;
    // The text has 15 bytes, so one padding byte completes the single block expected below.
    const auto soup = crypto.Encrypt(R"({"trophies":[]})", kKey);
    ASSERT_TRUE(soup);
    EXPECT_EQ(*soup, Bytes("8349d5177dc9d23402b238b4bd425faf"));
}

TEST(Rijndael, RoundTripsTextAndDropsALeadingByteOrderMark) {
    const Rijndael crypto;
    // The two escaped bytes are one UTF-8 letter, which must survive unchanged.
    const std::string text = "{\"t\":\"Uno \xC3\xB1 Sais\"}";
    EXPECT_EQ(crypto.Decrypt(*crypto.Encrypt(text, kKey), kKey), text);
    EXPECT_EQ(crypto.Decrypt(*crypto.Encrypt("\xEF\xBB\xBF" + text, kKey), kKey), text);
}

TEST(Rijndael, SameTextTwiceGivesTheSameBytes) {
    const Rijndael crypto;
    EXPECT_EQ(*crypto.Encrypt("{\"a\":1}", kKey), *crypto.Encrypt("{\"a\":1}", kKey));
}

TEST(Rijndael, FailuresLogOneErrorLineAndGiveNothing) {
    const Rijndael crypto;
    const auto good = *crypto.Encrypt("{\"a\":1}", kKey);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> soup;
        std::string key;
        const char* fragment;  // in the logged line
    };
    // The last key also has 32 characters, so it passes the length check and fails later, in the
    // deciphering.
    const std::vector<Case> cases = {
        {"an empty file", {}, std::string(kKey), "Error: argument 'cipherText' is absent or empty"},
        {"an empty key", good, "", "Error: argument 'Key' is absent or empty"},
        {"a short key", good, "short", "Error: the key is 5 bytes"},
        {"a length that is not whole blocks",
         std::vector<std::uint8_t>(good.begin(), good.end() - 1), std::string(kKey),
         "Error: deciphering failed"},
        {"another key", good, "AnotherKeyOfThirtyTwoCharacters!", "Error: deciphering failed"},
    };
    for (const Case& c : cases) {
        rt::Log::Capture log;
        EXPECT_EQ(crypto.Decrypt(c.soup, c.key), "") << c.what;
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        // rfind from position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(log.Lines()[0].text.rfind(c.fragment, 0), 0u)
            << c.what << ": " << log.Lines()[0].text;
    }
    rt::Log::Capture log;
    EXPECT_FALSE(crypto.Encrypt("", kKey));
    EXPECT_FALSE(crypto.Encrypt("{}", ""));
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "Error: argument 'plainText' is absent or empty");
    EXPECT_EQ(log.Lines()[1].text, "Error: argument 'Key' is absent or empty");
}

}  // namespace
