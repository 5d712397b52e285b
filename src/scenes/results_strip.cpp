#include "scenes/results_strip.h"

#include <algorithm>

#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "scenes/scene_keys.h"
#include "scenes/ui_builders.h"
#include "tables/game_manager.h"

namespace scenes {
namespace {

// What a stored digit stands for, as an option index; -1 for none.
int OptionOfDigit(SelectGame table, int digit) {
    if (table == SelectGame::Pasi)
        return GameManager::OptionIndexOf(static_cast<NumberNameWin>(digit));
    return GameManager::OptionIndexOf(static_cast<ColorNameWin>(digit));
}

int DigitOfOption(SelectGame table, int option) {
    if (table == SelectGame::Pasi) return static_cast<int>(GameManager::NumberOfOption(option));
    return static_cast<int>(GameManager::ColorOfOption(option));
}

std::size_t DiceOf(SelectGame table) {
    return table == SelectGame::Roleta ? 1 : 3;
}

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
    for (int option : entry)
        if (option < 0) return {};
    return entry;
}

std::string ResultsStrip::Encode(SelectGame table, const std::vector<std::vector<int>>& results) {
    std::string text;
    for (const auto& entry : results) {
        if (!text.empty()) text += ' ';
        for (int option : entry) text += static_cast<char>('0' + DigitOfOption(table, option));
    }
    return text;
}

std::vector<std::vector<int>> ResultsStrip::Decode(SelectGame table, const std::string& text) {
    std::vector<std::vector<int>> out;
    std::size_t start = 0;
    while (start < text.size() && out.size() < kKept) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::vector<int> entry;
        for (std::size_t i = start; i < end; ++i) {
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

void ResultsStrip::Load() {
    results_ = Decode(table, rt::SettingsStore::GetString(keys::LastResultsKey(table)));
}

void ResultsStrip::OnEnable() {
    RoundResult::Published.Attach(this, &ResultsStrip::Published);
    Refresh();
}

void ResultsStrip::OnDisable() {
    RoundResult::Published.Detach(this);
}

void ResultsStrip::Published(const RoundResult& result) {
    if (result.table != table) return;
    std::vector<int> entry = EntryOf(result);
    if (entry.empty()) return;
    results_.insert(results_.begin(), std::move(entry));
    if (results_.size() > kKept) results_.resize(kKept);
    rt::SettingsStore::SetString(keys::LastResultsKey(table), Encode(table, results_));
    Refresh();
}

void ResultsStrip::Refresh() {
    for (std::size_t col = 0; col < cells.size(); ++col) {
        const bool shown = col < results_.size();
        for (std::size_t d = 0; d < cells[col].size(); ++d) {
            rt::Image* cell = cells[col][d];
            if (!cell) continue;
            cell->Object().SetActive(shown);
            if (!shown || d >= results_[col].size()) continue;
            const int option = results_[col][d];
            const rt::Color tint = palette::Options[static_cast<std::size_t>(option)];
            cell->color = tint;
            if (rt::Text* word = cellWords[col][d]) {
                word->text = table == SelectGame::Pasi ? std::to_string(option + 1) : "";
                word->color = InkOn(tint);
            }
        }
    }
}

ResultsStrip& BuildResultsStrip(rt::Runtime& rt, rt::SceneObject& canvas, SelectGame table,
                                rt::Rect rect) {
    rt::Image& back =
        MakePanel(rt, canvas, "ResultsStrip", rect, rt::Color::Hex(0x000000, 0.25f), 14);
    rt::SceneObject& host = back.Object();
    MakeLabel(rt, host, "Caption", {0, 0, rect.w, 22}, "LAST 10", 18, palette::PaleStar,
              rt::TextAlign::Center, true);
    auto& strip = host.AddComponent<ResultsStrip>();
    strip.table = table;
    const std::size_t dice = DiceOf(table);
    constexpr float kGap = 5, kTop = 24;
    const float w = (rect.w - 8 - kGap * (ResultsStrip::kKept - 1)) / ResultsStrip::kKept;
    const float h =
        (rect.h - kTop - 4 - kGap * static_cast<float>(dice - 1)) / static_cast<float>(dice);
    for (std::size_t col = 0; col < ResultsStrip::kKept; ++col) {
        strip.cells.emplace_back();
        strip.cellWords.emplace_back();
        for (std::size_t d = 0; d < dice; ++d) {
            const rt::Rect r{4 + static_cast<float>(col) * (w + kGap),
                             kTop + static_cast<float>(d) * (h + kGap), w, h};
            rt::Image& cell =
                MakePanel(rt, host, "Cell" + std::to_string(col + 1) + "_" + std::to_string(d + 1),
                          r, palette::White, 6);
            strip.cells.back().push_back(&cell);
            strip.cellWords.back().push_back(&MakeLabel(rt, cell.Object(), "Word", {0, 0, w, h}, "",
                                                        h * 0.85f, palette::Ink,
                                                        rt::TextAlign::Center, true));
            cell.Object().SetActive(false);
        }
    }
    // The store is read once the cells exist.
    strip.Load();
    return strip;
}

}  // namespace scenes
