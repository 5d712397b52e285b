// The save step and the load step of a record set, on the trophy record set with a small
// authored asset of its own in a temporary assets folder.
#include "progression/save_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fstream>

#include "platform/data_files.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "progression/trophies_scriptable_object.h"
#include "support/headless.h"

namespace {

using testing_support::TempDir;
using Set = TrophiesScriptableObject;

// Thirty-two characters, as long as the other key planted below, so that case fails on the key's
// value and not on its length.
constexpr std::string_view kKey = "VextrilOmbaqueSarnuthPelviDrogax";
// The path is given without the .json ending. Its last part becomes the name of the record set,
// and from that comes the name of the save file.
constexpr std::string_view kPath = "Trophies/Trophies Object";

// Two trophies of one and two tiers.
constexpr const char* kAuthored = R"({"trophies":[
  {"nameDescription":"Red","itemSprite":"color_red","currentProgressId":0,"trophiesCount":[
    {"selectGame":1,"colorNameWin":1,"numberNameWin":0,"trophiesTitle":"Red I",
     "trophiesDescription":"Win on red 10 times","isFinishMission":false,
     "trophiesCurrentNum":0,"trophiesGoalNum":10,"starReward":100}]},
  {"nameDescription":"Uno","itemSprite":"dice_1","currentProgressId":0,"trophiesCount":[
    {"selectGame":3,"colorNameWin":0,"numberNameWin":1,"trophiesTitle":"Uno I",
     "trophiesDescription":"Win on Uno 10 times","isFinishMission":false,
     "trophiesCurrentNum":0,"trophiesGoalNum":10,"starReward":50},
    {"selectGame":3,"colorNameWin":0,"numberNameWin":1,"trophiesTitle":"Uno II",
     "trophiesDescription":"Win on Uno 50 times","isFinishMission":false,
     "trophiesCurrentNum":0,"trophiesGoalNum":50,"starReward":150}]}]})";

// Makes the parent folders first, since a stream cannot create them. Binary mode keeps line ends
// as given, and the unnamed stream closes at the end of its statement, so the file is complete on
// return.
void WriteText(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The folder must exist already. Opening cuts off any earlier content, so an empty list leaves a
// file of zero length.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be read comes back as an empty list, the same as an empty file, so a test
// that expects no bytes has to know by other means that the file is there.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::string error;
    return rt::ReadWholeFile(path, error).value_or(std::vector<std::uint8_t>{});
}

// Assets and saves get separate temporary folders, new for each test, so a file set aside or saved
// by one test is not found by the next.
class SaveFilesTest : public ::testing::Test {
protected:
    SaveFilesTest() {
        WriteText(assets_.Path() / "Trophies" / "Trophies Object.json", kAuthored);
        WriteText(assets_.Path() / rt::Resources::kMarker, "");
        rt::Resources::SetAssetDirectory(assets_.Path());
        rt::PersistentData::SetDirectory(data_.Path());
    }
    // The folders and the list of unread records are global to the process and would reach later
    // tests. This body runs before the members are destroyed, so the settings let go of the
    // temporary folders first.
    ~SaveFilesTest() override {
        save_files::TakeUnreadRecords();
        rt::Resources::SetAssetDirectory({});
        rt::PersistentData::SetDirectory({});
    }

    // Reads the asset again on each call, so a test can change its set and still compare with a
    // fresh one. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    Set Authored() {
        Set set;
        EXPECT_TRUE(save_files::LoadAsset(kPath, set));
        return set;
    }
    Set Load() { return save_files::Load<Set>(crypto_, kKey, kPath, "Trophies Object"); }
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    void Save(const Set& set) { ASSERT_TRUE(save_files::Save(set, crypto_, kKey, soup_)); }
    /// Writes `json` enciphered under `key` as the save file.
    void Plant(std::string_view json, std::string_view key = kKey) {
        // Goes round save_files::Save, so that contents no record set would produce can be
        // planted. The result is dereferenced unchecked, so the key must have a length the cipher
        // accepts.
        WriteBytes(File(), *crypto_.Encrypt(json, key));
    }
    // The name is spelled out here and not asked of save_files, so a change of the naming rule
    // makes the tests fail.
    std::filesystem::path File() const { return data_.Path() / "Trophies Object.dat"; }

    TempDir assets_;
    TempDir data_;
    Rijndael crypto_;
    // Receives the enciphered bytes of the last save. It is empty after the cipher fails, but
    // keeps the bytes when only the writing fails.
    std::vector<std::uint8_t> soup_;
};

