#include "core/money_manager.h"

#include <string>

#include "core/balance_math.h"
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
    // Memory first, the store second, the event last: a handler sees the stored new balance.
    money_ = MoveBalance(money_, delta, "MoneyManager");
    rt::SettingsStore::SetInt(std::string(MONEY), money_);
    MoneyUpdated.Raise(money_);
}

}  // namespace Quorvalen
