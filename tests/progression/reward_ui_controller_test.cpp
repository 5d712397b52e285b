// The reward presentation: the shake, the burst, the count-up from its first number, the one
// credit at the end of the count-up, the congratulation texts, Close, and a show cut short.
#include <gtest/gtest.h>

#include <string>

#include "gift_bench_scene.h"
#include "platform/log.h"

namespace {

using testing_support::GiftBench;

class RewardPresentation : public GiftBench {
protected:
    // Reward takes only the amount, so the kind has to be on the presentation before the call that
    // starts the show.
    void Start(RewardType type, int amount) {
        presentation->rewardType = type;
        presentation->Reward(amount);
    }
};

// The count shows both its first and its last number, so 500 to 650 makes 650 - 500 + 1 = 151
// steps.
TEST_F(RewardPresentation, ACoinGiftOf650CountsFrom500In151StepsThenCreditsOnce) {
    const int before = Money();
    Start(RewardType::CoinReward, 650);
    EXPECT_TRUE(screen->ActiveSelf()) << "the reward screen opens";
    EXPECT_TRUE(box->ActiveSelf());
    EXPECT_FALSE(panel->ActiveSelf());
    // The shake lasts two seconds; the panel takes over after the burst.
    Frames(110);
    EXPECT_TRUE(box->ActiveSelf());
    ASSERT_TRUE(FramesUntil([&] { return panel->ActiveSelf(); }, 1));
    EXPECT_FALSE(box->ActiveSelf());
    EXPECT_EQ(presentation->RewardStartNum(), 500);
    // Half way through the count nothing is credited yet.
    ASSERT_TRUE(FramesUntil([&] { return rewardText->text == "P. 575"; }, 10));
    // 575 is midway between 500 and 650, so a credit made at the start of the count would already
    // show here.
    EXPECT_EQ(Money(), before);
    // The wait ends as soon as the balance moves, so the checks below see the state at the credit:
    // the last number on the label and the whole run of ticks played.
    ASSERT_TRUE(FramesUntil([&] { return Money() != before; }, 10));
    EXPECT_EQ(rewardText->text, "P. 650");
    EXPECT_EQ(Played("TickReward"), 151u);
    EXPECT_EQ(Money(), before + 650);
    EXPECT_EQ(Played("GiftCoinReward"), 1u);
    EXPECT_EQ(Played("BuySound"), 1u);
    // The congratulation follows 0.2 s later, with the done button and the coin picture.
    ASSERT_TRUE(FramesUntil([&] { return done->ActiveSelf(); }, 1));
    EXPECT_EQ(congrats->text, "CONGRATS!\nYOU HAVE EARNED\n650 COINS!");
    EXPECT_EQ(picture->GetComponent<rt::Image>()->sprite.name, "coin");
    EXPECT_TRUE(picture->ActiveSelf());
    EXPECT_TRUE(anim->IsTriggerSet("Reward"));
    RunShow();
    EXPECT_FALSE(screen->ActiveSelf()) << "the screen closes itself";
    // Checked again after the whole show, because a second credit at the congratulation or at the
    // closing would come after the first check.
    EXPECT_EQ(Money(), before + 650) << "credited once";
}

TEST_F(RewardPresentation, TheCoinCountStartsFromTheFirstNumberOfItsBand) {
    struct Row {
        int amount, first;
    };
    // The amounts sit on both sides of each border: 699 still counts from 500, while 700 starts
    // its own band. An amount equal to its first number gives a single step, 700 - 700 + 1 = 1.
    const Row rows[] = {{699, 500},   {700, 700},   {999, 700},   {1000, 1000},
                        {1200, 1000}, {1499, 1000}, {1500, 1500}, {2000, 1500}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.amount);
        // Played counts add up over shows. Without this the 200 ticks of the 699 row would be
        // counted into the single tick of the 700 row.
        audio.ClearEvents();
        // Read anew for each row, since the row before has already paid its gift into the balance.
        const int before = Money();
        Start(RewardType::CoinReward, r.amount);
        ASSERT_TRUE(
            FramesUntil([&] { return rewardText->text == "P. " + std::to_string(r.first); }, 3));
        RunShow();
        EXPECT_EQ(presentation->RewardStartNum(), r.first);
        EXPECT_EQ(Played("TickReward"), static_cast<std::size_t>(r.amount - r.first + 1));
        EXPECT_EQ(Money(), before + r.amount);
    }
}

TEST_F(RewardPresentation, ACoinGiftBelow500SkipsTheCountAndCreditsAfterTheBox) {
    // A count would write over this text, so finding it unchanged at the end shows that no step
    // ran.
    rewardText->text = "P. 999";  // left from an earlier show
    const int before = Money();
    Start(RewardType::CoinReward, 45);
    ASSERT_TRUE(FramesUntil([&] { return panel->ActiveSelf(); }, 3));
    // The wait is kept short because, with no count to run, the credit has to come almost together
    // with the panel.
    ASSERT_TRUE(FramesUntil([&] { return Money() != before; }, 0.1f));
    EXPECT_EQ(Money(), before + 45);
    EXPECT_EQ(Played("TickReward"), 0u);
    EXPECT_EQ(rewardText->text, "P. 999");
    RunShow();
    EXPECT_EQ(congrats->text, "CONGRATS!\nYOU HAVE EARNED\n45 COINS!");
}

