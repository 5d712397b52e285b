#include "platform/settings_store.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <exception>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/data_files.h"
#include "platform/log.h"

namespace rt {
namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;

// The secret may be a phrase a player typed, so it is stretched rather than used as is.
// The salt is fixed: the key must come out the same on every run to read old entries back.
constexpr std::string_view kKeySalt = "saravento-settings";
constexpr int kKeyIterations = 100000;

constexpr const char* kFileName = "settings.db";
// The stretched key, kept beside the store so that a start need not stretch the secret again.
// Only the player may read it; it is as good as the store's own lock, no better.
constexpr const char* kKeyFileName = "settings.key";
constexpr std::string_view kKeyFileMagic = "saravento-key 1\n";
constexpr std::string_view kKeyCheckLabel = "saravento-settings-key-check";

// Every statement the store runs. None is ever assembled from keys or values: those are
// always bound as parameters.
constexpr const char* kCreateProtectedTable =
    "CREATE TABLE IF NOT EXISTS protected_entries ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " nonce BLOB NOT NULL,"
    " ciphertext BLOB NOT NULL,"
    " tag BLOB NOT NULL) WITHOUT ROWID";
constexpr const char* kCreatePlainTable =
    "CREATE TABLE IF NOT EXISTS plain_entries ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* kSelectProtected =
    "SELECT nonce, ciphertext, tag FROM protected_entries WHERE key = ?1";
constexpr const char* kSelectAllProtected =
    "SELECT key, nonce, ciphertext, tag FROM protected_entries";
constexpr const char* kUpsertProtected =
    "INSERT INTO protected_entries (key, nonce, ciphertext, tag) VALUES (?1, ?2, ?3, ?4)"
    " ON CONFLICT (key) DO UPDATE SET"
    " nonce = excluded.nonce, ciphertext = excluded.ciphertext, tag = excluded.tag";
// The ledger: one row for every change of a balance, and per currency what lies before the
// kept rows.
constexpr const char* kCreateLedgerTable =
    "CREATE TABLE IF NOT EXISTS ledger ("
    " id INTEGER PRIMARY KEY,"
    " time TEXT NOT NULL,"
    " currency TEXT NOT NULL,"
    " amount INTEGER NOT NULL,"
    " balance INTEGER NOT NULL,"
    " reason TEXT NOT NULL,"
    " item TEXT NOT NULL)";
constexpr const char* kCreateLedgerTotalsTable =
    "CREATE TABLE IF NOT EXISTS ledger_totals ("
    " currency TEXT PRIMARY KEY NOT NULL,"
    " start INTEGER NOT NULL,"
    " dropped INTEGER NOT NULL,"
    " dropped_rows INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* kInsertLedgerRow =
    "INSERT INTO ledger (time, currency, amount, balance, reason, item)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
constexpr const char* kSelectLedger =
    "SELECT id, time, currency, amount, balance, reason, item FROM ledger ORDER BY id";
constexpr const char* kCountLedger = "SELECT count(*) FROM ledger";
constexpr const char* kSelectOldestLedger =
    "SELECT id, currency, amount FROM ledger ORDER BY id LIMIT ?1";
constexpr const char* kDeleteLedgerRow = "DELETE FROM ledger WHERE id = ?1";
constexpr const char* kSelectLedgerTotals =
    "SELECT start, dropped, dropped_rows FROM ledger_totals WHERE currency = ?1";
constexpr const char* kUpsertLedgerTotals =
    "INSERT INTO ledger_totals (currency, start, dropped, dropped_rows) VALUES (?1, ?2, ?3, ?4)"
    " ON CONFLICT (currency) DO UPDATE SET"
    " dropped = excluded.dropped, dropped_rows = excluded.dropped_rows";
constexpr const char* kSelectPlain = "SELECT value FROM plain_entries WHERE key = ?1";
constexpr const char* kUpsertPlain =
    "INSERT INTO plain_entries (key, value) VALUES (?1, ?2)"
    " ON CONFLICT (key) DO UPDATE SET value = excluded.value";

using Key = std::array<unsigned char, kKeyBytes>;
using Bytes = std::vector<unsigned char>;

// The stored form of a protected entry.
struct Sealed {
    Bytes nonce;
    Bytes ciphertext;
    Bytes tag;
};

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Leaves a prepared statement ready for its next use however the current use ends.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* stmt_;
};

const unsigned char* AsBytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

bool DeriveKey(std::string_view secret, Key& key) {
    if (secret.size() > static_cast<std::size_t>(INT_MAX)) return false;
    return PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), AsBytes(kKeySalt),
                             static_cast<int>(kKeySalt.size()), kKeyIterations, EVP_sha256(),
                             static_cast<int>(key.size()), key.data()) == 1;
}

// Ties a kept key to the secret it was stretched from: a changed secret no longer matches.
bool KeyCheck(const Key& key, std::string_view secret, std::array<unsigned char, 32>& out) {
    std::string message(kKeyCheckLabel);
    message += secret;
    unsigned int length = 0;
    const bool ok = HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), AsBytes(message),
                         message.size(), out.data(), &length) != nullptr &&
                    length == out.size();
    OPENSSL_cleanse(message.data(), message.size());
    return ok;
}

// The kept key of `file` when it is the player's own, private, and was made from `secret`.
// False when it is not; `why` then says what is wrong with it, or stays empty when there is
// no kept key at all.
bool ReadKeptKey(const std::filesystem::path& file, std::string_view secret, Key& key,
                 std::string& why) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) why = "it is a link";
        else if (errno != ENOENT) why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    std::array<unsigned char, kKeyFileMagic.size() + 64 + 1> bytes{};
    ssize_t got = -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        why = "it is not a file";
    else if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        why = "it is not the player's private file";
    else
        got = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    bool ok = false;
    if (got == static_cast<ssize_t>(bytes.size() - 1) &&
        std::equal(kKeyFileMagic.begin(), kKeyFileMagic.end(), bytes.begin())) {
        Key kept{};
        std::array<unsigned char, 32> stored{}, expected{};
        std::copy_n(bytes.begin() + kKeyFileMagic.size(), kept.size(), kept.begin());
        std::copy_n(bytes.begin() + kKeyFileMagic.size() + kept.size(), stored.size(),
                    stored.begin());
        if (KeyCheck(kept, secret, expected) &&
            CRYPTO_memcmp(stored.data(), expected.data(), stored.size()) == 0) {
            key = kept;
            ok = true;
        } else {
            // Most often the player chose another secret; that is no damage.
            Log::Info("Settings: " + file.string() +
                      " was made for another secret (or changed); a new one is made");
        }
        OPENSSL_cleanse(kept.data(), kept.size());
    } else if (why.empty()) {
        why = "it is not a key file of the game";
    }
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return ok;
}

