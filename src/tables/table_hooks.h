// What the tables make happen in the parts of the game above them or beside them, which
// they may not include: the missions and trophies a win advances, the flow controller's
// bet board, and the coin gift beside each table, which shows in Play only. Each hook is set once by the game's wiring (flow/game_wiring.h); an unset hook
// does nothing, so a table plays on its own in tests.
#pragma once

#include <functional>

#include "core/game_types.h"
#include "core/round_state.h"
#include "platform/scene_object.h"

namespace table_hooks {

/// A Rivod Ozoz or Roleta win: (table, colour, count) reaches the missions.
inline std::function<void(SelectGame, ColorNameWin, int)> colorMission;
/// The same win reaches the trophies.
inline std::function<void(SelectGame, ColorNameWin, int)> colorTrophy;
/// A Pasi win: (table, number, count) reaches the missions.
inline std::function<void(SelectGame, NumberNameWin, int)> pasiMission;
/// The same win reaches the trophies.
inline std::function<void(SelectGame, NumberNameWin, int)> pasiTrophy;
/// Toggles the selected table's bet board (the flow controller's ShowOrHideBetBoard).
inline std::function<void()> showOrHideBetBoard;
/// The group of `table`'s coin gift (its button's parent, owned by the timed gifts); null
/// when the scene has none.
inline std::function<rt::SceneObject*(SelectGame table)> coinGiftGroup;

/// Closes the bet board when it is open.
inline void CloseBetBoard() {
    if (RoundState::current && RoundState::current->isOpen && showOrHideBetBoard)
        showOrHideBetBoard();
}

/// The coin gift group of `table`, or null when the hook is unset.
inline rt::SceneObject* CoinGiftGroup(SelectGame table) {
    return coinGiftGroup ? coinGiftGroup(table) : nullptr;
}

/// Calls a hook when it is set.
template <class Hook, class... Args>
void Call(const Hook& hook, Args... args) {
    if (hook) hook(args...);
}

}  // namespace table_hooks
