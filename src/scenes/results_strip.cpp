/*
 * Keeps a table's latest results and draws them as columns of coloured cells. A published result
 * becomes a list of option indices, goes to the front of results_ and is written to the settings
 * store as digits; Load turns that text back into the same lists. A redraw first pairs the columns
 * with the kept receipts, filling codes_, which a tap then reads for the card and the clipboard.
 * Apart from that path, the per-frame update opens the round's seed and copies its commitment to
 * the label.
 */
#include "scenes/results_strip.h"

#include <algorithm>

#include "core/receipt.h"
#include "core/round_seed.h"
#include "core/round_state.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "platform/sharing.h"
#include "scenes/control_paths.h"
#include "scenes/scene_keys.h"
#include "scenes/ui_builders.h"
#include "tables/game_manager.h"

namespace scenes {
namespace {

// What a stored digit stands for, as an option index; -1 for none.
int OptionOfDigit(SelectGame table, int digit) {
    // Pasi's digits are NumberNameWin values; the other tables share the ColorNameWin values.
    if (table == SelectGame::Pasi)
        return GameManager::OptionIndexOf(static_cast<NumberNameWin>(digit));
    return GameManager::OptionIndexOf(static_cast<ColorNameWin>(digit));
}

int DigitOfOption(SelectGame table, int option) {
    if (table == SelectGame::Pasi) return static_cast<int>(GameManager::NumberOfOption(option));
    return static_cast<int>(GameManager::ColorOfOption(option));
}

// The number of options a whole entry has: Decode rejects entries of another length, and the
// builder makes this many cells per column.
std::size_t DiceOf(SelectGame table) {
    return table == SelectGame::Roleta ? 1 : 3;
}

// Picks dark or light writing by the tint's brightness, weighted towards green: full white gives
// 1.0 and takes Ink, pure blue gives 0.11 and takes White.
rt::Color InkOn(rt::Color tint) {
    const float luminance = 0.3f * tint.r + 0.59f * tint.g + 0.11f * tint.b;
    return luminance > 0.6f ? palette::Ink : palette::White;
}

}  // namespace

std::vector<int> ResultsStrip::EntryOf(const RoundResult& result) {
    std::vector<int> entry;
    switch (result.table) {
        case SelectGame::ColorGame:
            for (ColorNameWin c : result.colors) entry.push_back(GameManager::OptionIndexOf(c));
            break;
        case SelectGame::Pasi:
            for (NumberNameWin n : result.numbers) entry.push_back(GameManager::OptionIndexOf(n));
            break;
        case SelectGame::Roleta:
            entry.push_back(GameManager::OptionIndexOf(result.wheelColor));
            break;
        default:
            break;
    }
    // One die without an option empties the whole entry, so Published drops the round instead of
    // keeping part of it, and no -1 reaches the palette lookup in Refresh.
    for (int option : entry)
        if (option < 0) return {};
    return entry;
}

std::string ResultsStrip::Encode(SelectGame table, const std::vector<std::vector<int>>& results) {
    std::string text;
    for (const auto& entry : results) {
        if (!text.empty()) text += ' ';
        // The digit is the enum's value, not the option index, so changing those values would
        // change the meaning of text already stored. Two rounds with digits 1, 5, 3 and 6, 6, 2
        // become "153 662".
        for (int option : entry) text += static_cast<char>('0' + DigitOfOption(table, option));
    }
    return text;
}

std::vector<std::vector<int>> ResultsStrip::Decode(SelectGame table, const std::string& text) {
    std::vector<std::vector<int>> out;
    std::size_t start = 0;
    // Reading stops at kKept whole entries, and as the text is newest first, the oldest are the
    // ones left out.
    while (start < text.size() && out.size() < kKept) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::vector<int> entry;
        for (std::size_t i = start; i < end; ++i) {
            // A character outside 1 to 6 becomes -1 and spoils its own entry alone: on a table
            // with three dice, "153 19 662" yields the first and last rounds.
            const int option =
                text[i] >= '1' && text[i] <= '6' ? OptionOfDigit(table, text[i] - '0') : -1;
            entry.push_back(option);
        }
        const bool whole = entry.size() == DiceOf(table) &&
                           std::find(entry.begin(), entry.end(), -1) == entry.end();
        if (whole) out.push_back(std::move(entry));
        start = end + 1;
    }
    return out;
}

