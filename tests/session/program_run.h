// Runs the built program as a player would from a shell, and keeps what it printed.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace session_tests {

struct ProgramRun {
    int code = -1;  // the exit code; -1 when it did not exit normally
    std::string out;
    std::string err;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Runs the program (SARAVENTO_BIN, which ctest sets) with `arguments`, quoted where needed,
/// with no standard input; what it prints goes through files in `scratch`.
inline ProgramRun RunProgram(const std::string& arguments, const std::filesystem::path& scratch) {
    ProgramRun run;
    const char* bin = std::getenv("SARAVENTO_BIN");
    if (!bin) {
        ADD_FAILURE() << "SARAVENTO_BIN is not set (run the tests through ctest)";
        return run;
    }
    const auto out = scratch / "out.txt";
    const auto err = scratch / "err.txt";
    std::string cmd = "'";
    cmd += bin;
    cmd += "' ";
    cmd += arguments;
    cmd += " >'";
    cmd += out.string();
    cmd += "' 2>'";
    cmd += err.string();
    cmd += "' </dev/null";
    const int status = std::system(cmd.c_str());
    if (WIFEXITED(status)) run.code = WEXITSTATUS(status);
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

}  // namespace session_tests
