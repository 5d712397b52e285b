// The stakes standing on a dice table's mat: a small stack of chips on each staked colour's or
// number's square, taller for a larger stake, so a glance at the table shows what is at stake.
// Once the round is settled only the winning options keep a stack, sized by what they paid,
// as the option buttons keep only their payouts. Only a look: nothing collides with the chips.
#pragma once

#include <array>
#include <cstdint>

#include "core/game_types.h"
#include "core/round_result.h"
#include "platform/component.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace scenes {

class StakeStacks : public rt::Component {
public:
    static constexpr int kMostChips = 8;
    SelectGame table = SelectGame::None;
    /// Each option's stack, in option order, and its chips from the bottom.
    std::array<rt::SceneObject*, 6> stacks{};
    std::array<std::array<rt::SceneObject*, kMostChips>, 6> chips{};

    /// Chips in the stack for `coins`: none for nothing, one for up to 10, one more for each
    /// doubling, at most kMostChips.
    static int ChipsFor(std::int64_t coins);
    /// Chips now shown on option `k`.
    int Shown(int k) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void RoundResult_Published(const RoundResult& result);
    bool settled_ = false;
    std::array<std::int64_t, 6> paid_{};
    // The chips each option's stack was last given, so a frame that changes none touches none.
    std::array<int, 6> laidOut_{-1, -1, -1, -1, -1, -1};
};

/// Builds `table`'s six stacks on the mat under `world`, on the corner of each square nearest
/// the player; `squares` are the squares' centres in option order.
StakeStacks& BuildStakeStacks(rt::Runtime& rt, rt::SceneObject& world, SelectGame table,
                              const std::array<rt::Vec3, 6>& squares);

}  // namespace scenes
