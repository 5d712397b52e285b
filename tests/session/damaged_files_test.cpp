// Damaged and planted files in the data folder, met as a player meets them: the program is
// started on a fixture folder, says what it found, keeps a copy, and plays on. Nothing outside
// the folder is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "program_run.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;

using session_tests::ProgramRun;
using session_tests::ReadFile;
using session_tests::RunProgram;

// A choice the store keeps: the music switched off on the menu.
constexpr const char* kMusicOff = "tap Canvas_Menu/BtnMusic\ndump\n";
constexpr const char* kMusicLabel = "Canvas_Menu/BtnMusic/Label";

// Picks the dumps out of mixed output: a line that starts with a brace is taken as one whole JSON
// object, and other lines, such as log lines, are skipped. A dump spread over several lines would
// make the parse throw and fail the test.
std::vector<nlohmann::json> Dumps(const std::string& out) {
    std::vector<nlohmann::json> dumps;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '{') dumps.push_back(nlohmann::json::parse(line));
    return dumps;
}

// Finds the copies kept beside a file, whose names are the file's own name, then .damaged- and an
// ending of any kind. The folder must exist, and the order is not fixed, so callers check that
// there is one copy before they use the first.
std::vector<fs::path> Copies(const fs::path& file) {
    std::vector<fs::path> copies;
    for (const auto& e : fs::directory_iterator(file.parent_path()))
        if (e.path().filename().string().rfind(file.filename().string() + ".damaged-", 0) == 0)
            copies.push_back(e.path());
    return copies;
}

// Runs `script` headless on the data folder `data`.
ProgramRun Play(const fs::path& scratch, const fs::path& data, const std::string& script) {
    // The script lies in the scratch folder and is overwritten by each run, so the data folder
    // holds only what the test or the program put there.
    const fs::path file = scratch / "script.txt";
    // The unnamed stream is closed at the end of this statement, so the script is completely
    // written before the program starts.
    std::ofstream(file) << script;
    return RunProgram("--headless --seed 3 --data-dir '" + data.string() + "' --script '" +
                          file.string() + "'",
                      scratch);
}

