// `saravento ledger`: the rows of the ledger of a data folder, and the check that each
// balance is what its rows add up to.
#pragma once

#include <filesystem>
#include <ostream>

namespace app {

struct LedgerReportOptions {
    /// The player's data folder when empty.
    std::filesystem::path dataDir;
    bool json = false;
    /// Check the balances against the ledger instead of listing the rows.
    bool check = false;
};

/// Prints the report; 0 when all is well, 1 when a balance disagrees with its ledger (or the
/// store cannot be opened).
int RunLedgerReport(const LedgerReportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
