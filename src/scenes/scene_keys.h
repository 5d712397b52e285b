// The settings keys of the tables' screens, named once.
#pragma once

#include <string_view>

#include "core/game_types.h"

namespace keys {

/// The last ten results of a table, newest first (protected string): one entry per round
/// separated by spaces, each the digits of what came up (die 1 to 3, or the wheel's colour) as
/// their ColorNameWin or NumberNameWin numbers, e.g. "112 345 2".
inline constexpr std::string_view LastResultsColorGame = "LastResultsColorGame";
inline constexpr std::string_view LastResultsRoleta = "LastResultsRoleta";
inline constexpr std::string_view LastResultsPasi = "LastResultsPasi";

/// Whether the player has dismissed a table's first-round guide (protected boolean).
inline constexpr std::string_view GuideSeenColorGame = "GuideSeenColorGame";
inline constexpr std::string_view GuideSeenRoleta = "GuideSeenRoleta";
inline constexpr std::string_view GuideSeenPasi = "GuideSeenPasi";

constexpr std::string_view LastResultsKey(::SelectGame table) {
    switch (table) {
        case ::SelectGame::ColorGame:
            return LastResultsColorGame;
        case ::SelectGame::Roleta:
            return LastResultsRoleta;
        case ::SelectGame::Pasi:
            return LastResultsPasi;
        default:
            return {};
    }
}

constexpr std::string_view GuideSeenKey(::SelectGame table) {
    switch (table) {
        case ::SelectGame::ColorGame:
            return GuideSeenColorGame;
        case ::SelectGame::Roleta:
            return GuideSeenRoleta;
        case ::SelectGame::Pasi:
            return GuideSeenPasi;
        default:
            return {};
    }
}

}  // namespace keys
