// What a round paid: computed once by the table's settlement, before anything is credited,
// and published as one value. The payment steps, the result display and every later reader
// (the round's verdict, the results strip, statistics) read it; none re-derives a payout.
#pragma once

#include <array>
#include <cstdint>

#include "core/game_types.h"
#include "platform/event.h"

/// One betting option of a settled round.
struct OptionResult {
    /// Coins staked on the option when the throw or spin fixed the stakes.
    int stake = 0;
    /// Dice showing it (0 to 3); for the Roleta 1 on the winning colour, else 0.
    int count = 0;
    /// What the stake is multiplied by when it wins: count + 1 on the dice, 5 on the wheel.
    int factor = 0;
    /// Coins credited for it: stake x factor when staked and shown, else 0; never negative.
    std::int64_t payout = 0;

    /// An option of a settled round: `stake` standing on it (0 when none), shown by `count`,
    /// winning at `factor` (0 when it did not win). It pays stake x factor in 64 bits, and only
    /// in Play: Practice pays nothing, whatever a desk still holds.
    static OptionResult Settle(int stake, int count, int factor, GameMode mode) {
        OptionResult o{stake, count, factor, 0};
        if (factor > 0 && stake > 0 && mode == GameMode::Play)
            o.payout = static_cast<std::int64_t>(stake) * factor;
        return o;
    }
};

struct RoundResult {
    SelectGame table = SelectGame::None;
    /// Play or Practice; Practice rounds pay nothing.
    GameMode mode = GameMode::None;
    /// The Rivod Ozoz dice, die 1 to 3 (None on the other tables).
    std::array<ColorNameWin, 3> colors{ColorNameWin::None, ColorNameWin::None, ColorNameWin::None};
    /// The Pasi dice, die 1 to 3 (None on the other tables).
    std::array<NumberNameWin, 3> numbers{NumberNameWin::None, NumberNameWin::None,
                                         NumberNameWin::None};
    /// The Roleta's colour (None on the dice tables).
    ColorNameWin wheelColor = ColorNameWin::None;
    /// The six options in option-index order (green, red, blue, yellow, pink, white; Uno to Sais).
    std::array<OptionResult, 6> options{};

    std::int64_t TotalStake() const {
        std::int64_t sum = 0;
        for (const OptionResult& o : options) sum += o.stake;
        return sum;
    }
    std::int64_t TotalPayout() const {
        std::int64_t sum = 0;
        for (const OptionResult& o : options) sum += o.payout;
        return sum;
    }
    /// What the round changed the coin balance by, stakes included (payout - stakes).
    std::int64_t Net() const { return TotalPayout() - TotalStake(); }

    /// Raised once per settled round, at the point where the table shows its result, in
    /// Practice too. The value lives only for the raise: copy what you keep.
    static inline rt::Event<const RoundResult&> Published;
};
