#include "session/round_player.h"

#include "core/round_seed.h"
#include "core/round_state.h"
#include "core/settings_keys.h"
#include "flow/ui_manager.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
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

}  // namespace

std::optional<RoundResult> PlayRecordedRound(rt::Runtime& runtime, const RoundRecord& round) {
    const std::string table(ToString(round.table));
    // Back at the round's table and mode, as a PLAY AGAIN brings the player back, with the
    // round's seed committed to it.
    round_seed::UseNext(round.seed);
    UIManager::IsRestart = true;
    rt::SettingsStore::SetString(keys::SelectGame, table);
    rt::SettingsStore::SetPlainBool(keys::CheckIsPlayOrNot, round.mode == GameMode::Play);
    runtime.LoadSceneNow(kMainScene);
    runtime.Step(kFrameSeconds);

    const TableControls controls = ControlsOf(round.table);
    auto desk = GameManager::instance ? DeskTable::Of(*GameManager::instance, round.table)
                                      : std::nullopt;
    if (!desk || !controls.power || !controls.spin) {
        rt::Log::Warning("Round: the table " + table + " could not be set up");
        return std::nullopt;
    }
    round_seed::Open(round.table);
    // The stakes stand as the throw fixed them; their coins left the wallet back then.
    for (std::size_t k = 0; k < 6; ++k) {
        *desk->stakes[k] = round.stakes[k];
        *desk->flags[k] = round.stakes[k] > 0;
    }
    controls.power->SetValue(round.power);
    runtime.Step(kFrameSeconds);

    std::optional<RoundResult> settled;
    int token = 0;
    RoundResult::Published.Attach(&token, [&](const RoundResult& result) {
        if (!settled) settled = result;
    });
    controls.spin->onClick.Invoke();
    // Each THROW again for the dice sent back, at its power, as soon as THROW takes a tap; the
    // dice sent back that the player had not thrown again yet go at the last power.
    std::size_t next = 0;
    bool powerSet = false;
    for (std::int64_t frame = 0; frame < kLimitFrames && !settled; ++frame) {
        const bool ready =
            controls.spin->AcceptsInput() && round_state::State() == GameState::Waiting;
        if (ready && next < round.rethrows.size() && !powerSet) {
            controls.power->SetValue(round.rethrows[next]);
            powerSet = true;
        } else if (ready) {
            controls.spin->onClick.Invoke();
            if (next < round.rethrows.size()) ++next;
            powerSet = false;
        }
        runtime.Step(kFrameSeconds);
    }
    RoundResult::Published.Detach(&token);
    if (!settled) rt::Log::Warning("Round: the round at " + table + " did not settle");
    return settled;
}

}  // namespace app