TEST_F(SaveFilesTest, TheFileIsNamedAfterTheAssetAndHoldsTheCompactJsonEnciphered) {
    Set set = Authored();
    EXPECT_EQ(set.name, "Trophies Object");
    // Any value other than the authored 0 will do: the final comparison would then fail if Load
    // fell back to the authored set.
    set.trophies[1].trophiesCount[0].trophiesCurrentNum = 7;
    Save(set);
    const auto bytes = ReadBytes(File());
    EXPECT_EQ(bytes, soup_);
    // The cipher works in blocks of 16 bytes, so padded output is a whole number of them.
    EXPECT_EQ(bytes.size() % 16, 0u);
    const std::string text = crypto_.Decrypt(bytes, kKey);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(text.rfind(R"({"trophies":[{"nameDescription":"Red","itemSprite":"color_red",)"
                         R"("currentProgressId":0,"trophiesCount":[{"selectGame":1,)"
                         R"("colorNameWin":1,"numberNameWin":0,"trophiesTitle":"Red I",)",
                         0),
              0u)
        << text;
    // The goal of 10 with 50 stars belongs to the first Uno tier, so the 7 was written to the tier
    // that was changed.
    EXPECT_NE(text.find(R"("trophiesCurrentNum":7,"trophiesGoalNum":10,"starReward":50})"),
              std::string::npos);
    // This also needs Json to keep members in file order: sorting them would put currentProgressId
    // before nameDescription.
    EXPECT_EQ(save_files::Json::parse(text).dump(), text);  // compact: no whitespace between tokens
    EXPECT_EQ(Load(), set);
    // A save writes beside the file and then renames, so a finished one leaves no temporary file.
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".tmp"));
}

// Equal bytes need a fixed member order and a fixed initialisation vector; a random vector for
// each save would break this.
TEST_F(SaveFilesTest, SavingTheSameRecordSetTwiceGivesByteIdenticalFiles) {
    const Set set = Authored();
    Save(set);
    const auto first = ReadBytes(File());
    Save(set);
    EXPECT_EQ(ReadBytes(File()), first);
}

TEST_F(SaveFilesTest, WithNoFileTheAuthoredSetIsUsedAndNoFileIsCreated) {
    rt::Log::Capture log;
    EXPECT_EQ(Load(), Authored());
    EXPECT_FALSE(std::filesystem::exists(File()));
    // A first start without a save file is normal and must not look like damage, so it gives no
    // warning.
    EXPECT_TRUE(log.Lines().empty());
}

// The copies of the save file set aside as damaged.
std::vector<std::filesystem::path> Copies(const std::filesystem::path& file) {
    // The part after ".damaged-" is left open. Directory order is unspecified, so the callers
    // check that there is exactly one copy before they use the first.
    std::vector<std::filesystem::path> copies;
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
        if (e.path().filename().string().rfind(file.filename().string() + ".damaged-", 0) == 0)
            copies.push_back(e.path());
    return copies;
}

TEST_F(SaveFilesTest, AZeroLengthFileLogsTheCipherTextErrorAndKeepsTheAuthoredSet) {
    // An empty file is not treated like an absent one: it counts as damage, with a warning and a
    // copy set aside.
    WriteBytes(File(), {});
    rt::Log::Capture log;
    EXPECT_EQ(Load(), Authored());
    EXPECT_TRUE(
        log.Contains(rt::LogLevel::Warning, "Error: argument 'cipherText' is absent or empty"));
    EXPECT_FALSE(std::filesystem::exists(File())) << "set aside, so no save writes over it";
    const auto copies = Copies(File());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(ReadBytes(copies[0]).empty());
    EXPECT_EQ(save_files::TakeUnreadRecords(), std::vector<std::string>{"trophy progress"});
}

