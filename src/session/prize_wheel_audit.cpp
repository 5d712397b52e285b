/*
 * Plays the prize wheel many times through the game's own controls and tests whether the prizes
 * fit the chances the draw promises. RunPrizeWheelAudit checks the options and prints;
 * AuditPrizeWheel plays the spins in this process or in forked jobs and adds up the parts.
 * PlaySpins drives one session and records, spin by spin, both what the draw promised and where
 * the wheel came to rest. Test then compares the two. A failure ends a run early, yet the spins
 * counted until then are still reported with the error.
 */
#include "session/prize_wheel_audit.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/money_manager.h"
#include "core/star_money_manager.h"
#include "platform/ads_scripted.h"
#include "platform/dialog.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "scenes/prize_wheel_scene.h"
#include "scenes/scenes.h"
#include "session/chi_square.h"
#include "session/game_session.h"
#include "session/script_runner.h"
#include "wheels/lucky_roleta_manager.h"
#include "wheels/lucky_roleta_prizes.h"

namespace app {
namespace {

// A coarse step of 0.05 game seconds: a spin of about 6.3 seconds takes some 126 frames, while the
// limit below allows 100 seconds.
constexpr float kAuditFrame = 1.0f / 20.0f;
// A spin and its result take about 6.3 game seconds; this is far beyond that.
constexpr int kMostFramesPerSpin = 2000;
// The spins take these slider settings in turn, so the result does not rest on one power: the
// first and the sixth spin both use 0.2.
constexpr std::array<float, 5> kPowers{0.2f, 0.35f, 0.5f, 0.7f, 0.9f};
constexpr int kMostJobs = 64;

// Swallows the script runner's output. Returning something other than end-of-file tells the stream
// that the write succeeded, so it never goes into a failed state.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
};

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Ignores case. The result points into the manager's own list, so it must not be kept beyond that
// manager.
const MoneyChanceTable* FindTable(const LuckyRoletaManager& m, const std::string& name) {
    for (const MoneyChanceTable& t : m.moneyChanceTablesList)
        if (Lower(t.tableName) == Lower(name)) return &t;
    return nullptr;
}

// The comparison is exact: an angle that differs from the listed ones by any fraction gives -1,
// which callers count as no prize.
int SectorIndex(float angle) {
    for (std::size_t k = 0; k < kLuckyRoletaPrizes.size(); ++k)
        if (angle == static_cast<float>(kLuckyRoletaPrizes[k].sectorAngle))
            return static_cast<int>(k);
    return -1;
}

// Sets the wheel up for the audit's draw; false when the named table is not authored. The
// scene's own draw is left as the load set it up.
bool Configure(LuckyRoletaManager& m, const std::string& cheat, bool uniform) {
    // Tested first, so the uniform draw wins when a table is named as well.
    if (uniform) {
        m.isCheat = false;
        return true;
    }
    if (cheat.empty()) return true;
    const MoneyChanceTable* t = FindTable(m, cheat);
    if (!t) return false;
    m.isCheat = true;
    m.moneyChanceTable = t;
    return true;
}

// One spin's promise is counted in 1/1200 of a spin: a chance table's draw is one of 100, a
// sector of the authored list of 12 one in 12.
constexpr long kPromiseUnits = 1200;

// Adds what the spin's draw promises, from the wheel's authored values.
void Promise(const LuckyRoletaManager& m, PrizeWheelAudit& audit) {
    auto add = [&](float angle, long units) {
        const int k = SectorIndex(angle);
        if (k < 0)
            audit.promisedUnmatched += units;
        else
            audit.promised[static_cast<std::size_t>(k)] += units;
    };
    if (!m.isCheat) {
        const long sectors = static_cast<long>(m._sectorsAngles.size());
        // With 12 sectors each entry is worth 100 units, and an angle listed twice collects 200.
        // The list's length has to divide 1200 for the units of a spin to add up exactly.
        for (float a : m._sectorsAngles) add(a, sectors > 0 ? kPromiseUnits / sectors : 0);
        return;
    }
    const MoneyChanceTable* t = m.moneyChanceTable;
    // The draw is r = 0 to 99; a draw of 0 sends the wheel to 150 degrees.
    for (int r = 0; r < 100; ++r) {
        // Each of the 100 draws is worth 12 units, so a sector that owns 25 of them is promised
        // 300, a quarter of a spin. Without a table each draw counts for 150 degrees.
        const int v = t ? t->SectorFor(r) : 0;
        add(v != 0 ? static_cast<float>(v) : 150.0f, kPromiseUnits / 100);
    }
}

PrizeWheelAudit PlaySpins(int spins, std::uint64_t seed, const std::string& cheat, bool uniform) {
    PrizeWheelAudit audit;
    audit.seed = seed;
    SessionOptions options;
    // The store stays in memory, but the session also sets a directory for the save files, so it
    // is given one that is not the player's.
    options.dataDir = std::filesystem::temp_directory_path();
    options.seed = seed;
    options.inMemoryStore = true;
    options.logToFile = false;
    // The scripted advertising library: the audit watches every advertisement to the end at once.
    options.localAds = false;
    // The spins start from the menu; the splash and loading screens are not part of them.
    options.startScene = scenes::kMainScene;
    options.auditUnsyncedSaves = true;
    GameSession session(options);
    rt::Runtime& runtime = session.Runtime();
    // Null when some other advertising library is installed. The run stops then, because the loop
    // has to make advertisements ready and complete them itself.
    auto* scripted = dynamic_cast<rt::ScriptedAds*>(&rt::Ads::Current());
    NullBuffer nothing;
    std::ostream sink(&nothing);
    std::ostringstream errors;
    ScriptRunner player(runtime, sink, errors);
    // Returns a copy of the audit with the spins played so far, and adds to the reason whatever
    // the script runner wrote to its error stream.
    auto fail = [&](const std::string& why) {
        audit.error = why + (errors.str().empty() ? "" : ": " + errors.str());
        return audit;
    };

    if (!scripted) return fail("the advertisements are not the scripted ones");
    rt::ScriptedAds& ads = *scripted;

    runtime.Step(kAuditFrame);
    if (!player.Tap(control_paths::kMenuPrizeWheel)) return fail("could not open the prize wheel");
    // The loop's first check wants the wheel's scene active, so a frame has to run after the tap
    // on the menu.
    runtime.Step(kAuditFrame);

    for (int i = 0; i < spins; ++i) {
        // Fetched afresh for each spin, and configured again, so that a scene loaded after the
        // last claim is met with its own manager and not through an old pointer.
        LuckyRoletaManager* m = LuckyRoletaManager::Instance;
        if (!m || !m->rewardPanel || runtime.ActiveSceneIndex() != scenes::kPrizeWheelScene)
            return fail("the prize wheel is not running");
        if (!Configure(*m, cheat, uniform)) return fail("no chance table named " + cheat);

        // An advertisement is ready, the player presses play (and accepts the notice the first
        // time), and watches it to the end; the wheel screen opens.
        ads.rewardedReady = true;
        runtime.Step(kAuditFrame);
        if (!player.Tap(control_paths::kPrizePlay)) return fail("could not press play");
        if (runtime.Find("ConfirmationDialog/Card/BtnYes")) {
            // The notice takes its answer a moment after it opens.
            for (float t = 0; t < rt::kAnswerHoldSeconds + kAuditFrame; t += kAuditFrame)
                runtime.Step(kAuditFrame);
            if (!player.Tap("ConfirmationDialog/Card/BtnYes"))
                return fail("could not accept the notice");
        }
        // The count runs over the whole session: the third spin (i = 2) must find exactly 3, so a
        // missing advertisement stops the run and so does an extra one.
        if (ads.ShownCount("rewarded") != i + 1) return fail("no advertisement was shown");
        ads.CompleteRewarded();
        runtime.Step(kAuditFrame);
        if (!m->canvasRoleta || !m->canvasRoleta->ActiveInHierarchy())
            return fail("the watched advertisement did not open the wheel");
        if (!player.Slide(control_paths::kPrizePower,
                          kPowers[static_cast<std::size_t>(i) % kPowers.size()]))
            return fail("could not set the power");
        runtime.Step(kAuditFrame);
        // Read right before the spin and compared before the claim, so the totals hold what the
        // game has credited by the time the reward panel shows.
        const int coins = Quorvalen::MoneyManager::Instance->Money();
        const int stars = Quorvalen::StarMoneyManager::Instance->StarMoney();
        if (!player.Tap(control_paths::kPrizeSpin)) return fail("could not spin");
        // Added per spin because the scene's draw may use another table each time. The expected
        // shares thus follow the tables really used: half the spins at 10% and half at 30% expect
        // 20%.
        Promise(*m, audit);
        if (m->isCheat && m->moneyChanceTable) {
            if (cheat.empty()) ++audit.tableSpins[m->moneyChanceTable->tableName];
            else audit.table = m->moneyChanceTable->tableName;
        }
        int frames = 0;
        // When the limit is reached with the panel still hidden, the failing comparison raises
        // frames once more, to 2001, and that is what the check below detects. A panel that shows
        // after the 2000th frame leaves it at 2000 and passes.
        while (!m->rewardPanel->ActiveInHierarchy() && frames++ < kMostFramesPerSpin)
            runtime.Step(kAuditFrame);
        if (frames > kMostFramesPerSpin)
            return fail("spin " + std::to_string(i + 1) + " never ended");

        // The cell is the resting angle over 30, so 150 degrees is cell 5. The promises are filed
        // by position in kLuckyRoletaPrizes, so the two line up only while entry k lies at 30 * k
        // degrees.
        if (const auto prize = LuckyRoletaPrizeAtRest(m->startAngle))
            ++audit.counts[static_cast<std::size_t>(prize->sectorAngle / 30)];
        else
            ++audit.unmatched;
        audit.coinsPaid += Quorvalen::MoneyManager::Instance->Money() - coins;
        audit.starsPaid += Quorvalen::StarMoneyManager::Instance->StarMoney() - stars;
        ++audit.spins;

        if (!player.Tap(control_paths::kPrizeClaim)) return fail("could not claim");
        runtime.Step(kAuditFrame);
    }
    return audit;
}

// Carries what a job has counted; the shares, the test and the run's description are worked out by
// the parent. A field added here needs its line in FromJson, which throws on a missing key.
nlohmann::json ToJson(const PrizeWheelAudit& a) {
    return {{"spins", a.spins},
            {"counts", a.counts},
            {"unmatched", a.unmatched},
            {"promised", a.promised},
            {"promisedUnmatched", a.promisedUnmatched},
            {"coinsPaid", a.coinsPaid},
            {"starsPaid", a.starsPaid},
            {"table", a.table},
            {"tableSpins", a.tableSpins},
            {"error", a.error}};
}

PrizeWheelAudit FromJson(const nlohmann::json& j) {
    PrizeWheelAudit a;
    a.spins = j.at("spins").get<int>();
    a.counts = j.at("counts").get<std::array<long, 12>>();
    a.unmatched = j.at("unmatched").get<long>();
    a.promised = j.at("promised").get<std::array<long, 12>>();
    a.promisedUnmatched = j.at("promisedUnmatched").get<long>();
    a.coinsPaid = j.at("coinsPaid").get<long>();
    a.starsPaid = j.at("starsPaid").get<long>();
    a.table = j.at("table").get<std::string>();
    a.tableSpins = j.at("tableSpins").get<std::map<std::string, long>>();
    a.error = j.at("error").get<std::string>();
    return a;
}

// Each job plays its share in a child process of its own (the game's controllers are one per
// process) and hands back its counts through a pipe.
std::vector<PrizeWheelAudit> PlayInJobs(const PrizeWheelAuditOptions& o) {
    struct Child {
        pid_t pid;
        int fd;
    };
    std::vector<Child> children;
    std::vector<PrizeWheelAudit> results;
    for (int job = 0; job < o.jobs; ++job) {
        // The first jobs take the remainder: 10 spins in 4 jobs are shared as 3, 3, 2 and 2.
        const int share = o.spins / o.jobs + (job < o.spins % o.jobs ? 1 : 0);
        const std::uint64_t seed = o.seed + static_cast<std::uint64_t>(job);
        int fds[2];
        if (pipe(fds) != 0) {
            PrizeWheelAudit failed;
            failed.error = "could not start job " + std::to_string(job + 1);
            results.push_back(failed);
            // No more jobs are started, but those already running are still read and waited for
            // below.
            break;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const std::string text = ToJson(PlaySpins(share, seed, o.cheat, o.uniform)).dump();
            std::size_t written = 0;
            // A pipe may accept only part of the text at once, so the loop goes on from where the
            // last write ended.
            while (written < text.size()) {
                const ssize_t n = write(fds[1], text.data() + written, text.size() - written);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) _exit(1);
                written += static_cast<std::size_t>(n);
            }
            close(fds[1]);
            // _exit leaves out the exit handlers and the flushing of stdio buffers copied from the
            // parent, whose contents could otherwise appear twice.
            _exit(0);
        }
        // The reader sees the end of the data only when no write end is open. Closing it before
        // the next fork also keeps later children from inheriting it.
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            PrizeWheelAudit failed;
            failed.error = "could not start job " + std::to_string(job + 1);
            results.push_back(failed);
            break;
        }
        children.push_back({pid, fds[0]});
    }
    // Each pipe is read to its end before the wait: a child blocked on a full pipe would never
    // exit, and waiting first would hang.
    for (const Child& c : children) {
        std::string text;
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(c.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        close(c.fd);
        int status = 0;
        waitpid(c.pid, &status, 0);
        // The false makes bad text, such as nothing from a job that died, come back as a discarded
        // value instead of an exception.
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        PrizeWheelAudit part;
        if (j.is_discarded() || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            part.error = "a job ended without its counts";
        else
            part = FromJson(j);
        results.push_back(part);
    }
    return results;
}

// Pearson's chi-square over the prizes. With 1200 spins and a share of 1/12, 100 are expected, and
// a count of 110 adds 10 * 10 / 100 = 1.
void Test(PrizeWheelAudit& a) {
    a.chiSquare = 0;
    int cells = 0;
    bool impossible = false;
    const double n = a.spins;
    for (std::size_t k = 0; k < a.counts.size(); ++k) {
        const double e = a.expected[k] * n;
        // A prize with no promised chance cannot be divided by, so it is no cell of the test. If
        // the wheel stopped there anyway, the p-value becomes 0 whatever the other cells say.
        if (e <= 0) {
            impossible |= a.counts[k] > 0;
            continue;
        }
        ++cells;
        a.chiSquare +=
            (static_cast<double>(a.counts[k]) - e) * (static_cast<double>(a.counts[k]) - e) / e;
    }
    // Spins without a prize form a cell of their own, but only when the draw promises some.
    if (a.expectedUnmatched > 0) {
        const double e = a.expectedUnmatched * n;
        ++cells;
        a.chiSquare +=
            (static_cast<double>(a.unmatched) - e) * (static_cast<double>(a.unmatched) - e) / e;
    } else {
        impossible |= a.unmatched > 0;
    }
    // The counts add up to the spins, so one cell is not free: 12 cells give 11 degrees. With one
    // cell or none there is nothing to test and p is 1.
    a.degreesOfFreedom = std::max(0, cells - 1);
    a.pValue =
        impossible
            ? 0
            : (a.degreesOfFreedom > 0 ? ChiSquareUpperTail(a.chiSquare, a.degreesOfFreedom) : 1);
}

// The order must match kLuckyRoletaPrizes, since the reports print name k beside that list's angle
// k.
const char* PrizeName(std::size_t k) {
    static constexpr std::array<const char*, 12> kNames{
        "grand prize 1", "10 peso coins", "5 stars",  "100 coins", "15 stars", "500 coins",
        "grand prize 2", "400 coins",     "25 stars", "300 coins", "20 stars", "200 coins"};
    return kNames[k];
}

}  // namespace

