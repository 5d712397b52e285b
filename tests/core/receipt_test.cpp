// The round's seed and its commitment, and the receipt: what it holds, its code, and the
// texts that are no receipt.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/receipt.h"
#include "core/round_seed.h"
#include "platform/settings_store.h"

namespace {

// The seed of the round thrown at `table` right after its window opened; the round is paid.
std::uint64_t NextSeed(SelectGame table = SelectGame::Pasi) {
    // The seed is copied out while the round is still in flight, after Throw and before Close ends
    // it. Close is needed even here: a seed stands until its round is paid, so without it the next
    // call's Open would keep the same one.
    round_seed::Open(table);
    round_seed::Throw(table, GameMode::Play, 0.5f, {10, 0, 0, 0, 0, 0}, false);
    const std::uint64_t seed = round_seed::InFlight()->seed;
    round_seed::Close();
    return seed;
}

// Fills the fields with values at their ends: the largest 64-bit seed, a stake of 2147483647 and
// two re-throws. Only options 0 and 5 are settled, matching the two stakes that are not zero, so
// the payout is 2 x 100 + 2 x 2147483647 = 4294967494, which no 32-bit integer holds.
Receipt DiceReceipt() {
    RoundRecord round;
    round.table = SelectGame::Pasi;
    round.mode = GameMode::Play;
    round.stakes = {100, 0, 0, 0, 0, 2147483647};
    round.power = 0.85f;
    round.seed = 18446744073709551615ull;
    round.rethrows = {0.3f, 1.0f};
    RoundResult result;
    result.table = SelectGame::Pasi;
    result.mode = GameMode::Play;
    result.numbers = {NumberNameWin::Kwatro_Win, NumberNameWin::Uno_Win, NumberNameWin::Sais_Win};
    result.options[0] = OptionResult::Settle(100, 1, 2, GameMode::Play);
    result.options[5] = OptionResult::Settle(2147483647, 1, 2, GameMode::Play);
    return Receipt::Of(round, result);
}

// The opposite extreme of the dice receipt: seed 0, no stakes set, no re-throws, practice mode,
// and a wheel colour where the dice have three numbers. Seed 0 has to count as a real seed and not
// as a missing one.
Receipt WheelReceipt() {
    RoundRecord round;
    round.table = SelectGame::Roleta;
    round.mode = GameMode::Practice;
    round.power = 0.1f;
    round.seed = 0;
    RoundResult result;
    result.table = SelectGame::Roleta;
    result.mode = GameMode::Practice;
    result.wheelColor = ColorNameWin::Yellow_Win;
    return Receipt::Of(round, result);
}

}  // namespace

// What is hashed is the number written out in digits, with no newline, and not its eight raw
// bytes. The rows include both ends of the range: 0 is the single digit "0", and the largest seed
// has twenty digits, which a signed conversion would spoil.
TEST(RoundSeed, TheCommitmentIsTheSha256OfTheSeedsDecimalDigits) {
    // As `printf %s SEED | sha256sum` prints it.
    const std::vector<std::pair<std::uint64_t, std::string>> rows{
        {12345, "5994471abb01112afcc18159f6cc74b4f511b99806da59b3caf5a9c173cacfc5"},
        {0, "5feceb66ffc86f38d952786c6d696c79c2dbc239dd4e91b46729d73a27fb57e9"},
        {18446744073709551615ull, "2cdb26265b4dc65e3b44d694f121fd6de99b9e4b8ae7f08d84bfa9537635ae43"},
    };
    for (const auto& [seed, digest] : rows) EXPECT_EQ(round_seed::CommitmentOf(seed), digest) << seed;
}

// StartRun sets both the game seed and the count that are hashed together, so the seeds depend on
// nothing else, and the first one after StartRun(7) comes from count 1.
TEST(RoundSeed, UnderAGameSeedTheSeedsRepeatAndAreHashesOfTheirCount) {
    round_seed::StartRun(7);
    std::vector<std::uint64_t> first;
    for (int i = 0; i < 6; ++i) first.push_back(NextSeed());
    // The first eight bytes of SHA-256("saravento round seed 7 1"): no seed is a step of a
    // generator from the one before.
    EXPECT_EQ(first[0], 0x50239a6b09ca811aull);
    // Starting with the same number must also put the count back. If it ran on, these would be the
    // seventh to twelfth seeds and would not equal the first six.
    round_seed::StartRun(7);
    std::vector<std::uint64_t> again;
    for (int i = 0; i < 6; ++i) again.push_back(NextSeed());
    EXPECT_EQ(again, first);
    // A set drops duplicates, so equal sizes mean that the six seeds all differ.
    EXPECT_EQ(std::set<std::uint64_t>(first.begin(), first.end()).size(), first.size());
    round_seed::StartRun(8);
    EXPECT_NE(NextSeed(), first[0]);
}

