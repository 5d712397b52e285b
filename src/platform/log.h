// The game's log: plain lines at two levels, information and warning.
//
// Lines go to standard error and, once a file is set, to that file as well. Tests capture
// lines with Log::Capture, which records every line written while it lives.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class LogLevel { Info, Warning };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    /// Writes an information line.
    static void Info(std::string_view text);
    /// Writes a warning line.
    static void Warning(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    /// Also appends every line to this file (the data directory's log); empty path stops it.
    static void SetFile(const std::filesystem::path& path);
    /// Turns the standard-error copy on or off (the headless runner keeps stdout clean).
    static void SetEchoToStderr(bool echo);

    /// Records every line written while it lives; captures nest.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        const std::vector<LogLine>& Lines() const { return lines_; }
        /// True when a line at `level` with exactly `text` was written.
        bool Contains(LogLevel level, std::string_view text) const;
        /// True when any line contains `fragment`.
        bool ContainsFragment(std::string_view fragment) const;
        void Clear() { lines_.clear(); }

    private:
        friend class Log;
        std::vector<LogLine> lines_;
        Capture* outer_;
    };
};

}  // namespace rt