// Keeps `key` for the next start: written whole to a private new file (never through a link
// left in its place), synced, moved into place, and the folder synced so the name lasts.
void KeepKey(const std::filesystem::path& file, std::string_view secret, const Key& key) {
    std::array<unsigned char, 32> check{};
    if (!KeyCheck(key, secret, check)) return;
    std::filesystem::path temp = file;
    temp += ".new";
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    std::vector<unsigned char> bytes(kKeyFileMagic.begin(), kKeyFileMagic.end());
    bytes.insert(bytes.end(), key.begin(), key.end());
    bytes.insert(bytes.end(), check.begin(), check.end());
    const bool written =
        ::fchmod(fd, 0600) == 0 &&
        ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
        ::fsync(fd) == 0;
    ::close(fd);
    OPENSSL_cleanse(bytes.data(), bytes.size());
    if (!written || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return;
    }
    std::string error;
    if (!SyncFolder(file.parent_path().empty() ? "." : file.parent_path(), error))
        Log::Warning("Settings: " + error);
}

// The key of the protected entries: the kept one when it fits the secret, else stretched
// from the secret (the slow part of a start) and kept for next time. A kept key that cannot
// be used is replaced, not copied: it holds nothing the secret cannot make again, and a copy
// of a key lying about is a copy too many.
bool LoadOrDeriveKey(const std::filesystem::path& folder, std::string_view secret, Key& key) {
    const std::filesystem::path file = folder / kKeyFileName;
    std::string why;
    if (ReadKeptKey(file, secret, key, why)) return true;
    if (!why.empty())
        Log::Warning("Settings: " + file.string() + " cannot be used (" + why +
                     "); a new one is made from the secret");
    if (!DeriveKey(secret, key)) return false;
    KeepKey(file, secret, key);
    return true;
}

// AES-256-GCM with a fresh random nonce; the key name is authenticated alongside, so an entry
// copied under another key no longer reads back.
std::optional<Sealed> Seal(const Key& key, std::string_view keyName, std::string_view plaintext) {
    constexpr auto kMax = static_cast<std::size_t>(INT_MAX);
    if (keyName.size() > kMax || plaintext.size() > kMax) return std::nullopt;
    Sealed sealed{Bytes(kNonceBytes), Bytes(plaintext.size()), Bytes(kTagBytes)};
    if (RAND_bytes(sealed.nonce.data(), static_cast<int>(kNonceBytes)) != 1) return std::nullopt;
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    int written = 0;
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes),
                            nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), sealed.nonce.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &written, AsBytes(keyName),
                          static_cast<int>(keyName.size())) != 1) {
        return std::nullopt;
    }
    int total = 0;
    if (!plaintext.empty()) {
        if (EVP_EncryptUpdate(ctx.get(), sealed.ciphertext.data(), &written, AsBytes(plaintext),
                              static_cast<int>(plaintext.size())) != 1) {
            return std::nullopt;
        }
        total = written;
    }
    std::array<unsigned char, 16> tail{};  // GCM writes nothing at the end; room just in case.
    if (EVP_EncryptFinal_ex(ctx.get(), tail.data(), &written) != 1 || written != 0 ||
        static_cast<std::size_t>(total) != plaintext.size() ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                            sealed.tag.data()) != 1) {
        return std::nullopt;
    }
    return sealed;
}

// The plaintext, or nothing when the stored bytes were changed, moved to another key or
// sealed with another secret.
std::optional<std::string> Unseal(const Key& key, std::string_view keyName, const Sealed& sealed) {
    constexpr auto kMax = static_cast<std::size_t>(INT_MAX);
    if (sealed.nonce.size() != kNonceBytes || sealed.tag.size() != kTagBytes ||
        keyName.size() > kMax || sealed.ciphertext.size() > kMax) {
        return std::nullopt;
    }
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    int written = 0;
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes),
                            nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), sealed.nonce.data()) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &written, AsBytes(keyName),
                          static_cast<int>(keyName.size())) != 1) {
        return std::nullopt;
    }
    std::string plaintext(sealed.ciphertext.size(), '\0');
    if (!sealed.ciphertext.empty()) {
        if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plaintext.data()),
                              &written, sealed.ciphertext.data(),
                              static_cast<int>(sealed.ciphertext.size())) != 1 ||
            static_cast<std::size_t>(written) != sealed.ciphertext.size()) {
            return std::nullopt;
        }
    }
    std::array<unsigned char, kTagBytes> tag{};
    std::copy(sealed.tag.begin(), sealed.tag.end(), tag.begin());
    std::array<unsigned char, 16> tail{};
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes),
                            tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), tail.data(), &written) != 1) {
        OPENSSL_cleanse(plaintext.data(), plaintext.size());
        return std::nullopt;
    }
    return plaintext;
}

std::optional<std::int32_t> ParseInt(std::string_view text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

Bytes ColumnBytes(sqlite3_stmt* stmt, int column) {
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    if (data == nullptr || size <= 0) return {};
    return Bytes(data, data + size);
}

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // The statement is always stepped while the text is still alive, so SQLite need not copy.
    return sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(), nullptr,
                               SQLITE_UTF8);
}

int BindBytes(sqlite3_stmt* stmt, int index, const Bytes& bytes) {
    // An empty string seals to no bytes at all; that is stored as an empty blob, never NULL.
    if (bytes.empty()) return sqlite3_bind_zeroblob(stmt, index, 0);
    return sqlite3_bind_blob64(stmt, index, bytes.data(), bytes.size(), nullptr);
}

