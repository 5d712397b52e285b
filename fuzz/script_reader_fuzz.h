// The fuzzing harness of the headless runner's script reader, shared by the libFuzzer target
// and by the test that replays the inputs kept in fuzz/regressions. Each input is a whole
// script, played on a game of its own from the main scene with the clock fixed, at most a few
// seconds of game time in all. Whatever the bytes, the runner must end with 0 or 1, name every
// malformed line by its number, print each `dump` as one JSON object, and leave a game that
// still runs.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/local_clock.h"
#include "scenes/scenes.h"
#include "session/game_session.h"
#include "session/script_runner.h"

namespace fuzzing {

/// The most frames one script runs: ten seconds of game time.
inline constexpr long long kScriptFrames = 600;

/// Empty when the script ended soundly, otherwise what went wrong.
inline std::string ReadScript(const std::filesystem::path& dir, const std::uint8_t* data,
                              std::size_t size) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(entry.path(), ec);
    rt::LocalClock::SetFixedUtc(rt::DateTime::FromCivil(2026, 6, 1, 12, 0, 0));

    app::SessionOptions options;
    options.dataDir = dir;
    options.seed = 7;
    options.inMemoryStore = true;
    options.logToFile = false;
    options.startScene = scenes::kMainScene;
    std::string fault;
    {
        app::GameSession session(options);
        session.Runtime().Step(app::ScriptRunner::kFrame);
        std::ostringstream out, err;
        app::ScriptRunner runner(session.Runtime(), out, err);
        runner.ShowFirstInLog(session.StartLog());
        runner.frameBudget = kScriptFrames;
        std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
        const int code = runner.Run(script);

        if (code != 0 && code != 1) fault = "exit code " + std::to_string(code);
        if (code == 1 && err.str().find("line ") == std::string::npos)
            fault = "a failed script names no line";
        // Every malformed line is named by a number the script has.
        std::size_t lines = 1;
        for (std::size_t i = 0; i < size; ++i) lines += data[i] == '\n';
        std::istringstream said(err.str());
        for (std::string line; fault.empty() && std::getline(said, line);) {
            if (line.rfind("line ", 0) != 0) continue;
            const long number = std::strtol(line.c_str() + 5, nullptr, 10);
            if (number < 1 || static_cast<std::size_t>(number) > lines)
                fault = "a report names a line the script does not have: " + line;
        }
        std::istringstream printed(out.str());
        for (std::string line; fault.empty() && std::getline(printed, line);) {
            if (line.empty() || line[0] != '{') continue;
            const auto dump = nlohmann::json::parse(line, nullptr, false);
            if (dump.is_discarded() || !dump.is_object() || !dump.contains("scene"))
                fault = "a dump is not one JSON object on a line";
        }
        // The game goes on after the script.
        runner.frameBudget = 1;
        std::istringstream after("frames 1\ndump\n");
        if (fault.empty() && runner.Run(after) != 0) fault = "the game does not go on after it";
    }
    rt::LocalClock::UseSystem();
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(entry.path(), ec);
    return fault;
}

}  // namespace fuzzing
