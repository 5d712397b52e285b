// A game session as the program starts one for a runner script, for the tests that play
// scripts or start the game by hand: the session on a test's data folder, its first frame
// run, and a runner printing into two strings that the test reads back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/game_session.h"
#include "session/script_runner.h"

namespace testing_support {

/// A test's session options: the store and nothing else in `dataDir` (no log file), the
/// generator from `seed` (a fresh one when absent).
app::SessionOptions SessionIn(const std::filesystem::path& dataDir,
                              std::optional<std::uint64_t> seed = std::nullopt);

/// A file of the source tree by its path from the top ("tests/scripts/...", "docs/...").
std::filesystem::path SourcePath(const std::string& relative);

/// The `dump` objects among the lines a runner printed, in order.
std::vector<nlohmann::json> DumpsIn(const std::string& printed);

class ScriptSession {
public:
    /// Starts the session; with `firstFrame` it runs one frame first, as the program does
    /// before a script's first line.
    explicit ScriptSession(const app::SessionOptions& options, bool firstFrame = true);
    ScriptSession(const ScriptSession&) = delete;
    ScriptSession& operator=(const ScriptSession&) = delete;

    app::GameSession& Session() { return session_; }
    rt::Runtime& Runtime() { return session_.Runtime(); }
    app::ScriptRunner& Runner() { return *runner_; }

    /// Runs a whole script; the runner's exit code.
    int Run(std::istream& script) { return runner_->Run(script); }
    int RunText(const std::string& script);

    /// Everything the runner printed so far, on its output and on its error stream.
    std::string Out() const { return out_.str(); }
    std::string Err() const { return err_.str(); }
    /// The `dump` objects printed so far.
    std::vector<nlohmann::json> Dumps() const { return DumpsIn(out_.str()); }

private:
    app::GameSession session_;
    std::ostringstream out_;
    std::ostringstream err_;
    // Made after the first frame, so its log starts where a script's would.
    std::unique_ptr<app::ScriptRunner> runner_;
};

}  // namespace testing_support