TEST_F(SaveFilesTest, DamagedFilesLeaveTheAuthoredValuesWithTheirLineAndOneNamingTheCopy) {
    struct Case {
        const char* what;
        std::string json;
        std::string key;
        const char* line;  // the start of the first warning
    };
    // The cases fail at successive stages: deciphering, parsing, the type of a member, then the
    // rules on values. 5000000000 is past the 32-bit limit of 2147483647, and a tier index of 1
    // with a single tier is out of range because only 0 exists.
    const std::vector<Case> cases = {
        {"another key", R"({"trophies":[]})", "AnotherKeyOfThirtyTwoCharacters!",
         "Error: deciphering failed"},
        {"text that is not JSON", R"({"trophies":[)", std::string(kKey),
         "Save files: Trophies Object.dat is not a usable record set (not JSON text)"},
        {"a list that is a number", R"({"trophies":3})", std::string(kKey),
         "Save files: Trophies Object.dat is not a usable record set (trophies is not a list)"},
        {"a count that is a text",
         R"({"trophies":[{"trophiesCount":[{"trophiesGoalNum":5,"trophiesCurrentNum":"2"}]}]})",
         std::string(kKey),
         "Save files: Trophies Object.dat is not a usable record set "
         "(trophiesCurrentNum is not a whole number"},
        {"a count past 32 bits",
         R"({"trophies":[{"trophiesCount":[{"trophiesGoalNum":5000000000}]}]})", std::string(kKey),
         "Save files: Trophies Object.dat is not a usable record set "
         "(trophiesGoalNum is not a whole number"},
        {"a trophy with no tiers", R"({"trophies":[{"trophiesCount":[]}]})", std::string(kKey),
         "Save files: Trophies Object.dat is not a usable record set (a trophy has no tiers)"},
        {"a tier index past the tiers",
         R"({"trophies":[{"currentProgressId":1,"trophiesCount":[{"trophiesGoalNum":5}]}]})",
         std::string(kKey),
         "Save files: Trophies Object.dat is not a usable record set (a trophy's tier in "
         "progress is not one of its tiers)"},
        {"a goal of nought", R"({"trophies":[{"trophiesCount":[{"trophiesGoalNum":0}]}]})",
         std::string(kKey),
         "Save files: Trophies Object.dat is not a usable record set (a tier's goal is not "
         "positive)"},
        {"an array for the record set", R"([1,2])", std::string(kKey),
         "Save files: Trophies Object.dat is not a usable record set (the record set is not "
         "an object)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plant(c.json, c.key);
        // Read before Load, which moves the file away from this path.
        const auto planted = ReadBytes(File());
        rt::Log::Capture log;
        EXPECT_EQ(Load(), Authored());
        // Exactly two lines: the reason first, then where the copy went.
        ASSERT_EQ(log.Lines().size(), 2u);
        EXPECT_EQ(log.Lines()[0].level, rt::LogLevel::Warning);
        // Only the start is compared, as some expected lines stop before the detail that follows
        // them.
        EXPECT_EQ(log.Lines()[0].text.rfind(c.line, 0), 0u) << log.Lines()[0].text;
        const auto copies = Copies(File());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadBytes(copies[0]), planted) << "the damaged file is kept as it was";
        EXPECT_EQ(log.Lines()[1].level, rt::LogLevel::Warning);
        // The copy's name is not known beforehand, so the expected text is built from the one
        // found in the folder.
        EXPECT_EQ(log.Lines()[1].text, "Save files: " + File().string() +
                                           " could not be read; it was kept as " +
                                           copies[0].string() +
                                           " and its progress starts again from the authored values");
        EXPECT_EQ(save_files::TakeUnreadRecords(), std::vector<std::string>{"trophy progress"});

        // The next save makes a new file and leaves the copy alone.
        Save(Load());
        EXPECT_EQ(ReadBytes(copies[0]), planted);
        EXPECT_EQ(Load(), Authored());
        // Removed so that the next case again finds exactly one copy.
        std::filesystem::remove(copies[0]);
    }
}

TEST_F(SaveFilesTest, AFolderInThePlaceOfTheFileIsSetAsideAndTheNextSaveWorks) {
    // A folder cannot be read as a file, and it would also stand in the way of the next save if it
    // were left there.
    std::filesystem::create_directories(File());
    rt::Log::Capture log;
    EXPECT_EQ(Load(), Authored());
    ASSERT_EQ(Copies(File()).size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(Copies(File())[0]));
    Set set = Authored();
    // 3 differs from the authored 0, so the last Load can match only by reading the new file.
    set.trophies[0].trophiesCount[0].trophiesCurrentNum = 3;
    Save(set);
    EXPECT_EQ(Load(), set);
    save_files::TakeUnreadRecords();
}

