// Whole-file replacement and setting damaged files aside: nothing is ever written through a
// link or outside the data folder, and nothing kept is written over.
#include "platform/data_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Binary mode keeps every byte as stored, so contents compare exactly. A file that cannot be
// opened reads as an empty string, so a comparison with non-empty text fails for a missing file
// too. The stream follows links, so the tests ask separately whether a path is one.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One byte per character with no terminator, so "[]" becomes two bytes.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(ReplaceFile, WhateverStandsAtTheTemporaryNameIsRemovedAndNeverFollowed) {
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*plant)(const fs::path& temporary, const fs::path& outside);
    } cases[] = {
        {"a link to a file outside the folder",
         [](const fs::path& temporary, const fs::path& outside) {
             fs::create_symlink(outside, temporary);
         }},
        {"a link to where a file outside would go",
         [](const fs::path& temporary, const fs::path& outside) {
             // The target does not exist yet, so a write through this link would create "new-file"
             // outside the folder; the exists check on that path below would catch it.
             fs::create_symlink(outside.parent_path() / "new-file", temporary);
         }},
        {"a leftover from a crash",
         [](const fs::path& temporary, const fs::path&) {
             std::ofstream(temporary) << "half of an old save";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data, elsewhere;
        const fs::path outside = elsewhere.Path() / "precious.txt";
        std::ofstream(outside) << "the player's own file";
        const fs::path file = data.Path() / "Trophies Object.dat";
        // The planted name is the file's whole name plus ".tmp". If ReplaceFile worked through
        // some other name, the planted entry would stay and the last check would fail.
        c.plant(data.Path() / "Trophies Object.dat.tmp", outside);
        std::string error;
        ASSERT_TRUE(rt::ReplaceFile(file, Bytes("new save"), error)) << error;
        EXPECT_EQ(Read(file), "new save");
        EXPECT_FALSE(fs::is_symlink(file));
        EXPECT_EQ(Read(outside), "the player's own file");
        EXPECT_FALSE(fs::exists(elsewhere.Path() / "new-file"));
        // symlink_status looks at the entry itself. A plain exists follows links and would answer
        // false for a dangling one, hiding a link left behind.
        EXPECT_FALSE(fs::exists(fs::symlink_status(data.Path() / "Trophies Object.dat.tmp")));
    }
}

TEST(ReplaceFile, ALinkAtTheFileItselfIsReplacedNotWrittenThrough) {
    TempDir data, elsewhere;
    const fs::path outside = elsewhere.Path() / "precious.txt";
    std::ofstream(outside) << "the player's own file";
    const fs::path file = data.Path() / "notifications.json";
    fs::create_symlink(outside, file);
    std::string error;
    ASSERT_TRUE(rt::ReplaceFile(file, Bytes("[]"), error)) << error;
    // Read follows links, so the contents alone could not tell a new file from a link whose target
    // was overwritten.
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(Read(file), "[]");
    EXPECT_EQ(Read(outside), "the player's own file");
}

TEST(ReplaceFile, TheNewFileTakesTheModeAsked) {
    TempDir data;
    std::string error;
    ASSERT_TRUE(rt::ReplaceFile(data.Path() / "private", Bytes("x"), error, 0600)) << error;
    struct stat st {};
    ASSERT_EQ(::stat((data.Path() / "private").c_str(), &st), 0);
    // st_mode also carries the file type, so the mask keeps just the permission bits: 0100600 &
    // 0777 is 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SetAside, TheFileMovesToADatedNameWithItsCompanionsAndNothingIsWrittenOver) {
    TempDir data;
    const fs::path file = data.Path() / "settings.db";
    std::vector<fs::path> copies;
    // The rounds follow each other without a wait and number their contents, so a copy that was
    // written over would show the wrong number.
    for (int i = 0; i < 3; ++i) {
        std::ofstream(file) << "damaged " << i;
        // Just "-wal" is created although "-journal" is named as well: a companion that does not
        // exist must not make the move fail.
        std::ofstream(data.Path() / "settings.db-wal") << "log " << i;
        std::string error;
        static constexpr std::string_view kCompanions[] = {"-wal", "-journal"};
        const auto copy = rt::SetAside(file, error, kCompanions);
        ASSERT_TRUE(copy) << error;
        EXPECT_EQ(copy->parent_path(), data.Path());
        // rfind from position 0 can match just at the start, so 0 means the name begins with this
        // prefix. The rest of the name is left unchecked.
        EXPECT_EQ(copy->filename().string().rfind("settings.db.damaged-", 0), 0u) << *copy;
        EXPECT_FALSE(fs::exists(file));
        EXPECT_FALSE(fs::exists(data.Path() / "settings.db-wal"));
        EXPECT_FALSE(fs::exists(copy->string() + "-journal")) << "none was there to move";
        copies.push_back(*copy);
    }
    // Three in the same second each have a name of their own.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Read(copies[static_cast<std::size_t>(i)]), "damaged " + std::to_string(i));
        EXPECT_EQ(Read(copies[static_cast<std::size_t>(i)].string() + "-wal"),
                  "log " + std::to_string(i));
    }
}

TEST(SetAside, AFileThatCannotMoveStaysAndSaysWhy) {
    TempDir data;
    std::string error;
    EXPECT_FALSE(rt::SetAside(data.Path() / "missing.dat", error));
    EXPECT_NE(error.find("cannot set aside " + (data.Path() / "missing.dat").string()),
              std::string::npos)
        << error;
}

}  // namespace
