/*
 * Shows the coins on a table's six options as piles of chips whose height grows with each doubling
 * of the amount. BuildStakeStacks creates every chip once, hidden, and Update then only switches
 * chips on and off. Until a result for this table is published, the piles follow the standing
 * stakes; after that they follow the payouts copied from the result.
 */
#include "scenes/stake_stacks.h"

#include <optional>
#include <string>

#include "platform/render.h"
#include "scenes/ui_builders.h"
#include "tables/desk_table.h"
#include "tables/game_manager.h"

namespace scenes {
namespace {

constexpr float kChipDiameter = 0.56f;
constexpr float kChipThickness = 0.09f;

}  // namespace

// One chip stands for 1 to 10 coins, two for up to 20, three for up to 40, four for up to 80. So
// 25 coins pass the steps 10 and 20, stop at 40 and give 3. The cap bounds the doubling as well as
// the pile.
int StakeStacks::ChipsFor(std::int64_t coins) {
    if (coins <= 0) return 0;
    int n = 1;
    for (std::int64_t step = 10; coins > step && n < kMostChips; step *= 2) ++n;
    return n;
}

// Counts what is really switched on, not what Update last decided; a bad index or a missing or
// hidden stack gives 0.
int StakeStacks::Shown(int k) const {
    if (k < 0 || k > 5) return 0;
    const auto i = static_cast<std::size_t>(k);
    if (!stacks[i] || !stacks[i]->ActiveSelf()) return 0;
    int n = 0;
    for (rt::SceneObject* chip : chips[i])
        if (chip && chip->ActiveSelf()) ++n;
    return n;
}

void StakeStacks::OnEnable() {
    RoundResult::Published.Attach(this, &StakeStacks::RoundResult_Published);
}

void StakeStacks::OnDisable() {
    RoundResult::Published.Detach(this);
}

void StakeStacks::RoundResult_Published(const RoundResult& result) {
    // Results of every table arrive through the same event, so the others are dropped here.
    if (result.table != table) return;
    settled_ = true;
    for (std::size_t k = 0; k < 6; ++k) paid_[k] = result.options[k].payout;
}

void StakeStacks::Update() {
    std::optional<DeskTable> desk;
    // Without a game manager or a view of this table, desk stays empty and the unsettled piles
    // count as zero coins.
    if (!settled_ && GameManager::instance)
        if (auto view = DeskTable::Of(*GameManager::instance, table)) desk.emplace(*view);
    for (std::size_t k = 0; k < 6; ++k) {
        const std::int64_t coins = settled_ ? paid_[k] : (desk ? desk->StandingStake(k) : 0);
        const int n = ChipsFor(coins);
        // Different amounts can give the same count, such as 11 and 20 coins; the objects are
        // touched only when the count changes.
        if (n == laidOut_[k]) continue;
        laidOut_[k] = n;
        if (stacks[k] && stacks[k]->ActiveSelf() != (n > 0)) stacks[k]->SetActive(n > 0);
        for (int c = 0; c < kMostChips; ++c) {
            rt::SceneObject* chip = chips[k][static_cast<std::size_t>(c)];
            if (chip && chip->ActiveSelf() != (c < n)) chip->SetActive(c < n);
        }
    }
}

StakeStacks& BuildStakeStacks(rt::Runtime& rt, rt::SceneObject& world, SelectGame table,
                              const std::array<rt::Vec3, 6>& squares) {
    rt::SceneObject& host = rt.Create("StakeStacks", &world);
    auto& stacks = host.AddComponent<StakeStacks>();
    stacks.table = table;
    for (std::size_t k = 0; k < 6; ++k) {
        rt::SceneObject& stack = rt.Create("Stack" + std::to_string(k + 1), &host);
        // On the square's corner nearest the player and to the left, clear of its word.
        stack.SetLocalPosition({squares[k].x - 1.13f, squares[k].y, squares[k].z - 0.6f});
        stacks.stacks[k] = &stack;
        for (int c = 0; c < StakeStacks::kMostChips; ++c) {
            rt::SceneObject& chip = rt.Create("Chip" + std::to_string(c + 1), &stack);
            stacks.chips[k][static_cast<std::size_t>(c)] = &chip;
            // Stacked by hand: each chip a little off the one under it.
            const float off = (c % 2 == 0 ? 1.0f : -1.0f) * 0.025f;
            // The first chip's centre is at 0.055 and the next at 0.145, one thickness apart, so
            // they touch; the extra 0.01 lifts the pile just off the square.
            chip.SetLocalPosition(
                {off, kChipThickness * (static_cast<float>(c) + 0.5f) + 0.01f, -off * 0.6f});
            auto& mesh = chip.AddComponent<rt::MeshRenderer>();
            mesh.shape = rt::MeshShape::Cylinder;
            mesh.size = {kChipDiameter, kChipThickness, kChipDiameter};
            mesh.material = std::make_shared<rt::Material>();
            mesh.material->name = "StakeChip";
            // Gold chips with a darker band between them, so the count reads.
            mesh.material->color = c % 2 == 0 ? palette::Gold : palette::Amber;
            chip.SetActive(false);
        }
        stack.SetActive(false);
    }
    return stacks;
}

}  // namespace scenes
