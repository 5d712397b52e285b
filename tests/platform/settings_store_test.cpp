/*
 * Checks how settings are kept, read back and recovered, both through a database object and
 * through the static front that forwards to an installed one. Many tests write through one
 * database, close it by leaving a scope, change its files from outside, then open the folder again
 * and compare the values and the captured warnings. Those scopes matter: until a database is
 * closed or committed, its writes may be in the write-ahead log and not in the main file. Each
 * temporary folder has its own name, so stores do not meet. Tests that need a killed process, a
 * file size limit or an unprivileged user fork a child and judge it by how it ended.
 */
#include "platform/settings_store.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"

namespace {

namespace fs = std::filesystem;
using rt::Log;
using rt::LogLevel;
using rt::SettingsDatabase;
using rt::SettingsStore;

// Writing and reading must use the same secret for protected entries to be readable. The damage
// test also checks that this text does not turn up in a warning.
constexpr std::string_view kSecret = "test key material";
using Bytes = std::vector<unsigned char>;

// A folder of its own for each test (or each case of a table), removed at the end.
class TempDir {
public:
    // The process id keeps test programs running side by side apart, and the counter keeps the
    // folders within one process apart. A forked child copies the counter but has its own id, so
    // its folders do not collide with the parent's.
    TempDir() {
        static int counter = 0;
        path_ =
            fs::temp_directory_path() / ("saravento-settings-test-" + std::to_string(::getpid()) +
                                         "-" + std::to_string(counter++));
        // Clears what an earlier process with the same id may have left, so the folder starts
        // empty.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // A test may have made the folder read-only; give the owner access back first.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        // The overload with an error code does not throw on a file system error, which matters in
        // a destructor that may run while a failed test unwinds.
        fs::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& Path() const { return path_; }
    fs::path File() const { return path_ / "settings.db"; }

private:
    fs::path path_;
};

int WarningCount(const Log::Capture& capture) {
    int count = 0;
    for (const auto& line : capture.Lines()) count += line.level == LogLevel::Warning ? 1 : 0;
    return count;
}

// Each warning ends with a newline, also a single one. ExpectOneClearWarning counts on this to
// tell that a warning is one line long.
std::string AllWarnings(const Log::Capture& capture) {
    std::string text;
    for (const auto& line : capture.Lines()) {
        if (line.level == LogLevel::Warning) text += line.text + "\n";
    }
    return text;
}

// The bytes of a regular file; empty for anything else.
std::string ReadWholeFile(const fs::path& path) {
    // Lets callers compare before and after without asking first whether a file is there: a folder
    // named settings.db, or no file, reads as the same empty string both times.
    if (!fs::is_regular_file(path)) return {};
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Direct access to a closed settings file, the way a player with an SQLite tool would edit it.
class RawFile {
public:
    explicit RawFile(const fs::path& file) {
        // Opened without the create flag, so a missing file fails here instead of turning into a
        // new, empty database that the test would then edit.
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    }
    ~RawFile() { sqlite3_close(db_); }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    // Runs `sql` with the given texts bound as ?1, ?2, ...; returns the first column of the
    // first row, if there is one.
    std::optional<Bytes> Query(const char* sql, const std::vector<std::string>& texts = {},
                               const std::optional<Bytes>& blob = std::nullopt) {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
        int index = 1;
        for (const auto& text : texts) {
            // A null destructor tells SQLite not to copy the text. That holds because the caller's
            // strings outlive the statement, which is finalized before this method returns. The
            // length of -1 reads up to the first zero byte.
            sqlite3_bind_text(stmt, index++, text.c_str(), -1, nullptr);
        }
        if (blob) {
            // An empty vector may give a null data pointer, and SQLite binds a null pointer as
            // NULL. The zero blob stores a value of length zero instead, which is what the emptied
            // ciphertext case needs.
            if (blob->empty()) {
                sqlite3_bind_zeroblob(stmt, index, 0);
            } else {
                // The blob takes the number after the last text. With one text it is ?2, which is
                // how SetColumn writes its statement.
                sqlite3_bind_blob(stmt, index, blob->data(), static_cast<int>(blob->size()),
                                  nullptr);
            }
        }
        std::optional<Bytes> result;
        // One step is enough: an UPDATE runs to its end in it, and of a SELECT just the first row
        // is wanted.
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            // SQLite gives a null pointer for a blob of length zero as well as for NULL, so both
            // become empty bytes, while no row at all stays nullopt. A number is converted to text
            // first, so a count of 1 arrives as the character '1'.
            const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 0));
            const int size = sqlite3_column_bytes(stmt, 0);
            result = data == nullptr ? Bytes() : Bytes(data, data + size);
        } else {
            EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db_);
        }
        sqlite3_finalize(stmt);
        return result;
    }

    // A column name cannot be bound as a parameter, so it is pasted into the statement and must
    // come from the test's own literals. The key is bound and may hold quotes. A missing key fails
    // the test and gives empty bytes.
    Bytes Column(const char* column, const std::string& key) {
        const std::string select =
            std::string("SELECT ") + column + " FROM protected_entries WHERE key = ?1";
        auto bytes = Query(select.c_str(), {key});
        EXPECT_TRUE(bytes.has_value()) << key << " is not stored";
        return bytes.value_or(Bytes());
    }
    void SetColumn(const char* column, const std::string& key, const Bytes& bytes) {
        const std::string update =
            std::string("UPDATE protected_entries SET ") + column + " = ?2 WHERE key = ?1";
        Query(update.c_str(), {key}, bytes);
        // An UPDATE that matches no key is no error to SQLite. Without this check a mistyped key
        // would leave the entry undamaged and the test would examine a sound store.
        EXPECT_EQ(sqlite3_changes(db_), 1);
    }

private:
    sqlite3* db_ = nullptr;
};

// Changes one bit and keeps the length, so a check of sizes alone would not notice. The ASSERT
// leaves this function and not the calling test, which goes on with the entry as it was.
void FlipFirstByte(RawFile& raw, const char* column, const std::string& key) {
    Bytes bytes = raw.Column(column, key);
    ASSERT_FALSE(bytes.empty());
    bytes[0] ^= 0x01;
    raw.SetColumn(column, key, bytes);
}

// Both kinds of store must behave the same for the game.
struct StoreKind {
    const char* name;
    // Makes the store for a folder. The memory kind ignores the folder, so making it twice gives
    // two unrelated, empty stores.
    std::function<std::unique_ptr<SettingsDatabase>(const fs::path&)> make;
};

std::vector<StoreKind> StoreKinds() {
    return {
        {"file", [](const fs::path& dir) { return SettingsDatabase::Open(dir, kSecret); }},
        {"memory", [](const fs::path&) { return SettingsDatabase::InMemory(kSecret); }},
    };
}

