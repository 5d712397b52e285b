/*
 * Writes and audits the rows that explain balance changes. Live Cause objects form a chain through
 * a shared pointer to the innermost one, and Record copies that cause into the row it appends.
 * Check goes the other way, adding the rows up again and setting the sum beside the stored
 * balance.
 */
#include "core/ledger.h"

#include <cstdio>

#include "core/settings_keys.h"
#include "platform/local_clock.h"
#include "platform/settings_store.h"

namespace ledger {
namespace {

// The constructor, the destructor and Record share this one pointer; null means no cause is in
// force.
const Cause*& Innermost() {
    static const Cause* innermost = nullptr;
    return innermost;
}

std::string UtcText() {
    const rt::DateTime now = rt::LocalClock::UtcNow();
    const rt::DateTime midnight = rt::DateTime::FromCivil(1970, 1, 1);
    const auto seconds = static_cast<long long>(now.SecondsSince(midnight));
    // Civil date from days since 1970 (proleptic Gregorian).
    long long z = (seconds >= 0 ? seconds : seconds - 86399) / 86400 + 719468;
    // Years are counted from March in eras of 146097 days (400 years), which puts the leap day
    // last. For 1 January 1970 z is 719468, giving era 4, doe 135080, yoe 369, doy 306 and mp 10,
    // hence day 1, month 1 and a year raised from 1969 to 1970.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    // The remainder is made non-negative for times before 1970: -1 becomes 86399, which is
    // 23:59:59.
    const long long second = ((seconds % 86400) + 86400) % 86400;
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", year, month,
                  day, second / 3600, second / 60 % 60, second % 60);
    return text;
}

std::int64_t ExpectedOf(const rt::SettingsDatabase& store, std::string_view currency,
                        std::int64_t balance, const std::vector<rt::LedgerRow>& rows) {
    const auto totals = store.LedgerTotalsOf(currency);
    if (!totals) return balance;  // nothing ever moved it: there is nothing to add up
    // With a start of 1000, dropped rows worth -200 and one kept row of +50, the result is 850.
    std::int64_t sum = totals->start + totals->dropped;
    for (const rt::LedgerRow& row : rows)
        if (row.currency == currency) sum += row.amount;
    return sum;
}

}  // namespace

Cause::Cause(std::string_view reason, std::string_view item)
    : reason_(reason), item_(item), outer_(Innermost()) {
    Innermost() = this;
}

Cause::~Cause() {
    // Restoring the outer cause is right only if causes end in reverse order of creation, as
    // scoped locals do.
    Innermost() = outer_;
}

void Record(std::string_view currency, std::int64_t before, std::int64_t after) {
    const Cause* cause = Innermost();
    rt::LedgerRow row;
    row.time = UtcText();
    row.currency = std::string(currency);
    row.amount = after - before;
    row.balance = after;
    row.reason = cause ? cause->reason_ : "unnamed";
    row.item = cause ? cause->item_ : "";
    rt::SettingsStore::AppendLedger(std::move(row), before);
}

void Mark(std::string_view reason, std::string_view item) {
    // This cause hides any the caller holds until the function returns.
    Cause cause(reason, item);
    const std::int64_t balance = rt::SettingsStore::GetInt(keys::Money, 1000);
    Record(kCoins, balance, balance);
}

std::vector<Balance> Check(std::int32_t coinStart, std::int32_t starStart) {
    const rt::SettingsDatabase& store = rt::SettingsStore::Database();
    const std::vector<rt::LedgerRow> rows = store.Ledger();
    std::vector<Balance> out;
    for (const auto& [currency, key, start] :
         {std::tuple{kCoins, keys::Money, coinStart}, std::tuple{kStars, keys::StarMoney, starStart}}) {
        Balance b;
        b.currency = std::string(currency);
        // An absent balance reads as the start value, so a player with no ledger totals passes the
        // check.
        b.stored = store.GetInt(key, start);
        b.expected = ExpectedOf(store, currency, b.stored, rows);
        out.push_back(b);
    }
    return out;
}

}  // namespace ledger
