/*
 * Completes a round that ended without its payout: it takes the stored record, builds a temporary
 * runtime, lets PlayRecordedRound drive it and turns the net result into a notice. The input state
 * and the installed ads do not belong to that runtime, so they are reset both before it is used
 * and after it is gone. A round that does not settle also gives an empty notice, with a warning in
 * the log.
 */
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
#include "session/round_player.h"
#include "tables/color_game_manager.h"
#include "tables/desk_table.h"
#include "tables/game_manager.h"
#include "tables/number_game_manager.h"
#include "wheels/roleta_manager.h"

namespace app {
namespace {

// The sign is written apart from the amount, so a net of -1500 is formatted as 1500 behind "-P. ";
// a net of 0 takes the plus.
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
        // Its throws find their record already kept.
        round_record::Replaying() = true;
        const std::optional<RoundResult> result = PlayRecordedRound(runtime, *record);
        // Cleared before the result is looked at, so the flag is off again whether or not the
        // round settled.
        round_record::Replaying() = false;
        if (!result) {
            rt::Log::Warning("Round: the round at " + table + " stays in the air");
        } else {
            notice = NoticeOf(*result);
            rt::Log::Info("Round: " + notice);
        }
    }
    rt::UIInput::Reset();
    rt::Ads::Install(nullptr);
    return notice;
}

}  // namespace app
