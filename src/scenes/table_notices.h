// What a table tells the player beside the round itself: a short notice line (why a
// confirmation staked nothing, that a throw goes without a stake, which dice wait to be thrown
// again), the 60-second bonus flying to the balance, and the PRACTICE badge while the player
// practises.
#pragma once

#include <string>

#include "core/game_types.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace scenes {

class TableNotices : public rt::Component {
public:
    SelectGame table = SelectGame::None;
    /// The notice strip and its words.
    rt::SceneObject* notice = nullptr;
    rt::Text* noticeText = nullptr;
    /// The "+100 BONUS" pill flown from the countdown to the coin balance, and its words.
    rt::Image* bonus = nullptr;
    rt::Text* bonusText = nullptr;
    rt::Vec2 bonusFrom;
    rt::Vec2 bonusTo;
    /// Shown while the mode is Practice.
    rt::SceneObject* practiceBadge = nullptr;
    /// The throw or spin button, found when the table first runs.
    rt::Button* spin = nullptr;

    static constexpr float kNoticeSeconds = 2.5f;
    static constexpr float kBonusSeconds = 1.2f;
    static constexpr const char* kNothingStaked = "Nothing staked: type an amount first";
    static constexpr const char* kNoStakeThrow = "No coins at stake: this throw is for fun";
    static constexpr const char* kOneSentBack = "1 die sent back: THROW it again";
    /// After the count of dice.
    static constexpr const char* kSomeSentBack = " dice sent back: THROW them again";

    /// Shows `words` for kNoticeSeconds.
    void Say(const std::string& words);
    void Hide();
    /// Game seconds the bonus has left to fly; 0 when it is not flying.
    float BonusLeft() const { return bonusLeft_; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void NothingStaked(SelectGame game);
    void BonusCredited(SelectGame game, int coins);
    void DiceSentBack(SelectGame game, int dice);
    void ThrowPressed();
    float noticeLeft_ = 0;
    /// The notice stays until THROW is pressed.
    bool untilThrow_ = false;
    float bonusLeft_ = 0;
};

/// Builds the notices of `table` on its canvas.
TableNotices& BuildTableNotices(rt::Runtime& rt, rt::SceneObject& canvas, SelectGame table);

}  // namespace scenes