// Reads keys nobody has set: the result is the caller's default, or 0, false and the empty text
// when none is given. A missing key is the normal state of a new install, so it must not warn.
TEST(SettingsDatabase, NewInstallReadsEveryKeyAsItsDefault) {
    for (const auto& kind : StoreKinds()) {
        SCOPED_TRACE(kind.name);
        TempDir dir;
        Log::Capture capture;
        auto db = kind.make(dir.Path());
        EXPECT_EQ(db->IsPersistent(), std::string_view(kind.name) == "file");

        for (const char* key : {"Board", "Table", "SkinSet", "RateGame", "MusicVolume", "SFXVolume",
                                "AdCountDown", "Quality"}) {
            EXPECT_EQ(db->GetInt(key), 0) << key;
        }
        EXPECT_EQ(db->GetInt("MONEY", 1000), 1000);
        EXPECT_EQ(db->GetInt("STARMONEY", 1000), 1000);
        EXPECT_EQ(db->GetInt("Board", -7), -7);
        for (const char* key : {"IsFirstTime", "SkinSetActive", "FirsTime_QualitySettings"}) {
            EXPECT_FALSE(db->GetBool(key)) << key;
        }
        EXPECT_EQ(db->GetString("SelectGame"), "");
        EXPECT_EQ(db->GetString("SelectGame", "d"), "d");
        EXPECT_EQ(db->GetPlainInt("CheckIsPlayOrNot"), 0);
        EXPECT_FALSE(db->GetPlainBool("ShowConfirmationAds2"));
        EXPECT_EQ(WarningCount(capture), 0) << AllWarnings(capture);
    }
}

// An entry set to the empty text reads like one that was never set, so a caller's default applies
// again. The first write of a real value shows that clearing replaces it instead of leaving the
// old text behind.
TEST(SettingsDatabase, EmptyStringReadsAsTheGivenDefault) {
    for (const auto& kind : StoreKinds()) {
        SCOPED_TRACE(kind.name);
        TempDir dir;
        auto db = kind.make(dir.Path());
        db->SetString("SelectGame", "Pasi");
        db->SetString("SelectGame", "");
        EXPECT_EQ(db->GetString("SelectGame"), "");
        EXPECT_EQ(db->GetString("SelectGame", "d"), "d");
        db->SetString("SelectGame", "Roleta");
        EXPECT_EQ(db->GetString("SelectGame", "d"), "Roleta");
    }
}

// A protected bool and a protected integer of one name are the same entry. SetBool(true) reads
// back as the integer 1, and false as a stored 0, which is not the same as absent.
TEST(SettingsDatabase, ProtectedBoolsAreTheIntegersOneAndZero) {
    for (const auto& kind : StoreKinds()) {
        SCOPED_TRACE(kind.name);
        TempDir dir;
        auto db = kind.make(dir.Path());
        db->SetBool("IsFirstTime", true);
        EXPECT_EQ(db->GetInt("IsFirstTime"), 1);
        EXPECT_TRUE(db->GetBool("IsFirstTime"));
        db->SetBool("IsFirstTime", false);
        EXPECT_EQ(db->GetInt("IsFirstTime", 5), 0);  // present, so not the default
        EXPECT_FALSE(db->GetBool("IsFirstTime"));

        // Reading a bool compares with 1 and does not test for nonzero: 2, -1 and both ends of the
        // integer range read as false.
        const struct {
            std::int32_t stored;
            bool reads;
        } cases[] = {{1, true},   {0, false},       {2, false},
                     {-1, false}, {INT_MAX, false}, {INT_MIN, false}};
        for (const auto& c : cases) {
            db->SetInt("SkinSetActive", c.stored);
            EXPECT_EQ(db->GetBool("SkinSetActive"), c.reads) << c.stored;
        }
    }
}

// The same rule for plain entries. The value 2 is put in from outside with RawFile, so both
// database objects must be apart from it: the first closes before the edit, the second opens after
// it.
TEST(SettingsDatabase, PlainBoolsAreTheIntegersOneAndZero) {
    TempDir dir;
    {
        auto db = SettingsDatabase::Open(dir.Path(), kSecret);
        db->SetPlainBool("BoardGold", true);
        EXPECT_EQ(db->GetPlainInt("BoardGold"), 1);
        EXPECT_TRUE(db->GetPlainBool("BoardGold"));
        db->SetPlainBool("BoardGold", false);
        EXPECT_EQ(db->GetPlainInt("BoardGold"), 0);
        EXPECT_FALSE(db->GetPlainBool("BoardGold"));
        db->SetPlainBool("TableRed", true);
    }
    {
        // Only 1 means yes, whatever else the file holds.
        RawFile raw(dir.File());
        raw.Query("UPDATE plain_entries SET value = 2 WHERE key = ?1", {"TableRed"});
    }
    auto db = SettingsDatabase::Open(dir.Path(), kSecret);
    EXPECT_EQ(db->GetPlainInt("TableRed"), 2);
    EXPECT_FALSE(db->GetPlainBool("TableRed"));
    EXPECT_EQ(db->GetPlainInt("BoardGold"), 0);
}

// One name can hold two values. Shared is set to 7 as a protected entry and still reads 0 as a
// plain one; the plain write of 1 leaves the 7 alone, and the protected false then leaves the 1
// alone.
TEST(SettingsDatabase, ProtectedAndPlainEntriesOfOneNameAreIndependent) {
    for (const auto& kind : StoreKinds()) {
        SCOPED_TRACE(kind.name);
        TempDir dir;
        {
            auto db = kind.make(dir.Path());
            db->SetInt("Shared", 7);
            EXPECT_EQ(db->GetPlainInt("Shared"), 0);
            EXPECT_FALSE(db->GetPlainBool("Shared"));
            db->SetPlainBool("Shared", true);
            EXPECT_EQ(db->GetInt("Shared"), 7);
            db->SetBool("Shared", false);
            EXPECT_TRUE(db->GetPlainBool("Shared"));
            EXPECT_EQ(db->GetPlainInt("Shared"), 1);

            db->SetPlainBool("OnlyPlain", true);
            EXPECT_EQ(db->GetInt("OnlyPlain", 99), 99);
        }
        // A file store can be opened again to see that the separation was also written down. A new
        // memory store would be empty and has nothing to show.
        if (std::string_view(kind.name) == "file") {
            auto db = kind.make(dir.Path());
            // The stored value is 0 and the default is 99, so reading 0 proves that the entry
            // exists. OnlyPlain, never set as a protected entry, gives the 99.
            EXPECT_EQ(db->GetInt("Shared", 99), 0);
            EXPECT_EQ(db->GetPlainInt("Shared"), 1);
            EXPECT_EQ(db->GetInt("OnlyPlain", 99), 99);
        }
    }
}

// Another case, a trailing space, a shorter name and a longer name must each miss the entry. A
// comparison that ignores case, trims or matches by prefix would hand one setting's value to
// another.
TEST(SettingsDatabase, KeysAreComparedExactly) {
    TempDir dir;
    auto db = SettingsDatabase::Open(dir.Path(), kSecret);
    db->SetInt("MONEY", 5);
    EXPECT_EQ(db->GetInt("Money", 1000), 1000);
    EXPECT_EQ(db->GetInt("MONEY ", 1000), 1000);
    EXPECT_EQ(db->GetInt("MONE", 1000), 1000);
    db->SetPlainBool("ShowConfirmationAds2", true);
    EXPECT_FALSE(db->GetPlainBool("ShowConfirmationAds20"));
    EXPECT_FALSE(db->GetPlainBool("showconfirmationads2"));
}

