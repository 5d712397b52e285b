/*
 * Reads weighted rows from a JSON asset and draws one by walking the running sum of their weights.
 * Load fetches the record set and hands it to FromJson, which checks it before filling the table.
 * The logged draw and the silent lookup share RowFor, so both pick the same row for the same r.
 */
#include "wheels/money_chance_table.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/random.h"
#include "wheels/wheel_assets.h"

namespace {

// The index of the drawn row, or -1 when the weights run out before r.
int RowFor(const std::vector<MoneyChance>& rows, int r, int& sum) {
    sum = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        sum += rows[i].moneyChanceValue;
        // With weights 50 and 50, r = 50 stops at row 0 with sum 50, while r = 51 goes on to row 1
        // with sum 100.
        if (r <= sum) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int MoneyChanceTable::CalculateMoneyChance() const {
    const int r = rt::Random::Range(0, 100);
    int sum = 0;
    const int row = RowFor(moneyChance, r, sum);
    if (row < 0) return 0;
    const MoneyChance& drawn = moneyChance[static_cast<std::size_t>(row)];
    rt::Log::Info(drawn.name);
    rt::Log::Info(std::to_string(r));
    rt::Log::Info(std::to_string(sum));
    return drawn.thisSectorValue;
}

int MoneyChanceTable::SectorFor(int r) const {
    int sum = 0;
    const int row = RowFor(moneyChance, r, sum);
    return row < 0 ? 0 : moneyChance[static_cast<std::size_t>(row)].thisSectorValue;
}

namespace {

std::string TextOf(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

bool MoneyChanceTable::FromJson(const nlohmann::json& j, MoneyChanceTable& out) {
    // The const operator[] requires the key to exist, so contains has to be tested first.
    if (!j.is_object() || !j.contains("moneyChance") || !j["moneyChance"].is_array()) return false;
    // Rows gather in a local table, so a malformed row returns false with out untouched.
    MoneyChanceTable table;
    table.tableName = TextOf(j, "tableName");
    for (const nlohmann::json& row : j["moneyChance"]) {
        if (!row.is_object()) return false;
        MoneyChance c;
        const auto sector = row.find("thisSectorValue");
        const auto weight = row.find("moneyChanceValue");
        // A weight written as 10.0 parses as a float and fails the whole table, as a missing one
        // does; a missing name only becomes empty text.
        if (sector == row.end() || !sector->is_number_integer() || weight == row.end() ||
            !weight->is_number_integer())
            return false;
        c.thisSectorValue = sector->get<int>();
        c.moneyChanceValue = weight->get<int>();
        c.name = TextOf(row, "name");
        table.moneyChance.push_back(std::move(c));
    }
    out = std::move(table);
    return true;
}

bool MoneyChanceTable::Load(std::string_view resourcePath, MoneyChanceTable& out) {
    const auto j = wheel_assets::Load(resourcePath);
    if (!j) return false;
    if (!FromJson(*j, out)) {
        rt::Log::Warning("Chance table has a malformed row: " + std::string(resourcePath));
        return false;
    }
    if (out.tableName.empty()) out.tableName = std::string(resourcePath);
    return true;
}
