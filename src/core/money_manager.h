// The coin wallet: one live instance for the whole run, kept in step with the settings store.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/settings_keys.h"
#include "platform/component.h"
#include "platform/event.h"

namespace Quorvalen {

class MoneyManager : public rt::Component {
public:
    /// The live coin wallet; nullptr before the first one is made.
    static inline MoneyManager* Instance = nullptr;
    /// Raised after every change with the new balance.
    static inline rt::Event<int> MoneyUpdated;
    static constexpr std::string_view MONEY = keys::Money;

    /// Balance of a new player; authored, 1000 unless the scene says otherwise.
    int INITIAL_MONEY = 1000;

    int Money() const { return money_; }
    /// Reads the stored balance (or INITIAL_MONEY when absent); raises no event.
    void Reset();
    /// Adds `amount` (negative moves it the other way), stores it, then raises MoneyUpdated.
    void AddMoney(int amount);
    /// The same for a sum beyond 32 bits (a payout); the balance holds at its limit.
    void AddMoney(std::int64_t amount);
    /// Takes `amount`; the balance may go below zero. Stores it, then raises MoneyUpdated.
    void RemoveMoney(int amount);

    void Awake() override;
    void Start() override;

private:
    void Change(long long delta);
    bool loaded_ = false;
    int money_ = 0;
};

}  // namespace Quorvalen