// Eight seeds are gathered over two runs of four. If a run without a game seed began from
// something fixed, the second would repeat the first and the set would hold only four. Two random
// 64-bit seeds meeting by chance is too rare to matter.
TEST(RoundSeed, WithoutAGameSeedEveryRunDrawsOthers) {
    std::set<std::uint64_t> seen;
    for (int run = 0; run < 2; ++run) {
        round_seed::StartRun(std::nullopt);
        for (int i = 0; i < 4; ++i) seen.insert(NextSeed());
    }
    EXPECT_EQ(seen.size(), 8u);
}

// Follows one seed through a whole round: Open picks it, further Opens and Throws for the same
// table leave it alone, Close keeps it on show, and the next Open replaces it. The commitment is
// shown before the throw, so a change of seed anywhere in between would make it worthless.
TEST(RoundSeed, TheSeedShownStandsUntilItsRoundIsPaid) {
    round_seed::StartRun(3);
    round_seed::Open(SelectGame::ColorGame);
    const std::string shown = round_seed::Commitment();
    // SHA-256 in hexadecimal takes 64 characters; the label shows just the first twelve.
    ASSERT_EQ(shown.size(), 64u);
    EXPECT_EQ(round_seed::ShownText(), "Round " + shown.substr(0, 12));
    // Opened again (each frame of the window), thrown, thrown again: the same seed.
    round_seed::Open(SelectGame::ColorGame);
    round_seed::Throw(SelectGame::ColorGame, GameMode::Play, 0.4f, {}, false);
    round_seed::Open(SelectGame::ColorGame);
    // The last argument marks this as a re-throw, so its power is added to the round's list and
    // the seed is kept.
    round_seed::Throw(SelectGame::ColorGame, GameMode::Play, 0.9f, {}, true);
    EXPECT_EQ(round_seed::Commitment(), shown);
    EXPECT_EQ(round_seed::CommitmentOf(round_seed::InFlight()->seed), shown);
    // The first throw's 0.4 is not in this list, which holds re-throws alone.
    EXPECT_EQ(round_seed::InFlight()->rethrows, std::vector<float>{0.9f});
    // Paid: still shown until the next window opens with a new one.
    round_seed::Close();
    EXPECT_EQ(round_seed::Commitment(), shown);
    round_seed::Open(SelectGame::ColorGame);
    EXPECT_NE(round_seed::Commitment(), shown);
    // Another table's window takes a seed of its own.
    const std::string next = round_seed::Commitment();
    // Nothing was thrown or closed since the last Open, so the change of table is enough by itself
    // to bring a new seed.
    round_seed::Open(SelectGame::Roleta);
    EXPECT_NE(round_seed::Commitment(), next);
}

// A receipt can be replayed only if the flight's random numbers follow from the seed. Eight draws
// from the live stream are set against a stream built fresh from the same seed; one extra draw
// taken elsewhere would shift the whole sequence.
TEST(RoundSeed, TheFlightDrawsFromTheRoundsSeedAlone) {
    round_seed::StartRun(11);
    round_seed::Open(SelectGame::Roleta);
    round_seed::Throw(SelectGame::Roleta, GameMode::Play, 0.5f, {}, false);
    const std::uint64_t seed = round_seed::InFlight()->seed;
    std::vector<int> drawn;
    for (int i = 0; i < 8; ++i) drawn.push_back(round_seed::Flight().Range(0, 1000));
    rt::RandomStream fresh(seed);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(drawn[static_cast<std::size_t>(i)], fresh.Range(0, 1000));
    round_seed::Close();
}

