// The settings the game keeps between runs: balances, cosmetic choices, switches, counters
// and the shop's bought-item flags.
//
// Protected entries (integers, booleans and strings) are enciphered and authenticated, so a
// player cannot read or edit them casually; an edited entry reads as absent. Plain entries are
// integers kept as they are, used as yes/no flags. The two kinds never see each other: a
// protected "X" and a plain "X" are two different entries.
//
// The store lives in an SQLite file ("settings.db") in the data directory. A file there that
// no longer holds the store (damaged, cut short, overwritten, its tables changed) is set aside
// with its log as "settings.db.damaged-<time>" and a new store is started. When the folder
// cannot be used the store says so once in the log and keeps everything in memory instead, so
// the game always runs. Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

/// One change of a balance as the ledger keeps it, in the same transaction as the balance.
struct LedgerRow {
    std::int64_t id = 0;       // the row's place in the ledger, from 1; 0 until it is kept
    std::string time;          // when, in UTC ("2026-12-25T04:23:41Z")
    std::string currency;      // "coins" or "stars"
    std::int64_t amount = 0;   // what the balance moved by
    std::int64_t balance = 0;  // the balance after the move
    std::string reason;        // "stake", "payout", "gift", ...
    std::string item;          // the table or item concerned; empty when none
};

/// What the ledger knows of one currency beyond its kept rows.
struct LedgerTotals {
    /// The balance before the first row the ledger ever took.
    std::int64_t start = 0;
    /// The sum of the rows no longer kept (the oldest go once the ledger is full).
    std::int64_t dropped = 0;
    /// How many rows were dropped.
    std::int64_t droppedRows = 0;
};

/// One settings store: a database file (or an in-memory stand-in) and the key it enciphers with.
class SettingsDatabase {
public:
    /// Opens or creates `directory`/settings.db; never throws, and falls back to memory (with
    /// one warning) when the file cannot be used. `secret` is the key material for protected
    /// entries.
    static std::unique_ptr<SettingsDatabase> Open(const std::filesystem::path& directory,
                                                  std::string_view secret);
    /// A store that keeps everything in memory for this run only; behaves like a file store.
    static std::unique_ptr<SettingsDatabase> InMemory(std::string_view secret);

    /// Closes the file; if this store is installed in SettingsStore it is uninstalled first.
    ~SettingsDatabase();
    SettingsDatabase(const SettingsDatabase&) = delete;
    SettingsDatabase& operator=(const SettingsDatabase&) = delete;

    /// What was found damaged when the store was opened, in one sentence naming the file and
    /// the copy it was kept as ("DIR/settings.db could not be read (...); it was kept as
    /// DIR/settings.db.damaged-... and a new store was started"); empty when nothing was.
    std::string Replaced() const;
    /// True when values written here survive the end of the run.
    bool IsPersistent() const;
    /// Why progress is not being kept, in a few words for the player: the file that could
    /// not be opened, or the write that is failing now. Empty while all is well, and for a
    /// store made to live in memory.
    std::string Problem() const;

    /// The protected integer under `key`, or `defaultValue` when absent or unreadable.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    /// Stores a protected integer; committed at once, so it survives the process being killed.
    void SetInt(std::string_view key, std::int32_t value);
    /// True exactly when the protected integer under `key` is 1.
    bool GetBool(std::string_view key) const;
    /// Stores the protected integer 1 or 0.
    void SetBool(std::string_view key, bool value);
    /// The protected string under `key`; `defaultValue` when absent, unreadable or empty.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    /// Stores a protected UTF-8 string.
    void SetString(std::string_view key, std::string_view value);

    /// The plain integer under `key`; 0 when absent.
    std::int32_t GetPlainInt(std::string_view key) const;
    /// True exactly when the plain integer under `key` is 1.
    bool GetPlainBool(std::string_view key) const;
    /// Stores the plain integer 1 or 0.
    void SetPlainBool(std::string_view key, bool value);

