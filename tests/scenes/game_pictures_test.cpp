// The game's pictures, painted with no window and no SDL: each one pinned to the bytes it has
// always had (a change to a picture must be re-recorded here on purpose), and each shaped as
// a picture on a transparent square should be.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/painter.h"
#include "scenes/game_pictures.h"

namespace {

// Pins what PaintGamePicture draws. Paint renders a picture by name to RGBA bytes, Fnv1a folds
// them into one 64-bit number, and the first test compares that with the value recorded at this
// side length, so another side would need new hashes. The remaining tests use no recorded values:
// they check coverage, the clear corner, unknown names and the pip layout, and still apply after a
// picture is changed on purpose.
constexpr int kSide = 192;

// Each call gets its own painter, so no picture is drawn over another. A name that cannot be
// painted fails the test but still returns the painter's bytes.
std::vector<std::uint8_t> Paint(const std::string& name, int side = kSide) {
    rt::Painter p(side, side, static_cast<float>(side));
    EXPECT_TRUE(scenes::PaintGamePicture(name, p)) << name;
    return p.ToRgba8();
}

std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint8_t b : bytes) {
        // FNV-1a mixes the byte in before it multiplies; the other order is a different hash and
        // would match no recorded value. The product wraps at 64 bits, which unsigned arithmetic
        // defines.
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

// The FNV-1a hash of each picture's RGBA bytes at 192 pixels.
const std::map<std::string, std::uint64_t> kRecorded = {
    {"back", 0x7f26b5c2b3824f23ull},         {"bulb", 0x59b1ce9b1ab645feull},
    {"check", 0xcf5297da9a13f1a9ull},        {"circle", 0xd027ddb97ca1b985ull},
    {"close", 0xdec448a7e9233fa5ull},        {"coin", 0x3a8ba285837c3a17ull},
    {"color_blue", 0x6d6088b6dbb227c4ull},   {"color_green", 0x63bd9771765374fdull},
    {"color_pink", 0xc7ff23d9c863fd0eull},   {"color_red", 0x85bb920835cec8c4ull},
    {"color_white", 0xb80cade926cb080bull},  {"color_yellow", 0x73e8041bf8772b77ull},
    {"dice_1", 0x198654dd61add841ull},       {"dice_2", 0x431ea38720596d39ull},
    {"dice_3", 0x4a487ab205e52da1ull},       {"dice_4", 0x6d192d019981c5d9ull},
    {"dice_5", 0xe96b596112eba3f1ull},       {"dice_6", 0xbbad8b804003c7e9ull},
    {"dice_color", 0xb818af554348e573ull},   {"gift", 0x69b308de21bbc2a9ull},
    {"info", 0x5c79dd89aa50e305ull},         {"lock", 0x7b858e42b7b03edbull},
    {"music_off", 0x8d76e251e7452725ull},    {"music_on", 0xa23106cc4d455011ull},
    {"pips_1", 0xb094138779e024e5ull},       {"pips_2", 0x459aabccbfcab119ull},
    {"pips_3", 0xa639d404d73c55f9ull},       {"pips_4", 0xdf6ebb40429a56adull},
    {"pips_5", 0x710c71dfe0ecc18dull},       {"pips_6", 0x2f97556f1edcc2cdull},
    {"play", 0x0c8d26c2540ac004ull},         {"pointer", 0xc28bc3fe7eb52f3eull},
    {"roleta_blue", 0x6d6088b6dbb227c4ull},  {"roleta_green", 0x63bd9771765374fdull},
    {"roleta_pink", 0xc7ff23d9c863fd0eull},  {"roleta_red", 0x85bb920835cec8c4ull},
    {"roleta_white", 0xb80cade926cb080bull}, {"roleta_yellow", 0x73e8041bf8772b77ull},
    {"rounded", 0xcba7c6b504243945ull},      {"sfx_off", 0xb696ae34a412c1eeull},
    {"sfx_on", 0x05cad724cefb2485ull},       {"star", 0x2cd3d65dd112e2c1ull},
    {"symbol_blue", 0x882cad09ea4e28f5ull},  {"symbol_green", 0x54814186fc53b9c6ull},
    {"symbol_pink", 0xa0e19c87506abd75ull},  {"symbol_red", 0x876671ee35a77a95ull},
    {"symbol_white", 0x332d7b55c5a4b195ull}, {"symbol_yellow", 0x5f53e9225f51c74cull},
    {"trophy", 0x3563dafabc681ff1ull},       {"wheel", 0x0de767c36dc04a2eull},
};

TEST(GamePicturesTest, EveryPictureKeepsItsRecordedPixels) {
    std::vector<std::string> names = scenes::GamePictureNames();
    std::vector<std::string> recorded;
    for (const auto& [name, hash] : kRecorded) recorded.push_back(name);
    // The map yields its keys sorted and without duplicates, so the scene's list must be in that
    // order too. A picture with no hash fails here, and so does a hash with no picture.
    EXPECT_EQ(names, recorded);
    for (const std::string& name : names) {
        const std::uint64_t hash = Fnv1a(Paint(name));
        auto it = kRecorded.find(name);
        // Such a name has already failed the list comparison; skipping it avoids reading past the
        // map's end.
        if (it == kRecorded.end()) continue;
        char actual[32];
        // Padded to 16 digits as in the table, so the printed value can be copied there after an
        // intended change. The cast matches the %llx format on platforms where uint64_t is another
        // type.
        std::snprintf(actual, sizeof actual, "0x%016llx", static_cast<unsigned long long>(hash));
        EXPECT_EQ(hash, it->second) << name << " now paints as " << actual;
    }
}

TEST(GamePicturesTest, PicturesLieInsideTheirSquareWithClearCorners) {
    constexpr int kSmall = 64;
    for (const std::string& name : scenes::GamePictureNames()) {
        const std::vector<std::uint8_t> px = Paint(name, kSmall);
        // 64 x 64 x 4 is 16,384 bytes; the assertion also guards the px[3] read below.
        ASSERT_EQ(px.size(), static_cast<std::size_t>(kSmall * kSmall * 4)) << name;
        int covered = 0;
        // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. A pixel
        // counts as covered when it is more than about half opaque.
        for (std::size_t i = 3; i < px.size(); i += 4) covered += px[i] > 128 ? 1 : 0;
        // Integer division makes the bound 40, so at least 41 of the 4,096 pixels must be covered.
        EXPECT_GT(covered, kSmall * kSmall / 100) << name;
        // "rounded" fills its square but for the corners; every picture leaves (0, 0) clear.
        EXPECT_LT(px[3], 64) << name << " should leave its top left corner clear";
    }
}

TEST(GamePicturesTest, UnknownNamesPaintNothingAndPipsFollowTheFaces) {
    rt::Painter p(16, 16, 16);
    EXPECT_FALSE(scenes::HasGamePicture("no such picture"));
    EXPECT_FALSE(scenes::PaintGamePicture("no such picture", p));
    // A refused name must leave the canvas untouched: all 1,024 bytes stay at zero.
    for (std::uint8_t b : p.ToRgba8()) ASSERT_EQ(b, 0);
    EXPECT_TRUE(scenes::HasGamePicture("coin"));

    // Pips per face, and the centre pip only on the odd faces.
    for (int n = 1; n <= 6; ++n) {
        int pips = 0;
        // Places run from 0 to 8, with 4 in the centre.
        for (int place = 0; place < 9; ++place) pips += scenes::DiePipAt(n, place) ? 1 : 0;
        EXPECT_EQ(pips, n) << n;
        EXPECT_EQ(scenes::DiePipAt(n, 4), n % 2 == 1) << n;
    }
    EXPECT_FALSE(scenes::DiePipAt(0, 4));
    // Seven is odd, so parity alone would light the centre; the face's range has to be checked as
    // well.
    EXPECT_FALSE(scenes::DiePipAt(7, 4));
    EXPECT_FALSE(scenes::DiePipAt(3, 9));
}

}  // namespace
