// The settings store's open path as the fuzzing target drives it: the stores the game makes
// open as they are, and every hostile file (the inputs kept in fuzz/regressions, and stores
// edited by hand below) ends with a new store that keeps what the game writes, the file itself
// kept beside it byte for byte.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <functional>

#include "../../fuzz/settings_open_fuzz.h"
#include "platform/log.h"
#include "support/headless.h"

namespace {

using fuzzing::StoreOutcome;
using testing_support::TempDir;

// Gives the outcome as a word for the failure message of the hostile store table. A value outside
// the enumeration falls through the switch and gives "?".
const char* Name(StoreOutcome outcome) {
    switch (outcome) {
        case StoreOutcome::Kept: return "kept";
        case StoreOutcome::Replaced: return "replaced";
        case StoreOutcome::Failed: return "failed";
    }
    return "?";
}

// Runs one input through the same step the fuzzing target uses, with the log captured for the
// length of the call. The caller picks the data folder, so several inputs in a row can meet the
// same folder and what earlier ones left there.
fuzzing::StoreResult Open(const std::filesystem::path& dir, const std::string& bytes) {
    rt::Log::Capture quiet;
    return fuzzing::OpenStep(dir, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                             bytes.size());
}

// A sound store of small pages, changed by `sql` run on it outside the game.
std::string Edited(const std::filesystem::path& seeds, const char* sql) {
    TempDir work;
    const auto file = work.Path() / "edited.db";
    // The edit is made on a copy, so the seed stays as it was for the next case.
    std::filesystem::copy_file(seeds / "seed-store-512", file);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // An EXPECT and not an ASSERT, because a function that returns a string cannot use ASSERT. The
    // error text is null when the statements succeed, and sqlite3_free accepts null.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    // Closed before the bytes are read: closing the last connection folds a write-ahead log, if
    // there is one, into the file that is read next.
    sqlite3_close(db);
    return fuzzing::ReadBytes(file);
}

// GoogleTest builds the fixture anew for each test, so each one starts with fresh seeds and a data
// folder no other test has used.
class SettingsOpenFuzz : public ::testing::Test {
protected:
    SettingsOpenFuzz() {
        rt::Log::Capture quiet;
        fuzzing::MakeStoreSeeds(data_.Path(), seeds_.Path());
    }
    TempDir data_;
    TempDir seeds_;
};

TEST_F(SettingsOpenFuzz, TheGamesOwnStoresOpenAsTheyAre) {
    for (const char* seed : {"seed-store", "seed-store-512", "seed-store-512-wal"}) {
        const std::string bytes = fuzzing::ReadBytes(seeds_.Path() / seed);
        ASSERT_GT(bytes.size(), 512u) << seed;
        const auto result = Open(data_.Path(), bytes);
        EXPECT_EQ(result.outcome, StoreOutcome::Kept) << seed << ": " << result.reason;
    }
    // The input carries the store and its log in one string. Splitting it shows that the log part
    // has content; otherwise the Kept result above would say nothing about opening a store with a
    // log beside it.
    const auto [file, log] = fuzzing::SplitStoreInput(
        reinterpret_cast<const std::uint8_t*>(
            fuzzing::ReadBytes(seeds_.Path() / "seed-store-512-wal").data()),
        fuzzing::ReadBytes(seeds_.Path() / "seed-store-512-wal").size());
    EXPECT_FALSE(log.empty()) << "the seed carries rows in its write-ahead log";
}

// Each case builds its bytes when its turn comes and is then opened in the one data folder they
// share. Two cases expect Kept, which shows that a missing ledger or a foreign log is no reason to
// give up a store.
TEST_F(SettingsOpenFuzz, HostileStoresAreSetAsideAndANewOneKeepsWhatTheGameWrites) {
    const std::string store = fuzzing::ReadBytes(seeds_.Path() / "seed-store-512");
    const struct {
        const char* name;
        std::function<std::string()> bytes;
        StoreOutcome expected;
    } cases[] = {
        {"empty", [] { return std::string(); }, StoreOutcome::Replaced},
        {"one byte", [] { return std::string("S"); }, StoreOutcome::Replaced},
        {"the header only", [&] { return store.substr(0, 100); }, StoreOutcome::Replaced},
        {"cut at its second page", [&] { return store.substr(0, 1024); }, StoreOutcome::Replaced},
        {"a column renamed",
         [&] { return Edited(seeds_.Path(), "ALTER TABLE plain_entries RENAME COLUMN value TO worth"); },
         StoreOutcome::Replaced},
        {"a table without the key it is updated by",
         [&] {
             // The columns stay the same but the primary key is gone, so writing a key twice would
             // add a second row instead of updating the first.
             return Edited(seeds_.Path(),
                           "DROP TABLE plain_entries;"
                           "CREATE TABLE plain_entries (key TEXT NOT NULL, value INTEGER NOT NULL)");
         },
         StoreOutcome::Replaced},
        {"a trigger that refuses every write",
         [&] {
             // The tables keep their right shape and can still be read, so a look at the columns
             // alone would not find this.
             return Edited(seeds_.Path(),
                           "CREATE TRIGGER no_writes BEFORE INSERT ON plain_entries"
                           " BEGIN SELECT RAISE(ABORT, 'no'); END");
         },
         StoreOutcome::Replaced},
        {"the ledger's table by another case, with another column",
         [&] {
             // SQLite compares table names without regard to case, so renaming ledger straight to
             // ledGer would clash with the table itself. The name in between avoids that.
             return Edited(seeds_.Path(),
                           "ALTER TABLE ledger RENAME TO rows;"
                           "ALTER TABLE rows RENAME TO ledGer;"
                           "ALTER TABLE ledGer RENAME COLUMN amount TO sum");
         },
         StoreOutcome::Replaced},
        {"a view where the ledger was",
         [&] {
             return Edited(seeds_.Path(), "DROP TABLE ledger; CREATE VIEW ledger AS SELECT 1 AS id");
         },
         StoreOutcome::Replaced},
        {"a newer write format in its header",
         [&] {
             std::string newer = store;
             // SQLite will not write to a file whose header names a write version above the ones
             // it knows.
             newer[18] = 3;
             return newer;
         },
         StoreOutcome::Replaced},
        {"an older store, before the ledger",
         [&] { return Edited(seeds_.Path(), "DROP TABLE ledger; DROP TABLE ledger_totals"); },
         StoreOutcome::Kept},
        {"a log of another database beside it",
         [&] { return store + "\x37\x7f\x06\x82" + std::string(2044, '\x5a'); },
         StoreOutcome::Kept},
    };
    for (const auto& c : cases) {
        const auto result = Open(data_.Path(), c.bytes());
        EXPECT_EQ(result.outcome, c.expected)
            << c.name << ": " << Name(result.outcome) << " " << result.reason;
    }
}

TEST_F(SettingsOpenFuzz, KeptInputsEndWithAStoreThatKeepsWhatTheGameWrites) {
    const auto dir =
        std::filesystem::path(SARAVENTO_SOURCE_DIR) / "fuzz" / "regressions" / "settings_open_fuzz";
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    // Directory order is not specified; sorting makes the inputs run in the same order each time.
    std::sort(inputs.begin(), inputs.end());
    // Without this an empty folder would pass the test with nothing opened.
    ASSERT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        const auto result = Open(data_.Path(), fuzzing::ReadBytes(input));
        // Kept and Replaced are both fine here, since the inputs are not sorted by outcome. Failed
        // is the one result that breaks the promise.
        EXPECT_NE(result.outcome, StoreOutcome::Failed)
            << input.filename() << ": " << result.reason;
    }
}

}  // namespace
