// saravento: the desktop program. With no options it opens the game window; --headless runs a
// play-test script against the real scenes with no window and no sound.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>

#include "game_session.h"
#include "platform/log.h"
#include "script_runner.h"
#include "wheel_audit.h"

#ifndef SARAVENTO_VERSION
#define SARAVENTO_VERSION "0.0.0"
#endif

namespace {

int RunHeadless(const app::SessionOptions& options, const std::string& script) {
    rt::Log::SetEchoToStderr(false);
    app::GameSession session(options);
    app::ScriptRunner runner(session.Runtime(), std::cout, std::cerr);
    // One frame so the scene has started before the first command.
    session.Runtime().Step(app::ScriptRunner::kFrame);
    if (script == "-") return runner.Run(std::cin);
    std::ifstream in(script);
    if (!in) {
        std::cerr << "saravento: cannot read the script " << script << '\n';
        return 2;
    }
    return runner.Run(in);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Saravento: the tables of chance of a travelling fair"};
    cli.set_version_flag("--version", std::string("saravento ") + SARAVENTO_VERSION);

    bool headless = false;
    std::string script;
    std::string dataDir;
    std::uint64_t seed = 0;
    cli.add_flag("--headless", headless, "Run with no window and no sound (needs --script)");
    cli.add_option("--script", script, "Play-test script to run, '-' for standard input");
    auto* seedOption = cli.add_option("--seed", seed, "Seed of the run's random generator");
    cli.add_option("--data-dir", dataDir, "Where the settings and the log are kept");

    auto* wheelAudit = cli.add_subcommand("audit-wheel", "Spin the Roleta many times headless and report the colours' shares");
    int spins = 10000;
    std::uint64_t auditSeed = 1;
    bool auditJson = false;
    wheelAudit->add_option("--spins", spins, "How many spins")->check(CLI::PositiveNumber);
    wheelAudit->add_option("--seed", auditSeed, "Seed of the audit's generator");
    wheelAudit->add_flag("--json", auditJson, "One JSON object instead of a table");
    CLI11_PARSE(cli, argc, argv);

    if (*wheelAudit) {
        rt::Log::SetEchoToStderr(false);
        return app::RunWheelAudit(spins, auditSeed, auditJson, std::cout);
    }

    app::SessionOptions options;
    options.dataDir = dataDir;
    if (*seedOption) options.seed = seed;

    if (headless) {
        if (script.empty()) {
            std::cerr << "saravento: --headless needs --script FILE (or - for standard input)\n";
            return 2;
        }
        return RunHeadless(options, script);
    }
    std::cerr << "saravento: the game window is not part of this build yet; "
                 "run with --headless --script FILE to play a script\n";
    return 1;
}
