#include "core/money_manager.h"

#include <string>

#include "core/balance_math.h"
#include "core/ledger.h"
#include "core/single_instance.h"
#include "platform/settings_store.h"

namespace Quorvalen {

void MoneyManager::Awake() {
    ClaimSingleInstance(*this, Instance);
}

void MoneyManager::Start() {
    Reset();
}

void MoneyManager::Reset() {
    money_ = rt::SettingsStore::GetInt(std::string(MONEY), INITIAL_MONEY);
    loaded_ = true;
}

void MoneyManager::AddMoney(std::int64_t amount) {
    Change(amount);
}

void MoneyManager::AddMoney(int amount) {
    Change(amount);
}

void MoneyManager::RemoveMoney(int amount) {
    Change(-static_cast<long long>(amount));
}

void MoneyManager::Change(long long delta) {
    // A change before the first run (another component's Start ran first) starts from the
    // stored balance, never from zero.
    if (!loaded_) Reset();
    const std::int64_t before = money_;
    // Memory first, the store second, the event last: a handler sees the stored new balance.
    // The ledger's row is written with the balance, so the two never disagree.
    money_ = MoveBalance(money_, delta, "MoneyManager");
    {
        rt::SettingsStore::Group group;
        rt::SettingsStore::SetInt(std::string(MONEY), money_);
        ledger::Record(ledger::kCoins, before, money_);
    }
    MoneyUpdated.Raise(money_);
}

}  // namespace Quorvalen