// Runs one fixed statement of the store (schema and settings), with no parameters.
int RunFixed(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement stmt(raw);
    if (rc != SQLITE_OK) return rc;
    do {
        rc = sqlite3_step(stmt.get());
    } while (rc == SQLITE_ROW);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string Quoted(std::string_view key) {
    std::string text = "\"";
    text += key;
    text += '"';
    return text;
}

// A protected entry as this run knows it. `plaintext` is empty when the entry is absent or
// could not be read back; `warned` keeps a bad entry to one log line per run.
struct ProtectedSlot {
    std::optional<std::string> plaintext;
    bool warned = false;
};

}  // namespace

// Every value read or written in this run is mirrored here, so a set is seen by the next get
// at once and a failing disk never makes the game lose what it wrote this run. The database
// is written through on every set; it is only read for keys the mirror has not seen yet.
struct SettingsDatabase::Impl {
    std::filesystem::path file;  // Empty for a store held in memory.
    Key key{};
    bool keyReady = false;

    // Declared before the statements so the connection is closed after they are finalized.
    Connection db;
    Statement selectProtected;
    Statement selectAllProtected;
    Statement upsertProtected;
    Statement selectPlain;
    Statement upsertPlain;

    std::map<std::string, ProtectedSlot, std::less<>> protectedEntries;
    std::map<std::string, std::optional<std::int32_t>, std::less<>> plainEntries;
    bool writeFailing = false;
    std::string openProblem;   // why the file could not be used; the store then lives in memory
    std::string writeProblem;  // the set that failed last, while sets are failing
    std::string replaced;      // the damaged store set aside when this one was opened
    /// How deep the open groups of writes are; 0 when every write commits on its own.
    int groupDepth = 0;
    /// A Commit asked for inside a group, made once the group has ended.
    bool durableAfterGroup = false;
    /// Steps waiting for the open group to reach the file.
    std::vector<std::function<void()>> afterGroup;
    /// The ledger of a store held in memory (a file store keeps its rows in the file).
    std::vector<LedgerRow> memoryLedger;
    std::map<std::string, LedgerTotals, std::less<>> memoryTotals;
    std::int64_t ledgerLimit = SettingsDatabase::kLedgerLimit;
    std::int64_t nextMemoryId = 1;
    /// The ledger's statements, prepared on first use.
    std::map<const char*, Statement> ledgerStatements;
    bool initialised = false;
    bool folderSynced = false;

    ~Impl() { OPENSSL_cleanse(key.data(), key.size()); }

    std::string Error() const { return db ? sqlite3_errmsg(db.get()) : "out of memory"; }