// The star count has no bands: it runs from 0 to 20 with both ends shown, 20 - 0 + 1 = 21 steps,
// and its label has no "P. " before the number.
TEST_F(RewardPresentation, AStarGiftOf20Counts21StepsFromZeroThenCreditsStars) {
    const int coins = Money(), stars = Stars();
    Start(RewardType::StarsReward, 20);
    ASSERT_TRUE(FramesUntil([&] { return Stars() != stars; }, 5));
    EXPECT_EQ(Stars(), stars + 20);
    EXPECT_EQ(rewardText->text, "20");
    EXPECT_EQ(Played("TickReward"), 21u);
    RunShow();
    // The match is exact: the star text has a space before its second line break, which the coin
    // text does not have.
    EXPECT_EQ(congrats->text, "CONGRATS!\nYOU HAVE EARNED \n20 STARS!");
    EXPECT_EQ(picture->GetComponent<rt::Image>()->sprite.name, "star");
    EXPECT_EQ(Money(), coins);
    EXPECT_EQ(Stars(), stars + 20);
}

TEST_F(RewardPresentation, TheBoxShakesInItsKindsPictureAndGrowsAtTheBurst) {
    struct Row {
        RewardType type;
        const char* sprite;
        const char* sound;
    };
    const Row rows[] = {{RewardType::CoinReward, "coin", "Coin"},
                        {RewardType::StarsReward, "star", "Coin"},
                        {RewardType::RandomReward, "gift", "GiftShake"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.sprite);
        audio.ClearEvents();
        presentation->randomIndex = 1;
        Start(r.type, 10);
        rt::Image& img = *box->GetComponent<rt::Image>();
        EXPECT_EQ(img.sprite.name, r.sprite);
        Frames(60);
        // A step at once, then one 0.07 s after the last: at 60 frames a second, every
        // fifth frame.
        EXPECT_EQ(Played(r.sound), 13u);
        const rt::Vec3 s = box->LocalScale();
        EXPECT_GE(s.x, 0.9f);
        EXPECT_LE(s.x, 1.3f);
        if (r.type == RewardType::RandomReward)
            EXPECT_TRUE(img.color == rt::Color::Red() || img.color == (rt::Color{0, 1, 0, 1}));
        else
            EXPECT_EQ(img.color, rt::Color::White());
        float biggest = 0;
        // The condition also does the measuring: each call keeps the largest scale seen so far,
        // and hiding the box ends the wait.
        FramesUntil([&] {
            biggest = std::max(biggest, box->LocalScale().x);
            return !box->ActiveSelf();
        });
        // Three quarters of twenty is 15. Limits of 10 and 20 leave room for frame timing and
        // still tell the burst from the shake, which stays within 1.3.
        EXPECT_GT(biggest, 10.0f) << "three quarters of the way to twenty times";
        EXPECT_LT(biggest, 20.0f);
        // The show has to finish before the next row, because a Reward during a running show is
        // ignored.
        RunShow();
    }
}

TEST_F(RewardPresentation, CloseAndASecondRewardAreIgnoredDuringTheShow) {
    const int before = Money();
    Start(RewardType::CoinReward, 30);
    presentation->Close();
    presentation->Reward(40);
    EXPECT_TRUE(gift->ActiveSelf());
    ASSERT_TRUE(FramesUntil([&] { return done->ActiveSelf(); }, 5));
    presentation->Close();  // during the congratulation
    EXPECT_TRUE(gift->ActiveSelf());
    RunShow();
    // Had the second call been taken as well, the balance would have risen by 70.
    EXPECT_EQ(Money(), before + 30) << "only the first gift is paid";
    // The same call now closes the gift, so it was the running show that held it back before.
    presentation->Close();
    EXPECT_FALSE(gift->ActiveSelf());
}

TEST_F(RewardPresentation, AShowCutShortCreditsAtOnceAndTheNextShowRuns) {
    const int before = Money();
    Start(RewardType::CoinReward, 600);
    ASSERT_TRUE(FramesUntil([&] { return rewardText->text == "P. 550"; }, 5));
    rt::Log::Capture log;
    gift->SetActive(false);  // the scene hides the gift in the middle of the count
    // No frame runs between hiding the gift and this check, so the credit has to happen inside
    // SetActive itself.
    EXPECT_EQ(Money(), before + 600);
    EXPECT_FALSE(presentation->IsRewarding());
    EXPECT_TRUE(log.ContainsFragment("its 600 coins are credited at once"));
    gift->SetActive(true);
    Frames(200);
    EXPECT_EQ(Money(), before + 600) << "nothing more from the stopped show";

    Start(RewardType::CoinReward, 20);
    ASSERT_TRUE(FramesUntil([&] { return done->ActiveSelf(); }, 5));
    gift->SetActive(false);  // after the credit: nothing owed
    // 600 from the first show and 20 from this one. Crediting again on hiding would give 640.
    EXPECT_EQ(Money(), before + 620);
}

TEST_F(RewardPresentation, ARandomGiftWithNeitherDrawCreditsNothingButClosesAgain) {
    const int coins = Money(), stars = Stars();
    // With this index the random gift draws neither coins nor stars, so the show has to reach its
    // end without any credit to wait for.
    presentation->randomIndex = 0;
    Start(RewardType::RandomReward, 30);
    ASSERT_TRUE(FramesUntil([&] { return panel->ActiveSelf(); }, 3));
    RunShow();
    EXPECT_FALSE(presentation->IsRewarding());
    EXPECT_FALSE(screen->ActiveSelf());
    EXPECT_EQ(Money(), coins);
    EXPECT_EQ(Stars(), stars);
}

}  // namespace
