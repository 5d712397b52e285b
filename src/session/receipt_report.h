// `saravento replay` plays a round again from its receipt alone, on a fresh game, and says
// whether it gives back what the receipt states; `saravento receipts` lists the receipts kept
// in a data folder.
#pragma once

#include <filesystem>
#include <istream>
#include <ostream>
#include <string>

namespace app {

/// Replays the receipt `text` (its code, or its line of JSON): prints JSON with the `receipt`
/// read, the `faces` or `colour` and the `payout` played to, and whether they `match`. 0 when
/// they match; 1 when they do not, when the seed is not the one committed to (refused, nothing
/// played) or when the text is no receipt.
int RunReplay(const std::string& text, std::ostream& out, std::ostream& err);

struct ReceiptsReportOptions {
    /// The player's data folder when empty.
    std::filesystem::path dataDir;
    bool json = false;
};

/// Lists the kept receipts, oldest first; 1 when the store cannot be opened.
int RunReceiptsReport(const ReceiptsReportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
