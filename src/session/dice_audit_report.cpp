/*
 * Turns a finished DiceAudit into text, either one line of JSON for programs or a plain table with
 * sentences for a reader. Tests and intervals arrive ready in the struct; only simple shares, sums
 * and rates are worked out here. Both writers choose face and option names by the table, print the
 * figures even when a round failed, and add the error only when there is one.
 */
#include "session/dice_audit_report.h"

#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tables/dice_rules.h"

namespace app {
namespace {

// Indexed by reading minus one, so red, reading 1, is entry 0. The option list below has another
// order, with green at entry 0; swapping the two would mislabel the counts without any error.
const char* const kColourNames[6] = {"red", "blue", "green", "yellow", "pink", "white"};
// The options in option order (the number dice's are their faces' order too).
const char* const kOptionColourNames[6] = {"green", "red", "blue", "yellow", "pink", "white"};
const char* const kNumberNames[6] = {"uno", "dos", "tres", "kwatro", "singko", "sais"};

// Arrays go in element by element.
nlohmann::json List(long v) {
    // An int argument would be ambiguous between this and the double overload, so an int array
    // would need an overload of its own.
    return v;
}
nlohmann::json List(double v) {
    return v;
}
// Calls itself for nested arrays, so a 6 x 6 table comes out as six lists of six.
template <class T, std::size_t N>
nlohmann::json List(const std::array<T, N>& a) {
    nlohmann::json out = nlohmann::json::array();
    for (const T& v : a) out.push_back(List(v));
    return out;
}

nlohmann::json TestJson(const ChiSquare& t) {
    return {
        {"chiSquare", t.statistic}, {"degreesOfFreedom", t.degreesOfFreedom}, {"pValue", t.pValue}};
}

// Formats in a stream of its own, so the four decimals of p do not change the precision of the
// stream the text goes into. A p below 0.00005 reads 0.0000.
std::string Test(const ChiSquare& t) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(2) << "chi-square " << t.statistic << " (df "
      << t.degreesOfFreedom << "), p = " << std::setprecision(4) << t.pValue;
    return s.str();
}

}  // namespace

