// The fuzzing harness of the settings store's open path, shared by the libFuzzer target and by
// the test that replays the inputs kept in fuzz/regressions. An input is the bytes found at
// settings.db when the game starts; from a WAL header at a 512-byte boundary on, they are its
// write-ahead log (settings.db-wal) instead. Whatever the bytes, opening must end with a store
// on the disk that keeps what the game writes and opens again as it was left, and a file it
// did not take must be kept, byte for byte, beside the new one.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/settings_store.h"

namespace fuzzing {

inline constexpr std::string_view kStoreSecret = "saravento/fuzzing/settings";

/// How the open step ended with one input.
enum class StoreOutcome {
    Kept,      // the file held the store and was opened as it was
    Replaced,  // the file was set aside and a new store made
    Failed,    // anything else: the reason says what went wrong
};

struct StoreResult {
    StoreOutcome outcome = StoreOutcome::Failed;
    std::string reason;
};

/// The input split into the store's file and its write-ahead log.
inline std::pair<std::string, std::string> SplitStoreInput(const std::uint8_t* data,
                                                           std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = 512; at + 4 <= bytes.size(); at += 512)
        if (bytes.compare(at, 3, "\x37\x7f\x06") == 0 &&
            (bytes[at + 3] == '\x82' || bytes[at + 3] == '\x83'))
            return {bytes.substr(0, at), bytes.substr(at)};
    return {bytes, std::string()};
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// The store and everything kept beside it leave `dir`; the key file stays, as it would.
inline void ClearStore(const std::filesystem::path& dir) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().filename().string().rfind("settings.db", 0) == 0)
            std::filesystem::remove_all(entry.path(), ec);
}

/// The copies of a damaged store kept in `dir`.
inline std::vector<std::filesystem::path> KeptCopies(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> copies;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("settings.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-journal") == std::string::npos)
            copies.push_back(entry.path());
    }
    return copies;
}

/// Opens the store from one input in `dir`, plays a little on it and opens it again.
inline StoreResult OpenStep(const std::filesystem::path& dir, const std::uint8_t* data,
                            std::size_t size) {
    ClearStore(dir);
    const auto [file, log] = SplitStoreInput(data, size);
    WriteBytes(dir / "settings.db", file);
    if (!log.empty()) WriteBytes(dir / "settings.db-wal", log);
    StoreResult result;
    auto failed = [&](std::string why) {
        result.outcome = StoreOutcome::Failed;
        result.reason = std::move(why);
        return result;
    };
    {
        auto store = rt::SettingsDatabase::Open(dir, kStoreSecret);
        if (!store->IsPersistent())
            return failed("the store is held in memory: " + store->Problem());
        const auto copies = KeptCopies(dir);
        if (store->Replaced().empty()) {
            if (!copies.empty()) return failed("a copy was kept of a store that was opened");
            result.outcome = StoreOutcome::Kept;
        } else {
            if (copies.size() != 1) return failed("no copy kept of " + store->Replaced());
            if (ReadBytes(copies.front()) != file)
                return failed("the copy differs from the damaged file: " + store->Replaced());
            result.outcome = StoreOutcome::Replaced;
        }
        // What it holds reads back, or reads as absent: never a crash.
        store->Init();
        static_cast<void>(store->GetInt("Money"));
        static_cast<void>(store->GetString("PlayerName"));
        static_cast<void>(store->GetPlainInt("SoundOff"));
        static_cast<void>(store->Ledger());
        static_cast<void>(store->LedgerTotalsOf("coins"));
        store->SetInt("fuzz.count", 7);
        store->SetString("fuzz.name", "seven");
        store->SetPlainBool("fuzz.flag", true);
        store->AppendLedger(rt::LedgerRow{0, "2026-06-01T12:00:00Z", "coins", 5, 12, "gift", ""},
                            7);
        store->Commit();
        if (!store->Problem().empty()) return failed("writes fail: " + store->Problem());
        if (store->GetInt("fuzz.count") != 7) return failed("a write does not read back");
    }
    auto again = rt::SettingsDatabase::Open(dir, kStoreSecret);
    if (!again->IsPersistent() || !again->Replaced().empty())
        return failed("the store the game wrote does not open again: " + again->Problem() +
                      again->Replaced());
    if (again->GetInt("fuzz.count") != 7 || again->GetString("fuzz.name") != "seven" ||
        !again->GetPlainBool("fuzz.flag") || again->LedgerCount() < 1)
        return failed("what the game wrote is not there the next time");
    again.reset();
    ClearStore(dir);
    return result;
}

/// Sound stores as the game leaves them, as fuzzing seeds in `out`: one with the default page
/// size, one of 512-byte pages (small enough for the fuzzer to change every part of), and that
/// one with rows still in its write-ahead log.
inline void MakeStoreSeeds(const std::filesystem::path& work, const std::filesystem::path& out) {
    std::filesystem::create_directories(work);
    std::filesystem::create_directories(out);
    ClearStore(work);
    {
        auto store = rt::SettingsDatabase::Open(work, kStoreSecret);
        store->SetInt("Money", 1250);
        store->SetString("PlayerName", "Ana");
        store->SetBool("Music", true);
        store->SetPlainBool("Bought.Board.Green", true);
        store->AppendLedger(rt::LedgerRow{0, "2026-06-01T12:00:00Z", "coins", -50, 950, "stake",
                                          "ColorGame"},
                            1000);
        store->AppendLedger(rt::LedgerRow{0, "2026-06-01T12:00:09Z", "coins", 300, 1250,
                                          "payout", "ColorGame"},
                            950);
        store->Commit();
    }
    const std::filesystem::path db = work / "settings.db";
    WriteBytes(out / "seed-store", ReadBytes(db));
    auto run = [](const std::filesystem::path& file, const char* sql, bool keepLog) {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        if (keepLog) sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_exec(raw, sql, nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    };
    run(db, "PRAGMA journal_mode = DELETE; PRAGMA page_size = 512; VACUUM;", false);
    WriteBytes(out / "seed-store-512", ReadBytes(db));
    run(db,
        "PRAGMA journal_mode = WAL;"
        "INSERT OR REPLACE INTO plain_entries VALUES ('Bought.Table.Blue', 1);",
        true);
    WriteBytes(out / "seed-store-512-wal", ReadBytes(db) + ReadBytes(work / "settings.db-wal"));
    ClearStore(work);
}

}  // namespace fuzzing
