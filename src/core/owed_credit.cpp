/*
 * Keeps unpaid credits as one JSON object in the settings store, keyed by source. No copy is held
 * between calls: each operation parses the stored text afresh, and those that change it write the
 * whole object back. Payment goes through the wallets under the ledger cause saved with the debt.
 */
#include "core/owed_credit.h"

#include <nlohmann/json.hpp>

#include "core/ledger.h"
#include "core/money_manager.h"
#include "core/star_money_manager.h"
#include "platform/log.h"
#include "platform/settings_store.h"

namespace owed_credit {
namespace {

constexpr std::string_view kKey = "OWED_CREDITS";

nlohmann::json Debts() {
    const std::string text = rt::SettingsStore::GetString(kKey);
    if (text.empty()) return nlohmann::json::object();
    auto debts = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    // Text that fails to parse yields a discarded value, which is not an object, so broken text
    // and valid JSON of another kind both end here and count as no debts.
    if (!debts.is_object()) {
        rt::Log::Warning("Credits: the credits owed could not be read (" + text + ")");
        return nlohmann::json::object();
    }
    return debts;
}

void PutDebts(const nlohmann::json& debts) {
    rt::SettingsStore::SetString(kKey, debts.empty() ? std::string() : debts.dump());
}

// Missing fields take defaults: an entry holding only an amount of 50 becomes 50 coins with the
// reason "owed".
std::optional<Credit> CreditOf(const nlohmann::json& entry) {
    if (!entry.is_object()) return std::nullopt;
    Credit c;
    c.stars = entry.value("stars", false);
    c.amount = entry.value("amount", 0);
    c.reason = entry.value("reason", std::string("owed"));
    c.item = entry.value("item", std::string());
    return c;
}

void PayInto(const Credit& c) {
    // The cause must live until the wallet call returns, because the wallet writes its ledger row
    // during that call.
    ledger::Cause cause(c.reason, c.item);
    if (c.stars && Quorvalen::StarMoneyManager::Instance)
        Quorvalen::StarMoneyManager::Instance->AddStarMoney(c.amount);
    if (!c.stars && Quorvalen::MoneyManager::Instance)
        Quorvalen::MoneyManager::Instance->AddMoney(c.amount);
}

}  // namespace

void Owe(std::string_view source, const Credit& credit) {
    nlohmann::json debts = Debts();
    debts[std::string(source)] = {{"stars", credit.stars},
                                  {"amount", credit.amount},
                                  {"reason", credit.reason},
                                  {"item", credit.item}};
    PutDebts(debts);
}

std::optional<Credit> Owed(std::string_view source) {
    const nlohmann::json debts = Debts();
    const auto found = debts.find(std::string(source));
    return found == debts.end() ? std::nullopt : CreditOf(*found);
}

bool Pay(std::string_view source) {
    nlohmann::json debts = Debts();
    const auto found = debts.find(std::string(source));
    if (found == debts.end()) return false;
    // The credit is copied out first, since erasing invalidates the iterator.
    const auto credit = CreditOf(*found);
    debts.erase(found);
    // The wallet's write and the removal of the debt belong in one group: a payment stored without
    // the removal would be paid again at the next start.
    rt::SettingsStore::Group group;
    if (credit) PayInto(*credit);
    PutDebts(debts);
    return true;
}

std::vector<std::pair<std::string, Credit>> PayAll() {
    std::vector<std::pair<std::string, Credit>> paid;
    // The loop walks its own snapshot because Pay rewrites the stored object each time. An entry
    // that is not an object is cleared but left out of the result.
    const nlohmann::json debts = Debts();
    for (auto it = debts.begin(); it != debts.end(); ++it) {
        const auto credit = CreditOf(it.value());
        if (Pay(it.key()) && credit) paid.emplace_back(it.key(), *credit);
    }
    return paid;
}

}  // namespace owed_credit
