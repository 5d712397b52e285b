// The settings keys of the betting desk, named once.
#pragma once

#include <string_view>

#include "core/game_types.h"

namespace keys {

/// The stakes standing on a table's six options while the betting window is open (protected
/// string: six whole numbers separated by commas, in option order). Written with every change
/// of a stake, in the same group of writes as the coins it moved; cleared when the throw or
/// spin fixes the stakes; returned to the coin wallet at the next start when still there.
inline constexpr std::string_view StandingStakesColorGame = "StandingStakesColorGame";
inline constexpr std::string_view StandingStakesRoleta = "StandingStakesRoleta";
inline constexpr std::string_view StandingStakesPasi = "StandingStakesPasi";

/// The standing-stakes key of `table`; empty for None.
constexpr std::string_view StandingStakesKey(::SelectGame table) {
    switch (table) {
        case ::SelectGame::ColorGame:
            return StandingStakesColorGame;
        case ::SelectGame::Roleta:
            return StandingStakesRoleta;
        case ::SelectGame::Pasi:
            return StandingStakesPasi;
        default:
            return {};
    }
}

}  // namespace keys
