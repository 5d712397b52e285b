// The last ten results of a table as small chips along its top bar, newest at the left: the
// three dice of a round stacked in a column (their colours, or Pasi's numbers on their
// options' colours), or the wheel's colour. Kept in the settings store, so they stay across
// restarts of the round and runs of the game.
#pragma once

#include <string>
#include <vector>

#include "core/game_types.h"
#include "core/round_result.h"
#include "platform/component.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace scenes {

class ResultsStrip : public rt::Component {
public:
    static constexpr std::size_t kKept = 10;

    SelectGame table = SelectGame::None;
    /// Column by column (newest first), three cells each (one for the wheel).
    std::vector<std::vector<rt::Image*>> cells;
    std::vector<std::vector<rt::Text*>> cellWords;

    /// The results kept, newest first: each the option indices (0 to 5) of what came up.
    std::vector<std::vector<int>> Results() const { return results_; }
    /// A round's entry from its result: die 1 to 3, or the wheel; empty when nothing came up.
    static std::vector<int> EntryOf(const RoundResult& result);
    /// The stored text of `results` and back; a damaged entry is skipped.
    static std::string Encode(SelectGame table, const std::vector<std::vector<int>>& results);
    static std::vector<std::vector<int>> Decode(SelectGame table, const std::string& text);

    /// Reads the kept results from the store; the builder calls it once the cells exist.
    void Load();
    void OnEnable() override;
    void OnDisable() override;

private:
    void Published(const RoundResult& result);
    void Refresh();
    std::vector<std::vector<int>> results_;
};

ResultsStrip& BuildResultsStrip(rt::Runtime& rt, rt::SceneObject& canvas, SelectGame table,
                                rt::Rect rect);

}  // namespace scenes
