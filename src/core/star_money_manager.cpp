#include "core/star_money_manager.h"

#include <string>

#include "core/balance_math.h"
#include "core/single_instance.h"
#include "platform/settings_store.h"

namespace Quorvalen {

void StarMoneyManager::Awake() {
    ClaimSingleInstance(*this, Instance);
}

void StarMoneyManager::Start() {
    Reset();
}

void StarMoneyManager::Reset() {
    starMoney_ = rt::SettingsStore::GetInt(std::string(STARMONEY), INITIAL_STARMONEY);
}

void StarMoneyManager::AddStarMoney(std::int64_t amount) {
    Change(amount);
}

void StarMoneyManager::AddStarMoney(int amount) {
    Change(amount);
}

void StarMoneyManager::RemoveStarMoney(int amount) {
    Change(-static_cast<long long>(amount));
}

void StarMoneyManager::Change(long long delta) {
    starMoney_ = MoveBalance(starMoney_, delta, "StarMoneyManager");
    rt::SettingsStore::SetInt(std::string(STARMONEY), starMoney_);
    StarMoneyUpdated.Raise(starMoney_);
}

}  // namespace Quorvalen
