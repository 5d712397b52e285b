/*
 * Builds the session that script tests play in, feeds script text to its runner, and picks the
 * JSON dumps out of what the runner printed.
 */
#include "support/script_session.h"

namespace testing_support {

app::SessionOptions SessionIn(const std::filesystem::path& dataDir,
                              std::optional<std::uint64_t> seed) {
    app::SessionOptions options;
    options.dataDir = dataDir;
    options.seed = seed;
    options.logToFile = false;
    return options;
}

std::filesystem::path SourcePath(const std::string& relative) {
    return std::filesystem::path(SARAVENTO_SOURCE_DIR) / relative;
}

std::vector<nlohmann::json> DumpsIn(const std::string& printed) {
    std::vector<nlohmann::json> dumps;
    std::istringstream lines(printed);
    // A line is parsed when it opens with a brace, so the runner's other output is skipped; a line
    // that does so without being valid JSON makes parse throw.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '{') dumps.push_back(nlohmann::json::parse(line));
    return dumps;
}

ScriptSession::ScriptSession(const app::SessionOptions& options, bool firstFrame)
    : session_(options) {
    if (firstFrame) session_.Runtime().Step(app::ScriptRunner::kFrame);
    runner_ = std::make_unique<app::ScriptRunner>(session_.Runtime(), out_, err_);
}

int ScriptSession::RunText(const std::string& script) {
    std::istringstream in(script);
    return runner_->Run(in);
}

}  // namespace testing_support
