// One seeded round of each table, pinned to the faces and payout it gave when recorded. A
// change to the physics, the set or the draws moves these at once; re-record them only on
// purpose, and say so in the commit.
#include <gtest/gtest.h>

#include <sstream>

#include "core/round_result.h"
#include "support/main_scene_fixture.h"

namespace {

struct Recorded {
    const char* name;
    SelectGame table;
    const char* firstOption;
    const char* secondOption;
    std::string faces;
    std::int64_t payout;
};

// Roleta gives one colour and returns before the loop. The dice tables give three names in die
// order, so two swapped dice change the string even when the payout stays the same.
std::string FacesOf(const RoundResult& r) {
    std::ostringstream out;
    if (r.table == SelectGame::Roleta) return std::string(ToString(r.wheelColor));
    for (int i = 0; i < 3; ++i) {
        if (i) out << ' ';
        if (r.table == SelectGame::Pasi)
            out << ToString(r.numbers[static_cast<std::size_t>(i)]);
        else
            out << ToString(r.colors[static_cast<std::size_t>(i)]);
    }
    return out.str();
}

class GoldenRound : public testing_support::MainSceneTest,
                    public ::testing::WithParamInterface<Recorded> {
protected:
    GoldenRound() {
        // The fixture's address is the key for both Attach and Detach; without the Detach, the
        // callback would outlive the vector it writes to.
        RoundResult::Published.Attach(this,
                                      [this](const RoundResult& r) { published.push_back(r); });
    }
    ~GoldenRound() override { RoundResult::Published.Detach(this); }
    std::vector<RoundResult> published;
};

}  // namespace

TEST_P(GoldenRound, ASeededRoundGivesTheRecordedFacesAndPayout) {
    const Recorded& want = GetParam();
    OpenTable(want.table);
    Stake(want.table, want.firstOption, "100");
    Stake(want.table, want.secondOption, "50");
    const std::string canvas = CanvasOf(want.table);
    Slide(canvas + "/PowerSlider", 0.8f);
    Frames(1);
    Tap(canvas + "/BtnSpin");
    Seconds(12);
    // Indexing published[0] below needs this stop when nothing was published, as when the dice
    // still wait for another throw: the spin is tapped only once.
    ASSERT_EQ(published.size(), 1u) << "the round did not settle once";
    const RoundResult& got = published[0];
    EXPECT_EQ(FacesOf(got), want.faces) << "actual faces: " << FacesOf(got);
    EXPECT_EQ(got.TotalPayout(), want.payout) << "actual payout: " << got.TotalPayout();
}

// On the dice tables a stake matched by one die pays double: 100 x 2 + 50 x 2 = 300. On Roleta
// only yellow comes up, so 100 x 5 = 500 and the 50 on red adds nothing.
INSTANTIATE_TEST_SUITE_P(Tables, GoldenRound,
                         ::testing::Values(Recorded{"RivodOzoz", SelectGame::ColorGame, "BtnYellow",
                                                    "BtnRed", "Yellow_Win Red_Win White_Win", 300},
                                           Recorded{"Pasi", SelectGame::Pasi, "BtnUno", "BtnSais",
                                                    "Kwatro_Win Uno_Win Sais_Win", 300},
                                           Recorded{"Roleta", SelectGame::Roleta, "BtnYellow",
                                                    "BtnRed", "Yellow_Win", 500}),
                         [](const ::testing::TestParamInfo<Recorded>& row) {
                             // GoogleTest builds the test's name from this, so it must be unique
                             // and free of spaces.
                             return std::string(row.param.name);
                         });