TEST_F(SaveFilesTest, MembersPresentReplaceAndListsTakeTheFilesLength) {
    struct Case {
        const char* what;
        std::string json;
        std::size_t trophies;
    };
    // The file's list replaces the authored one and is not merged with it: one or three trophies
    // in the file give one or three. Without the member the two authored trophies stay.
    const std::vector<Case> cases = {
        {"a shorter list",
         R"({"trophies":[{"itemSprite":"x","trophiesCount":[{"trophiesGoalNum":3}]}]})", 1},
        {"a longer list",
         R"({"trophies":[{"trophiesCount":[{"trophiesGoalNum":3}]},)"
         R"({"trophiesCount":[{"trophiesGoalNum":3}]},{"trophiesCount":[{"trophiesGoalNum":3}]}]})",
         3},
        {"no list at all", R"({"other":1})", 2},
    };
    for (const Case& c : cases) {
        Plant(c.json);
        const Set set = Load();
        EXPECT_EQ(set.trophies.size(), c.trophies) << c.what;
        // The planted text holds no name, so it has to come from the asset.
        EXPECT_EQ(set.name, "Trophies Object");
    }
    // Inside a replaced list, members absent from an element take the record's defaults.
    Plant(R"({"trophies":[{"itemSprite":"x","trophiesCount":[{"trophiesGoalNum":3}]}]})");
    const Set set = Load();
    EXPECT_EQ(set.trophies[0].itemSprite, "x");
    // The authored first trophy is called "Red", so an empty text shows that nothing of it shines
    // through.
    EXPECT_EQ(set.trophies[0].nameDescription, "");
    EXPECT_EQ(set.trophies[0].trophiesCount[0].trophiesGoalNum, 3);
    EXPECT_EQ(set.trophies[0].trophiesCount[0].selectGame, SelectGame::None);
}

TEST_F(SaveFilesTest, WhenTheCipherGivesNoBytesNothingIsWrittenAndTheOldFileStays) {
    const Set set = Authored();
    Save(set);
    const auto before = ReadBytes(File());
    Set changed = set;
    changed.trophies[0].trophiesCount[0].trophiesCurrentNum = 4;
    rt::Log::Capture log;
    EXPECT_FALSE(save_files::Save(changed, crypto_, "a key of the wrong length", soup_));
    EXPECT_EQ(ReadBytes(File()), before);
    // The first save had filled it, so the failed one has cleared it and leaves no old bytes to be
    // taken for its own.
    EXPECT_TRUE(soup_.empty());
    EXPECT_TRUE(log.ContainsFragment("Error: the key is"));
}

TEST_F(SaveFilesTest, AFolderThatCannotBeWrittenLogsAWarningAndTheGameGoesOn) {
    // Neither part of this path exists, and a save does not create missing folders.
    rt::PersistentData::SetDirectory(data_.Path() / "missing" / "folder");
    rt::Log::Capture log;
    EXPECT_FALSE(save_files::Save(Authored(), crypto_, kKey, soup_));
    EXPECT_TRUE(log.ContainsFragment("Save files: cannot create"));
    // Enciphering came before the failed write, so the caller still gets the bytes.
    EXPECT_FALSE(soup_.empty());
}

TEST_F(SaveFilesTest, AMissingAssetLeavesADefaultSetWithOneWarning) {
    Set set;
    rt::Log::Capture log;
    EXPECT_FALSE(save_files::LoadAsset("Trophies/No Such Asset", set));
    // The name comes from the last part of the path even when nothing is found there.
    EXPECT_EQ(set.name, "No Such Asset");
    EXPECT_TRUE(set.trophies.empty());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_FALSE(save_files::LoadAsset("../Trophies/Trophies Object", set));
}

TEST(SaveFilesMirror, TheMirrorRefreshKeepsLiveEntriesAndTakesTheMirrorsLength) {
    struct Case {
        const char* what;
        std::vector<int> live, mirror, expected;
    };
    // In the second case 5 comes from the live list, while 1 and 2 are the mirror's entries past
    // its end; the mirror's own first entry, 0, is dropped.
    const std::vector<Case> cases = {
        {"same length keeps the live list", {5, 6, 7}, {0, 0, 0}, {5, 6, 7}},
        {"a longer mirror adds its extra entries", {5}, {0, 1, 2}, {5, 1, 2}},
        {"a shorter mirror cuts the live list", {5, 6, 7}, {0}, {5}},
    };
    // Taken by value because the refresh changes both lists in place.
    for (Case c : cases) {
        save_files::RefreshFromMirror(c.live, c.mirror);
        EXPECT_EQ(c.live, c.expected) << c.what;
        EXPECT_EQ(c.mirror, c.expected) << c.what;
    }
}

}  // namespace