TEST(SettingsDatabase, ValuesSurviveClosingAndReopening) {
    TempDir dir;
    // This key and the value stored under it would end the statement early if they were pasted
    // into the SQL text. Reading them back unchanged, with the other entries intact, shows they
    // are handled as data.
    const std::string awkwardKey = "it's \"quoted\"; DROP TABLE protected_entries; --";
    // Holds UTF-8 sequences of two, three and four bytes, so a store that cut or converted longer
    // sequences would fail.
    const std::string unicode = "Rivod Ozoz \xC3\xA9\xE2\x82\xAC \xF0\x9F\x8E\xB2";
    {
        auto db = SettingsDatabase::Open(dir.Path(), kSecret);
        ASSERT_TRUE(db->IsPersistent());
        db->SetInt("MONEY", 2500);
        db->SetInt("MONEY", 1750);  // the last write is the one kept
        db->SetInt("Lowest", INT_MIN);
        db->SetInt("Highest", INT_MAX);
        db->SetBool("IsFirstTime", true);
        db->SetString("SelectGame", "Pasi");
        db->SetString("Name", unicode);
        db->SetString(awkwardKey, "'); DELETE FROM plain_entries; --");
        db->SetPlainBool("CheckIsPlayOrNot", true);
        db->SetString("Cleared", "x");
        db->SetString("Cleared", "");
    }
    auto db = SettingsDatabase::Open(dir.Path(), kSecret);
    ASSERT_TRUE(db->IsPersistent());
    EXPECT_EQ(db->GetInt("MONEY", 1000), 1750);
    EXPECT_EQ(db->GetInt("Lowest"), INT_MIN);
    EXPECT_EQ(db->GetInt("Highest"), INT_MAX);
    EXPECT_TRUE(db->GetBool("IsFirstTime"));
    EXPECT_EQ(db->GetInt("IsFirstTime"), 1);
    EXPECT_EQ(db->GetString("SelectGame"), "Pasi");
    EXPECT_EQ(db->GetString("Name"), unicode);
    EXPECT_EQ(db->GetString(awkwardKey), "'); DELETE FROM plain_entries; --");
    EXPECT_TRUE(db->GetPlainBool("CheckIsPlayOrNot"));
    EXPECT_EQ(db->GetString("Cleared", "d"), "d");
    // The cleared entry exists as an empty text, which is not a number, so the integer read falls
    // back to its default as well.
    EXPECT_EQ(db->GetInt("Cleared", 3), 3);
}

// Searches the raw bytes for what was written. The log is read along with the main file because
// rows may be in either one.
TEST(SettingsDatabase, ProtectedValuesAreNotStoredInTheClear) {
    TempDir dir;
    const std::string value = "UnmistakableCosmeticChoice";
    {
        auto db = SettingsDatabase::Open(dir.Path(), kSecret);
        db->SetString("SelectGame", value);
        db->SetInt("MONEY", 987654321);
    }
    const std::string bytes =
        ReadWholeFile(dir.File()) + ReadWholeFile(dir.Path() / "settings.db-wal");
    // Key names are stored readable, so finding one proves the search looks at bytes that hold the
    // entries. Without it, an empty or missing file would pass the two checks below.
    ASSERT_NE(bytes.find("SelectGame"), std::string::npos);  // the data did reach the file
    EXPECT_EQ(bytes.find(value), std::string::npos);
    EXPECT_EQ(bytes.find("987654321"), std::string::npos);
}

// Writes the same value under the same key twice. If the nonce came back, the ciphertext would
// too, and anyone reading the file could see that the value had not changed. Closing between the
// writes also catches a nonce that starts over with each opening.
TEST(SettingsDatabase, EachWriteUsesAFreshNonce) {
    TempDir dir;
    {
        auto db = SettingsDatabase::Open(dir.Path(), kSecret);
        db->SetInt("MONEY", 1000);
    }
    Bytes firstNonce;
    Bytes firstCiphertext;
    {
        RawFile raw(dir.File());
        firstNonce = raw.Column("nonce", "MONEY");
        firstCiphertext = raw.Column("ciphertext", "MONEY");
    }
    {
        auto db = SettingsDatabase::Open(dir.Path(), kSecret);
        db->SetInt("MONEY", 1000);
    }
    RawFile raw(dir.File());
    EXPECT_EQ(firstNonce.size(), 12u);
    EXPECT_EQ(raw.Column("tag", "MONEY").size(), 16u);
    EXPECT_NE(raw.Column("nonce", "MONEY"), firstNonce);
    EXPECT_NE(raw.Column("ciphertext", "MONEY"), firstCiphertext);
}

