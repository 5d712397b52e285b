// The show that pays a timed gift: the gift box shakes and flickers for two seconds, bursts,
// and gives way to a panel on which the amount counts up; the coins or stars are credited at
// the end of the count-up, a congratulation and a done button follow, and three seconds later
// the screen closes itself. One presentation sits on each gift's scene object.
//
// Timing (game time): shake steps every 0.07 s while under 2 s; the burst grows the box every
// frame for 0.15 s; a coin count-up steps every 0.03 s from 500, 700, 1000 or 1500 by the
// amount (none below 500), a star count-up from 0; the credit is followed by 0.2 s, then the
// congratulation stays 3 s.
#pragma once

#include <string>
#include <vector>

#include "core/game_types.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

class RewardUIController : public rt::Component {
public:
    /// The kind of gift; kept equal to the gift controller's on the same object.
    RewardType rewardType = RewardType::None;
    /// A random gift's draw, handed over by the gift with each show: 1 coins, 2 stars.
    int randomIndex = 0;
    /// Under which name the gift's amount is owed until the show credits it (empty: nothing
    /// owed, the show credits the amount itself).
    std::string creditSource;
    /// Tints for the gift box of a random gift; authored.
    std::vector<rt::Color> giftColors;
    /// The gift box (an image); authored.
    rt::SceneObject* animatedGiftBox = nullptr;
    rt::Text* congratsText = nullptr;
    /// The counting amount.
    rt::Text* rewardText = nullptr;
    rt::SceneObject* btnDone = nullptr;
    /// The coin or star picture beside the text (an image).
    rt::SceneObject* rewardImage = nullptr;
    /// The panel that shows the amount; its animator has the trigger "Reward".
    rt::SceneObject* rewardPanel = nullptr;
    /// The shared pictures of a gift, a coin and a star (the flow controller's).
    rt::Sprite giftSprite{"gift"};
    rt::Sprite coinSprite{"coin"};
    rt::Sprite starSprite{"star"};

    /// Starts a show for `rewardValue` unless one is running.
    void Reward(int rewardValue);
    /// Hides this object unless a show is running.
    void Close();
    bool IsRewarding() const { return isRewarding; }
    /// The first number of the last coin count-up.
    int RewardStartNum() const { return rewardStartNum; }

    /// A show cut short (this object hidden before the credit) credits its amount at once:
    /// the gift's next time has already moved on, so the amount would otherwise be lost.
    void OnDisable() override;

    rt::Routine CRPlayRewardAnim(int rewardValue);
    rt::Routine CoinReward(int rewardValueTemp);
    rt::Routine StarReward(int rewardValueTemp);

protected:
    void Show();
    void Hide();

private:
    enum class Credit { None, Coins, Stars };
    /// What the show running now pays, by its kind and the gift's coin-or-star draw.
    Credit CreditOfShow() const;
    /// Pays the amount still owed by the running show, once.
    void PayPending();
    /// The end of a count-up: the sounds, then the credit of `amount` as `kind`.
    void CreditCounted(Credit kind, int amount);
    /// The congratulation with its text and picture, the DONE button and the panel's cheer.
    void Congratulate(const std::string& text, const rt::Sprite& picture);

    /// The show the shared reward screen belongs to now; null when none runs.
    static inline RewardUIController* screenShow = nullptr;
    bool isRewarding = false;
    int rewardStartNum = 0;
    Credit pendingCredit = Credit::None;
    int pendingAmount = 0;
};