// Keys come out in alphabetical order, as nlohmann's default object sorts them, not in the order
// they are set here.
void WriteDiceAuditJson(const DiceAudit& a, std::ostream& out) {
    const char* const* names = a.table == "pasi" ? kNumberNames : kColourNames;
    nlohmann::json j;
    j["table"] = a.table;
    j["throws"] = a.throws;
    j["seed"] = a.seed;
    j["faceNames"] = nlohmann::json::array();
    for (int f = 0; f < 6; ++f) j["faceNames"].push_back(names[f]);
    for (std::size_t i = 0; i < 3; ++i)
        j["dice"].push_back(
            {{"die", i + 1}, {"faces", List(a.faces[i])}, {"test", TestJson(a.perDie[i])}});
    j["pooled"] = {{"faces", List(a.pooled)}, {"test", TestJson(a.pooledTest)}};
    j["largestFaceDeviationPoints"] = a.largestFaceDeviation;
    // With 1 chance in 6 per die, the 216 outcomes split into 5 x 5 x 5 = 125 with no hit, 3 x 25
    // = 75 with one, 3 x 5 = 15 with two and 1 with three.
    j["stakedOption"] = {
        {"showingOn0123", List(a.stakedHits)},
        {"fairShares", List(std::array<double, 4>{125.0 / 216, 75.0 / 216, 15.0 / 216, 1.0 / 216})},
        {"test", TestJson(a.stakedTest)}};
    const char* pairNames[3] = {"1-2", "1-3", "2-3"};
    // Rows are the face of the first die named, columns that of the second: under "1-3",
    // table[0][5] counts rounds with die 1 reading 1 and die 3 reading 6.
    for (std::size_t p = 0; p < 3; ++p)
        j["pairs"].push_back({{"dice", pairNames[p]},
                              {"table", List(a.pairs[p])},
                              {"test", TestJson(a.pairTests[p])}});
    // The value's type varies: a number for a fixed power, a string when each round drew its own.
    if (a.power)
        j["power"] = *a.power;
    else
        j["power"] = "uniform";
    j["frameJitter"] = a.frameJitter;
    j["hiccups"] = a.hiccups;
    j["freshRun"] = a.freshRun;
    j["jobs"] = a.jobs;
    // Shares of the stake, not percentages. The fair 199 is 75 x 2 + 15 x 3 + 1 x 4, which is k +
    // 1 stakes back when k dice show the option.
    j["returnToPlayer"] = {{"measured", a.returnToPlayer}, {"low95", a.returnLow},
                           {"high95", a.returnHigh},       {"low999", a.returnLow999},
                           {"high999", a.returnHigh999},   {"fair", 199.0 / 216},
                           {"from", "wallet"}};
    const char* const* options = a.table == "pasi" ? kNumberNames : kOptionColourNames;
    for (std::size_t k = 0; k < 6; ++k) {
        const DiceAudit::OptionReturn& o = a.optionReturns[k];
        j["optionReturns"].push_back({{"option", options[k]},
                                      {"rounds", o.rounds},
                                      {"measured", o.returnToPlayer},
                                      {"low999", o.low999},
                                      {"high999", o.high999}});
    }
    j["diceLeftWorld"] = a.diceLeftWorld;
    j["throwsAtTimeLimit"] = a.throwsAtTimeLimit;
    // diceThrown includes the re-throws, so 6 off the board and 9 tilted among 300 thrown give
    // 0.05. With nothing thrown the share is 0, which avoids a division by zero.
    j["rethrows"] = {
        {"diceThrown", a.diceThrown},
        {"offBoard", a.rethrownOffBoard},
        {"tilted", a.rethrownTilted},
        {"share", a.diceThrown ? static_cast<double>(a.rethrownOffBoard + a.rethrownTilted) /
                                     static_cast<double>(a.diceThrown)
                               : 0.0}};
    j["restSeconds"] = {{"fromReleaseMedian", a.restMedian},
                        {"fromReleaseP99", a.restP99},
                        {"shareWithin6s", a.restWithinSix},
                        {"fromPressMedian", a.pressToRestMedian},
                        {"fromPressP99", a.pressToRestP99}};
    // The player counts a die each time it comes to rest, even if it is then sent back, so these
    // can add up to more than the three per round in the pooled faces.
    j["bodyFaces"] = List(a.bodyFaces);
    j["bodyFacesPerDie"] = List(a.bodyFacesPerDie);
    j["bodyFacesTest"] = TestJson(a.bodyTest);
    j["largestBodyFaceDeviationPoints"] = a.largestBodyDeviation;
    j["startSides"] = {
        {"sides", {"up", "down", "right", "left", "forward", "back"}},
        {"pooled", List(a.startSides)},
        {"perDie", List(a.startSidesPerDie)},
        {"pooledTest", TestJson(a.startSidePooledTest)},
        {"perDieTests",
         {TestJson(a.startSideTests[0]), TestJson(a.startSideTests[1]), TestJson(a.startSideTests[2])}},
        {"largestDeviationPoints", a.largestStartSideDeviation}};
    j["wallSeconds"] = a.wallSeconds;
    j["throwsPerWallSecond"] = a.wallSeconds > 0 ? a.throws / a.wallSeconds : 0.0;
    // A constant, because the player starts each session with auditUnsyncedSaves set; the two must
    // change together.
    j["savesSynced"] = false;
    if (!a.error.empty()) j["error"] = a.error;
    out << j.dump() << '\n';
}

