#include "scenes/table_notices.h"

#include <algorithm>

#include "core/audio_manager.h"
#include "core/round_state.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "scenes/control_paths.h"
#include "scenes/ui_builders.h"
#include "tables/desk_table.h"
#include "tables/game_manager.h"

namespace scenes {

void TableNotices::Say(const std::string& words) {
    if (noticeText) noticeText->text = words;
    if (notice) notice->SetActive(true);
    noticeLeft_ = kNoticeSeconds;
    untilThrow_ = false;
}

void TableNotices::Hide() {
    if (notice) notice->SetActive(false);
    noticeLeft_ = 0;
    untilThrow_ = false;
}

void TableNotices::OnEnable() {
    GameManager::NothingStaked.Attach(this, &TableNotices::NothingStaked);
    GameManager::BonusCredited.Attach(this, &TableNotices::BonusCredited);
    GameManager::DiceSentBack.Attach(this, &TableNotices::DiceSentBack);
}

void TableNotices::OnDisable() {
    GameManager::NothingStaked.Detach(this);
    GameManager::BonusCredited.Detach(this);
    GameManager::DiceSentBack.Detach(this);
    // What waited for THROW is over once the table is left.
    if (untilThrow_) Hide();
}

void TableNotices::Start() {
    rt::SceneObject* canvas = Object().Parent();
    rt::SceneObject* o = canvas ? canvas->FindPath(control_paths::kSpin) : nullptr;
    spin = o ? o->GetComponent<rt::Button>() : nullptr;
    // After the round's own listener: the hint never stands in the throw's way.
    if (spin) spin->onClick.AddListener([this] { ThrowPressed(); });
}

void TableNotices::NothingStaked(SelectGame game) {
    if (game == table) Say(kNothingStaked);
}

void TableNotices::DiceSentBack(SelectGame game, int dice) {
    if (game != table || dice <= 0) return;
    Say(dice == 1 ? std::string(kOneSentBack) : std::to_string(dice) + kSomeSentBack);
    // Nothing else asks for the throw: the words stay until it is made.
    untilThrow_ = true;
}

void TableNotices::ThrowPressed() {
    if (untilThrow_) Hide();
    if (round_state::Mode() != GameMode::Play || !GameManager::instance) return;
    auto desk = DeskTable::Of(*GameManager::instance, table);
    if (!desk) return;
    for (bool* flag : desk->flags)
        if (*flag) return;
    Say(kNoStakeThrow);
}

void TableNotices::BonusCredited(SelectGame game, int coins) {
    if (game != table || !bonus) return;
    if (bonusText) bonusText->text = std::to_string(coins).insert(0, 1, '+') + " BONUS";
    bonus->Object().SetActive(true);
    bonusLeft_ = kBonusSeconds;
}

void TableNotices::Update() {
    if (practiceBadge) {
        const bool practising = round_state::Mode() == GameMode::Practice;
        if (practiceBadge->ActiveSelf() != practising) practiceBadge->SetActive(practising);
    }
    const float dt = rt::Time::DeltaTime();
    if (noticeLeft_ > 0) {
        if (!untilThrow_) noticeLeft_ -= dt;
        // The bet board sliding up takes the player's eye, and the strip's place; the board
        // says its own refusals.
        const bool boardOpen = RoundState::current && RoundState::current->isOpen;
        if (noticeLeft_ <= 0 || boardOpen) Hide();
    }
    if (bonusLeft_ > 0 && bonus) {
        bonusLeft_ = std::max(0.0f, bonusLeft_ - dt);
        // Eases from the countdown to the balance, growing as it leaves and shrinking as it lands.
        const float t = 1 - bonusLeft_ / kBonusSeconds;
        const float s = t * t * (3 - 2 * t);
        const rt::Vec2 at{bonusFrom.x + (bonusTo.x - bonusFrom.x) * s,
                          bonusFrom.y + (bonusTo.y - bonusFrom.y) * s};
        bonus->rect.x = at.x - bonus->rect.w * 0.5f;
        bonus->rect.y = at.y - bonus->rect.h * 0.5f;
        const float scale = 1.0f + 0.35f * (1 - (2 * t - 1) * (2 * t - 1));
        bonus->Object().SetLocalScale({scale, scale, 1});
        if (bonusLeft_ <= 0) {
            bonus->Object().SetActive(false);
            AudioManager::Play("Coin");
        }
    }
}

TableNotices& BuildTableNotices(rt::Runtime& rt, rt::SceneObject& canvas, SelectGame table) {
    rt::SceneObject& host = rt.Create("Notices", &canvas);
    auto& n = host.AddComponent<TableNotices>();
    n.table = table;

    rt::Image& strip =
        MakePanel(rt, host, "Notice", {640, 772, 880, 76}, rt::Color::Hex(0x0b1226, 0.94f), 24);
    n.noticeText = &MakeLabel(rt, strip.Object(), "Text", {20, 0, 840, 76}, "", 34,
                              palette::PaleStar, rt::TextAlign::Center, true);
    n.notice = &strip.Object();
    strip.Object().SetActive(false);

    // From the countdown in the middle of the top bar to the coin balance at its left.
    n.bonusFrom = {970, 60};
    n.bonusTo = {260, 60};
    n.bonus = &MakePanel(rt, host, "Bonus", {790, 24, 360, 72}, palette::Gold, 36);
    n.bonusText = &MakeLabel(rt, n.bonus->Object(), "Word", {0, 0, 360, 72}, "+100 BONUS", 48,
                             palette::Ink, rt::TextAlign::Center, true);
    n.bonus->Object().SetActive(false);

    // Where the coin balance stands in Play, which Practice hides.
    rt::Image& badge =
        MakePanel(rt, host, "PracticeBadge", {24, 16, 420, 88}, palette::Violet, 44, false);
    MakePanel(rt, badge.Object(), "Rim", {6, 6, 408, 76}, palette::Gold, 38);
    MakePanel(rt, badge.Object(), "Face", {12, 12, 396, 64}, palette::Violet, 32);
    MakeLabel(rt, badge.Object(), "Word", {0, 12, 420, 44}, "PRACTICE", 40, palette::Gold,
              rt::TextAlign::Center, true);
    MakeLabel(rt, badge.Object(), "Line", {0, 54, 420, 24}, "no coins at stake", 22,
              palette::PaleStar, rt::TextAlign::Center);
    n.practiceBadge = &badge.Object();
    badge.Object().SetActive(false);
    return n;
}

}  // namespace scenes