// Receipts are compared through their JSON text, so a field lost or altered on the way through the
// code or the parser shows up as a different dump.
TEST(Receipt, ACodeAndALineOfJsonCarryEveryField) {
    for (const Receipt& r : {DiceReceipt(), WheelReceipt()}) {
        const std::string json = r.ToJson().dump();
        const auto fromCode = Receipt::FromCode(r.Code());
        ASSERT_TRUE(fromCode) << json;
        EXPECT_EQ(fromCode->ToJson().dump(), json);
        const auto fromJson = Receipt::FromJson(nlohmann::json::parse(json));
        ASSERT_TRUE(fromJson) << json;
        EXPECT_EQ(fromJson->ToJson().dump(), json);
        EXPECT_TRUE(r.SeedMatches());
        // Pasted with the line's end and spaces round it.
        EXPECT_TRUE(Receipt::FromCode("  " + r.Code() + "\n"));
    }
    // The text is compared whole, so key order counts as well as values. The seed is a string
    // because a JSON number read as a double is exact only up to 2^53, and the powers appear as
    // 0.85 and 0.3, not as the longer digits a float gives once widened to double.
    EXPECT_EQ(DiceReceipt().ToJson().dump(),
              R"({"table":"Pasi","mode":"Play","commitment":"2cdb26265b4dc65e3b44d694f121fd6de99b9e4b8ae7f08d84bfa9537635ae43",)"
              R"("seed":"18446744073709551615","power":0.85,"rethrows":[0.3,1.0],)"
              R"("stakes":[100,0,0,0,0,2147483647],"faces":["Kwatro_Win","Uno_Win","Sais_Win"],)"
              R"("payout":4294967494})");
    // A wheel receipt names its colour, and with no option settled its payout is 0.
    EXPECT_EQ(WheelReceipt().ToJson()["colour"], "Yellow_Win");
    EXPECT_EQ(WheelReceipt().ToJson()["payout"], 0);
}

TEST(Receipt, TextsThatAreNoReceiptAreRefused) {
    const std::string code = DiceReceipt().Code();
    std::string otherVersion = code;
    // Picks a letter that differs from the one already there, so the code is really changed
    // whatever its second character was. Length and alphabet stay valid, leaving the version as
    // the reason to refuse it.
    otherVersion[1] = otherVersion[1] == 'B' ? 'C' : 'B';
    const std::vector<std::pair<std::string, std::string>> codes{
        {"nothing", ""},
        {"a character outside the code's alphabet", code.substr(0, 10) + "+" + code.substr(11)},
        {"cut short", code.substr(0, code.size() - 2)},
        {"with more after it", code + "AAAA"},
        {"of another version", otherVersion},
    };
    for (const auto& [why, text] : codes) EXPECT_FALSE(Receipt::FromCode(text)) << why;

    // A receipt that reads correctly is the base, and each case below spoils one field of it, so a
    // refusal can be put down to that field.
    const nlohmann::json good = DiceReceipt().ToJson();
    auto without = [&](const char* key) {
        nlohmann::json j = good;
        j.erase(key);
        return j;
    };
    auto with = [&](const char* key, nlohmann::json value) {
        nlohmann::json j = good;
        j[key] = std::move(value);
        return j;
    };
    // Several values sit just past a limit: 18446744073709551616 is one more than the largest
    // 64-bit seed, and the 64 capital A's have the right length and are hexadecimal digits, but in
    // the wrong case.
    const std::vector<std::pair<std::string, nlohmann::json>> lines{
        {"no commitment", without("commitment")},
        {"no seed", without("seed")},
        {"a commitment cut short", with("commitment", "2cdb26265b4dc65e")},
        {"a commitment in capitals", with("commitment", std::string(64, 'A'))},
        {"a seed past 64 bits", with("seed", "18446744073709551616")},
        {"a face no die has", with("faces", {"Kwatro_Win", "Uno_Win", "Red_Win"})},
        {"two faces", with("faces", {"Kwatro_Win", "Uno_Win"})},
        {"a power past the slider", with("power", 1.5)},
        {"a negative payout", with("payout", -1)},
        {"a table of no name", with("table", "Dice")},
    };
    for (const auto& [why, j] : lines) EXPECT_FALSE(Receipt::FromJson(j)) << why;
}

// SeedMatches ties the seed to the commitment, so changing either one alone must break it.
TEST(Receipt, OnlyTheSeedCommittedToMatches) {
    Receipt r = DiceReceipt();
    ASSERT_TRUE(r.SeedMatches());
    Receipt otherSeed = r;
    // The commitment is still that of the original seed; being off by one is enough to fail.
    otherSeed.round.seed -= 1;
    EXPECT_FALSE(otherSeed.SeedMatches());
    Receipt otherDigit = r;
    // Swaps the last digit for one that is sure to differ: a 3 becomes 4, anything else becomes 3.
    otherDigit.commitment.back() = otherDigit.commitment.back() == '3' ? '4' : '3';
    EXPECT_FALSE(otherDigit.SeedMatches());
    // A changed seed survives the code, and is caught at the check.
    EXPECT_FALSE(Receipt::FromCode(otherSeed.Code())->SeedMatches());
}

