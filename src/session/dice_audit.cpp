#include "session/dice_audit.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <ostream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "session/audit_workers.h"
#include "session/dice_audit_counts.h"
#include "session/dice_audit_player.h"
#include "session/dice_audit_report.h"

namespace app {
namespace {

std::vector<long> ToVector(const std::array<long, 6>& a) {
    return {a.begin(), a.end()};
}

}  // namespace

DiceAudit AuditDice(const DiceAuditOptions& options, const std::function<void(int)>& progress) {
    DiceAudit out;
    out.table = options.table;
    out.throws = options.throws;
    out.seed = options.seed;
    out.power = options.power;
    out.frameJitter = options.frameJitter;
    out.hiccups = options.hiccups;
    out.freshRun = options.freshRun;
    out.jobs = options.jobs;
    const auto started = std::chrono::steady_clock::now();
    rt::Log::SetEchoToStderr(false);
    const WorkerResults results = RunWorkers(
        options.jobs,
        [&options](int worker, const std::function<void(long)>& report) {
            return PlayDiceAuditSlice(options, worker, report);
        },
        [&progress](long done) {
            if (progress) progress(static_cast<int>(done));
        });
    Counts c;
    for (const std::string& text : results.results) {
        if (text.empty()) continue;
        try {
            MergeText(text, c);
        } catch (const std::exception& e) {
            if (c.error.empty()) c.error = std::string("a worker's report was damaged: ") + e.what();
        }
    }
    out.error = !results.error.empty() ? results.error : c.error;
    if (out.error.empty() && c.rounds != options.throws)
        out.error = std::to_string(c.rounds) + " of " + std::to_string(options.throws) +
                    " rounds were played";
    out.faces = c.faces;
    out.pooled = c.pooled;
    out.stakedHits = c.stakedHits;
    out.pairs = c.pairs;
    out.diceThrown = c.diceThrown;
    out.rethrownOffBoard = c.rethrownOffBoard;
    out.rethrownTilted = c.rethrownTilted;
    out.bodyFaces = c.bodyFaces;
    out.bodyFacesPerDie = c.bodyFacesPerDie;
    out.startSidesPerDie = c.startSides;
    for (const auto& die : c.startSides)
        for (std::size_t k = 0; k < 6; ++k) out.startSides[k] += die[k];
    out.diceLeftWorld = c.diceLeftWorld;
    out.throwsAtTimeLimit = c.throwsAtTimeLimit;
    out.returnToPlayer = c.all.Mean();
    out.returnLow = out.returnToPlayer - c.all.HalfWidth(kZ95);
    out.returnHigh = out.returnToPlayer + c.all.HalfWidth(kZ95);
    out.returnLow999 = out.returnToPlayer - c.all.HalfWidth(kZ999);
    out.returnHigh999 = out.returnToPlayer + c.all.HalfWidth(kZ999);
    for (std::size_t k = 0; k < 6; ++k) {
        const Moments& m = c.options[k];
        DiceAudit::OptionReturn& o = out.optionReturns[k];
        o.rounds = m.n;
        o.returnToPlayer = m.Mean();
        o.low999 = o.returnToPlayer - m.HalfWidth(kZ999);
        o.high999 = o.returnToPlayer + m.HalfWidth(kZ999);
    }
    out.restMedian = Quantile(c.rest, 0.5);
    out.restP99 = Quantile(c.rest, 0.99);
    out.pressToRestMedian = Quantile(c.pressToRest, 0.5);
    out.pressToRestP99 = Quantile(c.pressToRest, 0.99);
    long within = 0;
    for (double t : c.rest) within += t <= 6.0 ? 1 : 0;
    out.restWithinSix =
        c.rest.empty() ? 0 : static_cast<double>(within) / static_cast<double>(c.rest.size());

    const std::vector<double> fair(6, 1.0 / 6.0);
    for (std::size_t i = 0; i < 3; ++i) out.perDie[i] = TestAgainst(ToVector(out.faces[i]), fair);
    out.pooledTest = TestAgainst(ToVector(out.pooled), fair);
    for (const auto& f : out.faces)
        out.largestFaceDeviation = std::max(out.largestFaceDeviation, LargestDeviation(f));
    out.largestFaceDeviation = std::max(out.largestFaceDeviation, LargestDeviation(out.pooled));
    out.stakedTest = TestAgainst({out.stakedHits.begin(), out.stakedHits.end()},
                                 {125.0 / 216, 75.0 / 216, 15.0 / 216, 1.0 / 216});
    for (std::size_t p = 0; p < 3; ++p) out.pairTests[p] = TestIndependence(out.pairs[p]);
    out.bodyTest = TestAgainst(ToVector(out.bodyFaces), fair);
    out.largestBodyDeviation = LargestDeviation(out.bodyFaces);
    for (std::size_t i = 0; i < 3; ++i) {
        out.startSideTests[i] = TestAgainst(ToVector(out.startSidesPerDie[i]), fair);
        out.largestStartSideDeviation =
            std::max(out.largestStartSideDeviation, LargestDeviation(out.startSidesPerDie[i]));
    }
    out.startSidePooledTest = TestAgainst(ToVector(out.startSides), fair);
    out.largestStartSideDeviation =
        std::max(out.largestStartSideDeviation, LargestDeviation(out.startSides));
    out.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return out;
}

int RunDiceAudit(const DiceAuditOptions& options, std::ostream& out, std::ostream& err) {
    const bool powerOk = !options.power || (*options.power >= 0.1f && *options.power <= 1.0f);
    if (options.throws < 1 || (options.table != "rivod" && options.table != "pasi") ||
        !powerOk || !(options.frameJitter >= 0 && options.frameJitter <= 0.9f) ||
        !(options.hiccups >= 0 && options.hiccups <= 1) || options.jobs < 1 ||
        options.jobs > 64) {
        err << "audit-dice: --table is rivod or pasi, --throws at least 1, --power 0.1 to 1, "
               "--frame-jitter 0 to 0.9, --hiccups 0 to 1, --jobs 1 to 64\n";
        return 2;
    }
    ProgressLine line("audit-dice", options.throws);
    const DiceAudit a = AuditDice(options, [&line](int done) { line.Update(done); });
    line.Finish();
    if (options.json)
        WriteDiceAuditJson(a, out);
    else
        WriteDiceAuditSummary(a, out);
    return a.error.empty() ? 0 : 1;
}

}  // namespace app