    // Opens the file and checks it can be written; on failure says why in `reason`, and sets
    // `damaged` when a file was there that no longer holds the game's store.
    // A new store is made whole under another name and then put in place, so a game ended
    // while the store is made leaves no half-made file to be taken for a damaged one.
    bool MakeNewStore(std::string& reason) {
        const std::filesystem::path fresh = file.string() + ".new";
        std::error_code ec;
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            std::filesystem::remove(fresh.string() + suffix, ec);
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(fresh.c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        Connection made(raw);
        const bool ok = rc == SQLITE_OK && RunFixed(made.get(), "BEGIN IMMEDIATE") == SQLITE_OK &&
                        RunFixed(made.get(), kCreateProtectedTable) == SQLITE_OK &&
                        RunFixed(made.get(), kCreatePlainTable) == SQLITE_OK &&
                        RunFixed(made.get(), kCreateLedgerTable) == SQLITE_OK &&
                        RunFixed(made.get(), kCreateLedgerTotalsTable) == SQLITE_OK &&
                        RunFixed(made.get(), "COMMIT") == SQLITE_OK;
        if (!ok) {
            reason = made ? sqlite3_errmsg(made.get()) : "out of memory";
            made.reset();
            std::filesystem::remove(fresh, ec);
            return false;
        }
        made.reset();
        // The rollback journal syncs the commit; the name is only safe once the folder is.
        std::filesystem::rename(fresh, file, ec);
        if (ec) {
            reason = "the new store cannot be put in place: " + ec.message();
            return false;
        }
        const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
        return true;
    }

    bool OpenFile(const std::filesystem::path& directory, std::string& reason, bool& damaged) {
        std::error_code ec;
        std::filesystem::create_directories(directory, ec);
        if (ec) {
            // Name the file that stands in the way, if one does.
            std::filesystem::path blocker = directory;
            std::error_code kind;
            while (!blocker.empty() && !std::filesystem::exists(blocker, kind) &&
                   blocker.has_relative_path())
                blocker = blocker.parent_path();
            if (std::filesystem::exists(blocker, kind) &&
                !std::filesystem::is_directory(blocker, kind))
                reason = blocker.string() + " is a file, not a folder";
            else
                reason = "the folder cannot be created: " + ec.message();
            return false;
        }
        const auto status = std::filesystem::status(file, ec);
        if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            reason = "it exists but is not a regular file";
            return false;
        }
        const bool existed = !ec && std::filesystem::exists(status);
        if (!existed && !MakeNewStore(reason)) return false;
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(file.c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        db.reset(raw);
        if (rc != SQLITE_OK) {
            reason = Error();
            damaged = IsDamage(rc);
            return false;
        }
        sqlite3_extended_result_codes(db.get(), 1);
        // Another copy of the game may hold the file for a moment; wait briefly, not forever.
        sqlite3_busy_timeout(db.get(), 500);
        // Until the file is known to be the store, closing it must not fold its log into it.
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // A store kept before must still hold the game's tables, whole: anything else (cut
        // to nothing, overwritten, a damaged page) is damage, found before a write could
        // make a new store over it.
        if (existed && !HoldsTheStore(reason, damaged)) return false;
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

        // The journal-mode statement is the first to read the file, so a file that is not a
        // database is found here.
        sqlite3_stmt* rawMode = nullptr;
        if (sqlite3_prepare_v2(db.get(), "PRAGMA journal_mode = WAL", -1, &rawMode, nullptr) !=
            SQLITE_OK) {
            reason = Error();
            return false;
        }
        Statement mode(rawMode);
        if (const int step = sqlite3_step(mode.get()); step != SQLITE_ROW) {
            reason = Error();
            damaged = IsDamage(step);
            return false;
        }
        const auto* modeText = sqlite3_column_text(mode.get(), 0);
        const bool wal = modeText != nullptr &&
                         std::string_view(reinterpret_cast<const char*>(modeText)) == "wal";
        mode.reset();
        // With a write-ahead log, NORMAL already keeps every committed set through a crash of
        // the game; the log is synced when Commit checkpoints it. Where the file system cannot
        // keep a write-ahead log, a rollback journal with FULL syncing keeps both promises.
        if (!wal) {
            Log::Info("Settings: " + file.string() +
                      " cannot use a write-ahead log; every change is synced instead");
        }
        if (RunFixed(db.get(), wal ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL") !=
            SQLITE_OK) {
            reason = Error();
            return false;
        }
        // Taking the write lock proves the file can be written before the game relies on it.
        if (RunFixed(db.get(), "BEGIN IMMEDIATE") != SQLITE_OK ||
            RunFixed(db.get(), kCreateProtectedTable) != SQLITE_OK ||
            RunFixed(db.get(), kCreatePlainTable) != SQLITE_OK ||
            RunFixed(db.get(), kCreateLedgerTable) != SQLITE_OK ||
            RunFixed(db.get(), kCreateLedgerTotalsTable) != SQLITE_OK ||
            RunFixed(db.get(), "COMMIT") != SQLITE_OK) {
            reason = Error();
            RunFixed(db.get(), "ROLLBACK");
            return false;
        }
        if (sqlite3_db_readonly(db.get(), "main") != 0) {
            reason = "the file is read-only";
            return false;
        }
        const std::pair<Statement*, const char*> statements[] = {
            {&selectProtected, kSelectProtected}, {&selectAllProtected, kSelectAllProtected},
            {&upsertProtected, kUpsertProtected}, {&selectPlain, kSelectPlain},
            {&upsertPlain, kUpsertPlain},
        };
        for (const auto& [target, sql] : statements) {
            sqlite3_stmt* prepared = nullptr;
            if (sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared,
                                   nullptr) != SQLITE_OK) {
                reason = Error();
                return false;
            }
            target->reset(prepared);
        }
        return true;
    }

    static bool IsDamage(int rc) {
        const int primary = rc & 0xff;
        return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    }
    // While the file's tables are read: damage, or what the file says can be no store of the
    // game's (a schema format or a table this SQLite cannot use). A busy or failing disk says
    // nothing against the file.
    // A small file that asks for more memory than SQLite will give describes sizes no store
    // has; were memory short instead, the file is still kept whole beside the new store.
    static bool IsRefusal(int rc) {
        const int primary = rc & 0xff;
        return IsDamage(rc) || primary == SQLITE_ERROR || primary == SQLITE_NOMEM;
    }

    // True when the open file holds both tables of the store and passes SQLite's integrity check;
    // otherwise `reason` says what is wrong, and `damaged` whether that is damage (a busy or
    // unreadable disk is not).
    bool HoldsTheStore(std::string& reason, bool& damaged) {
        auto failed = [&](int rc) {
            reason = Error();
            damaged = IsRefusal(rc);
            return false;
        };
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db.get(),
                                    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND"
                                    " name IN ('protected_entries', 'plain_entries')",
                                    -1, &raw, nullptr);
        Statement tables(raw);
        if (rc != SQLITE_OK) return failed(rc);
        if ((rc = sqlite3_step(tables.get())) != SQLITE_ROW) return failed(rc);
        if (sqlite3_column_int(tables.get(), 0) != 2) {
            reason = "it does not hold the game's settings";
            damaged = true;
            return false;
        }
        tables.reset();
        if (!TablesFit(reason, damaged)) return false;
        // A header that names a newer way of writing leaves SQLite able to read the file but
        // never to change it: no progress could be kept there.
        if (const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
            unsigned char writeVersion = 0;
            const bool read = ::pread(fd, &writeVersion, 1, 18) == 1;
            ::close(fd);
            if (read && writeVersion > 2) {
                reason = "it is in a format this game can read but not write";
                damaged = true;
                return false;
            }
        }
        // The whole check, not the quick one: rows out of their key's order pass the quick
        // check, and there a write can go in beside the old row and be read back as absent.
        raw = nullptr;
        rc = sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check(1)", -1, &raw, nullptr);
        Statement check(raw);
        if (rc != SQLITE_OK) return failed(rc);
        if ((rc = sqlite3_step(check.get())) != SQLITE_ROW) return failed(rc);
        const auto* verdict = sqlite3_column_text(check.get(), 0);
        const std::string text = verdict ? reinterpret_cast<const char*>(verdict) : "";
        if (text != "ok") {
            reason = "it is damaged: " + text;
            damaged = true;
            return false;
        }
        return true;
    }

