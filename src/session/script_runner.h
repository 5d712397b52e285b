// The scripted play-test runner: reads one command a line and drives the real scenes as a
// player would, through the same tap routing a finger uses.
//
//   tap PATH            taps the control at PATH (names from the scene root: Canvas_Menu/BtnPlay)
//   type PATH TEXT      focuses the field at PATH and types TEXT
//   submit PATH         ends the edit of the field at PATH (Enter)
//   slide PATH VALUE    sets the slider at PATH
//   choose PATH N       opens the drop-down at PATH and taps its option N (from 0)
//   scene N             runs frames until scene N is active (at most a minute of game time)
//   wait SECONDS        runs frames of 1/60 s for that long (one hour at most)
//   frames N            runs N frames (one hour of them at most: 216000)
//   clock SECONDS       moves the date and time on (the timed gifts' clock), not game time
//   dump                prints the state as one JSON object on a line, with where every shown
//                       text and control stands on the window (`rects`)
//   log                 prints the log lines since the last `log` (the first also those
//                       written while the game started)
//   advert rewarded     asks for a rewarded advertisement, as a gift or the prize wheel does
//   advert banner       asks for the banner at the bottom of the screen
// Blank lines and lines starting with '#' are skipped. The game opens on its splash: a script
// begins once the main scene has started, unless its first command is `scene`, which names the
// scene it expects (`scene 0` plays the splash and loading screens too).
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace app {

class ScriptRunner {
public:
    ScriptRunner(rt::Runtime& runtime, std::ostream& out, std::ostream& err);

    /// Runs every line of `in`; returns 0, or 1 when some line was malformed (a line longer
    /// than kMostLineBytes too, which is skipped). A script larger than kMostScriptBytes is
    /// read no further than that, and ends with 1.
    int Run(std::istream& in);
    /// Runs one line; false when it is malformed (reported on the error stream).
    bool RunLine(const std::string& line, int lineNumber);
    /// The state that `dump` prints.
    nlohmann::json Dump() const;

    /// Where a shown element lies on a window of `width` x `height` pixels; nothing when it
    /// draws nothing there.
    using Placement =
        std::function<std::optional<rt::Rect>(const rt::UIElement&, int width, int height)>;
    /// The window the dump's `rects` are measured on, and how (without a placement, a label
    /// counts as its whole box rather than its words).
    void SetWindow(int width, int height, Placement place = {});
    /// Every shown text and control by path: [x, y, width, height] in whole pixels of a window
    /// of that size, after every parent's scale. A name that an earlier sibling carries too is
    /// followed by "#2", "#3", ..., so each path names one object.
    nlohmann::json Rects(int width, int height) const;
    /// Run after each `dump` is printed.
    std::function<void()> afterDump;
    static constexpr float kFrame = 1.0f / 60.0f;
    /// The most one `wait` or `frames` runs: an hour of game time.
    static constexpr int kMostSeconds = 3600;
    static constexpr int kMostFrames = kMostSeconds * 60;
    /// The most one `clock` moves the date on: a hundred years of 365.25 days.
    static constexpr double kMostClockSeconds = 3155760000.0;
    /// The longest line a script may hold, and the most it may hold in all.
    static constexpr std::size_t kMostLineBytes = 4096;
    static constexpr std::size_t kMostScriptBytes = 1u << 20;
    /// The most frames the whole script may run, every command together; once they are spent,
    /// a command that runs frames runs none. Unbounded when absent (the fuzzer bounds it, so
    /// that each of its scripts stays quick).
    std::optional<long long> frameBudget;
    /// Lines logged before the runner existed (the session's start), shown by the first `log`.
    void ShowFirstInLog(std::vector<rt::LogLine> lines) { earlier_ = std::move(lines); }

    // The input commands; each returns false after reporting why it did nothing.
    bool Tap(const std::string& path);
    bool Type(const std::string& path, const std::string& text);
    bool Submit(const std::string& path);
    bool Slide(const std::string& path, float value);
    bool Choose(const std::string& path, int option);
    /// Runs frames until scene `buildIndex` is active; false when it is not within a minute.
    bool WaitForScene(int buildIndex);

private:
    /// Runs one frame; false, running none, once the frame budget is spent.
    bool Step();
    /// Runs `count` frames, or as many as the budget leaves.
    void RunFrames(int count);
    /// The shown control at `path`, or nullptr after reporting why it cannot be used.
    template <class T>
    T* Control(const std::string& command, const std::string& path);

    rt::Runtime& runtime_;
    std::ostream& out_;
    std::ostream& err_;
    std::unique_ptr<rt::Log::Capture> capture_;
    std::size_t logShown_ = 0;
    std::vector<rt::LogLine> earlier_;
    int windowWidth_ = 1280;
    int windowHeight_ = 720;
    Placement place_;
};

}  // namespace app
