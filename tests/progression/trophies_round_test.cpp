// A Rivod Ozoz win played as a player plays it, on a fresh data folder: the trophies of the
// colours shown advance by the dice showing them, and "Trophies Object.dat" holds them,
// enciphered as the game's key and vector say.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "core/round_result.h"
#include "flow/ui_manager.h"
#include "platform/data_files.h"
#include "progression/save_files.h"
#include "progression/trophies_manager.h"
#include "scenes/control_paths.h"
#include "support/main_scene_fixture.h"
#include "tables/game_manager.h"

namespace {

using testing_support::MainSceneTest;
namespace paths = control_paths;

std::string Hex(std::string_view text) {
    std::string out;
    char byte[3];
    for (const unsigned char c : text) {
        std::snprintf(byte, sizeof byte, "%02x", c);
        out += byte;
    }
    return out;
}

// The bronze tier of the Rivod Ozoz trophy of `colour` in a record set.
int RivodCount(const TrophiesScriptableObject& set, ColorNameWin colour) {
    for (const auto& t : set.trophies)
        if (t.trophiesCount[0].selectGame == SelectGame::ColorGame &&
            t.trophiesCount[0].colorNameWin == colour)
            return t.trophiesCount[0].trophiesCurrentNum;
    return -1;
}

class TrophiesRoundTest : public MainSceneTest {
protected:
    TrophiesRoundTest() {
        RoundResult::Published.Attach(this, [this](const RoundResult& r) { result_ = r; });
    }
    ~TrophiesRoundTest() override { RoundResult::Published.Detach(this); }

    /// Ten coins on every colour, so the throw wins whatever the dice show; runs until the
    /// round is settled.
    void PlayAWinningThrow() {
        OpenTable(SelectGame::ColorGame);
        for (int option = 0; option < 6; ++option) {
            Tap(paths::Option(SelectGame::ColorGame, option));
            Frames(20);
            Type(paths::BetBoard(SelectGame::ColorGame, paths::kAmountField), "10");
            Tap(paths::BetBoard(SelectGame::ColorGame, paths::kConfirm));
            Frames(20);
        }
        Slide(paths::Control(SelectGame::ColorGame, paths::kPowerSlider), 0.8f);
        Frames(1);
        Tap(paths::Control(SelectGame::ColorGame, paths::kSpin));
        for (int i = 0; i < 60 * 30 && result_.table == SelectGame::None; ++i) Frames(1);
        ASSERT_EQ(result_.table, SelectGame::ColorGame) << "the throw never settled";
    }

    RoundResult result_;
};

TEST_F(TrophiesRoundTest, AWinIsCountedAndSavedEncipheredUnderTheGamesKeyAndVector) {
    const auto file = DataDir() / "Trophies Object.dat";
    ASSERT_FALSE(std::filesystem::exists(file)) << "a fresh folder has no trophies file";
    PlayAWinningThrow();

    std::string error;
    const auto bytes = rt::ReadWholeFile(file, error);
    ASSERT_TRUE(bytes) << error;
    EXPECT_EQ(bytes->size() % 16, 0u);
    const std::string text = Rijndael().Decrypt(*bytes, TrophiesManager::JSON_ENCRPYTED_KEY);
    EXPECT_EQ(save_files::Json::parse(text).dump(), text) << "compact JSON";
    TrophiesScriptableObject saved;
    ASSERT_TRUE(save_files::Overwrite(saved, text, "Trophies Object.dat"));

    int shown = 0;
    for (int option = 0; option < 6; ++option) {
        const ColorNameWin colour = GameManager::ColorOfOption(option);
        const int count = result_.options[static_cast<std::size_t>(option)].count;
        shown += count;
        EXPECT_EQ(RivodCount(saved, colour), count) << "option " << option;
        EXPECT_EQ(RivodCount(TrophiesManager::Instance->trophiesObject, colour), count);
    }
    EXPECT_EQ(shown, 3) << "three dice, each showing one colour";

    // The same bytes through the openssl tool, when the machine has it.
    if (std::system("command -v openssl >/dev/null 2>&1") != 0) return;
    const auto plain = DataDir() / "plain.json";
    const std::string command = "openssl enc -d -aes-256-cbc -K " +
                                Hex(TrophiesManager::JSON_ENCRPYTED_KEY) + " -iv " +
                                Hex(Rijndael::kInitialisationVector) + " -in '" + file.string() +
                                "' -out '" + plain.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(plain, std::ios::binary);
    const std::string fromTool((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    EXPECT_EQ(fromTool, text);
}

}  // namespace