// Keeps 105 receipts with seeds 1 to 105. The five oldest fall out, so the list runs from seed 6
// to seed 105, a hundred in all.
TEST(Receipts, TheLastHundredAreKeptOldestFirst) {
    auto store = rt::SettingsDatabase::InMemory("receipts");
    rt::SettingsStore::Install(store.get());
    Receipt r = WheelReceipt();
    for (std::uint64_t k = 1; k <= 105; ++k) {
        r.round.seed = k;
        // The commitment must follow the seed, or the receipt would carry the one made for seed 0.
        r.commitment = round_seed::CommitmentOf(k);
        receipts::Keep(r);
        // Read between keeps, as the results strips read them at every payout.
        if (k % 7 == 0) {
            ASSERT_EQ(receipts::Kept().back().round.seed, k);
        }
    }
    const std::vector<Receipt> kept = receipts::Kept();
    ASSERT_EQ(kept.size(), receipts::kKept);
    EXPECT_EQ(kept.front().round.seed, 6u);
    EXPECT_EQ(kept.back().round.seed, 105u);
    EXPECT_EQ(receipts::LastCode(), kept.back().Code());
    // What is read is what the store holds, line by line.
    const std::string text = rt::SettingsStore::GetString(receipts::kKey);
    std::vector<std::string> stored, read;
    // Splits the stored text at its newlines. The loop relies on the last line ending in one too:
    // `at` then lands on the text's size and the loop stops.
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        stored.push_back(text.substr(at, end - at));
    }
    for (const Receipt& k : kept) read.push_back(k.ToJson().dump());
    EXPECT_EQ(read, stored);
    {
        // Another store (another data folder) reads its own.
        auto other = rt::SettingsDatabase::InMemory("other receipts");
        // The first store's receipts have just been read, so an answer remembered from it would
        // show here as a list that is not empty.
        rt::SettingsStore::Install(other.get());
        EXPECT_TRUE(receipts::Kept().empty());
        receipts::Keep(r);
        EXPECT_EQ(receipts::Kept().size(), 1u);
        // The first store goes back before `other` is destroyed at the end of this block, and its
        // hundred receipts are there again.
        rt::SettingsStore::Install(store.get());
        EXPECT_EQ(receipts::Kept().size(), receipts::kKept);
    }
    // A damaged line is skipped, the others still read.
    rt::SettingsStore::SetString(receipts::kKey, rt::SettingsStore::GetString(receipts::kKey) + "{oops\n");
    // The store now holds a hundred good lines and one broken one; the broken line neither counts
    // nor pushes out a good one.
    EXPECT_EQ(receipts::Kept().size(), receipts::kKept);
    // Install was given a bare pointer, so it is cleared before `store` is destroyed at the end of
    // the test.
    rt::SettingsStore::Install(nullptr);
}

TEST(RoundRecordText, ARoundInTheAirHoldsItsSeedAndAnEarlierVersionsRecordStillReads) {
    RoundRecord r;
    r.table = SelectGame::ColorGame;
    r.mode = GameMode::Play;
    r.stakes = {0, 50, 0, 0, 0, 0};
    r.power = 0.7f;
    r.seed = 6410193426168157575ull;
    r.rethrows = {0.4f};
    // The seed is past 2^53, so it too is written as a string of digits.
    EXPECT_EQ(r.ToText(),
              R"({"table":"ColorGame","mode":"Play","stakes":[0,50,0,0,0,0],"power":0.7,)"
              R"("seed":"6410193426168157575","rethrows":[0.4]})");
    const auto back = RoundRecord::FromText(r.ToText());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->seed, r.seed);
    // Compared exactly: the short text 0.7 has to read back as the very same float.
    EXPECT_EQ(back->power, r.power);
    EXPECT_EQ(back->rethrows, r.rethrows);
    // Written before rounds had seeds: the generator's state and [frames, power] re-throws. The
    // round is thrown afresh from the state's first word, and played out and paid.
    const auto old = RoundRecord::FromText(
        R"({"table":"Pasi","mode":"Play","stakes":[10,0,0,0,0,0],"power":0.5,"bounciness":0.31,)"
        R"("generator":["123","4","5","6"],"throwFrame":90,"rethrows":[[200,0.25]]})");
    ASSERT_TRUE(old);
    // The first generator word, "123", becomes the seed, and of the re-throw [200,0.25] only the
    // power is kept. The older keys, such as bounciness and throwFrame, do not stop the record
    // from reading.
    EXPECT_EQ(old->seed, 123u);
    EXPECT_EQ(old->rethrows, std::vector<float>{0.25f});
}
