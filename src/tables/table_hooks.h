// What the tables make happen in the parts of the game above them or beside them, which
// they may not include: the missions and trophies a win advances, and the flow controller's
// bet board. Each hook is set once by the game's wiring (flow/game_wiring.h); an unset hook
// does nothing, so a table plays on its own in tests.
#pragma once

#include <functional>

#include "core/game_types.h"
#include "core/round_state.h"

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

/// Closes the bet board when it is open.
inline void CloseBetBoard() {
    if (RoundState::current && RoundState::current->isOpen && showOrHideBetBoard)
        showOrHideBetBoard();
}

/// Calls a hook when it is set.
template <class Hook, class... Args>
void Call(const Hook& hook, Args... args) {
    if (hook) hook(args...);
}

}  // namespace table_hooks