// Each case damages the stored MONEY entry and leaves STARMONEY sound. The damaged entry must read
// as the default, whatever type is asked for, and the sound one must still read as 515151.
TEST(SettingsDatabase, DamagedProtectedEntryReadsAsTheDefaultAndWarnsOnce) {
    const struct {
        const char* name;
        std::function<void(RawFile&)> damage;
    } cases[] = {
        {"ciphertext byte changed", [](RawFile& r) { FlipFirstByte(r, "ciphertext", "MONEY"); }},
        {"tag byte changed", [](RawFile& r) { FlipFirstByte(r, "tag", "MONEY"); }},
        {"nonce byte changed", [](RawFile& r) { FlipFirstByte(r, "nonce", "MONEY"); }},
        {"tag cut short",
         [](RawFile& r) {
             Bytes tag = r.Column("tag", "MONEY");
             // The bytes that remain are correct, so a check that compared just the length it was
             // given would accept them.
             tag.pop_back();
             r.SetColumn("tag", "MONEY", tag);
         }},
        {"ciphertext emptied", [](RawFile& r) { r.SetColumn("ciphertext", "MONEY", Bytes()); }},
        {"value copied from another key",
         [](RawFile& r) {
             // Copies nonce, ciphertext and tag together, so they still fit each other. The entry
             // can be refused only if the check also covers the key's name; otherwise a player
             // could copy one amount over another.
             for (const char* column : {"nonce", "ciphertext", "tag"}) {
                 r.SetColumn(column, "MONEY", r.Column(column, "STARMONEY"));
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            auto db = SettingsDatabase::Open(dir.Path(), kSecret);
            // Both amounts are unusual numbers, so the search in the warning below cannot hit them
            // by chance.
            db->SetInt("MONEY", 424242);
            db->SetInt("STARMONEY", 515151);
        }
        {
            RawFile raw(dir.File());
            c.damage(raw);
        }
        Log::Capture capture;
        auto db = SettingsDatabase::Open(dir.Path(), kSecret);
        ASSERT_TRUE(db->IsPersistent());
        // Four reads of the damaged entry, as two integers, a bool and a text, must together give
        // one warning. The game may read a setting often, and repeating the line would fill the
        // log.
        EXPECT_EQ(db->GetInt("MONEY", 1000), 1000);
        EXPECT_EQ(db->GetInt("MONEY", 1000), 1000);
        EXPECT_FALSE(db->GetBool("MONEY"));
        EXPECT_EQ(db->GetString("MONEY", "d"), "d");
        EXPECT_EQ(db->GetInt("STARMONEY", 1000), 515151);

        ASSERT_EQ(WarningCount(capture), 1) << AllWarnings(capture);
        const std::string warning = AllWarnings(capture);
        // The warning names the entry in quotes but must not show an amount or the secret, since
        // logs get passed around.
        EXPECT_NE(warning.find("\"MONEY\""), std::string::npos) << warning;
        EXPECT_EQ(warning.find("424242"), std::string::npos) << warning;
        EXPECT_EQ(warning.find("515151"), std::string::npos) << warning;
        EXPECT_EQ(warning.find(kSecret), std::string::npos) << warning;

        // Writing the key again repairs it.
        db->SetInt("MONEY", 12);
        EXPECT_EQ(db->GetInt("MONEY", 1000), 12);
        // Closes the first database before the folder is opened again, so the repair is read from
        // the file and not from memory.
        db.reset();
        EXPECT_EQ(SettingsDatabase::Open(dir.Path(), kSecret)->GetInt("MONEY", 1000), 12);
    }
}

// Texts that a lenient parser would accept in part or in whole: trailing letters, a leading space,
// a plus sign, a fraction. 2147483648 is one more than the largest 32-bit integer, so it must give
// the default and not wrap to a negative amount.
TEST(SettingsDatabase, EntryThatIsNotANumberReadsAsTheDefault) {
    for (const char* stored : {"lots", "12abc", " 12", "+5", "2147483648", "", "1.5"}) {
        SCOPED_TRACE(stored);
        TempDir dir;
        auto db = SettingsDatabase::Open(dir.Path(), kSecret);
        db->SetString("MONEY", stored);
        // Capturing starts after the write, so the count covers the reads. The integer read and
        // the bool read of one entry share a single warning.
        Log::Capture capture;
        EXPECT_EQ(db->GetInt("MONEY", 1000), 1000);
        EXPECT_FALSE(db->GetBool("MONEY"));
        ASSERT_EQ(WarningCount(capture), 1) << AllWarnings(capture);
        EXPECT_NE(AllWarnings(capture).find("\"MONEY\""), std::string::npos);
    }
}

// A wrong secret must look like missing values, not like a damaged store to be cleared. Three
// protected entries are read, which makes three warnings, one for each key. The last opening, with
// the right secret, finds 3000 again and so proves that nothing was erased.
TEST(SettingsDatabase, WrongSecretReadsDefaultsAndKeepsTheFile) {
    TempDir dir;
    {
        auto db = SettingsDatabase::Open(dir.Path(), kSecret);
        db->SetInt("MONEY", 3000);
        db->SetBool("IsFirstTime", true);
        db->SetString("SelectGame", "Roleta");
        db->SetPlainBool("CheckIsPlayOrNot", true);
    }
    {
        Log::Capture capture;
        auto db = SettingsDatabase::Open(dir.Path(), "another key");
        EXPECT_EQ(db->GetInt("MONEY", 1000), 1000);
        EXPECT_FALSE(db->GetBool("IsFirstTime"));
        EXPECT_EQ(db->GetString("SelectGame", "d"), "d");
        EXPECT_TRUE(db->GetPlainBool("CheckIsPlayOrNot"));  // plain entries are not enciphered
        EXPECT_EQ(WarningCount(capture), 3) << AllWarnings(capture);
    }
    auto db = SettingsDatabase::Open(dir.Path(), kSecret);
    EXPECT_EQ(db->GetInt("MONEY", 1000), 3000);
    EXPECT_TRUE(db->GetBool("IsFirstTime"));
    EXPECT_EQ(db->GetString("SelectGame"), "Roleta");
}

// The stretched key is kept beside the store so that a start does not stretch it again; the
// store must read the same with the kept key, without it, and with one that is not to be trusted.
fs::path KeyFile(const TempDir& dir) {
    return dir.Path() / "settings.key";
}

// The key is checked without following links, so a link left in its place fails even when it
// points to a private file. Beyond the type, the permissions must be exactly 0600 and the owner
// must be the user running the test.
void ExpectKeyFileIsPrivate(const TempDir& dir) {
    struct stat st {};
    ASSERT_EQ(::lstat(KeyFile(dir).c_str(), &st), 0) << "the key is not kept";
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, ::geteuid());
}

// The database closes when this returns, so callers can read, copy or spoil the store and its key
// file right away.
void WriteMoney(const TempDir& dir, std::string_view secret, int money) {
    auto db = SettingsDatabase::Open(dir.Path(), secret);
    ASSERT_TRUE(db->IsPersistent());
    db->SetInt("MONEY", money);
}

TEST(SettingsDatabase, TheStretchedKeyIsKeptPrivateAndTheStoreReadsWithoutIt) {
    TempDir dir;
    WriteMoney(dir, kSecret, 4321);
    ExpectKeyFileIsPrivate(dir);
    // A player's store from before the key was kept, or one whose key file was lost.
    fs::remove(KeyFile(dir));
    {
        // Opens without the key file. The key has to be worked out from the secret again and must
        // come out the same, or MONEY would read as 1000.
        auto db = SettingsDatabase::Open(dir.Path(), kSecret);
        EXPECT_EQ(db->GetInt("MONEY", 1000), 4321);
    }
    // That opening must also have put the key file back, with the same strict permissions; the
    // next one then reads the store with it.
    ExpectKeyFileIsPrivate(dir);
    auto db = SettingsDatabase::Open(dir.Path(), kSecret);
    EXPECT_EQ(db->GetInt("MONEY", 1000), 4321) << "the kept key reads the store";
}

// Spoils the kept key in one way per case and opens the store with the right secret. Using the
// spoiled key would make MONEY unreadable and give 1000, so reading 2600 shows that it was turned
// down and made again.
TEST(SettingsDatabase, AKeptKeyThatCannotBeTrustedIsMadeAgain) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> spoil;
    };
    // The copied file is whole and well formed, just made for a different secret. A check of its
    // size or of damage alone would accept it.
    auto keyOfAnotherSecret = [](const TempDir& dir) {
        TempDir other;
        WriteMoney(other, "another key", 1);
        fs::copy_file(KeyFile(other), KeyFile(dir), fs::copy_options::overwrite_existing);
    };
    // Returns a function for the table that changes the byte at the given offset. The offset is
    // captured by value because the outer call has ended by the time the case runs.
    auto flipByte = [](std::streamoff at) {
        return [at](const TempDir& dir) {
            std::fstream f(KeyFile(dir), std::ios::in | std::ios::out | std::ios::binary);
            f.seekg(at);
            char c = 0;
            f.get(c);
            // Reading moved the position on by one, and a file stream needs a seek between reading
            // and writing. Without it the changed byte would not land where it was read.
            f.seekp(at);
            f.put(static_cast<char>(c ^ 0x5a));
        };
    };
    const Case cases[] = {
        {"kept for another secret", keyOfAnotherSecret},
        {"a changed key", flipByte(20)},
        {"a changed check", flipByte(60)},
        {"cut short", [](const TempDir& dir) { fs::resize_file(KeyFile(dir), 30); }},
        {"readable by others",
         [](const TempDir& dir) {
             fs::permissions(KeyFile(dir), fs::perms::group_read | fs::perms::others_read,
                             fs::perm_options::add);
         }},
        {"a link to another key",
         [](const TempDir& dir) {
             // Static, so the folder the link points into is still there when the store is opened
             // after this function has returned.
             static TempDir other;
             WriteMoney(other, "another key", 1);
             // A link cannot be created over an existing file, so the real key goes first.
             fs::remove(KeyFile(dir));
             fs::create_symlink(KeyFile(other), KeyFile(dir));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteMoney(dir, kSecret, 2600);
        c.spoil(dir);
        {
            auto db = SettingsDatabase::Open(dir.Path(), kSecret);
            EXPECT_EQ(db->GetInt("MONEY", 1000), 2600);
        }
        // Whatever was wrong, the file must end up regular and private again. In the link case
        // this shows that the link itself was replaced and not merely written through.
        ExpectKeyFileIsPrivate(dir);
        auto db = SettingsDatabase::Open(dir.Path(), kSecret);
        EXPECT_EQ(db->GetInt("MONEY", 1000), 2600);
    }
}

// Exercises a database that could not use its file. It must start out without MONEY, since the
// first read expects the default. Commit and Init come between the writes and the reads because
// neither may drop values that exist in memory alone.
void ExpectWorksInMemory(SettingsDatabase& db) {
    EXPECT_FALSE(db.IsPersistent());
    EXPECT_EQ(db.GetInt("MONEY", 1000), 1000);
    db.SetInt("MONEY", 40);
    db.SetBool("IsFirstTime", true);
    db.SetString("SelectGame", "ColorGame");
    db.SetPlainBool("CheckIsPlayOrNot", true);
    db.Commit();
    db.Init();
    EXPECT_EQ(db.GetInt("MONEY", 1000), 40);
    EXPECT_EQ(db.GetInt("IsFirstTime"), 1);
    EXPECT_EQ(db.GetString("SelectGame"), "ColorGame");
    EXPECT_TRUE(db.GetPlainBool("CheckIsPlayOrNot"));
    EXPECT_EQ(db.GetPlainInt("IsFirstTime"), 0);
}

void ExpectOneClearWarning(const Log::Capture& capture, const fs::path& file) {
    ASSERT_EQ(WarningCount(capture), 1) << AllWarnings(capture);
    const std::string warning = AllWarnings(capture);
    // The first newline must be the last character, so the message fits on one line of the log.
    EXPECT_EQ(warning.find('\n'), warning.size() - 1) << "one line only";
    EXPECT_NE(warning.find(file.string()), std::string::npos) << warning;
    EXPECT_NE(warning.find("will not be kept"), std::string::npos) << warning;
}

// Covers paths that can never become a store because a file or a folder is in the way. The game
// must still get a working database, with its values in memory, one warning and a reason that
// names the obstacle.
TEST(SettingsDatabase, UnusableFileWarnsOnceAndWorksInMemory) {
    const struct {
        const char* name;
        std::function<fs::path(const fs::path&)> prepare;  // returns the folder to open
        const char* reason;  // the store's problem after the file's name; %s is the test's folder
    } cases[] = {
        {"folder where the file should be",
         [](const fs::path& dir) {
             fs::create_directories(dir / "settings.db");
             return dir;
         },
         "it exists but is not a regular file"},
        {"file where the folder should be",
         [](const fs::path& dir) {
             std::ofstream(dir / "data") << "a file";
             return dir / "data";
         },
         "%s/data is a file, not a folder"},
        {"file above the folder",
         [](const fs::path& dir) {
             std::ofstream(dir / "data") << "a file";
             return dir / "data" / "saravento";
         },
         "%s/data is a file, not a folder"},
        {"file two folders above",
         [](const fs::path& dir) {
             std::ofstream(dir / "data") << "a file";
             return dir / "data" / "games" / "saravento";
         },
         "%s/data is a file, not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path folder = c.prepare(dir.Path());
        // Empty when the path is a folder or does not exist. Comparing it afterwards shows that no
        // file was created there.
        const std::string before = ReadWholeFile(folder / "settings.db");
        Log::Capture capture;
        auto db = SettingsDatabase::Open(folder, kSecret);
        ASSERT_NE(db, nullptr);
        ExpectOneClearWarning(capture, folder / "settings.db");
        ExpectWorksInMemory(*db);
        // Counted again after the writes, so a store living in memory does not warn for each value
        // it cannot keep.
        EXPECT_EQ(WarningCount(capture), 1) << AllWarnings(capture);
        EXPECT_EQ(ReadWholeFile(folder / "settings.db"), before) << "the file is left alone";
        std::string reason = c.reason;
        // The temporary folder's name is known only when the test runs, so it is put into the
        // expected reason here. Reasons without the placeholder stay as they are.
        if (const auto at = reason.find("%s"); at != std::string::npos)
            reason.replace(at, 2, dir.Path().string());
        EXPECT_EQ(db->Problem(),
                  "cannot use " + (folder / "settings.db").string() + " (" + reason + ")");
    }
}

// The copies a damaged store was set aside as, by name.
std::vector<fs::path> SetAsideCopies(const fs::path& dir) {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("settings.db.damaged-", 0) == 0)
            copies.push_back(entry.path());
    // Sorting puts a copy directly before its log, since the log's name is the copy's name with
    // "-wal" added. The damaged store test relies on that order when it takes the first two.
    std::sort(copies.begin(), copies.end());
    return copies;
}

// A store kept with 2600 coins, closed (its log folded into the file).
std::string KeptStoreBytes(const fs::path& dir) {
    {
        auto db = SettingsDatabase::Open(dir, kSecret);
        EXPECT_TRUE(db->IsPersistent());
        db->SetInt("MONEY", 2600);
    }
    return ReadWholeFile(dir / "settings.db");
}

// Each case leaves a file that cannot serve as the store. Opening must move it aside unchanged,
// start a new store that does persist, and say so once. Unlike a place that cannot be written,
// this is not a lasting problem, so Problem() is empty and Replaced() carries the line.
TEST(SettingsDatabase, ADamagedStoreIsKeptAsideAndANewOneStartedWithOneLine) {
    const struct {
        const char* name;
        // Leaves the damaged file (and any companions) in `dir`.
        std::function<void(const fs::path& dir)> damage;
        // A null reason means that the wording is not checked; the rest of the line still is.
        const char* reason;
    } cases[] = {
        {"cut to nothing",
         [](const fs::path& dir) {
             KeptStoreBytes(dir);
             // SQLite takes an empty file for a valid database without tables, so the reason here
             // is the missing settings and not a broken format.
             fs::resize_file(dir / "settings.db", 0);
         },
         "it does not hold the game's settings"},
        {"cut to one byte",
         [](const fs::path& dir) {
             KeptStoreBytes(dir);
             fs::resize_file(dir / "settings.db", 1);
         },
         "it does not hold the game's settings"},
        {"cut to 15 bytes",
         [](const fs::path& dir) {
             KeptStoreBytes(dir);
             fs::resize_file(dir / "settings.db", 15);
         },
         "file is not a database"},
        {"cut to 17 bytes",
         [](const fs::path& dir) {
             KeptStoreBytes(dir);
             fs::resize_file(dir / "settings.db", 17);
         },
         "file is not a database"},
        {"text over it",
         [](const fs::path& dir) {
             std::ofstream(dir / "settings.db", std::ios::binary)
                 << "these are not the settings you are looking for, nor any database at all";
         },
         "file is not a database"},
        {"4,096 random bytes",
         [](const fs::path& dir) {
             std::string noise(4096, '\0');
             // A fixed start value gives the same noise in each run, so a failure can be repeated.
             // The bits from 16 upward are used because the lowest bits of such a generator repeat
             // after a few steps.
             unsigned state = 12345;
             for (char& c : noise) c = static_cast<char>((state = state * 1103515245 + 12345) >> 16);
             std::ofstream(dir / "settings.db", std::ios::binary) << noise;
         },
         "file is not a database"},
        {"a flipped bit in the header's page size",
         [](const fs::path& dir) {
             std::string bytes = KeptStoreBytes(dir);
             // The page size is a two-byte number at this place and must be a power of two. With
             // pages of 4096 bytes, 0x1000 turns into 0x1100, which is 4352, so SQLite rejects the
             // header.
             bytes[16] = static_cast<char>(bytes[16] ^ 0x01);
             std::ofstream(dir / "settings.db", std::ios::binary | std::ios::trunc) << bytes;
         },
         "file is not a database"},
        {"a damaged page under the tables",
         [](const fs::path& dir) {
             std::string bytes = KeptStoreBytes(dir);
             // Makes sure that the range overwritten below exists. The first 4096 bytes with the
             // header stay sound, so the file still looks like a database until the damaged part
             // is read.
             ASSERT_GE(bytes.size(), 8192u);
             for (std::size_t i = 4096; i < 8192; ++i) bytes[i] = static_cast<char>(i * 7);
             std::ofstream(dir / "settings.db", std::ios::binary | std::ios::trunc) << bytes;
         },
         nullptr},
        {"another program's database, with its log",
         [](const fs::path& dir) {
             sqlite3* other = nullptr;
             ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &other), SQLITE_OK);
             sqlite3_exec(other, "PRAGMA journal_mode = WAL; CREATE TABLE notes (x);", nullptr,
                          nullptr, nullptr);
             // Left open on purpose: its write-ahead log stays beside it, as after a crash.
             sqlite3_db_config(other, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
             sqlite3_exec(other, "INSERT INTO notes VALUES (1)", nullptr, nullptr, nullptr);
             // The checkpoint on close is switched off, so the inserted row stays in the log and
             // the log file stays on disk after closing.
             sqlite3_close(other);
             ASSERT_TRUE(fs::exists(dir / "settings.db-wal"));
         },
         "it does not hold the game's settings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.damage(dir.Path());
        // Read before the store is opened, because opening moves these files away. They are what
        // the copies are compared with.
        const std::string damaged = ReadWholeFile(dir.File());
        const bool hadLog = fs::exists(dir.Path() / "settings.db-wal");
        const std::string log = ReadWholeFile(dir.Path() / "settings.db-wal");
        {
            Log::Capture capture;
            auto db = SettingsDatabase::Open(dir.Path(), kSecret);
            EXPECT_TRUE(db->IsPersistent()) << "a new store is started in its place";
            EXPECT_EQ(db->Problem(), "");
            const auto copies = SetAsideCopies(dir.Path());
            ASSERT_EQ(copies.size(), hadLog ? 2u : 1u) << copies.back();
            const fs::path copy = copies[0];
            EXPECT_EQ(ReadWholeFile(copy), damaged) << "the damaged file is kept as it was";
            if (hadLog) {
                // The log must carry the copy's own name plus "-wal", since that is where SQLite
                // looks for it. Under another name its rows would be lost to anyone opening the
                // copy.
                EXPECT_EQ(copies[1], copy.string() + "-wal") << "its log is kept beside it";
                EXPECT_EQ(ReadWholeFile(copies[1]), log);
            }
            const std::string line = db->Replaced();
            EXPECT_EQ(line.rfind(dir.File().string() + " could not be read (", 0), 0u) << line;
            if (c.reason) {
                EXPECT_NE(line.find(std::string("(") + c.reason + ")"), std::string::npos) << line;
            }
            EXPECT_NE(line.find("; it was kept as " + copy.string() + " and a new store was started"),
                      std::string::npos)
                << line;
            ASSERT_EQ(WarningCount(capture), 1) << AllWarnings(capture);
            // The log shows the same line that Replaced() returns, with a prefix, so the game and
            // the log tell one story.
            EXPECT_EQ(AllWarnings(capture), "Settings: " + line + "\n");
            // The new store begins with defaults; nothing is carried over from the damaged one.
            EXPECT_EQ(db->GetInt("MONEY", 1000), 1000);
            db->SetInt("MONEY", 77);
        }
        auto db = SettingsDatabase::Open(dir.Path(), kSecret);
        EXPECT_EQ(db->Replaced(), "") << "the new store is sound";
        EXPECT_EQ(db->GetInt("MONEY", 1000), 77) << "and keeps what is written to it";
        // Opening the new store must not set it aside in turn, so the number of copies stays the
        // same.
        EXPECT_EQ(SetAsideCopies(dir.Path()).size(), hadLog ? 2u : 1u);
    }
}

// Three stores are damaged within moments of each other. A name made from the time in seconds
// alone could repeat, and a later copy would then replace an earlier one.
TEST(SettingsDatabase, EachDamagedStoreIsKeptUnderANameOfItsOwn) {
    TempDir dir;
    for (int i = 0; i < 3; ++i) {
        std::ofstream(dir.File(), std::ios::binary | std::ios::trunc) << "damage number " << i;
        auto db = SettingsDatabase::Open(dir.Path(), kSecret);
        EXPECT_TRUE(db->IsPersistent());
    }
    const auto copies = SetAsideCopies(dir.Path());
    ASSERT_EQ(copies.size(), 3u) << "none is written over by the next";
    std::vector<std::string> contents;
    for (const auto& copy : copies) contents.push_back(ReadWholeFile(copy));
    // The names need not sort in the order of the damage, so the contents are sorted before they
    // are compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents,
              (std::vector<std::string>{"damage number 0", "damage number 1", "damage number 2"}));
}