TEST(DamagedFiles, ADamagedReminderListIsKeptAsideAndTheGameStarts) {
    // Each case plants its own kind of damage through a function pointer, which works because the
    // lambdas capture nothing. The third text is the reason the warning must give.
    const struct {
        const char* name;
        void (*plant)(const fs::path& file);
        const char* why;
    } cases[] = {
        {"a folder in its place", [](const fs::path& f) { fs::create_directories(f / "inside"); },
         "not a file"},
        {"an entry of the wrong type", [](const fs::path& f) { std::ofstream(f) << R"([{"id":"x"}])"; },
         "an entry is not a notification"},
        {"a title that is a number",
         [](const fs::path& f) { std::ofstream(f) << R"([{"id":1,"title":5,"next":0,"repeat":1}])"; },
         "an entry is not a notification"},
        {"not JSON", [](const fs::path& f) { std::ofstream(f) << "[{\"id\":"; },
         "not a list of notifications"},
        {"an object, not a list", [](const fs::path& f) { std::ofstream(f) << R"({"id":1})"; },
         "not a list of notifications"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const fs::path data = dir.Path() / "data";
        fs::create_directories(data);
        const fs::path file = data / "notifications.json";
        c.plant(file);
        const ProgramRun run = Play(dir.Path(), data, "log\ndump\n");
        EXPECT_EQ(run.code, 0) << run.err;
        // This damage is told in the log only, which the script's log command prints on standard
        // output; standard error stays empty.
        EXPECT_EQ(run.err, "");
        const auto copies = Copies(file);
        // Fatal, because the checks below take the first copy and would read past the end of an
        // empty list.
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_NE(run.out.find("[warning] Notifications: " + file.string() + " cannot be read ("),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find(c.why), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("it was kept as " + copies[0].string() + " and the list starts empty"),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(Dumps(run.out).size(), 1u) << "the game reached its menu";
        // The start's own reminder is kept in a new, sound list.
        const auto list = nlohmann::json::parse(ReadFile(file), nullptr, false);
        // The parse does not throw, so a broken file fails here with its contents in the message.
        ASSERT_TRUE(list.is_array()) << ReadFile(file);
        // Exactly one entry: nothing from the damaged list was carried over.
        EXPECT_EQ(list.size(), 1u);
    }
}

TEST(DamagedFiles, LinksPlantedAtTheTemporaryNamesAreNeverFollowed) {
    testing_support::TempDir dir;
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    // Lies outside the data folder, where the program has no reason to write.
    const fs::path outside = dir.Path() / "precious.txt";
    std::ofstream(outside) << "the player's own file";
    // Every start writes the reminder list, and a first start the kept key.
    for (const char* name : {"notifications.json.tmp", "settings.key.new"})
        fs::create_symlink(outside, data / name);
    // The data folder has no key or list yet, so this one run has to write both files whose
    // temporary names are taken by the links.
    const ProgramRun run = Play(dir.Path(), data, "dump\n");
    EXPECT_EQ(run.code, 0) << run.err;
    // Writing through either link would have replaced this text.
    EXPECT_EQ(ReadFile(outside), "the player's own file");
    EXPECT_TRUE(fs::is_regular_file(data / "notifications.json"));
    EXPECT_TRUE(fs::is_regular_file(data / "settings.key"));
    // symlink_status looks at the link itself. A plain exists would follow it to the file outside,
    // which is still there, and could not tell whether the link had gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(data / "notifications.json.tmp")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(data / "settings.key.new")));
}

TEST(DamagedFiles, ADamagedStoreIsNamedOnStandardErrorKeptAsideAndANewOneKeepsTheGame) {
    // An empty file counts as damaged too, not as a store yet to be made.
    for (const std::uintmax_t size : {0u, 1u, 15u, 17u, 4096u}) {
        SCOPED_TRACE(size);
        testing_support::TempDir dir;
        const fs::path data = dir.Path() / "data";
        fs::create_directories(data);
        std::string bytes(size, '\x5a');
        std::ofstream(data / "settings.db", std::ios::binary) << bytes;
        // The tap comes after the damaged store was set aside, so the choice it makes can only be
        // kept in the new one.
        const ProgramRun first = Play(dir.Path(), data, kMusicOff);
        EXPECT_EQ(first.code, 0) << first.err;
        const auto copies = Copies(data / "settings.db");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadFile(copies[0]), bytes) << "the damaged store is kept as it was";
        // The beginning and the end of the message are checked apart, because the reason between
        // the brackets may differ with the size of the file.
        const std::string start = "saravento: " + (data / "settings.db").string() +
                                  " could not be read (";
        const std::string end =
            "); it was kept as " + copies[0].string() + " and a new store was started\n";
        EXPECT_EQ(first.err.rfind(start, 0), 0u) << first.err;
        // Checked first because the subtraction below is unsigned: a message shorter than the
        // expected end would wrap round to a huge position and make substr throw.
        ASSERT_GE(first.err.size(), end.size());
        EXPECT_EQ(first.err.substr(first.err.size() - end.size()), end) << "one line, only that";
        // The first line break is also the last character, so nothing else was printed before or
        // after the message.
        EXPECT_EQ(first.err.find('\n'), first.err.size() - 1);
        ASSERT_EQ(Dumps(first.out).size(), 1u);
        EXPECT_EQ(Dumps(first.out)[0]["texts"][kMusicLabel], "MUSIC OFF");

        // The new store keeps the player's choice: the next start shows it.
        const ProgramRun second = Play(dir.Path(), data, "dump\n");
        // A silent second start and still a single copy show that the new store was read and not
        // set aside in its turn.
        EXPECT_EQ(second.err, "");
        ASSERT_EQ(Dumps(second.out).size(), 1u);
        EXPECT_EQ(Dumps(second.out)[0]["texts"][kMusicLabel], "MUSIC OFF");
        EXPECT_EQ(Copies(data / "settings.db").size(), 1u);
    }
}

TEST(DamagedFiles, ADamagedKeptKeyIsNamedAndMadeAgainFromTheSecret) {
    testing_support::TempDir dir;
    const fs::path data = dir.Path() / "data";
    // A sound first run makes the data folder, the key file and a store that holds the choice; the
    // damage comes afterwards.
    const ProgramRun first = Play(dir.Path(), data, kMusicOff);
    ASSERT_EQ(first.code, 0) << first.err;
    // Cuts the key file to its first 9 bytes, while a sound one has 80, as the last check shows.
    // The store itself is left untouched.
    fs::resize_file(data / "settings.key", 9);
    const ProgramRun second = Play(dir.Path(), data, "log\ndump\n");
    EXPECT_EQ(second.code, 0) << second.err;
    EXPECT_NE(second.out.find("[warning] Settings: " + (data / "settings.key").string() +
                              " cannot be used (it is not a key file of the game); a new one "
                              "is made from the secret"),
              std::string::npos)
        << second.out;
    ASSERT_EQ(Dumps(second.out).size(), 1u);
    // The choice was stored before the key was damaged, so a key that came out different would not
    // bring it back.
    EXPECT_EQ(Dumps(second.out)[0]["texts"][kMusicLabel], "MUSIC OFF")
        << "the store reads with the key made again";
    EXPECT_EQ(fs::file_size(data / "settings.key"), 80u);
}

TEST(DamagedFiles, ADamagedTrophyOrMissionFileIsToldKeptAsideAndPlayGoesOn) {
    testing_support::TempDir dir;
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    const fs::path trophies = data / "Trophies Object.dat";
    const fs::path pasi = data / "Mission Object - Pasi.dat";
    // The two files are damaged in different ways: 17 bytes of text, and 32 equal bytes. The
    // second is a multiple of 16, so a check for uneven length alone would not find it.
    std::ofstream(trophies, std::ios::binary) << "seventeen bytes!!";
    std::ofstream(pasi, std::ios::binary) << std::string(32, '\x01');
    // One dump comes right at the start, while the notice is up, and the other after a wait of 7,
    // by which time it must be gone.
    const ProgramRun run = Play(dir.Path(), data, "log\ndump\nwait 7\ndump\n");
    EXPECT_EQ(run.code, 0) << run.err;
    const auto trophyCopies = Copies(trophies);
    const auto pasiCopies = Copies(pasi);
    ASSERT_EQ(trophyCopies.size(), 1u);
    ASSERT_EQ(pasiCopies.size(), 1u);
    EXPECT_EQ(ReadFile(trophyCopies[0]), "seventeen bytes!!");
    EXPECT_FALSE(fs::exists(trophies)) << "no save can write over it now";
    // The cipher's own line, then one naming the file and its copy.
    const std::string named = "[warning] Save files: " + trophies.string() +
                              " could not be read; it was kept as " + trophyCopies[0].string() +
                              " and its progress starts again from the authored values";
    // The place is kept because the next check searches backwards from it: the cipher's line has
    // to come before the one that names the file.
    const auto at = run.out.find(named);
    ASSERT_NE(at, std::string::npos) << run.out;
    EXPECT_NE(run.out.rfind("[warning] Error: ", at), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[warning] Save files: " + pasi.string() +
                           " could not be read; it was kept as " + pasiCopies[0].string()),
              std::string::npos)
        << run.out;

    const auto dumps = Dumps(run.out);
    ASSERT_EQ(dumps.size(), 2u);
    const auto& labels = dumps[0]["texts"];
    // Fatal, because reading a missing key from a constant JSON object is undefined behaviour.
    ASSERT_TRUE(labels.contains("Canvas_RecordNotice/Notice/Text")) << dumps[0].dump();
    const std::string notice = labels["Canvas_RecordNotice/Notice/Text"];
    // One notice covers both losses, so the player is not shown one message after another.
    EXPECT_NE(notice.find("trophy progress"), std::string::npos) << notice;
    EXPECT_NE(notice.find("Pasi missions"), std::string::npos) << notice;
    EXPECT_NE(notice.find("Could not read your saved"), std::string::npos) << notice;
    EXPECT_FALSE(dumps[1]["texts"].contains("Canvas_RecordNotice/Notice/Text"))
        << "the notice is short";

    // The next start finds nothing damaged and says nothing.
    const ProgramRun again = Play(dir.Path(), data, "log\ndump\n");
    EXPECT_EQ(again.out.find("Save files:"), std::string::npos) << again.out;
    ASSERT_EQ(Dumps(again.out).size(), 1u);
    EXPECT_FALSE(Dumps(again.out)[0]["texts"].contains("Canvas_RecordNotice/Notice/Text"));
}

}  // namespace
