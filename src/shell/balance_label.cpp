/*
 * Keeps one text label in step with a wallet: enabling it subscribes to both balance events and
 * refreshes at once, and each event then re-reads the chosen balance through Refresh.
 */
#include "shell/balance_label.h"

#include "core/money_manager.h"
#include "core/number_format.h"
#include "core/star_money_manager.h"

using Quorvalen::MoneyManager;
using Quorvalen::StarMoneyManager;

void BalanceLabel::OnEnable() {
    // The amount passed is ignored; Refresh asks the manager itself, so either event can serve
    // either mode.
    MoneyManager::MoneyUpdated.Attach(this, [this](int) { Refresh(); });
    StarMoneyManager::StarMoneyUpdated.Attach(this, [this](int) { Refresh(); });
    Refresh();
}

void BalanceLabel::OnDisable() {
    MoneyManager::MoneyUpdated.Detach(this);
    StarMoneyManager::StarMoneyUpdated.Detach(this);
}

void BalanceLabel::Refresh() {
    if (!label) return;
    if (stars) {
        if (StarMoneyManager::Instance)
            label->text = FormatPlain(StarMoneyManager::Instance->StarMoney());
    } else if (MoneyManager::Instance) {
        label->text = " P. " + FormatGrouped(MoneyManager::Instance->Money());
    }
}