TEST(SettingsDatabase, AStoreThatKeepsItsValuesHasNoProblem) {
    TempDir dir;
    for (const auto& kind : StoreKinds()) {
        SCOPED_TRACE(kind.name);
        auto db = kind.make(dir.Path());
        db->SetInt("MONEY", 12);
        db->Commit();
        EXPECT_EQ(db->Problem(), "") << "a store made to live in memory is no problem either";
    }
}

// Problem() describes the present state and is not a history: it is set by a write that fails and
// cleared by the next one that succeeds.
TEST(SettingsDatabase, AFailingWriteIsTheProblemUntilAWriteSucceedsAgain) {
    TempDir dir;
    // The file size limit stops writes for the superuser too; it is set in a child so the
    // test program keeps its own.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of killing
        {
            auto db = SettingsDatabase::Open(dir.Path(), kSecret);
            EXPECT_TRUE(db->IsPersistent());
            db->SetInt("MONEY", 1);
            // Moves the first value into the main file while there is still room, before the limit
            // is lowered.
            db->Commit();
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            // Lowers the soft limit alone. The hard limit stays, because an unprivileged process
            // that lowered it could not raise it again, and the test needs the room back below.
            const rlimit tight{64 * 1024, limit.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &tight);
            Log::Capture capture;
            // 256 KiB against a limit of 64 KiB: the value cannot fit, whether SQLite writes it to
            // the log or to the main file.
            db->SetString("Big", std::string(256 * 1024, 'x'));
            EXPECT_EQ(db->Problem().rfind("cannot save to " + dir.File().string() + " (", 0), 0u)
                << db->Problem();
            EXPECT_EQ(db->GetString("Big").size(), 256u * 1024) << "kept in memory meanwhile";
            EXPECT_TRUE(capture.ContainsFragment("cannot save")) << AllWarnings(capture);
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // A small write after the limit is lifted. It has to succeed on its own, without
            // reopening the database, and so clear the problem.
            db->SetInt("MONEY", 2);
            EXPECT_EQ(db->Problem(), "") << "the disk has room again";
        }
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Checked before the exit status is read, since that status means nothing for a child ended by
    // a signal.
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's failures are printed above";
}

