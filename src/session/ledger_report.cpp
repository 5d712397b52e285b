/*
 * Prints either the rows of a kept ledger or a comparison of each balance with what the ledger
 * expects, as text or as one line of JSON. KeptStore supplies the store for the length of the
 * call, and the return value doubles as the exit code.
 */
#include "session/ledger_report.h"

#include <nlohmann/json.hpp>

#include "core/ledger.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "session/kept_store.h"

namespace app {
namespace {

nlohmann::ordered_json RowJson(const rt::LedgerRow& row) {
    return {{"id", row.id},         {"time", row.time},     {"currency", row.currency},
            {"amount", row.amount}, {"balance", row.balance}, {"reason", row.reason},
            {"item", row.item}};
}

}  // namespace

int RunLedgerReport(const LedgerReportOptions& options, std::ostream& out, std::ostream& err) {
    // The holder has to stay until the end of the function: store below points into it, and its
    // destructor uninstalls the store.
    const std::unique_ptr<KeptStore> kept = KeptStore::Open(options.dataDir, err);
    if (!kept) return 1;
    rt::SettingsDatabase* store = &kept->Store();
    int code = 0;
    if (options.check) {
        const std::vector<ledger::Balance> balances = ledger::Check();
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        for (const ledger::Balance& b : balances) {
            // One mismatch sets the code, but the loop goes on so that the remaining balances are
            // still reported.
            if (!b.Ok()) code = 1;
            j[b.currency] = {{"stored", b.stored}, {"expected", b.expected}, {"ok", b.Ok()}};
            if (!options.json)
                out << b.currency << ": " << b.stored << (b.Ok() ? " = " : " != ")
                    << b.expected << " from the ledger" << (b.Ok() ? "" : "  MISMATCH") << '\n';
        }
        if (options.json) out << j.dump() << '\n';
    } else {
        const std::vector<rt::LedgerRow> rows = store->Ledger();
        if (options.json) {
            nlohmann::ordered_json j;
            j["rows"] = nlohmann::ordered_json::array();
            for (const rt::LedgerRow& row : rows) j["rows"].push_back(RowJson(row));
            // A currency without totals is left out, and with none at all the "totals" key is
            // absent.
            for (const auto currency : {ledger::kCoins, ledger::kStars})
                if (const auto totals = store->LedgerTotalsOf(currency))
                    j["totals"][std::string(currency)] = {{"start", totals->start},
                                                          {"dropped", totals->dropped},
                                                          {"droppedRows", totals->droppedRows}};
            out << j.dump() << '\n';
        } else {
            // The stream writes only a minus, so the plus is added by hand: 50 prints as +50 and 0
            // as +0. An empty item drops its tab too.
            for (const rt::LedgerRow& row : rows)
                out << row.id << '\t' << row.time << '\t' << row.currency << '\t'
                    << (row.amount >= 0 ? "+" : "") << row.amount << '\t' << row.balance << '\t'
                    << row.reason << (row.item.empty() ? "" : '\t' + row.item) << '\n';
        }
    }
    return code;
}

}  // namespace app
