/*
 * Turns a finished round's result into a few words and coloured chips and shows them on a panel.
 * BuildVerdictPanel creates the panel hidden and hands its labels and chips to a RoundVerdict
 * component, which hears published results between OnEnable and OnDisable. A result for the
 * component's own table goes through VerdictOf, which works out text, tone and chips without
 * touching a widget. Show then copies these onto the labels and chips and activates the panel
 * last, once its contents are in place.
 */
#include "scenes/round_verdict.h"

#include "core/number_format.h"
#include "platform/scene_object.h"
#include "scenes/ui_builders.h"
#include "tables/game_manager.h"

namespace scenes {
namespace {

constexpr int kMostChips = 3;

rt::Color ToneColour(Verdict::Tone tone) {
    switch (tone) {
        case Verdict::Tone::Won:
            return palette::Gold;
        case Verdict::Tone::Lost:
            return rt::Color::Hex(0xff6b6b);
        default:
            return palette::PaleStar;
    }
}

// Light tints need dark words.
rt::Color InkOn(rt::Color tint) {
    // Green weighs most and blue least: pure yellow gives 0.89 and gets dark ink, pure blue gives
    // 0.11 and gets white.
    const float luminance = 0.3f * tint.r + 0.59f * tint.g + 0.11f * tint.b;
    return luminance > 0.6f ? palette::Ink : palette::White;
}

std::string Coins(std::int64_t amount) {
    return "P. " + FormatGrouped(amount);
}

}  // namespace

std::string OptionWord(SelectGame table, int option) {
    // The check comes before the cast: a negative option turned into size_t would index far past
    // the words.
    if (option < 0 || option > 5) return "";
    const auto k = static_cast<std::size_t>(option);
    return table == SelectGame::Pasi ? GameManager::kNumberWords[k] : GameManager::kColorWords[k];
}

Verdict VerdictOf(const RoundResult& result) {
    Verdict v;
    // Runs before the early returns below, so practice rounds and rounds without a stake still
    // list what came up.
    for (int k = 0; k < 6; ++k) {
        const OptionResult& o = result.options[static_cast<std::size_t>(k)];
        if (o.count > 0) v.chips.push_back({k, o.count});
    }
    const bool numbers = result.table == SelectGame::Pasi;
    const bool wheel = result.table == SelectGame::Roleta;
    const std::int64_t staked = result.TotalStake();
    const std::int64_t paid = result.TotalPayout();
    // The tone stays Neutral on this path and the next, which ToneColour's default case paints in
    // PaleStar.
    if (result.mode != GameMode::Play) {
        v.headline = "PRACTICE";
        v.kind = "No coins were at stake";
        v.caption = "CAME UP";
        return v;
    }
    v.caption = numbers ? "WINNING NUMBERS" : (wheel ? "WINNING COLOUR" : "WINNING COLOURS");
    // Kept apart from the even case below, whose words would claim that stakes came back.
    if (staked == 0) {
        v.headline = "NO STAKE";
        v.kind = "Nothing was staked this round";
        return v;
    }
    const std::int64_t net = result.Net();
    if (net > 0) {
        v.tone = Verdict::Tone::Won;
        v.headline = Coins(net).insert(0, 1, '+');
        v.kind = "You won " + Coins(paid) + " on " + Coins(staked) + " staked";
    } else if (net < 0) {
        v.tone = Verdict::Tone::Lost;
        // The amount is negated first so that the minus stands before the "P.": -250 gives "-P.
        // 250", not "P. -250".
        v.headline = Coins(-net).insert(0, 1, '-');
        // A losing round can still pay something: 100 back on 300 staked reads "P. 100 back of P.
        // 300 staked".
        v.kind =
            paid > 0 ? Coins(paid) + " back of " + Coins(staked) + " staked" : "No win this time";
    } else {
        v.tone = Verdict::Tone::Even;
        v.headline = Coins(0);
        v.kind = "Even: your stakes came back";
    }
    return v;
}

void RoundVerdict::OnEnable() {
    RoundResult::Published.Attach(this, &RoundVerdict::Show);
}

void RoundVerdict::OnDisable() {
    RoundResult::Published.Detach(this);
}

void RoundVerdict::Show(const RoundResult& result) {
    // Results of other tables arrive here too and are dropped.
    if (result.table != table || !panel) return;
    const Verdict v = VerdictOf(result);
    if (headline) {
        headline->text = v.headline;
        headline->color = ToneColour(v.tone);
    }
    if (kind) kind->text = v.kind;
    if (caption) caption->text = chips.empty() ? "" : v.caption;
    // The chips sit centred in their row, as many as came up.
    const std::size_t shown = std::min(chips.size(), v.chips.size());
    constexpr float kChipWidth = 186, kGap = 10;
    // Two chips take 2 * 186 + 10 = 382. The test for zero keeps the unsigned shown - 1 from
    // wrapping round.
    const float row = static_cast<float>(shown) * kChipWidth +
                      static_cast<float>(shown > 0 ? shown - 1 : 0) * kGap;
    const float width =
        panel->GetComponent<rt::Image>() ? panel->GetComponent<rt::Image>()->rect.w : row;
    for (std::size_t i = 0; i < chips.size(); ++i) {
        rt::Image* chip = chips[i];
        if (!chip) continue;
        // Chips beyond the count are switched off, which clears those left from an earlier round.
        chip->Object().SetActive(i < shown);
        if (i >= shown) continue;
        const Verdict::Chip& c = v.chips[i];
        const rt::Color tint = palette::Options[static_cast<std::size_t>(c.option)];
        chip->color = tint;
        // On a panel 700 wide, two chips start at (700 - 382) / 2 = 159 and 159 + 196 = 355.
        chip->rect.x = (width - row) * 0.5f + static_cast<float>(i) * (kChipWidth + kGap);
        if (rt::Text* word = chipWords[i]) {
            word->text =
                OptionWord(table, c.option) +
                (c.count > 1 && table != SelectGame::Roleta ? " x" + std::to_string(c.count) : "");
            word->color = InkOn(tint);
        }
    }
    for (std::size_t k = 0; k < 6; ++k)
        if (highlights[k] && result.options[k].count > 0) highlights[k]->SetActive(true);
    panel->SetActive(true);
}

RoundVerdict& BuildVerdictPanel(rt::Runtime& rt, rt::SceneObject& canvas, SelectGame table,
                                rt::Rect rect, bool withChips) {
    // The component sits on this outer object, so hiding the panel inside it does not disable the
    // listener.
    rt::SceneObject& host = rt.Create("Verdict", &canvas);
    auto& verdict = host.AddComponent<RoundVerdict>();
    verdict.table = table;
    rt::Image& panel = MakePanel(rt, host, "VerdictPanel", rect, palette::NightPanel, 36, true);
    rt::SceneObject& p = panel.Object();
    // The rows below hang from this size: with chips, the kind line starts at 118, the caption at
    // 166 and the chips at 204.
    const float big = withChips ? 104 : 80;
    verdict.headline = &MakeLabel(rt, p, "Headline", {0, 6, rect.w, big + 8}, "", big,
                                  palette::Gold, rt::TextAlign::Center, true);
    verdict.kind = &MakeLabel(rt, p, "Kind", {20, big + 14, rect.w - 40, 44}, "", 34,
                              palette::White, rt::TextAlign::Center, true);
    if (withChips) {
        verdict.caption = &MakeLabel(rt, p, "Caption", {0, big + 62, rect.w, 34}, "", 26,
                                     palette::PaleStar, rt::TextAlign::Center, true);
        for (int i = 0; i < kMostChips; ++i) {
            rt::Image& chip = MakePanel(rt, p, "Chip" + std::to_string(i + 1),
                                        {0, big + 100, 186, 60}, palette::White, 18);
            // Chip and word are pushed together because Show reads both lists with one index.
            verdict.chips.push_back(&chip);
            verdict.chipWords.push_back(&MakeLabel(rt, chip.Object(), "Word", {0, 0, 186, 60}, "",
                                                   30, palette::Ink, rt::TextAlign::Center, true));
        }
    }
    verdict.panel = &p;
    p.SetActive(false);
    return verdict;
}

}  // namespace scenes
