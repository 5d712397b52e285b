// Coins that fly from each winning option to the coin balance when a round pays: a picture of
// the credit the balance is about to count up. Only a look: the wallet is credited by the
// round's settlement, whatever the coins do.
#pragma once

#include <array>
#include <vector>

#include "core/round_result.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace scenes {

class CoinFlight : public rt::Component {
public:
    /// The table whose rounds this canvas shows.
    SelectGame table = SelectGame::None;
    /// The six option buttons in option order, where a winning option's coins start.
    std::array<rt::UIElement*, 6> options{};
    /// Where the coins land: the coin picture of the balance.
    rt::UIElement* balance = nullptr;
    /// Seconds a coin is in the air, and between one coin's start and the next.
    float flightSeconds = 0.85f;
    float stagger = 0.06f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Coins in the air or waiting to leave.
    int CoinsInFlight() const { return static_cast<int>(coins_.size()); }

private:
    struct Coin {
        rt::Image* image = nullptr;
        rt::Vec2 from, to, bend;
        float delay = 0;
        float age = 0;
    };
    void RoundResult_Published(const RoundResult& result);
    void Place(Coin& coin);

    std::vector<Coin> coins_;
};

}  // namespace scenes