    /// Makes everything written so far survive a power loss, not only a crash of the game.
    void Commit();
    /// Starts a group of writes that reach the file together or not at all (a coin taken and
    /// the stake that records it, say). Groups nest; only the outermost end writes.
    void BeginGroup();
    /// Ends the group begun last; the outermost end makes the group's writes one commit.
    void EndGroup();
    /// True while a group of writes is open.
    bool InGroup() const;
    /// Runs `step` once the open group has reached the file (at once when none is open): the
    /// files written beside the store follow what the store holds, never run ahead of it.
    void AfterGroup(std::function<void()> step);
    /// Reads and checks every stored protected entry once, so later reads are lookups;
    /// calling it again does nothing more.
    void Init();

    /// The most rows the ledger keeps; the oldest beyond it are folded into the totals.
    static constexpr std::int64_t kLedgerLimit = 10000;
    /// Appends `row` (its id is given here) in the open group, or in a commit of its own;
    /// `balanceBefore` starts the currency's totals when this is its first row.
    void AppendLedger(LedgerRow row, std::int64_t balanceBefore);
    /// The kept rows, oldest first.
    std::vector<LedgerRow> Ledger() const;
    /// How many rows are kept.
    std::int64_t LedgerCount() const;
    /// The totals of `currency`; nothing before its first row.
    std::optional<LedgerTotals> LedgerTotalsOf(std::string_view currency) const;
    /// Keeps at most `rows` (tests of the ledger's bound); never more than kLedgerLimit.
    void SetLedgerLimit(std::int64_t rows);

private:
    struct Impl;
    explicit SettingsDatabase(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

/// The game's face of the settings: static calls forwarded to the installed SettingsDatabase.
class SettingsStore {
public:
    /// Key material used when the player has not chosen another; a default only, which the
    /// program lets a setting override.
    static constexpr std::string_view kDefaultSecret = "saravento/settings/default-key/2024";

    /// Makes `db` the store every static call uses (not owned; it must outlive its use).
    /// nullptr uninstalls.
    static void Install(SettingsDatabase* db);
    /// The installed store; with none installed, a process-wide in-memory store (one warning).
    static SettingsDatabase& Database();
    /// $XDG_DATA_HOME/saravento, else $HOME/.local/share/saravento, else ./saravento-data.
    static std::filesystem::path DefaultDataDirectory();

    /// See SettingsDatabase::GetInt.
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    /// See SettingsDatabase::SetInt.
    static void SetInt(std::string_view key, std::int32_t value);
    /// See SettingsDatabase::GetBool.
    static bool GetBool(std::string_view key);
    /// See SettingsDatabase::SetBool.
    static void SetBool(std::string_view key, bool value);
    /// See SettingsDatabase::GetString.
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    /// See SettingsDatabase::SetString.
    static void SetString(std::string_view key, std::string_view value);
    /// See SettingsDatabase::GetPlainInt.
    static std::int32_t GetPlainInt(std::string_view key);
    /// See SettingsDatabase::GetPlainBool.
    static bool GetPlainBool(std::string_view key);
    /// See SettingsDatabase::SetPlainBool.
    static void SetPlainBool(std::string_view key, bool value);
    /// See SettingsDatabase::Commit.
    static void Commit();
    /// Writes made while one lives reach the installed store's file together (see BeginGroup).
    class Group {
    public:
        Group();
        ~Group();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;
        /// Ends the group before the end of its scope; once only.
        void End();

    private:
        SettingsDatabase* db_;
    };
    /// See SettingsDatabase::Init.
    static void Init();
    /// Whether a store is installed (without making the in-memory stand-in).
    static bool Installed() { return current != nullptr; }
    /// Whether the installed store has a group open; false with none installed.
    static bool InGroup() { return current != nullptr && current->InGroup(); }
    /// See SettingsDatabase::AfterGroup.
    static void AfterGroup(std::function<void()> step);
    /// See SettingsDatabase::AppendLedger.
    static void AppendLedger(LedgerRow row, std::int64_t balanceBefore);
    /// Counts every write to any store, and every change of the installed one: a reader that
    /// keeps a value it read may keep it for as long as this count stays the same.
    static std::uint64_t WriteCount() { return writes; }

private:
    friend class SettingsDatabase;
    static SettingsDatabase* current;
    static inline std::uint64_t writes = 0;
};

}  // namespace rt
