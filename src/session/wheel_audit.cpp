#include "session/wheel_audit.h"

#include <cmath>
#include <filesystem>
#include <iomanip>
#include <limits>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "flow/ui_manager.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "scenes/control_paths.h"
#include "scenes/scenes.h"
#include "session/game_session.h"
#include "session/script_runner.h"
#include "tables/game_manager.h"
#include "wheels/roleta_manager.h"

namespace app {
namespace {

// Longer frames than the window's keep the audit quick; a spin lands on the sector it drew
// whatever the frame length.
constexpr float kAuditFrame = 1.0f / 20.0f;
// A spin and its result take about 6.3 game seconds; this is far beyond that.
constexpr int kMostFramesPerSpin = 2000;
// The power goes round these, so every count of full turns is exercised.
constexpr std::array<float, 5> kPowers{0.2f, 0.35f, 0.5f, 0.7f, 0.9f};

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
};

}  // namespace

WheelAudit AuditWheel(int spins, std::uint64_t seed) {
    WheelAudit audit;
    audit.seed = seed;

    SessionOptions options;
    // Nothing is written: the store lives in memory and the log stays off the disk.
    options.dataDir = std::filesystem::temp_directory_path();
    options.seed = seed;
    options.inMemoryStore = true;
    options.logToFile = false;
    options.startScene = scenes::kMainScene;
    // Every fourth restart would put an advertisement over the table.
    options.localAds = false;
    GameSession session(options);
    rt::Runtime& runtime = session.Runtime();
    NullBuffer nothing;
    std::ostream sink(&nothing);
    std::ostringstream errors;
    ScriptRunner player(runtime, sink, errors);
    auto fail = [&](const std::string& why) {
        audit.error = why + (errors.str().empty() ? "" : ": " + errors.str());
        return audit;
    };

    // Open the Roleta in practice, as a player does, and close the help panel it shows.
    runtime.Step(kAuditFrame);
    if (!player.Tap(control_paths::MenuTable(SelectGame::Roleta)) ||
        !player.Tap(control_paths::Mode(SelectGame::Roleta, GameMode::Practice)))
        return fail("could not open the Roleta");
    runtime.Step(kAuditFrame);
    if (!player.Tap(control_paths::HelpClose(SelectGame::Roleta)))
        return fail("could not close the help panel");

    for (int i = 0; i < spins; ++i) {
        RoletaManager* wheel = RoletaManager::instance;
        if (!wheel || !wheel->rewardPanel) return fail("the Roleta is not running");
        if (!player.Slide(control_paths::Control(SelectGame::Roleta, control_paths::kPowerSlider),
                          kPowers[static_cast<std::size_t>(i) % kPowers.size()]))
            return fail("could not set the power");
        runtime.Step(kAuditFrame);
        if (!player.Tap(control_paths::Control(SelectGame::Roleta, control_paths::kSpin)))
            return fail("could not spin");
        int frames = 0;
        while (!wheel->rewardPanel->ActiveInHierarchy() && frames++ < kMostFramesPerSpin)
            runtime.Step(kAuditFrame);
        if (frames > kMostFramesPerSpin)
            return fail("spin " + std::to_string(i + 1) + " never ended");

        const ColorNameWin colour =
            UIManager::instance ? UIManager::instance->colorName : ColorNameWin::None;
        const int option = GameManager::OptionIndexOf(colour);
        if (option < 0)
            ++audit.unmatched;
        else
            ++audit.counts[static_cast<std::size_t>(option)];
        ++audit.spins;

        // The next round: a fresh scene, back at the Roleta.
        if (!player.Tap(control_paths::Control(SelectGame::Roleta, control_paths::kRestart)))
            return fail("could not restart");
        // The screen fades out first; the reload starts the scene's clock again.
        const float before = rt::Time::TimeSinceLevelLoad();
        for (int f = 0; f < 600 && rt::Time::TimeSinceLevelLoad() > before - 1e-6f; ++f)
            runtime.Step(kAuditFrame);
        runtime.Step(kAuditFrame);
    }

    const double expected = static_cast<double>(audit.spins) / 6.0;
    audit.chiSquare = 0;
    for (int c : audit.counts) audit.chiSquare += (c - expected) * (c - expected) / expected;
    audit.pValue = ChiSquareUpperTail(audit.chiSquare, audit.degreesOfFreedom);
    return audit;
}

int RunWheelAudit(int spins, std::uint64_t seed, bool json, std::ostream& out) {
    if (spins < 1) {
        out << "audit-wheel: --spins must be 1 or more\n";
        return 2;
    }
    // Every spin logs its power; the report is what the audit is for.
    rt::Log::SetEchoToStderr(false);
    const WheelAudit audit = AuditWheel(spins, seed);
    rt::Log::SetEchoToStderr(true);

    const double total = audit.spins > 0 ? audit.spins : 1;
    if (json) {
        nlohmann::json j;
        j["spins"] = audit.spins;
        j["seed"] = audit.seed;
        nlohmann::json counts = nlohmann::json::object();
        nlohmann::json shares = nlohmann::json::object();
        for (std::size_t i = 0; i < kAuditColours.size(); ++i) {
            counts[kAuditColours[i]] = audit.counts[i];
            shares[kAuditColours[i]] = audit.counts[i] / total;
        }
        j["counts"] = std::move(counts);
        j["shares"] = std::move(shares);
        j["expectedShare"] = 1.0 / 6.0;
        j["unmatched"] = audit.unmatched;
        j["chiSquare"] = audit.chiSquare;
        j["degreesOfFreedom"] = audit.degreesOfFreedom;
        j["pValue"] = audit.pValue;
        if (!audit.error.empty()) j["error"] = audit.error;
        out << j.dump() << '\n';
        return audit.error.empty() ? 0 : 1;
    }

    out << "Roleta audit: " << audit.spins << " spins from seed " << audit.seed << '\n';
    out << std::left << std::setw(8) << "colour" << std::right << std::setw(10) << "count"
        << std::setw(10) << "share" << std::setw(11) << "expected" << '\n';
    out << std::fixed;
    for (std::size_t i = 0; i < kAuditColours.size(); ++i)
        out << std::left << std::setw(8) << kAuditColours[i] << std::right << std::setw(10)
            << audit.counts[i] << std::setw(9) << std::setprecision(2)
            << 100.0 * audit.counts[i] / total << '%' << std::setw(10) << 100.0 / 6.0 << "%\n";
    if (audit.unmatched > 0) out << "no colour: " << audit.unmatched << " spins\n";
    out << "chi-square " << std::setprecision(3) << audit.chiSquare << " with "
        << audit.degreesOfFreedom << " degrees of freedom, p = " << std::setprecision(4)
        << audit.pValue << '\n';
    if (!audit.error.empty()) {
        out << "audit-wheel: stopped early: " << audit.error << '\n';
        return 1;
    }
    return 0;
}

}  // namespace app