PrizeWheelAudit AuditPrizeWheel(const PrizeWheelAuditOptions& o) {
    PrizeWheelAudit total;
    if (o.jobs <= 1) {
        total = PlaySpins(o.spins, o.seed, o.cheat, o.uniform);
    } else {
        for (const PrizeWheelAudit& part : PlayInJobs(o)) {
            total.spins += part.spins;
            for (std::size_t k = 0; k < 12; ++k) {
                total.counts[k] += part.counts[k];
                total.promised[k] += part.promised[k];
            }
            total.unmatched += part.unmatched;
            total.promisedUnmatched += part.promisedUnmatched;
            total.coinsPaid += part.coinsPaid;
            total.starsPaid += part.starsPaid;
            for (const auto& [name, n] : part.tableSpins) total.tableSpins[name] += n;
            if (!part.table.empty()) total.table = part.table;
            // Keeps the first error in job order; the spins of a failed part have been added all
            // the same.
            if (total.error.empty()) total.error = part.error;
        }
    }
    // The promised shares, over the spins played: each spin's draw counts once.
    const double units = static_cast<double>(kPromiseUnits) * (total.spins > 0 ? total.spins : 1);
    // For 100 spins of an even draw over 12 sectors, each sector holds 10000 of 120000 units, a
    // share of 0.0833.
    for (std::size_t k = 0; k < 12; ++k)
        total.expected[k] = static_cast<double>(total.promised[k]) / units;
    total.expectedUnmatched = static_cast<double>(total.promisedUnmatched) / units;
    total.draw = o.uniform ? "sector list" : (o.cheat.empty() ? "scene" : "chance table");
    total.seed = o.seed;
    total.jobs = std::max(1, o.jobs);
    Test(total);
    return total;
}

