// One table's authored values, written once in the table's own scene file: the names its
// objects carry, its title on the menu and its screens, the words and names of its six options,
// its rules, where its 3D set stands, and the idle watch's patience. The menu, the shared table
// screen, the table's controllers and the control paths are all built from it.
#pragma once

#include <array>

#include "core/game_types.h"
#include "platform/math.h"

namespace scenes {

struct TableRecord {
    SelectGame table = SelectGame::None;
    /// The start of the table's object names: "ColorGame" gives "ColorGameCanvas",
    /// "ColorGameInfoCanvas", "ColorGameTable", "ColorGameCamera".
    const char* prefix = "";
    /// The table's card on the menu's table choice, and its Play / Practice panel.
    const char* menuButton = "";
    const char* modePanel = "";
    /// The title on the menu, the help card and the table's screen.
    const char* title = "";
    /// The line under the title on the menu card.
    const char* blurb = "";
    /// The tint of the title on the menu.
    rt::Color tint;
    /// Where the table's 3D set stands in the world.
    rt::Vec3 worldOrigin;
    /// The options' words and button names in option-index order.
    std::array<const char*, 6> words{};
    std::array<const char*, 6> buttonNames{};
    /// The help card's text.
    const char* rules = "";
    /// Game seconds the idle watch waits before it lays dice lying flat to rest (dice tables).
    float idleMaxTime = 6;
};

/// The authored record of each table (defined in the table's scene file).
const TableRecord& ColorGameRecord();
const TableRecord& RoletaRecord();
const TableRecord& PasiRecord();
/// The record of `table`; the Rivod Ozoz's for None.
const TableRecord& RecordOf(SelectGame table);

}  // namespace scenes