    // True when each of the game's tables in the file is one its statements run on: a table of
    // that name with another column, or without the key an update goes by, is not the store's,
    // nor is an index or view by that name, nor a trigger (the game makes none). Read only, so
    // a file refused here is set aside as it was found.
    bool TablesFit(std::string& reason, bool& damaged) {
        auto notTheStore = [&](const std::string& why) {
            reason = "it does not hold the game's settings: " + why;
            damaged = true;
            return false;
        };
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(
            db.get(),
            // Names in SQL are the same in any case: "Ledger" is the ledger's table.
            "SELECT type, lower(name) FROM sqlite_master WHERE type = 'trigger' OR lower(name) IN"
            " ('protected_entries', 'plain_entries', 'ledger', 'ledger_totals')",
            -1, &raw, nullptr);
        Statement objects(raw);
        if (rc != SQLITE_OK) {
            reason = Error();
            damaged = IsRefusal(rc);
            return false;
        }
        std::set<std::string> tables;
        while ((rc = sqlite3_step(objects.get())) == SQLITE_ROW) {
            const auto* type = sqlite3_column_text(objects.get(), 0);
            const auto* name = sqlite3_column_text(objects.get(), 1);
            const std::string kind = type ? reinterpret_cast<const char*>(type) : "";
            const std::string named = name ? reinterpret_cast<const char*>(name) : "";
            if (kind != "table") return notTheStore("a " + kind + " " + Quoted(named));
            tables.insert(named);
        }
        if (rc != SQLITE_DONE) {
            reason = Error();
            damaged = IsRefusal(rc);
            return false;
        }
        objects.reset();
        const std::pair<const char*, const char*> uses[] = {
            {"protected_entries", kSelectAllProtected}, {"protected_entries", kUpsertProtected},
            {"plain_entries", kSelectPlain},            {"plain_entries", kUpsertPlain},
            {"ledger", kInsertLedgerRow},               {"ledger", kSelectLedger},
            {"ledger", kSelectOldestLedger},            {"ledger", kDeleteLedgerRow},
            {"ledger_totals", kSelectLedgerTotals},     {"ledger_totals", kUpsertLedgerTotals},
        };
        for (const auto& [table, sql] : uses) {
            if (tables.count(table) == 0) continue;
            raw = nullptr;
            rc = sqlite3_prepare_v2(db.get(), sql, -1, &raw, nullptr);
            Statement use(raw);
            if (IsRefusal(rc)) return notTheStore(Error());
            if (rc != SQLITE_OK) {
                reason = Error();
                return false;
            }
        }
        return true;
    }

    void WarnUnreadable(std::string_view keyName, ProtectedSlot& slot) {
        slot.warned = true;
        Log::Warning("Settings: protected entry " + Quoted(keyName) + " in " + file.string() +
                     " cannot be read back (damaged, edited outside the game or written with "
                     "another key); it reads as absent");
    }

    ProtectedSlot ReadSealed(std::string_view keyName, sqlite3_stmt* row, int firstColumn) {
        ProtectedSlot slot;
        const Sealed sealed{ColumnBytes(row, firstColumn), ColumnBytes(row, firstColumn + 1),
                            ColumnBytes(row, firstColumn + 2)};
        if (keyReady) slot.plaintext = Unseal(key, keyName, sealed);
        if (!slot.plaintext) WarnUnreadable(keyName, slot);
        return slot;
    }

    ProtectedSlot& Protected(std::string_view keyName) {
        if (auto found = protectedEntries.find(keyName); found != protectedEntries.end()) {
            return found->second;
        }
        ProtectedSlot slot;
        if (selectProtected) {
            StatementUse use(selectProtected.get());
            if (BindText(selectProtected.get(), 1, keyName) == SQLITE_OK) {
                const int rc = sqlite3_step(selectProtected.get());
                if (rc == SQLITE_ROW) {
                    slot = ReadSealed(keyName, selectProtected.get(), 0);
                } else if (rc != SQLITE_DONE) {
                    Log::Warning("Settings: cannot read " + Quoted(keyName) + " from " +
                                 file.string() + " (" + Error() + "); it reads as absent");
                    slot.warned = true;
                }
            }
        }
        return protectedEntries.emplace(std::string(keyName), std::move(slot)).first->second;
    }

    void ReportWrite(std::string_view keyName, bool ok, const std::string& why) {
        // A full or vanished disk would fail every set; one line says it, the next success
        // clears it.
        if (ok) {
            writeFailing = false;
            writeProblem.clear();
            return;
        }
        writeProblem = "cannot save to " + file.string() + " (" + why + ")";
        if (!writeFailing) {
            Log::Warning("Settings: cannot save " + Quoted(keyName) + " to " + file.string() +
                         " (" + why + "); changes are kept in memory for this run");
        }
        writeFailing = true;
    }

    void SetProtected(std::string_view keyName, std::string plaintext) {
        if (db) {
            std::optional<Sealed> sealed;
            if (keyReady) sealed = Seal(key, keyName, plaintext);
            if (!sealed) {
                ReportWrite(keyName, false, "enciphering failed");
            } else {
                StatementUse use(upsertProtected.get());
                const bool ok =
                    BindText(upsertProtected.get(), 1, keyName) == SQLITE_OK &&
                    BindBytes(upsertProtected.get(), 2, sealed->nonce) == SQLITE_OK &&
                    BindBytes(upsertProtected.get(), 3, sealed->ciphertext) == SQLITE_OK &&
                    BindBytes(upsertProtected.get(), 4, sealed->tag) == SQLITE_OK &&
                    sqlite3_step(upsertProtected.get()) == SQLITE_DONE;
                ReportWrite(keyName, ok, ok ? std::string() : Error());
            }
        }
        auto [slot, inserted] = protectedEntries.try_emplace(std::string(keyName));
        static_cast<void>(inserted);
        slot->second.plaintext = std::move(plaintext);
        slot->second.warned = false;
    }

    std::optional<std::int32_t> ProtectedInt(std::string_view keyName) {
        ProtectedSlot& slot = Protected(keyName);
        if (!slot.plaintext) return std::nullopt;
        auto value = ParseInt(*slot.plaintext);
        if (!value && !slot.warned) {
            slot.warned = true;
            Log::Warning("Settings: protected entry " + Quoted(keyName) +
                         " does not hold a whole number; it reads as absent");
        }
        return value;
    }

    std::optional<std::int32_t> Plain(std::string_view keyName) {
        if (auto found = plainEntries.find(keyName); found != plainEntries.end()) {
            return found->second;
        }
        std::optional<std::int32_t> value;
        if (selectPlain) {
            StatementUse use(selectPlain.get());
            if (BindText(selectPlain.get(), 1, keyName) == SQLITE_OK) {
                const int rc = sqlite3_step(selectPlain.get());
                if (rc == SQLITE_ROW) {
                    const sqlite3_int64 stored = sqlite3_column_int64(selectPlain.get(), 0);
                    if (sqlite3_column_type(selectPlain.get(), 0) == SQLITE_INTEGER &&
                        stored >= std::numeric_limits<std::int32_t>::min() &&
                        stored <= std::numeric_limits<std::int32_t>::max()) {
                        value = static_cast<std::int32_t>(stored);
                    } else {
                        Log::Warning("Settings: plain entry " + Quoted(keyName) + " in " +
                                     file.string() + " is not a 32-bit integer; it reads as 0");
                    }
                } else if (rc != SQLITE_DONE) {
                    Log::Warning("Settings: cannot read " + Quoted(keyName) + " from " +
                                 file.string() + " (" + Error() + "); it reads as 0");
                }
            }
        }
        return plainEntries.emplace(std::string(keyName), value).first->second;
    }

