/*
 * Checks against real files how text assets are located and read, and how a whole file is replaced
 * and read back. The asset tests work on state shared by the process, an environment variable and
 * a directory override, so each prepares what it needs and the fixture clears both afterwards. The
 * files they write go into a temporary folder, and assets are then loaded by a name without the
 * .json ending.
 */
#include "platform/resources.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "platform/data_files.h"
#include "platform/log.h"
#include "support/headless.h"

namespace {

using testing_support::TempDir;

class ResourcesTest : public ::testing::Test {
protected:
    // The body runs before dir_ is destroyed. Without it the next test would inherit a folder that
    // belongs to this one.
    ~ResourcesTest() override {
        unsetenv("SARAVENTO_ASSET_DIR");
        rt::Resources::SetAssetDirectory({});
    }
    void Write(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    TempDir dir_;
};

TEST_F(ResourcesTest, TheProgramFindsTheAssetsOfItsSourceTree) {
    unsetenv("SARAVENTO_ASSET_DIR");
    rt::Resources::SetAssetDirectory({});
    const auto found = rt::Resources::AssetDirectory();
    ASSERT_FALSE(found.empty());
    EXPECT_TRUE(
        std::filesystem::equivalent(found, std::filesystem::path(SARAVENTO_SOURCE_DIR) / "assets"));
    const auto text = rt::Resources::LoadText("Trophies/Trophies Object");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"trophies\""), std::string::npos);
}

TEST_F(ResourcesTest, TheEnvironmentNamesAnotherFolder) {
    Write(dir_.Path() / "Trophies" / "Trophies Object.json", R"({"trophies":[]})");
    setenv("SARAVENTO_ASSET_DIR", dir_.Path().c_str(), 1);
    // An empty path drops the override, which leaves the choice to the environment variable.
    rt::Resources::SetAssetDirectory({});
    EXPECT_EQ(rt::Resources::AssetDirectory(), dir_.Path());
    EXPECT_EQ(rt::Resources::LoadText("Trophies/Trophies Object"), R"({"trophies":[]})");
}

TEST_F(ResourcesTest, PathsOutsideTheFolderAndMissingAssetsGiveNothingWithOneWarning) {
    Write(dir_.Path() / "assets" / "Inside.json", "{}");
    Write(dir_.Path() / "Outside.json", "{}");
    rt::Resources::SetAssetDirectory(dir_.Path() / "assets");
    EXPECT_EQ(rt::Resources::LoadText("Inside"), "{}");
    // Outside.json and Inside.json both exist, so "../Outside" and "./Inside" are refused for the
    // form of the path and not for a missing file.
    for (const char* path : {"../Outside", "/etc/passwd", "", "Missing/Asset", "./Inside"}) {
        rt::Log::Capture log;
        EXPECT_FALSE(rt::Resources::LoadText(path)) << path;
        EXPECT_EQ(log.Lines().size(), 1u) << path;
    }
}

TEST(DataFiles, ReplacingAFileLeavesOnlyTheNewBytes) {
    TempDir dir;
    const auto path = dir.Path() / "record.dat";
    std::string error;
    const std::vector<std::uint8_t> first{1, 2, 3}, second{9};
    ASSERT_TRUE(rt::ReplaceFile(path, first, error)) << error;
    ASSERT_TRUE(rt::ReplaceFile(path, second, error)) << error;
    EXPECT_EQ(rt::ReadWholeFile(path, error), second);
    // Two replacements must still leave one directory entry.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
    EXPECT_FALSE(rt::ReadWholeFile(dir.Path(), error)) << "a folder is not a file";
    EXPECT_FALSE(rt::ReadWholeFile(dir.Path() / "none", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
