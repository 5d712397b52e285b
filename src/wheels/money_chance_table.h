// The prize wheel's chance tables: weighted rows, each naming the sector angle the wheel is
// sent to. A table is a data asset ("LuckyRoleta/Money Chance Table - Modest"); the wheel
// picks one of its authored tables each time its scene loads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

/// One row of a chance table.
struct MoneyChance {
    /// The sector angle in degrees the row sends the wheel to (a multiple of 30, 0 to 330).
    int thisSectorValue = 0;
    /// The row's label, written to the log when it is drawn.
    std::string name;
    /// The row's weight in hundredths of the draw.
    int moneyChanceValue = 0;
};

struct MoneyChanceTable {
    /// The table's own name (its asset's name); shown by the audit.
    std::string tableName;
    /// The rows, searched in order.
    std::vector<MoneyChance> moneyChance;

    /// Draws r from 0 to 99 and returns the sector angle of the first row whose running sum of
    /// weights reaches r, logging its name, r and the sum; 0 when no row is reached.
    ///
    /// The first row also takes r = 0, so with weights summing to 100 it has one chance more
    /// than its weight and the last row one less; authored tables are weighed with that in mind.
    int CalculateMoneyChance() const;

    /// The sector angle the draw gives for a chosen r (0 to 99), without logging; 0 when no row
    /// is reached. The audit uses it for the expected shares.
    int SectorFor(int r) const;

    /// The table at `resourcePath`, or nothing (with a warning) when it is missing or malformed.
    static bool Load(std::string_view resourcePath, MoneyChanceTable& out);
    /// Reads a table from its record set; false when a row is malformed.
    static bool FromJson(const nlohmann::json& j, MoneyChanceTable& out);
};