    void SetPlain(std::string_view keyName, std::int32_t value) {
        if (db) {
            StatementUse use(upsertPlain.get());
            const bool ok = BindText(upsertPlain.get(), 1, keyName) == SQLITE_OK &&
                            sqlite3_bind_int64(upsertPlain.get(), 2, value) == SQLITE_OK &&
                            sqlite3_step(upsertPlain.get()) == SQLITE_DONE;
            ReportWrite(keyName, ok, ok ? std::string() : Error());
        }
        plainEntries.insert_or_assign(std::string(keyName), value);
    }

    void LoadAllProtected() {
        if (!selectAllProtected) return;
        StatementUse use(selectAllProtected.get());
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(selectAllProtected.get())) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(selectAllProtected.get(), 0);
            const int size = sqlite3_column_bytes(selectAllProtected.get(), 0);
            if (text == nullptr) continue;
            const std::string keyName(reinterpret_cast<const char*>(text),
                                      static_cast<std::size_t>(size));
            // What this run already knows is newer than (or the same as) the file.
            if (protectedEntries.count(keyName) != 0) continue;
            protectedEntries.emplace(keyName, ReadSealed(keyName, selectAllProtected.get(), 1));
        }
        if (rc != SQLITE_DONE) {
            Log::Warning("Settings: cannot read the protected entries of " + file.string() + " (" +
                         Error() + ")");
        }
    }

    sqlite3_stmt* LedgerStatement(const char* sql) {
        Statement& slot = ledgerStatements[sql];
        if (!slot) {
            sqlite3_stmt* prepared = nullptr;
            if (sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared,
                                   nullptr) != SQLITE_OK)
                return nullptr;
            slot.reset(prepared);
        }
        return slot.get();
    }

    std::optional<LedgerTotals> StoredTotals(std::string_view currency) {
        if (!db) {
            auto found = memoryTotals.find(currency);
            if (found == memoryTotals.end()) return std::nullopt;
            return found->second;
        }
        sqlite3_stmt* select = LedgerStatement(kSelectLedgerTotals);
        if (!select) return std::nullopt;
        StatementUse use(select);
        if (BindText(select, 1, currency) != SQLITE_OK || sqlite3_step(select) != SQLITE_ROW)
            return std::nullopt;
        return LedgerTotals{sqlite3_column_int64(select, 0), sqlite3_column_int64(select, 1),
                            sqlite3_column_int64(select, 2)};
    }

    bool PutTotals(std::string_view currency, const LedgerTotals& totals) {
        if (!db) {
            memoryTotals.insert_or_assign(std::string(currency), totals);
            return true;
        }
        sqlite3_stmt* upsert = LedgerStatement(kUpsertLedgerTotals);
        if (!upsert) return false;
        StatementUse use(upsert);
        return BindText(upsert, 1, currency) == SQLITE_OK &&
               sqlite3_bind_int64(upsert, 2, totals.start) == SQLITE_OK &&
               sqlite3_bind_int64(upsert, 3, totals.dropped) == SQLITE_OK &&
               sqlite3_bind_int64(upsert, 4, totals.droppedRows) == SQLITE_OK &&
               sqlite3_step(upsert) == SQLITE_DONE;
    }

    std::int64_t CountRows() {
        if (!db) return static_cast<std::int64_t>(memoryLedger.size());
        sqlite3_stmt* count = LedgerStatement(kCountLedger);
        if (!count) return 0;
        StatementUse use(count);
        return sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : 0;
    }

    bool InsertRow(const LedgerRow& row) {
        if (!db) {
            LedgerRow kept = row;
            kept.id = nextMemoryId++;
            memoryLedger.push_back(std::move(kept));
            return true;
        }
        sqlite3_stmt* insert = LedgerStatement(kInsertLedgerRow);
        if (!insert) return false;
        StatementUse use(insert);
        return BindText(insert, 1, row.time) == SQLITE_OK &&
               BindText(insert, 2, row.currency) == SQLITE_OK &&
               sqlite3_bind_int64(insert, 3, row.amount) == SQLITE_OK &&
               sqlite3_bind_int64(insert, 4, row.balance) == SQLITE_OK &&
               BindText(insert, 5, row.reason) == SQLITE_OK &&
               BindText(insert, 6, row.item) == SQLITE_OK && sqlite3_step(insert) == SQLITE_DONE;
    }

    // The oldest rows beyond the limit leave the ledger; their sum stays in the totals.
    bool DropBeyondLimit() {
        const std::int64_t excess = CountRows() - ledgerLimit;
        if (excess <= 0) return true;
        std::vector<std::tuple<std::int64_t, std::string, std::int64_t>> oldest;
        if (!db) {
            for (std::int64_t k = 0; k < excess; ++k) {
                const LedgerRow& row = memoryLedger[static_cast<std::size_t>(k)];
                oldest.emplace_back(row.id, row.currency, row.amount);
            }
            memoryLedger.erase(memoryLedger.begin(), memoryLedger.begin() + excess);
        } else {
            sqlite3_stmt* select = LedgerStatement(kSelectOldestLedger);
            sqlite3_stmt* remove = LedgerStatement(kDeleteLedgerRow);
            if (!select || !remove) return false;
            {
                StatementUse use(select);
                if (sqlite3_bind_int64(select, 1, excess) != SQLITE_OK) return false;
                while (sqlite3_step(select) == SQLITE_ROW) {
                    const auto* text = sqlite3_column_text(select, 1);
                    oldest.emplace_back(sqlite3_column_int64(select, 0),
                                        text ? reinterpret_cast<const char*>(text) : "",
                                        sqlite3_column_int64(select, 2));
                }
            }
            for (const auto& [id, currency, amount] : oldest) {
                StatementUse use(remove);
                if (sqlite3_bind_int64(remove, 1, id) != SQLITE_OK ||
                    sqlite3_step(remove) != SQLITE_DONE)
                    return false;
            }
        }
        for (const auto& [id, currency, amount] : oldest) {
            LedgerTotals totals = StoredTotals(currency).value_or(LedgerTotals{});
            totals.dropped += amount;
            ++totals.droppedRows;
            if (!PutTotals(currency, totals)) return false;
        }
        return true;
    }

    std::vector<LedgerRow> AllRows() {
        if (!db) return memoryLedger;
        std::vector<LedgerRow> rows;
        sqlite3_stmt* select = LedgerStatement(kSelectLedger);
        if (!select) return rows;
        StatementUse use(select);
        auto text = [select](int column) {
            const auto* t = sqlite3_column_text(select, column);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        while (sqlite3_step(select) == SQLITE_ROW)
            rows.push_back({sqlite3_column_int64(select, 0), text(1), text(2),
                            sqlite3_column_int64(select, 3), sqlite3_column_int64(select, 4),
                            text(5), text(6)});
        return rows;
    }

    void MakeDurable() {
        if (!db) return;
        // In write-ahead-log mode with synchronous NORMAL, a checkpoint syncs the log before it
        // copies the log into the database file, and syncs the database file once the copy is
        // complete; FULL waits for other connections so the copy can be complete. Without a
        // write-ahead log every commit was synced already and the call does nothing.
        int logFrames = 0;
        int copiedFrames = 0;
        const int rc = sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_FULL,
                                                 &logFrames, &copiedFrames);
        if (rc != SQLITE_OK || copiedFrames < logFrames) {
            Log::Warning("Settings: could not make " + file.string() + " durable (" +
                         (rc != SQLITE_OK ? Error() : std::string("the file is busy")) + ")");
            return;
        }
        // A new file's name is only safe from a power loss once its folder is synced too.
        if (!folderSynced) {
            const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
            if (folder >= 0) {
                folderSynced = ::fsync(folder) == 0;
                ::close(folder);
            }
        }
    }
};

