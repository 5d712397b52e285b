/*
 * Turns receipt text back into a round, plays that round on a throwaway game session and compares
 * the outcome with what the receipt states; a second entry point lists the receipts held in a
 * player's store. A replay parses the text, checks the seed before any session exists, then hands
 * the round to PlayRecordedRound and writes the verdict as JSON, which the exit code repeats.
 * Refusals write to `err` alone.
 */
#include "session/receipt_report.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "core/receipt.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "session/game_session.h"
#include "session/kept_store.h"
#include "session/round_player.h"

namespace app {
namespace {

// The first character that is not blank picks the format: `{` means JSON, anything else is read as
// a code. With exceptions off, broken JSON reaches FromJson as a discarded value instead of
// throwing.
std::optional<Receipt> ReceiptIn(const std::string& text) {
    const auto start = text.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && text[start] == '{') {
        const auto j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        return Receipt::FromJson(j);
    }
    return Receipt::FromCode(text);
}

// A colour is returned alone; otherwise the faces are joined by single spaces. With neither key
// the text is empty, since indexing the absent `faces` yields a null with nothing to walk.
std::string OutcomeText(const Receipt& r) {
    nlohmann::ordered_json j;
    r.WriteOutcome(j);
    if (j.contains("colour")) return j["colour"].get<std::string>();
    std::string text;
    for (const auto& face : j["faces"]) text += (text.empty() ? "" : " ") + face.get<std::string>();
    return text;
}

}  // namespace

int RunReplay(const std::string& text, std::ostream& out, std::ostream& err) {
    const std::optional<Receipt> receipt = ReceiptIn(text);
    if (!receipt) {
        err << "saravento: that is not a round's receipt\n";
        return 1;
    }
    if (!receipt->SeedMatches()) {
        err << "saravento: refused: the receipt's seed is not the one its commitment was made to "
               "(SHA-256 of \""
            << receipt->round.seed << "\" is not " << receipt->commitment << ")\n";
        return 1;
    }
    // A fresh game that keeps nothing: the round is played from the receipt alone.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("saravento-replay-" + std::to_string(::getpid()));
    // Lives outside the block so that it outlasts the session, which must be gone before its
    // folder is removed.
    std::optional<RoundResult> result;
    {
        SessionOptions s;
        s.dataDir = dir;
        s.seed = 0;
        s.inMemoryStore = true;
        s.logToFile = false;
        s.loadFirstScene = false;
        s.localAds = false;
        GameSession session(s);
        result = PlayRecordedRound(session.Runtime(), receipt->round);
    }
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing, so it cannot change the
    // verdict.
    std::filesystem::remove_all(dir, ec);
    if (!result) {
        err << "saravento: the round could not be played to its end\n";
        return 1;
    }
    const Receipt played = Receipt::Of(receipt->round, *result);
    nlohmann::ordered_json j;
    j["receipt"] = receipt->ToJson();
    played.WriteOutcome(j);
    j["payout"] = played.payout;
    const bool matches = played.faces == receipt->faces && played.colour == receipt->colour &&
                         played.payout == receipt->payout;
    j["matches"] = matches;
    out << j.dump() << '\n';
    return matches ? 0 : 1;
}

int RunReceiptsReport(const ReceiptsReportOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<Receipt> kept;
    {
        const std::unique_ptr<KeptStore> store = KeptStore::Open(options.dataDir, err);
        if (!store) return 1;
        // Read while the store is open; the copy outlives it for the listing below.
        kept = receipts::Kept();
    }
    if (options.json) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const Receipt& r : kept) {
            nlohmann::ordered_json j = r.ToJson();
            j["code"] = r.Code();
            list.push_back(std::move(j));
        }
        out << nlohmann::ordered_json{{"receipts", std::move(list)}}.dump() << '\n';
        return 0;
    }
    for (const Receipt& r : kept)
        out << ToString(r.round.table) << '\t' << ToString(r.round.mode) << "\tRound "
            << r.commitment.substr(0, 12) << '\t' << OutcomeText(r) << "\tpayout " << r.payout
            << '\t' << r.Code() << '\n';
    return 0;
}

}  // namespace app
