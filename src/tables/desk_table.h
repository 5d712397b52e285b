// One table's fields on the betting desk by the role they play (its amount field, its coin
// label, its six option buttons, ...), so that the desk's rules and the scene that authors the
// desk are each written once for the three tables. A view holds references into the desk: it
// reads and writes the desk's own fields and lives no longer than the desk.
#pragma once

#include <array>
#include <optional>

#include "core/game_types.h"
#include "platform/math.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

class GameManager;

struct DeskTable {
    SelectGame game;
    int& currentBetValue;
    rt::Slider*& slider;
    rt::InputField*& field;
    rt::SceneObject*& pesoParent;
    rt::SceneObject*& lineLeft;
    rt::SceneObject*& lineRight;
    rt::Text*& starText;
    rt::Text*& moneyText;
    rt::Text*& wordText;
    rt::Text*& amountText;
    rt::Text*& countdownText;
    std::array<rt::Color, 6>& tints;
    // The six-member groups, in option-index order.
    std::array<rt::Button**, 6> buttons;
    std::array<int*, 6> stakes;
    std::array<rt::Text**, 6> labels;
    std::array<bool*, 6> flags;
    int& chosen;
    int& parsed;

    /// The stake standing on option `k` (0 to 5): its amount when flagged, else 0.
    int StandingStake(std::size_t k) const { return *flags[k] ? *stakes[k] : 0; }

    /// The view of `table`'s fields on `desk`; nothing for SelectGame::None.
    static std::optional<DeskTable> Of(GameManager& desk, SelectGame table);
};