SettingsDatabase* SettingsStore::current = nullptr;

SettingsDatabase::SettingsDatabase(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SettingsDatabase::~SettingsDatabase() {
    if (SettingsStore::current == this) SettingsStore::current = nullptr;
}

std::unique_ptr<SettingsDatabase> SettingsDatabase::Open(const std::filesystem::path& directory,
                                                         std::string_view secret) {
    const std::filesystem::path folder = directory.empty() ? "." : directory;
    const std::filesystem::path file = folder / kFileName;
    std::string reason;
    std::string replaced;
    try {
        // The store's own logs found beside it, before opening can make new ones.
        std::set<std::string> keptBeside;
        for (const char* suffix : {"-wal", "-journal"}) {
            struct stat st {};
            if (::lstat((file.string() + suffix).c_str(), &st) == 0) keptBeside.insert(suffix);
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto impl = std::make_unique<Impl>();
            impl->file = file;
            bool damaged = false;
            if (impl->OpenFile(folder, reason, damaged)) {
                impl->keyReady = LoadOrDeriveKey(folder, secret, impl->key);
                if (!impl->keyReady) {
                    Log::Warning(
                        "Settings: the key for protected entries could not be made; "
                        "protected entries will not be kept this run");
                }
                impl->replaced = replaced;
                return std::unique_ptr<SettingsDatabase>(new SettingsDatabase(std::move(impl)));
            }
            if (!damaged || attempt > 0) break;
            // A damaged store is kept beside the new one with its log, never written over;
            // a log the failed open made itself holds nothing and goes.
            impl.reset();
            std::vector<std::string_view> companions;
            for (std::string_view suffix : {std::string_view("-wal"), std::string_view("-journal")}) {
                const std::string companion = file.string() + std::string(suffix);
                if (keptBeside.count(std::string(suffix)) != 0)
                    companions.push_back(suffix);
                else
                    ::unlink(companion.c_str());
            }
            std::string error;
            const auto copy = SetAside(file, error, companions);
            if (!copy) {
                reason += "; it could not be set aside: " + error;
                break;
            }
            std::filesystem::path shared = file;
            shared += "-shm";
            ::unlink(shared.c_str());
            replaced = file.string() + " could not be read (" + reason + "); it was kept as " +
                       copy->string() + " and a new store was started";
            Log::Warning("Settings: " + replaced);
        }
    } catch (const std::exception& e) {
        reason = e.what();
    }
    Log::Warning("Settings: cannot use " + file.string() + " (" + reason +
                 "); progress will not be kept this run, settings are held in memory only");
    auto memory = InMemory(secret);
    memory->impl_->openProblem = "cannot use " + file.string() + " (" + reason + ")";
    memory->impl_->replaced = replaced;
    return memory;
}

std::unique_ptr<SettingsDatabase> SettingsDatabase::InMemory(std::string_view secret) {
    // Nothing held only in memory is ever enciphered, so the secret is not needed here.
    static_cast<void>(secret);
    return std::unique_ptr<SettingsDatabase>(new SettingsDatabase(std::make_unique<Impl>()));
}

bool SettingsDatabase::IsPersistent() const {
    return impl_->db != nullptr;
}

std::string SettingsDatabase::Replaced() const {
    return impl_->replaced;
}

std::string SettingsDatabase::Problem() const {
    return impl_->openProblem.empty() ? impl_->writeProblem : impl_->openProblem;
}

std::int32_t SettingsDatabase::GetInt(std::string_view key, std::int32_t defaultValue) const {
    return impl_->ProtectedInt(key).value_or(defaultValue);
}

void SettingsDatabase::SetInt(std::string_view key, std::int32_t value) {
    ++SettingsStore::writes;
    impl_->SetProtected(key, std::to_string(value));
}

bool SettingsDatabase::GetBool(std::string_view key) const {
    return impl_->ProtectedInt(key) == 1;
}

void SettingsDatabase::SetBool(std::string_view key, bool value) {
    SetInt(key, value ? 1 : 0);
}

std::string SettingsDatabase::GetString(std::string_view key, std::string_view defaultValue) const {
    const ProtectedSlot& slot = impl_->Protected(key);
    if (!slot.plaintext || slot.plaintext->empty()) return std::string(defaultValue);
    return *slot.plaintext;
}

void SettingsDatabase::SetString(std::string_view key, std::string_view value) {
    ++SettingsStore::writes;
    impl_->SetProtected(key, std::string(value));
}

std::int32_t SettingsDatabase::GetPlainInt(std::string_view key) const {
    return impl_->Plain(key).value_or(0);
}

bool SettingsDatabase::GetPlainBool(std::string_view key) const {
    return impl_->Plain(key) == 1;
}

void SettingsDatabase::SetPlainBool(std::string_view key, bool value) {
    ++SettingsStore::writes;
    impl_->SetPlain(key, value ? 1 : 0);
}

void SettingsDatabase::Commit() {
    // Inside a group the open transaction would stop the checkpoint: it waits for the group.
    if (impl_->groupDepth > 0) {
        if (!impl_->durableAfterGroup) {
            impl_->durableAfterGroup = true;
            AfterGroup([impl = impl_.get()] {
                impl->durableAfterGroup = false;
                impl->MakeDurable();
            });
        }
        return;
    }
    impl_->MakeDurable();
}

void SettingsDatabase::BeginGroup() {
    if (impl_->groupDepth++ == 0 && impl_->db &&
        RunFixed(impl_->db.get(), "BEGIN IMMEDIATE") != SQLITE_OK)
        Log::Warning("Settings: cannot start a group of writes; they are saved one by one");
}

void SettingsDatabase::EndGroup() {
    if (impl_->groupDepth == 0) return;
    if (--impl_->groupDepth != 0) return;
    if (impl_->db && sqlite3_get_autocommit(impl_->db.get()) == 0 &&
        RunFixed(impl_->db.get(), "COMMIT") != SQLITE_OK) {
        impl_->ReportWrite("(a group of writes)", false, impl_->Error());
        RunFixed(impl_->db.get(), "ROLLBACK");
    }
    // A step may open a group of its own; it then runs its own followers.
    auto steps = std::exchange(impl_->afterGroup, {});
    for (auto& step : steps) step();
}

bool SettingsDatabase::InGroup() const {
    return impl_->groupDepth > 0;
}

void SettingsDatabase::AfterGroup(std::function<void()> step) {
    if (!step) return;
    if (impl_->groupDepth == 0) {
        step();
        return;
    }
    impl_->afterGroup.push_back(std::move(step));
}

void SettingsDatabase::AppendLedger(LedgerRow row, std::int64_t balanceBefore) {
    BeginGroup();
    bool ok = true;
    if (!impl_->StoredTotals(row.currency))
        ok = impl_->PutTotals(row.currency, LedgerTotals{balanceBefore, 0, 0});
    ok = ok && impl_->InsertRow(row) && impl_->DropBeyondLimit();
    if (impl_->db) impl_->ReportWrite("(the ledger)", ok, ok ? std::string() : impl_->Error());
    EndGroup();
}

std::vector<LedgerRow> SettingsDatabase::Ledger() const {
    return impl_->AllRows();
}

std::int64_t SettingsDatabase::LedgerCount() const {
    return impl_->CountRows();
}

std::optional<LedgerTotals> SettingsDatabase::LedgerTotalsOf(std::string_view currency) const {
    return impl_->StoredTotals(currency);
}

void SettingsDatabase::SetLedgerLimit(std::int64_t rows) {
    impl_->ledgerLimit = std::clamp<std::int64_t>(rows, 1, kLedgerLimit);
}

void SettingsDatabase::Init() {
    if (impl_->initialised) return;
    impl_->initialised = true;
    impl_->LoadAllProtected();
}

void SettingsStore::Install(SettingsDatabase* db) {
    ++SettingsStore::writes;
    current = db;
}

SettingsDatabase& SettingsStore::Database() {
    if (current == nullptr) {
        // Process-wide, so what the game wrote before an uninstall is still there after it.
        static const std::unique_ptr<SettingsDatabase> fallback =
            SettingsDatabase::InMemory(kDefaultSecret);
        Log::Warning(
            "Settings: no settings store is set up; using one held in memory, so "
            "progress will not be kept this run");
        current = fallback.get();
    }
    return *current;
}

std::filesystem::path SettingsStore::DefaultDataDirectory() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && *dataHome != '\0')
        return std::filesystem::path(dataHome) / "saravento";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "saravento";
    }
    return std::filesystem::path(".") / "saravento-data";
}

