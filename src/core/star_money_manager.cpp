#include "core/star_money_manager.h"

#include <string>

#include "core/balance_math.h"
#include "core/ledger.h"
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
    loaded_ = true;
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
    // A change before the first run (another component's Start ran first) starts from the
    // stored balance, never from zero.
    if (!loaded_) Reset();
    const std::int64_t before = starMoney_;
    // Memory first, the store second, the event last: a handler sees the stored new balance.
    // The ledger's row is written with the balance, so the two never disagree.
    starMoney_ = MoveBalance(starMoney_, delta, "StarMoneyManager");
    {
        rt::SettingsStore::Group group;
        rt::SettingsStore::SetInt(std::string(STARMONEY), starMoney_);
        ledger::Record(ledger::kStars, before, starMoney_);
    }
    StarMoneyUpdated.Raise(starMoney_);
}

}  // namespace Quorvalen