void ResultsStrip::MatchReceipts() {
    // The strip's entries have no receipt of their own: each column takes the newest kept
    // receipt of this table that shows what the column shows, so a round kept without one
    // (or whose receipt was not written) leaves that column, and the older ones, without.
    std::vector<std::pair<std::vector<int>, const Receipt*>> kept;
    // The pairs below point into this vector, so it has to live until the codes have been copied
    // out.
    const std::vector<Receipt> all = receipts::Kept();
    // Walked from the back so that the receipts come newest first, the order of results_; this
    // relies on Kept listing the oldest first.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->round.table != table) continue;
        std::vector<int> entry;
        if (table == SelectGame::Roleta)
            entry.push_back(GameManager::OptionIndexOf(it->colour));
        else
            for (int face : it->faces) entry.push_back(OptionOfDigit(table, face));
        kept.emplace_back(std::move(entry), &*it);
    }
    // One code per result, empty until a receipt is found, so a column index fits both vectors.
    codes_.assign(results_.size(), std::string());
    std::size_t next = 0;
    for (std::size_t col = 0; col < results_.size(); ++col) {
        while (next < kept.size() && kept[next].first != results_[col]) ++next;
        // The search moves forward through the receipts and does not go back, so no receipt serves
        // two columns. With columns A, B, C and receipts A, C, the search for B runs past C to the
        // end, and B and C both stay without a code.
        if (next == kept.size()) break;
        codes_[col] = kept[next++].second->Code();
    }
}

void ResultsStrip::ShowReceipt(std::size_t column) {
    // All ten columns take taps, even with fewer results, so an index past codes_ is ordinary and
    // does nothing.
    if (column >= codes_.size() || codes_[column].empty() || !receiptCard || !receiptCode) return;
    const std::string& code = codes_[column];
    // Two lines, so the card stays narrow; the clipboard gets the code whole.
    const std::size_t half = (code.size() + 1) / 2;
    // The first line takes the odd character: a code of 25 splits into 13 and 12.
    receiptCode->text = code.substr(0, half) + "\n" + code.substr(half);
    receiptCard->SetActive(true);
    rt::Sharing::CopyText(code);
}

void ResultsStrip::Update() {
    RoundState* round = RoundState::current;
    const GameMode mode = round_state::Mode();
    const bool takingStakes = round && round->GetSelectGame() == table &&
                              (mode == GameMode::Play || mode == GameMode::Practice) &&
                              round->GetGameState() == GameState::Waiting && !round->stakesFixed;
    // The seed is committed before any stake can be placed, and stands until the payout.
    if (takingStakes) round_seed::Open(table);
    // Tested apart from takingStakes, so the commitment stays up to date after the stakes are
    // fixed. Once the seed is closed, the last text stays until another is open.
    if (commitmentText && round_seed::IsOpen(table)) {
        const std::string& shown = round_seed::ShownText();
        if (commitmentText->text != shown) commitmentText->text = shown;
    }
}

void ResultsStrip::Load() {
    // Fills results_ alone; the cells and codes_ follow at the next Refresh.
    results_ = Decode(table, rt::SettingsStore::GetString(keys::LastResultsKey(table)));
}

void ResultsStrip::OnEnable() {
    RoundResult::Published.Attach(this, &ResultsStrip::Published);
    Refresh();
}

void ResultsStrip::OnDisable() {
    RoundResult::Published.Detach(this);
    // The card has a canvas of its own and would otherwise stay up after the strip is disabled.
    if (receiptCard) receiptCard->SetActive(false);
}

void ResultsStrip::Published(const RoundResult& result) {
    // All tables publish through the same event, so another table's result must not enter this
    // history.
    if (result.table != table) return;
    std::vector<int> entry = EntryOf(result);
    if (entry.empty()) return;
    results_.insert(results_.begin(), std::move(entry));
    // With ten kept, an eleventh at the front pushes the oldest off the end, before the text is
    // stored.
    if (results_.size() > kKept) results_.resize(kKept);
    rt::SettingsStore::SetString(keys::LastResultsKey(table), Encode(table, results_));
    Refresh();
}

void ResultsStrip::Refresh() {
    // Codes are matched here and nowhere else, so a receipt kept after this call is found at the
    // next result or enabling.
    MatchReceipts();
    for (std::size_t col = 0; col < cells.size(); ++col) {
        const bool shown = col < results_.size();
        for (std::size_t d = 0; d < cells[col].size(); ++d) {
            rt::Image* cell = cells[col][d];
            if (!cell) continue;
            cell->Object().SetActive(shown);
            if (!shown || d >= results_[col].size()) continue;
            const int option = results_[col][d];
            // The index is not checked here; EntryOf and Decode keep negative options out of
            // results_.
            const rt::Color tint = palette::Options[static_cast<std::size_t>(option)];
            cell->color = tint;
            if (rt::Text* word = cellWords[col][d]) {
                // Pasi's option 0 reads "1" and option 5 reads "6"; on the other tables the colour
                // alone tells the result.
                word->text = table == SelectGame::Pasi ? std::to_string(option + 1) : "";
                word->color = InkOn(tint);
            }
        }
    }
}