std::int32_t SettingsStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    return Database().GetInt(key, defaultValue);
}
void SettingsStore::SetInt(std::string_view key, std::int32_t value) {
    Database().SetInt(key, value);
}
bool SettingsStore::GetBool(std::string_view key) {
    return Database().GetBool(key);
}
void SettingsStore::SetBool(std::string_view key, bool value) {
    Database().SetBool(key, value);
}
std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) {
    return Database().GetString(key, defaultValue);
}
void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Database().SetString(key, value);
}
std::int32_t SettingsStore::GetPlainInt(std::string_view key) {
    return Database().GetPlainInt(key);
}
bool SettingsStore::GetPlainBool(std::string_view key) {
    return Database().GetPlainBool(key);
}
void SettingsStore::SetPlainBool(std::string_view key, bool value) {
    Database().SetPlainBool(key, value);
}
void SettingsStore::Commit() {
    Database().Commit();
}
SettingsStore::Group::Group() : db_(&Database()) {
    db_->BeginGroup();
}
SettingsStore::Group::~Group() {
    End();
}
void SettingsStore::Group::End() {
    if (db_) db_->EndGroup();
    db_ = nullptr;
}
void SettingsStore::Init() {
    Database().Init();
}
void SettingsStore::AfterGroup(std::function<void()> step) {
    Database().AfterGroup(std::move(step));
}
void SettingsStore::AppendLedger(LedgerRow row, std::int64_t balanceBefore) {
    Database().AppendLedger(std::move(row), balanceBefore);
}

}  // namespace rt