// Returns 0 for a finished run, 1 for one that stopped early and 2 for bad options. The p-value is
// only reported and does not change the code.
int RunPrizeWheelAudit(const PrizeWheelAuditOptions& o, std::ostream& out, std::ostream& err) {
    if (o.spins < 1 || o.jobs < 1 || o.jobs > kMostJobs) {
        err << "audit-wheel: --spins must be 1 or more and --jobs 1 to " << kMostJobs << '\n';
        return 2;
    }
    rt::Log::SetEchoToStderr(false);
    // A table's name is checked before any spin is played. The authored names are gathered on the
    // way for the message, and an asset that does not load is passed over.
    if (!o.cheat.empty()) {
        std::string names;
        bool found = false;
        for (const char* asset : scenes::kChanceTableAssets) {
            MoneyChanceTable t;
            if (!MoneyChanceTable::Load(asset, t)) continue;
            names += (names.empty() ? "" : ", ") + t.tableName;
            found |= Lower(t.tableName) == Lower(o.cheat);
        }
        if (!found) {
            err << "audit-wheel: no chance table named " << o.cheat << " (authored: " << names
                << ")\n";
            return 2;
        }
    }
    const PrizeWheelAudit a = AuditPrizeWheel(o);
    // At least 1, so a run that failed before its first spin prints zeros instead of dividing by
    // zero.
    const double n = a.spins > 0 ? a.spins : 1;
    if (o.json) {
        nlohmann::ordered_json j;
        j["wheel"] = "prize";
        j["spins"] = a.spins;
        j["seed"] = a.seed;
        j["jobs"] = a.jobs;
        j["savesSynced"] = false;
        j["draw"] = a.draw;
        if (!a.table.empty()) j["table"] = a.table;
        // With the scene's draw, which table each spin drew from, counted.
        if (a.draw == "scene") j["tables"] = a.tableSpins;
        nlohmann::ordered_json prizes = nlohmann::ordered_json::array();
        for (std::size_t k = 0; k < 12; ++k)
            prizes.push_back({{"prize", PrizeName(k)},
                              {"sectorAngle", kLuckyRoletaPrizes[k].sectorAngle},
                              {"count", a.counts[k]},
                              {"share", static_cast<double>(a.counts[k]) / n},
                              {"expectedShare", a.expected[k]}});
        j["prizes"] = std::move(prizes);
        j["unmatched"] = a.unmatched;
        j["coinsPerSpin"] = static_cast<double>(a.coinsPaid) / n;
        j["starsPerSpin"] = static_cast<double>(a.starsPaid) / n;
        j["chiSquare"] = a.chiSquare;
        j["degreesOfFreedom"] = a.degreesOfFreedom;
        j["pValue"] = a.pValue;
        if (!a.error.empty()) j["error"] = a.error;
        out << j.dump() << '\n';
        return a.error.empty() ? 0 : 1;
    }

    out << "Dader Edived audit: " << a.spins << " spins from seed " << a.seed << " in " << a.jobs
        << (a.jobs == 1 ? " job" : " jobs") << ", "
        << (a.draw == "sector list" ? std::string("the authored sector list")
            : a.draw == "chance table"
                ? "the chance table " + a.table
                : std::string("the chance table each scene load picks"))
        << '\n';
    if (a.draw == "scene") {
        out << "tables drawn:";
        for (const auto& [name, spins] : a.tableSpins) out << ' ' << name << ' ' << spins;
        out << '\n';
    }
    out << std::left << std::setw(16) << "prize" << std::right << std::setw(7) << "angle"
        << std::setw(9) << "count" << std::setw(9) << "share" << std::setw(11) << "expected" << '\n'
        << std::fixed;
    // A width holds for one item only, so it is set again each time. The percent sign takes one
    // column: 8 + 1 and 10 + 1 match the headings' 9 and 11.
    for (std::size_t k = 0; k < 12; ++k)
        out << std::left << std::setw(16) << PrizeName(k) << std::right << std::setw(7)
            << kLuckyRoletaPrizes[k].sectorAngle << std::setw(9) << a.counts[k] << std::setw(8)
            << std::setprecision(2) << 100.0 * static_cast<double>(a.counts[k]) / n << '%'
            << std::setw(10) << 100.0 * a.expected[k] << "%\n";
    if (a.unmatched > 0 || a.expectedUnmatched > 0)
        out << "no prize: " << a.unmatched << " spins\n";
    out << "paid per spin: " << std::setprecision(2) << static_cast<double>(a.coinsPaid) / n
        << " coins, " << static_cast<double>(a.starsPaid) / n << " stars\n";
    out << "chi-square " << std::setprecision(3) << a.chiSquare << " with " << a.degreesOfFreedom
        << " degrees of freedom, p = " << std::setprecision(4) << a.pValue << '\n';
    // Comes after the figures, so what was counted before the stop is still shown.
    if (!a.error.empty()) {
        out << "audit-wheel: stopped early: " << a.error << '\n';
        return 1;
    }
    return 0;
}

}  // namespace app
