// The last ten results of a table as small chips along its top bar, newest at the left: the
// three dice of a round stacked in a column (their colours, or Pasi's numbers on their
// options' colours), or the wheel's colour. Kept in the settings store, so they stay across
// restarts of the round and runs of the game. A tap on a column opens its round's receipt
// (copied to the clipboard); under the strip stands the commitment of the round to come.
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

    /// The round's commitment under the strip ("Round 8f3a2c91d0e4"), shown from the moment
    /// the betting window opens.
    rt::Text* commitmentText = nullptr;
    /// The card a tapped cell opens with its round's receipt, and the code's lines on it.
    rt::SceneObject* receiptCard = nullptr;
    rt::Text* receiptCode = nullptr;

    /// The results kept, newest first: each the option indices (0 to 5) of what came up.
    std::vector<std::vector<int>> Results() const { return results_; }
    /// A round's entry from its result: die 1 to 3, or the wheel; empty when nothing came up.
    static std::vector<int> EntryOf(const RoundResult& result);
    /// The stored text of `results` and back; a damaged entry is skipped.
    static std::string Encode(SelectGame table, const std::vector<std::vector<int>>& results);
    static std::vector<std::vector<int>> Decode(SelectGame table, const std::string& text);

    /// The receipt code of each column, newest first; empty for a round kept without one
    /// (played before receipts were kept, or whose receipt has since been dropped).
    const std::vector<std::string>& Codes() const { return codes_; }
    /// A tap on a cell of `column`: its receipt's code on the card and on the clipboard.
    void ShowReceipt(std::size_t column);

    /// Reads the kept results from the store; the builder calls it once the cells exist.
    void Load();
    void OnEnable() override;
    void OnDisable() override;
    /// Opens the round's seed while the table takes stakes, and shows its commitment.
    void Update() override;

private:
    void Published(const RoundResult& result);
    void Refresh();
    void MatchReceipts();
    std::vector<std::vector<int>> results_;
    std::vector<std::string> codes_;
};

ResultsStrip& BuildResultsStrip(rt::Runtime& rt, rt::SceneObject& canvas, SelectGame table,
                                rt::Rect rect);

}  // namespace scenes