// Number formats stay on the stream: power and jitter print as the caller left it, then the
// `fixed` set in the face table holds to the end and after the return.
void WriteDiceAuditSummary(const DiceAudit& a, std::ostream& out) {
    const char* const* names = a.table == "pasi" ? kNumberNames : kColourNames;
    out << "Dice audit: " << (a.table == "pasi" ? "Pasi" : "Rivod Ozoz") << ", " << a.throws
        << " rounds, seed " << a.seed << ", power ";
    if (a.power)
        out << *a.power;
    else
        out << "drawn per round";
    out << ", frame jitter " << a.frameJitter << ", hiccups " << a.hiccups
        << (a.freshRun ? ", each round a fresh game" : "") << ", " << a.jobs << " job"
        << (a.jobs == 1 ? "" : "s") << "\n\n";
    out << std::left << std::setw(10) << "face";
    for (int i = 0; i < 3; ++i)
        out << std::right << std::setw(10) << ("die " + std::to_string(i + 1));
    out << std::setw(10) << "pooled" << std::setw(10) << "share" << '\n';
    // Each round adds three dice to the pool, so 1000 rounds give n = 3000, and 520 on one face
    // prints 17.33%. The n > 0 check below covers a run in which no round completed.
    double n = 0;
    for (long c : a.pooled) n += static_cast<double>(c);
    for (std::size_t f = 0; f < 6; ++f) {
        out << std::left << std::setw(10) << names[f] << std::right;
        for (std::size_t i = 0; i < 3; ++i) out << std::setw(10) << a.faces[i][f];
        // Nine columns plus the percent sign line up with the ten of the heading.
        out << std::setw(10) << a.pooled[f] << std::setw(9) << std::fixed << std::setprecision(2)
            << (n > 0 ? 100.0 * static_cast<double>(a.pooled[f]) / n : 0.0) << "%\n";
    }
    for (std::size_t i = 0; i < 3; ++i) out << "die " << i + 1 << ": " << Test(a.perDie[i]) << '\n';
    out << "pooled: " << Test(a.pooledTest) << '\n';
    out << "largest face deviation from 16.67%: " << std::setprecision(2) << a.largestFaceDeviation
        << " points\n\n";
    out << "staked option on 0/1/2/3 dice: " << a.stakedHits[0] << " / " << a.stakedHits[1] << " / "
        << a.stakedHits[2] << " / " << a.stakedHits[3]
        << " (fair 57.87% / 34.72% / 6.94% / 0.46%), " << Test(a.stakedTest) << '\n';
    const char* pairNames[3] = {"1-2", "1-3", "2-3"};
    for (std::size_t p = 0; p < 3; ++p)
        out << "independence of dice " << pairNames[p] << ": " << Test(a.pairTests[p]) << '\n';
    out << std::setprecision(2) << "return to player (from the wallet): " << 100 * a.returnToPlayer
        << "% (95% interval " << 100 * a.returnLow << "% to " << 100 * a.returnHigh
        << "%, 99.9% interval " << 100 * a.returnLow999 << "% to " << 100 * a.returnHigh999
        << "%; fair 92.13%)\n";
    const char* const* options = a.table == "pasi" ? kNumberNames : kOptionColourNames;
    for (std::size_t k = 0; k < 6; ++k) {
        const DiceAudit::OptionReturn& o = a.optionReturns[k];
        out << "  staked on " << options[k] << ": " << o.rounds << " rounds, "
            << 100 * o.returnToPlayer << "% (99.9% interval " << 100 * o.low999 << "% to "
            << 100 * o.high999 << "%)\n";
    }
    out << "dice that left the world " << a.diceLeftWorld << ", throws at the "
        << dice::kPlayingLimitSeconds << " s limit " << a.throwsAtTimeLimit << '\n';
    // The player counts a die that is both off the board and tilted as off the board only, so this
    // sum does not take it twice.
    const long again = a.rethrownOffBoard + a.rethrownTilted;
    out << "dice thrown " << a.diceThrown << ", re-thrown " << again << " ("
        << (a.diceThrown ? 100.0 * static_cast<double>(again) / static_cast<double>(a.diceThrown)
                         : 0.0)
        << "%: " << a.rethrownOffBoard << " off the board, " << a.rethrownTilted << " tilted)\n";
    out << "game seconds from release to rest: median " << a.restMedian << ", 99th percentile "
        << a.restP99 << ", within 6 s " << 100 * a.restWithinSix << "%\n";
    out << "bodies' landing axes (up, down, right, left, forward, back):";
    for (long v : a.bodyFaces) out << ' ' << v;
    out << "; against six equal shares " << Test(a.bodyTest) << ", largest share off 16.67% "
        << a.largestBodyDeviation << " points\n";
    out << "sides on top, as the dice sat in their holders at THROW (up, down, right, left, "
           "forward, back):";
    for (long v : a.startSides) out << ' ' << v;
    out << "; against six equal shares " << Test(a.startSidePooledTest) << std::setprecision(4);
    for (std::size_t i = 0; i < 3; ++i) out << ", die " << i + 1 << " p = " << a.startSideTests[i].pValue;
    // Back to two decimals after the p-values, for the times and rates that follow.
    out << std::setprecision(2) << ", largest share off 16.67% " << a.largestStartSideDeviation
        << " points\n";
    out << "game seconds from the throw's press to rest: median " << a.pressToRestMedian
        << ", 99th percentile " << a.pressToRestP99 << '\n';
    // The rate is in rounds: re-throws take wall time but do not raise it.
    out << "wall time " << a.wallSeconds << " s, "
        << (a.wallSeconds > 0 ? a.throws / a.wallSeconds : 0.0) << " rounds per second\n";
    if (!a.error.empty()) out << "error: " << a.error << '\n';
}

}  // namespace app
