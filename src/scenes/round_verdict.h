// The round's verdict, which a player cannot misread: what the round changed the coin balance
// by, in large type ("+P. 600", "-P. 250"), a line that says what kind of round it was, and the
// colours or numbers that came up. It is read from the round's published result only, beside
// the table's own result display and reward panel.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/game_types.h"
#include "core/round_result.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace scenes {

/// What the verdict says about one round.
struct Verdict {
    /// The large line: the net amount in Play ("+P. 600", "-P. 250", "P. 0"), else a title.
    std::string headline;
    /// Won, lost or even, in words.
    enum class Tone { Won, Lost, Even, Neutral } tone = Tone::Neutral;
    /// The line under it ("No win this time").
    std::string kind;
    /// What the chips show ("WINNING COLOURS", "CAME UP").
    std::string caption;
    /// The options that came up, in option order, each with the dice showing it.
    struct Chip {
        int option = 0;
        int count = 0;
    };
    std::vector<Chip> chips;
};

/// The verdict on `result`.
Verdict VerdictOf(const RoundResult& result);

/// The word of `option` (0 to 5) on `table`: "PULA", "TRES".
std::string OptionWord(SelectGame table, int option);

/// The verdict panel of one table: hidden until its table's result is published.
class RoundVerdict : public rt::Component {
public:
    SelectGame table = SelectGame::None;
    rt::SceneObject* panel = nullptr;
    rt::Text* headline = nullptr;
    rt::Text* kind = nullptr;
    rt::Text* caption = nullptr;
    /// The chip panels and their words; as many as can come up at once.
    std::vector<rt::Image*> chips;
    std::vector<rt::Text*> chipWords;
    /// Highlights shown on the options that came up, where the table has no effect objects of
    /// its own (the Roleta); null elsewhere.
    std::array<rt::SceneObject*, 6> highlights{};

    void OnEnable() override;
    void OnDisable() override;
    void Show(const RoundResult& result);
};

/// Builds `table`'s verdict panel at `rect` on `canvas`; `withChips` adds the row of what came
/// up (the Roleta's reward panel shows its colour already).
RoundVerdict& BuildVerdictPanel(rt::Runtime& rt, rt::SceneObject& canvas, SelectGame table,
                                rt::Rect rect, bool withChips);

}  // namespace scenes
