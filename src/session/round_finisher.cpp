#include "session/round_finisher.h"


#include "core/number_format.h"
#include "core/round_record.h"
#include "core/round_result.h"
#include "core/round_state.h"
#include "core/settings_keys.h"
#include "flow/ui_manager.h"
#include "platform/ads.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "scenes/scenes.h"
#include "tables/color_game_manager.h"
#include "tables/desk_table.h"
#include "tables/game_manager.h"
#include "tables/number_game_manager.h"
#include "wheels/roleta_manager.h"

namespace app {
namespace {

constexpr int kMainScene = 2;
constexpr float kFrameSeconds = 1.0f / 60.0f;
// Longer than any throw with its re-throws, so only a round that can never settle stops it.
constexpr std::int64_t kLimitFrames = 60 * 600;

// The table's power slider and throw button, as the round reads them.
struct TableControls {
    rt::Slider* power = nullptr;
    rt::Button* spin = nullptr;
};

TableControls ControlsOf(SelectGame table) {
    switch (table) {
        case SelectGame::ColorGame:
            if (auto* t = ColorGameManager::Instance) return {t->powerSlider, t->btnSpin};
            break;
        case SelectGame::Pasi:
            if (auto* t = NumberGameManager::Instance) return {t->powerSlider, t->btnSpin};
            break;
        case SelectGame::Roleta:
            if (auto* t = RoletaManager::instance) return {t->powerSlider, t->btnSpin};
            break;
        default:
            break;
    }
    return {};
}

void SetBounciness(SelectGame table, float bounciness) {
    if (table == SelectGame::ColorGame && ColorGameManager::Instance)
        ColorGameManager::Instance->SetBounceOfPhysicMaterial(bounciness);
    if (table == SelectGame::Pasi && NumberGameManager::Instance)
        NumberGameManager::Instance->SetBounceOfPhysicMaterial(bounciness);
}

std::string NoticeOf(const RoundResult& result) {
    const std::int64_t net = result.Net();
    const std::string change = net >= 0 ? "+P. " + FormatGrouped(net) : "-P. " + FormatGrouped(-net);
    return "Your last throw was finished: " + change;
}

}  // namespace

std::string FinishRoundInTheAir() {
    const auto record = round_record::Stored();
    if (!record) return {};
    const std::string table(ToString(record->table));
    rt::Log::Info("Round: a round at " + table + " was in the air when the game ended (" +
                  std::to_string(record->Staked()) + " coins staked); it is played out now");

    std::string notice;
    {
        rt::Runtime runtime;
        rt::UIInput::Reset();
        rt::Ads::Install(nullptr);
        scenes::RegisterAll(runtime);
        // Back at the round's table in Play, as a PLAY AGAIN brings the player back.
        UIManager::IsRestart = true;
        rt::SettingsStore::SetString(keys::SelectGame, table);
        rt::SettingsStore::SetPlainBool(keys::CheckIsPlayOrNot, true);
        runtime.LoadSceneNow(kMainScene);
        runtime.Step(kFrameSeconds);

        const TableControls controls = ControlsOf(record->table);
        auto desk = GameManager::instance
                        ? DeskTable::Of(*GameManager::instance, record->table)
                        : std::nullopt;
        if (!desk || !controls.power || !controls.spin) {
            rt::Log::Warning("Round: the table " + table + " could not be set up; the round " +
                             "stays in the air");
            return {};
        }
        // The stakes stand as the throw fixed them; their coins left the wallet back then.
        for (std::size_t k = 0; k < 6; ++k) {
            *desk->stakes[k] = record->stakes[k];
            *desk->flags[k] = record->stakes[k] > 0;
        }
        controls.power->SetValue(record->power);
        runtime.Step(kFrameSeconds);
        SetBounciness(record->table, record->bounciness);
        rt::Random::SetState(record->generator);

        int settled = 0;
        RoundResult::Published.Attach(&notice, [&](const RoundResult& result) {
            ++settled;
            notice = NoticeOf(result);
        });
        // The throw, then each THROW again for the dice sent back, on the frame and at the
        // power the player gave it.
        round_record::Replaying() = true;
        controls.spin->onClick.Invoke();
        std::size_t next = 0;
        const auto& again = record->rethrows;
        for (std::int64_t frame = 0; frame < kLimitFrames && settled == 0; ++frame) {
            if (next < again.size() && frame + 1 == again[next].frames)
                controls.power->SetValue(again[next].power);
            if (next < again.size() && frame == again[next].frames) {
                controls.spin->onClick.Invoke();
                ++next;
            } else if (next == again.size() && controls.spin->AcceptsInput() &&
                       round_state::State() == GameState::Waiting) {
                // Dice sent back that the player had not thrown again yet: thrown as soon as
                // THROW takes a tap again, at the power of the last throw.
                controls.spin->onClick.Invoke();
            }
            runtime.Step(kFrameSeconds);
        }
        round_record::Replaying() = false;
        RoundResult::Published.Detach(&notice);
        if (settled == 0)
            rt::Log::Warning("Round: the round at " + table + " did not settle; it stays in the air");
        else
            rt::Log::Info("Round: " + notice);
    }
    rt::UIInput::Reset();
    rt::Ads::Install(nullptr);
    return notice;
}

}  // namespace app