// Runs `body` in a child process as a user who cannot write where the permissions say no:
// the superuser (how CI runs the tests) writes anywhere, so a child of the superuser first
// becomes the unprivileged user "nobody". The child's failures are printed as they happen;
// the test fails when the child reports any.
void AsAnUnprivilegedUser(const std::function<void()>& body) {
    // The body runs in a copy of the test program, so giving up rights does not touch the parent.
    // Failures recorded in the child would be lost to the parent's framework; the exit status is
    // what carries them over.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The child never returns into the test framework: it ends with _exit.
        constexpr uid_t kNobody = 65534;
        // The order matters: groups and group first, the user last. Once the user has changed, the
        // process may no longer change its groups and would keep the superuser's.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(3);
        body();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    // Status 3 is kept for a failed change of user, so it can be told apart from failed checks,
    // which give 1.
    ASSERT_NE(WEXITSTATUS(status), 3) << "the child could not become the user nobody";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's failures are printed above";
}

// The folders are created inside the child, so they belong to the unprivileged user, who can then
// set their permissions. The three cases take write access away from the folder with and without a
// store in it, and from the file alone.
TEST(SettingsDatabase, ReadOnlyPlacesWarnOnceAndWorkInMemory) {
    AsAnUnprivilegedUser([] {
        EXPECT_NE(::geteuid(), 0u) << "the permissions below would not hold";
        // The execute right on a folder allows reaching the files in it. Without it the store
        // could not even be looked at, which would be a different failure.
        const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec;
        const struct {
            const char* name;
            bool existingFile;
            bool folderReadOnly;
            bool fileReadOnly;
        } cases[] = {
            {"read-only folder, no file yet", false, true, false},
            {"read-only folder, existing file", true, true, false},
            {"read-only file", true, false, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            TempDir dir;
            if (c.existingFile) {
                // Closed again before the permissions change, so the store is complete and no
                // connection is left holding it open for writing.
                auto db = SettingsDatabase::Open(dir.Path(), kSecret);
                ASSERT_TRUE(db->IsPersistent());
                db->SetInt("MONEY", 5);
            }
            if (c.fileReadOnly) fs::permissions(dir.File(), fs::perms::owner_read);
            if (c.folderReadOnly) fs::permissions(dir.Path(), readOnly);
            Log::Capture capture;
            auto db = SettingsDatabase::Open(dir.Path(), kSecret);
            ExpectOneClearWarning(capture, dir.File());
            ExpectWorksInMemory(*db);
            EXPECT_NE(db->Problem().find("cannot use " + dir.File().string()), std::string::npos)
                << db->Problem();
        }
    });
}

// The kill gives the child no chance to run a destructor or fold the log into the file. MONEY is
// committed first and the other three are not, so the parent must find both what is in the main
// file and what is still in the log.
TEST(SettingsDatabase, SetsSurviveTheProcessBeingKilled) {
    TempDir dir;
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The child never returns into the test framework: it ends by SIGKILL or _exit.
        auto db = SettingsDatabase::Open(dir.Path(), kSecret);
        // Status 2 means that the store never reached the disk. The parent reports it as an exit
        // where a signal was expected.
        if (!db->IsPersistent()) ::_exit(2);
        db->SetInt("MONEY", 4321);
        db->Commit();
        db->SetInt("STARMONEY", 77);
        db->SetString("SelectGame", "Pasi");
        db->SetPlainBool("CheckIsPlayOrNot", true);
        ::raise(SIGKILL);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Reaching an exit instead of the signal would mean that the store might have been closed in
    // an orderly way, and the reads below would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    auto db = SettingsDatabase::Open(dir.Path(), kSecret);
    ASSERT_TRUE(db->IsPersistent());
    EXPECT_EQ(db->GetInt("MONEY", 1000), 4321);
    EXPECT_EQ(db->GetInt("STARMONEY", 1000), 77);
    EXPECT_EQ(db->GetString("SelectGame"), "Pasi");
    EXPECT_TRUE(db->GetPlainBool("CheckIsPlayOrNot"));
}

// Set alone survives a killed process but leaves its rows in the log. Commit must fold them into
// the main file, which is checked while the database stays open, because closing it would do the
// same.
TEST(SettingsDatabase, CommitPutsEverythingInTheMainFile) {
    TempDir dir;
    auto db = SettingsDatabase::Open(dir.Path(), kSecret);
    db->SetString("NextGiftTime", "638400000000000000");
    // A copy of the main file alone, as a power loss would leave it if the log were lost.
    auto entriesInMainFileAlone = [&] {
        // The copy has another name and no log beside it, so SQLite cannot pick up the rows from
        // the original's log.
        const fs::path copy = dir.Path() / "copy.db";
        // The check runs twice, before and after Commit, so the second copy has to replace the
        // first.
        fs::copy_file(dir.File(), copy, fs::copy_options::overwrite_existing);
        RawFile raw(copy);
        // Before Commit even the table may be missing from the main file. Asking for its rows then
        // would fail to prepare and fail the test, so its existence is looked up first.
        auto tables =
            raw.Query("SELECT count(*) FROM sqlite_master WHERE name = ?1", {"protected_entries"});
        // The count comes back as text, so one table is the character '1' and not the number 1.
        if (!tables || tables->empty() || (*tables)[0] != '1') return false;
        auto found =
            raw.Query("SELECT count(*) FROM protected_entries WHERE key = ?1", {"NextGiftTime"});
        return found.has_value() && !found->empty() && (*found)[0] == '1';
    };
    EXPECT_FALSE(entriesInMainFileAlone()) << "before Commit the set lives in the log";
    db->Commit();
    EXPECT_TRUE(entriesInMainFileAlone());
    EXPECT_EQ(db->GetString("NextGiftTime"), "638400000000000000");
}

// Init may be called at any time and must not reread the file over newer values. MONEY is 900 in
// the file and 901 after the write, and has to stay 901. Quality is damaged and gives its default,
// with one warning for three calls of Init.
TEST(SettingsDatabase, InitTwiceIsHarmless) {
    TempDir dir;
    {
        auto db = SettingsDatabase::Open(dir.Path(), kSecret);
        db->SetInt("MONEY", 900);
        db->SetInt("AdCountDown", 2);
        db->SetString("SelectGame", "Roleta");
        db->SetInt("Quality", 2);
    }
    {
        RawFile raw(dir.File());
        FlipFirstByte(raw, "ciphertext", "Quality");
    }
    Log::Capture capture;
    auto db = SettingsDatabase::Open(dir.Path(), kSecret);
    db->SetInt("MONEY", 901);  // newer than the file: Init must not bring the old value back
    db->Init();
    db->Init();
    EXPECT_EQ(db->GetInt("MONEY", 1000), 901);
    EXPECT_EQ(db->GetInt("AdCountDown"), 2);
    EXPECT_EQ(db->GetString("SelectGame"), "Roleta");
    EXPECT_EQ(db->GetInt("Quality", 1), 1);
    db->SetInt("AdCountDown", 3);
    db->Init();
    EXPECT_EQ(db->GetInt("AdCountDown"), 3);
    ASSERT_EQ(WarningCount(capture), 1) << AllWarnings(capture);
    EXPECT_NE(AllWarnings(capture).find("\"Quality\""), std::string::npos);
}

// With no database installed the static calls fall back to a store in memory, so early use works
// but is not kept. However many calls follow, the log gets one warning. The installed database is
// shared by the whole process, so the test clears it at both ends.
TEST(SettingsStore, WithNothingInstalledWorksInMemoryAndWarnsOnce) {
    SettingsStore::Install(nullptr);
    Log::Capture capture;
    SettingsStore::Init();
    SettingsStore::Init();
    EXPECT_EQ(SettingsStore::GetInt("FallbackUnsetKey", 1000), 1000);
    SettingsStore::SetInt("FallbackMoney", 31);
    SettingsStore::SetBool("FallbackFlag", true);
    SettingsStore::SetString("FallbackGame", "Pasi");
    SettingsStore::SetPlainBool("FallbackPlain", true);
    SettingsStore::Commit();
    EXPECT_EQ(SettingsStore::GetInt("FallbackMoney"), 31);
    EXPECT_EQ(SettingsStore::GetInt("FallbackFlag"), 1);
    EXPECT_TRUE(SettingsStore::GetBool("FallbackFlag"));
    EXPECT_EQ(SettingsStore::GetString("FallbackGame", "d"), "Pasi");
    EXPECT_EQ(SettingsStore::GetString("FallbackUnsetKey", "d"), "d");
    EXPECT_TRUE(SettingsStore::GetPlainBool("FallbackPlain"));
    EXPECT_EQ(SettingsStore::GetPlainInt("FallbackPlain"), 1);
    EXPECT_FALSE(SettingsStore::Database().IsPersistent());
    EXPECT_EQ(WarningCount(capture), 1) << AllWarnings(capture);
    SettingsStore::Install(nullptr);
}

// Writes through the front and reads from the database, then the other way round, so both must
// work on the same entries and not on copies.
TEST(SettingsStore, ForwardsToTheInstalledDatabase) {
    TempDir dir;
    auto db = SettingsDatabase::Open(dir.Path(), kSecret);
    SettingsStore::Install(db.get());
    EXPECT_EQ(&SettingsStore::Database(), db.get());
    SettingsStore::SetInt("MONEY", 1200);
    SettingsStore::SetString("SelectGame", "ColorGame");
    SettingsStore::SetPlainBool("CheckIsPlayOrNot", true);
    EXPECT_EQ(db->GetInt("MONEY"), 1200);
    EXPECT_EQ(db->GetString("SelectGame"), "ColorGame");
    EXPECT_TRUE(db->GetPlainBool("CheckIsPlayOrNot"));
    db->SetBool("IsFirstTime", true);
    EXPECT_TRUE(SettingsStore::GetBool("IsFirstTime"));

    // A store that goes away uninstalls itself instead of leaving a dangling one behind.
    Log::Capture capture;
    // Destroying the installed database must clear the front's pointer to it. The next call then
    // gets the fallback, which is not persistent, and warns.
    db.reset();
    EXPECT_FALSE(SettingsStore::Database().IsPersistent());
    EXPECT_EQ(WarningCount(capture), 1) << AllWarnings(capture);
    SettingsStore::Install(nullptr);
}

// Sets the two variables for each case and compares the folder. An empty variable counts as unset:
// with an empty XDG_DATA_HOME the home folder is used, and without a home a folder relative to the
// current one.
TEST(SettingsStore, DefaultDataDirectoryFollowsTheEnvironment) {
    // Copies the text, because the pointer from getenv may become invalid when the variable is
    // changed. The optional keeps unset apart from empty, which the restore has to respect.
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    // Also used to set up the cases, since they too need to tell unset from empty.
    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    };
    const auto savedXdg = saved("XDG_DATA_HOME");
    const auto savedHome = saved("HOME");
    const struct {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        fs::path expected;
    } cases[] = {
        {"/data/xdg", "/home/player", "/data/xdg/saravento"},
        {"", "/home/player", "/home/player/.local/share/saravento"},
        {std::nullopt, "/home/player", "/home/player/.local/share/saravento"},
        {std::nullopt, "", "./saravento-data"},
        {std::nullopt, std::nullopt, "./saravento-data"},
    };
    for (const auto& c : cases) {
        restore("XDG_DATA_HOME", c.xdg);
        restore("HOME", c.home);
        EXPECT_EQ(SettingsStore::DefaultDataDirectory(), c.expected)
            << c.xdg.value_or("(unset)") << " / " << c.home.value_or("(unset)");
    }
    // The environment belongs to the whole process, so later tests would see the last case's
    // values. The checks above do not return early on a failed comparison, so this is reached then
    // too.
    restore("XDG_DATA_HOME", savedXdg);
    restore("HOME", savedHome);
}

}  // namespace