namespace {

// The card a tapped cell opens, on a canvas of its own over the table.
void BuildReceiptCard(rt::Runtime& rt, ResultsStrip& strip) {
    rt::Canvas& c = MakeCanvas(rt, control_paths::Canvas(strip.table) + "Receipt", 28);
    // The table dimmed behind it, so the code reads on its own; a tap beside the card does nothing.
    MakePanel(rt, c.Object(), "Dim", {0, 0, 1920, 1080}, rt::Color::Hex(0x000000, 0.45f), 0, true);
    rt::Image& card = MakePanel(rt, c.Object(), "Card", {410, 130, 1100, 300},
                                rt::Color::Hex(0x1b2850, 1.0f), 28, true);
    rt::SceneObject& o = card.Object();
    MakeLabel(rt, o, "Title", {0, 16, 1100, 50}, "RECEIPT OF THE ROUND", 36, palette::Gold,
              rt::TextAlign::Center, true);
    strip.receiptCode = &MakeLabel(rt, o, "Code", {30, 74, 1040, 96}, "", 30, palette::White,
                                   rt::TextAlign::Center);
    MakeLabel(rt, o, "Note", {30, 172, 1040, 36},
              "Copied. Anyone can play it again: saravento replay CODE", 24, palette::PaleStar,
              rt::TextAlign::Center);
    rt::SceneObject* host = &c.Object();
    MakeButton(
        rt, o, "BtnClose", {425, 218, 250, 66}, palette::Gold, "CLOSE", 36,
        [host] { host->SetActive(false); }, palette::Ink);
    // This is the whole canvas, not the panel, so the dimming behind the card comes and goes with
    // it.
    strip.receiptCard = host;
    host->SetActive(false);
}

}  // namespace

ResultsStrip& BuildResultsStrip(rt::Runtime& rt, rt::SceneObject& canvas, SelectGame table,
                                rt::Rect rect) {
    rt::Image& back =
        MakePanel(rt, canvas, "ResultsStrip", rect, rt::Color::Hex(0x000000, 0.25f), 14);
    rt::SceneObject& host = back.Object();
    MakeLabel(rt, host, "Caption", {0, 0, rect.w, 22}, "LAST 10", 18, palette::PaleStar,
              rt::TextAlign::Center, true);
    auto& strip = host.AddComponent<ResultsStrip>();
    // Set before the rest, because the cell count, the receipt canvas's path and the key Load
    // reads all depend on it.
    strip.table = table;
    const std::size_t dice = DiceOf(table);
    constexpr float kGap = 5, kTop = 24;
    // Leaves 4 at either side and 5 between columns: a strip 553 wide gives (553 - 8 - 45) / 10 =
    // 50 per column, the last ending at 549.
    const float w = (rect.w - 8 - kGap * (ResultsStrip::kKept - 1)) / ResultsStrip::kKept;
    // The dice share what the caption and the lower margin leave: at height 128, three dice get
    // (128 - 24 - 4 - 10) / 3 = 30 each, while the wheel's single cell gets 100.
    const float h =
        (rect.h - kTop - 4 - kGap * static_cast<float>(dice - 1)) / static_cast<float>(dice);
    for (std::size_t col = 0; col < ResultsStrip::kKept; ++col) {
        strip.cells.emplace_back();
        strip.cellWords.emplace_back();
        // A tap on a column opens its round's receipt; the cells keep their own colours.
        rt::SceneObject& column = rt.Create("Column" + std::to_string(col + 1), &host);
        auto& tap = column.AddComponent<rt::Button>();
        tap.rect = {4 + static_cast<float>(col) * (w + kGap), kTop, w,
                    rect.h - kTop - 4};
        // The column number is captured by value, since the loop variable is gone by the time of a
        // tap.
        tap.onClick.AddPersistentListener([&strip, col] { strip.ShowReceipt(col); });
        for (std::size_t d = 0; d < dice; ++d) {
            const rt::Rect r{0, static_cast<float>(d) * (h + kGap), w, h};
            rt::Image& cell =
                MakePanel(rt, column, "Cell" + std::to_string(col + 1) + "_" + std::to_string(d + 1),
                          r, palette::White, 6);
            strip.cells.back().push_back(&cell);
            strip.cellWords.back().push_back(&MakeLabel(rt, cell.Object(), "Word", {0, 0, w, h}, "",
                                                        h * 0.85f, palette::Ink,
                                                        rt::TextAlign::Center, true));
            // Cells start hidden and appear when Refresh has a result for their column.
            cell.Object().SetActive(false);
        }
    }
    // Small and quiet: the commitment is there to be compared, not to be read at a glance.
    strip.commitmentText =
        &MakeLabel(rt, canvas, "RoundCommitment", {rect.x, rect.y + rect.h + 2, rect.w, 22}, "",
                   18, rt::Color{palette::PaleStar.r, palette::PaleStar.g, palette::PaleStar.b, 0.6f},
                   rt::TextAlign::Center);
    BuildReceiptCard(rt, strip);
    // The store is read once the cells exist.
    strip.Load();
    return strip;
}

}  // namespace scenes
