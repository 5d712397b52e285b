// The star wallet: the coin wallet's twin under its own key and event.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/settings_keys.h"
#include "platform/component.h"
#include "platform/event.h"

namespace Quorvalen {

class StarMoneyManager : public rt::Component {
public:
    /// The live star wallet; nullptr before the first one is made.
    static inline StarMoneyManager* Instance = nullptr;
    /// Raised after every change with the new balance.
    static inline rt::Event<int> StarMoneyUpdated;
    static constexpr std::string_view STARMONEY = keys::StarMoney;

    /// Balance of a new player; authored, 1000 unless the scene says otherwise.
    int INITIAL_STARMONEY = 1000;

    int StarMoney() const { return starMoney_; }
    void Reset();
    void AddStarMoney(int amount);
    /// The same for a sum beyond 32 bits (a payout); the balance holds at its limit.
    void AddStarMoney(std::int64_t amount);
    void RemoveStarMoney(int amount);

    void Awake() override;
    void Start() override;

private:
    void Change(long long delta);
    bool loaded_ = false;
    int starMoney_ = 0;
};

}  // namespace Quorvalen
