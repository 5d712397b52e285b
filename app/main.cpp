// saravento: the desktop program. With no options it opens the game window; --headless runs a
// play-test script against the real scenes with no window and no sound device (--audio-out
// keeps what it would have sounded like).
#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <unistd.h>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>

#include "session/ledger_report.h"
#include "session/receipt_report.h"
#include "session/dice_audit.h"
#include "session/escape_key.h"
#include "session/key_router.h"
#include "session/game_session.h"
#include "session/prize_wheel_audit.h"
#include "platform/audio.h"
#include "platform/audio_mix.h"
#include "platform/local_clock.h"
#include "platform/local_notifications.h"
#include "platform/log.h"
#include "platform/sharing.h"
#include "platform/time.h"
#include "platform/url_opener.h"
#include "screenshot.h"
#include "url_notice.h"
#include "session/script_runner.h"
#include "sdl_audio_backend.h"
#include "session/wheel_audit.h"
#include "window.h"
#include "words.h"

#ifndef SARAVENTO_VERSION
#define SARAVENTO_VERSION "0.0.0"
#endif

namespace {

// The sharing library's screenshots: the frame drawn again by the software renderer, at the
// size it is shown, into the file asked for. Removed when the run ends.
struct ScreenCaptureForRun {
    // The stored callback holds the runtime by reference, so this object must be destroyed before
    // the session that owns the runtime. The run functions declare it after the session, and
    // reverse destruction order then clears the callback in time.
    ScreenCaptureForRun(rt::Runtime& runtime, int width, int height) {
        rt::Sharing::SetScreenCapture([&runtime, width, height](const std::filesystem::path& p) {
            return app::SaveScreenshot(runtime, p.string(), width, height);
        });
    }
    ~ScreenCaptureForRun() { rt::Sharing::SetScreenCapture({}); }
    ScreenCaptureForRun(const ScreenCaptureForRun&) = delete;
    ScreenCaptureForRun& operator=(const ScreenCaptureForRun&) = delete;
};

// Said once on standard error in every mode, since the log file sits where the store could
// not be kept either; a damaged store that was set aside is said the same way.
void SayStoreProblem(const app::GameSession& session) {
    if (const std::string replaced = session.StoreReplaced(); !replaced.empty())
        std::cerr << "saravento: " << replaced << '\n';
    const std::string problem = session.StoreProblem();
    if (!problem.empty())
        std::cerr << "saravento: progress is not being saved: " << problem << '\n';
}

// A folder opens as a stream too, and then reads as an empty script.
bool OpenScript(const std::string& path, std::ifstream& in) {
    // A missing path is no directory and sets ec without throwing, so it goes on to open, fails
    // there and gets the same message as a folder or an unreadable file.
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) {
        in.open(path);
        if (in) return true;
    }
    std::cerr << "saravento: cannot read the script " << path << '\n';
    return false;
}

// With --audio-out, the run's sound is mixed as the window's device would play it, from the
// first frame to the last, and written once the run is over.
class SoundRecording {
public:
    // An empty path means no recording: nothing is installed, mix_ stays null, and Save then
    // reports success without writing.
    explicit SoundRecording(std::string path) : path_(std::move(path)) {
        if (!path_.empty()) mix_ = &rt::MixingAudioBackend::InstallNew();
    }
    ~SoundRecording() {
        if (mix_) rt::AudioBackend::Install(nullptr);
    }
    SoundRecording(const SoundRecording&) = delete;
    SoundRecording& operator=(const SoundRecording&) = delete;

    // The mix up to now, written to the path; false (said on standard error) when it cannot be.
    bool Save() {
        if (!mix_) return true;
        mix_->CatchUp();
        // This text is what gets reported when the length check fails, since WriteAsNamed is then
        // not called and cannot replace it. The limit works out at 2147483629 samples of two bytes
        // each.
        std::string error = "longer than a WAV file can hold";
        // A WAV file counts its bytes in 32 bits: some 13 hours of the game's mono sound.
        const bool fits = mix_->Mixed().size() <= (0xFFFFFFFFull - 36) / 2;
        if (fits &&
            app::WriteAsNamed(path_, rt::WavFile(mix_->Mixed(), 1, rt::kAudioSampleRate), error))
            return true;
        // The reason goes to the log only. The run functions that record sound switch the log's
        // echo off, so the line on standard error is printed separately.
        rt::Log::Warning("Sound: could not write " + path_ + ": " + error);
        std::cerr << "saravento: could not save the sound " << path_ << '\n';
        return false;
    }

private:
    std::string path_;
    rt::MixingAudioBackend* mix_ = nullptr;
};

// Returns the exit code: the runner's own, 2 when the script cannot be opened, or 1 when the sound
// cannot be saved, which replaces the runner's code. The recording is created before the session,
// so it is in place while the session starts and is removed only after the session is gone.
int RunHeadless(const app::SessionOptions& options, const std::string& script, int width,
                int height, const std::string& audioOut) {
    rt::Log::SetEchoToStderr(false);
    SoundRecording sound(audioOut);
    app::GameSession session(options);
    SayStoreProblem(session);
    ScreenCaptureForRun capture(session.Runtime(), width, height);
    app::ScriptRunner runner(session.Runtime(), std::cout, std::cerr);
    runner.SetWindow(width, height, app::WindowPlacement());
    runner.ShowFirstInLog(session.StartLog());
    // One frame so the scene has started before the first command.
    session.Runtime().Step(app::ScriptRunner::kFrame);
    int code = 0;
    if (script == "-") {
        code = runner.Run(std::cin);
    } else {
        std::ifstream in;
        // Leaving here skips Save, so a script that cannot be read produces no sound file.
        if (!OpenScript(script, in)) return 2;
        code = runner.Run(in);
    }
    // The sound runs to the script's last frame.
    if (!sound.Save()) code = 1;
    return code;
}

// Splits at the first 'x', so 1280x720 gives 1280 and 720. A missing number, or one too large for
// int, makes stoi throw, which counts as a refusal. w and h may already be changed when false is
// returned, so a caller must not use them then.
bool ParseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    try {
        w = std::stoi(text.substr(0, x));
        h = std::stoi(text.substr(x + 1));
    } catch (const std::exception&) {
        return false;
    }
    return w >= 320 && h >= 180 && w <= 16384 && h <= 16384;
}

// Plays the script (if any) with no window, runs on until `atSeconds` of game time since the
// start, and saves that frame as a picture.
int RunScreenshot(const app::SessionOptions& options, const std::string& script, float atSeconds,
                  const std::string& png, int width, int height, const std::string& audioOut) {
    rt::Log::SetEchoToStderr(false);
    SoundRecording sound(audioOut);
    app::GameSession session(options);
    SayStoreProblem(session);
    rt::Runtime& runtime = session.Runtime();
    ScreenCaptureForRun capture(runtime, width, height);
    // One frame is stepped even with no script, so the scene has started before the picture is
    // taken. With no script and atSeconds at 0, this is the frame that gets saved.
    runtime.Step(app::ScriptRunner::kFrame);
    int code = 0;
    // The script's own frames count towards atSeconds. The loop after it steps only the time still
    // missing, and a script that has already run past that time gets its last frame pictured. The
    // margin of 0.0001 s makes a clock at 1.99995 count as 2, where rounding could otherwise add a
    // frame.
    if (!script.empty()) {
        app::ScriptRunner runner(runtime, std::cout, std::cerr);
        runner.SetWindow(width, height, app::WindowPlacement());
        runner.ShowFirstInLog(session.StartLog());
        std::ifstream in;
        if (!OpenScript(script, in)) return 2;
        code = runner.Run(in);
    }
    while (rt::Time::RealTime() + 1e-4f < atSeconds) runtime.Step(app::ScriptRunner::kFrame);
    if (!app::SaveScreenshot(runtime, png, width, height, app::PictureTarget::AsNamed)) {
        std::cerr << "saravento: could not save the picture " << png << '\n';
        code = 1;
    }
    // The sound runs to the frame of the picture.
    if (!sound.Save()) code = 1;
    return code;
}

// A variable set to an empty string counts as unset. No connection is tried here; SDL_VIDEODRIVER
// counts because it can name a driver that needs neither of the other two.
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

// The sound library reports every device it fails to open on standard error; the game says
// it once, in its own words, instead.
std::unique_ptr<rt::AudioBackend> OpenSoundDeviceQuietly() {
    // Text already buffered is flushed to the real standard error before the switch, and a second
    // flush before switching back sends the library's text to /dev/null. The switch affects the
    // whole process, so messages from other threads in between are lost as well.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int devnull = open("/dev/null", O_WRONLY);
    // Redirected only when the saved copy exists, since without it there would be no way back.
    if (saved >= 0 && devnull >= 0) dup2(devnull, STDERR_FILENO);
    auto device = app::SdlAudioBackend::TryOpen();
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (devnull >= 0) close(devnull);
    return device;
}

int RunGame(const app::SessionOptions& options, int width, int height) {
    // Tested before the session is built, so a start without a display ends with this message and
    // no session is begun.
    if (!HasDisplay()) {
        std::cerr
            << "saravento: no display to open the game window on (DISPLAY and WAYLAND_DISPLAY "
               "are not set).\nRun it in a desktop session, or use --headless --script FILE, "
               "or --screenshot FILE.\n";
        return 1;
    }
    app::GameSession session(options);
    SayStoreProblem(session);
    auto opener = std::make_unique<app::NoticingUrlOpener>(
        std::make_unique<rt::SystemUrlOpener>(),
        [] { return static_cast<double>(rt::Time::RealTime()); });
    // The plain pointer is taken before the move, because the ownership goes to Install and the
    // notice callback below still needs the object. It is usable only while this opener exists.
    const app::NoticingUrlOpener* addresses = opener.get();
    rt::UrlOpener::Install(std::move(opener));
    if (auto device = OpenSoundDeviceQuietly()) rt::AudioBackend::Install(std::move(device));
    app::WindowOptions window;
    window.width = width;
    window.height = height;
    rt::Runtime& runtime = session.Runtime();
    window.onEscape = [&runtime] { app::HandleEscape(runtime); };
    window.onKey = [&runtime](char key) { return app::HandleKey(runtime, key); };
    window.onOtherKey = [&runtime] { app::SkipStart(runtime); };
    // A store problem takes precedence, so a notice about an address can show only while no such
    // problem is reported.
    window.notice = [&session, addresses] {
        const std::string problem = session.StoreProblem();
        if (!problem.empty()) return "Progress is not being saved: " + problem;
        return addresses->Notice();
    };
    ScreenCaptureForRun capture(runtime, width, height);
    // Reminders that fall due while the game runs go to the desktop's notification service.
    rt::LocalNotifications::UseDesktopService(true);
    // Acts on frame numbers divisible by 60, about once a second at 60 frames a second, so due
    // reminders are not looked up on every frame.
    window.afterFrame = [](int frame) {
        if (frame % 60 == 0) rt::LocalNotifications::DeliverDue(rt::LocalClock::Now());
    };
    const int code = app::RunWindow(runtime, window);
    rt::AudioBackend::Install(nullptr);
    return code;
}

// Numbers on the command line are checked as text before they are converted, so a negative
// seed cannot wrap round and "nan" is no time.
std::string NumberProblem(const std::string& text, const std::string& wanted) {
    // Called for text already refused, to choose between two messages. Text that reads fully as a
    // number, even one too large for a double such as 1e999, is told the wanted range, and so is
    // -5 given as a seed. An empty text, 12abc and nan are told they are not a number.
    double value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    const bool numeric =
        stop == end && (error == std::errc() || error == std::errc::result_out_of_range);
    if (text.empty() || !numeric || std::isnan(value)) return "not a number";
    return "must be " + wanted;
}

// For an unsigned type from_chars takes no minus sign, and the whole text must be used up: -1
// fails at once, 7.5 stops at the point, and a value beyond 64 bits reports an overflow. An empty
// return tells CLI11 that the text is accepted. The lambda copies its values because the validator
// outlives this call.
CLI::Validator WholeNumber(std::uint64_t least, std::uint64_t most) {
    const std::string range =
        "a whole number from " + std::to_string(least) + " to " + std::to_string(most);
    return CLI::Validator(
        [least, most, range](std::string& text) -> std::string {
            std::uint64_t value = 0;
            const char* end = text.data() + text.size();
            auto [stop, error] = std::from_chars(text.data(), end, value);
            if (!text.empty() && stop == end && error == std::errc() && value >= least &&
                value <= most)
                return {};
            return NumberProblem(text, range);
        },
        "[" + std::to_string(least) + " - " + std::to_string(most) + "]");
}

// A number with a fraction, checked as text: plain decimal only, and no "nan"; `range` says
// what is wanted in a refusal, `shown` in the help.
CLI::Validator Fractional(double least, double most, const std::string& range,
                          const std::string& shown) {
    // nan can be parsed but fails both comparisons, and inf fails the upper one when `most` is
    // finite, so neither is accepted.
    return CLI::Validator(
        [least, most, range](std::string& text) -> std::string {
            double value = 0;
            const char* end = text.data() + text.size();
            auto [stop, error] = std::from_chars(text.data(), end, value);
            if (!text.empty() && stop == end && error == std::errc() && value >= least &&
                value <= most)
                return {};
            return NumberProblem(text, range);
        },
        shown);
}

// The fraction of `most` is cut for the texts alone; the check keeps the full value. A `most` of
// 90 reads "from 0 to 90 seconds" in a refusal and "[0 - 90]" in the help.
CLI::Validator Seconds(double most) {
    const std::string whole = std::to_string(static_cast<int>(most));
    return Fractional(0, most, "from 0 to " + whole + " seconds", "[0 - " + whole + "]");
}

// The text is not derived from the numbers, so whoever changes a limit in a call must change
// `range` as well.
CLI::Validator Between(double least, double most, const std::string& range) {
    return Fractional(least, most, range, "[" + range + "]");
}

// Refuses an empty name, such as a shell passes for a quoted variable that is not set, because an
// empty dataDir is also what an absent option leaves. Whether the folder exists is not checked.
CLI::Validator NamedFolder() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            return text.empty() ? "must name a folder" : std::string();
        },
        "FOLDER");
}

}  // namespace

// Binds the options to locals, parses, then picks one mode: a subcommand first, then --headless,
// then --screenshot, and the window when none of these was asked for. An absent option leaves its
// variable as it was initialised, so those values are the defaults. Combinations refused here
// return 2.
static int RunMain(int argc, char** argv) {
    CLI::App cli{"Saravento: the tables of chance of a travelling fair"};
    cli.set_version_flag("--version", std::string("saravento ") + SARAVENTO_VERSION);

    bool headless = false;
    std::string script;
    std::string dataDir;
    std::uint64_t seed = 0;
    cli.add_flag("--headless", headless, "Run with no window and no sound device (needs --script)");
    cli.add_option("--script", script, "Play-test script to run, '-' for standard input");
    constexpr auto kAnySeed = std::numeric_limits<std::uint64_t>::max();
    // The option itself is kept, since 0 is a valid seed and the value alone could not tell a
    // given 0 from no seed at all.
    auto* seedOption = cli.add_option("--seed", seed, "Seed of the run's random generator")
                           ->check(WholeNumber(0, kAnySeed));
    cli.add_option("--data-dir", dataDir, "Where the settings and the log are kept")
        ->check(NamedFolder());
    std::string windowed = "1280x720";
    cli.add_option("--windowed", windowed,
                   "Window size WxH (F11 switches to full screen); also the size the pictures "
                   "and the dump's rects are measured at");
    std::string screenshot;
    float at = 0;
    cli.add_option("--screenshot", screenshot,
                   "Save the frame as a PNG file and exit (no display needed)");
    std::string audioOut;
    cli.add_option("--audio-out", audioOut,
                   "With --headless or --screenshot: write the run's sound, mixed as the window "
                   "would play it, to a 16-bit PCM WAV file (mono, 44100 Hz)")
        ->type_name("FILE.wav");
    cli.add_option("--at", at, "Game seconds from the start at which --screenshot is taken")
        ->check(Seconds(app::ScriptRunner::kMostSeconds));

    auto* wheelAudit = cli.add_subcommand(
        "audit-wheel", "Spin the Roleta many times headless and report the colours' shares");
    int spins = 10000;
    // Separate from the run's seed above, so a --seed given before the subcommand does not reach
    // the audit. The fixed 1 makes audits without --seed start from the same seed.
    std::uint64_t auditSeed = 1;
    bool auditJson = false;
    wheelAudit->add_option("--spins", spins, "How many spins")->check(WholeNumber(1, INT_MAX));
    wheelAudit->add_option("--seed", auditSeed, "Seed of the audit's generator")
        ->check(WholeNumber(0, kAnySeed));
    wheelAudit->add_flag("--json", auditJson, "One JSON object instead of a table");
    std::string auditedWheel = "roleta";
    app::PrizeWheelAuditOptions prize;
    wheelAudit
        ->add_option("--wheel", auditedWheel, "roleta (the colour wheel) or prize (Dader Edived)")
        ->check(CLI::IsMember({"roleta", "prize"}));
    wheelAudit->add_option("--cheat", prize.cheat, "Prize wheel: draw from this chance table");
    wheelAudit->add_flag("--uniform", prize.uniform,
                         "Prize wheel: draw uniformly from the sector list (play never does)");

    auto* diceAudit = cli.add_subcommand(
        "audit-dice", "Throw the dice of a table many times headless and report their fairness");
    app::DiceAuditOptions dice;
    diceAudit->add_option("--table", dice.table, "rivod (colour dice) or pasi (number dice)")
        ->check(CLI::IsMember({"rivod", "pasi"}));
    diceAudit->add_option("--throws", dice.throws, "How many rounds")
        ->check(WholeNumber(1, INT_MAX));
    diceAudit->add_option("--seed", dice.seed, "Seed of the audit's generator")
        ->check(WholeNumber(0, kAnySeed));
    diceAudit->add_flag("--json", dice.json, "One JSON object instead of a summary");
    // Held apart so that dice.power is written only when the option was given; otherwise it keeps
    // the struct's own initial value.
    float dicePower = 0;
    auto* powerOption =
        diceAudit
            ->add_option("--power", dicePower,
                         "Every throw and re-throw at this slider value (0.1 to 1); a power "
                         "drawn per round when absent")
            ->check(Between(0.1, 1, "from 0.1 to 1"));
    diceAudit
        ->add_option("--frame-jitter", dice.frameJitter,
                     "Each frame's length drawn within this share of 1/60 s either way")
        ->check(Between(0, 0.9, "from 0 to 0.9"));
    diceAudit->add_option("--hiccups", dice.hiccups, "The share of frames that last twice as long")
        ->check(Between(0, 1, "from 0 to 1"));
    diceAudit->add_flag("--fresh-run", dice.freshRun,
                        "Each round in a freshly started game, as the first throw of a run");
    diceAudit->add_option("--jobs", dice.jobs, "Worker processes the rounds are split across")
        ->check(WholeNumber(1, 64));
    int wheelJobs = 1;
    wheelAudit->add_option("--jobs", wheelJobs, "Worker processes the spins are split across")
        ->check(WholeNumber(1, 64));
    auto* ledgerCommand =
        cli.add_subcommand("ledger", "Every change of the coin and star balances, or --check them");
    app::LedgerReportOptions ledgerReport;
    std::string ledgerDir;
    ledgerCommand->add_option("--data-dir", ledgerDir, "The data folder whose ledger to show");
    ledgerCommand->add_flag("--json", ledgerReport.json, "One JSON object instead of lines");
    ledgerCommand->add_flag("--check", ledgerReport.check,
                            "Whether each balance equals what its ledger adds up to");
    auto* replayCommand = cli.add_subcommand(
        "replay", "Play a round again from its receipt and check it gives what the receipt says");
    std::string replayed;
    replayCommand->add_option("RECEIPT", replayed, "The receipt's code (or its JSON), '-' for standard input")
        ->required();
    auto* receiptsCommand =
        cli.add_subcommand("receipts", "The receipts of the last 100 rounds, oldest first");
    app::ReceiptsReportOptions receiptsReport;
    std::string receiptsDir;
    receiptsCommand->add_option("--data-dir", receiptsDir, "The data folder whose receipts to show");
    receiptsCommand->add_flag("--json", receiptsReport.json, "One JSON object instead of lines");
    // The macro returns from RunMain itself on a parse error and after --help or --version, so
    // nothing below runs with options that failed their checks.
    CLI11_PARSE(cli, argc, argv);
    if (*powerOption) dice.power = dicePower;

    if (*ledgerCommand) {
        rt::Log::SetEchoToStderr(false);
        // --data-dir exists on the program and on this subcommand, each with its own variable; the
        // subcommand's wins when both are given.
        ledgerReport.dataDir = !ledgerDir.empty() ? ledgerDir : dataDir;
        return app::RunLedgerReport(ledgerReport, std::cout, std::cerr);
    }

    if (*replayCommand) {
        rt::Log::SetEchoToStderr(false);
        // Standard input is read to its end, line breaks included, so a receipt given as JSON may
        // span several lines.
        if (replayed == "-") {
            std::ostringstream in;
            in << std::cin.rdbuf();
            replayed = in.str();
        }
        return app::RunReplay(replayed, std::cout, std::cerr);
    }

    if (*receiptsCommand) {
        rt::Log::SetEchoToStderr(false);
        receiptsReport.dataDir = !receiptsDir.empty() ? receiptsDir : dataDir;
        return app::RunReceiptsReport(receiptsReport, std::cout, std::cerr);
    }

    if (*diceAudit) {
        rt::Log::SetEchoToStderr(false);
        return app::RunDiceAudit(dice, std::cout, std::cerr);
    }

    if (*wheelAudit) {
        rt::Log::SetEchoToStderr(false);
        // A validator sees one option alone, so combinations are tested after parsing. If both
        // extras are given here, the message names --uniform.
        if (auditedWheel != "prize" && (!prize.cheat.empty() || prize.uniform)) {
            std::cerr << "saravento: " << (prize.uniform ? "--uniform" : "--cheat")
                      << " is for --wheel prize\n";
            return 2;
        }
        if (!prize.cheat.empty() && prize.uniform) {
            std::cerr << "saravento: --cheat and --uniform are two draws; give one\n";
            return 2;
        }
        if (auditedWheel == "prize") {
            prize.seed = auditSeed;
            prize.json = auditJson;
            prize.spins = spins;
            prize.jobs = wheelJobs;
            return app::RunPrizeWheelAudit(prize, std::cout, std::cerr);
        }
        return app::RunWheelAudit(spins, auditSeed, auditJson, std::cout, wheelJobs);
    }

    app::SessionOptions options;
    options.dataDir = dataDir;
    if (*seedOption) options.seed = seed;

    int width = 0, height = 0;
    if (!ParseSize(windowed, width, height)) {
        std::cerr << "saravento: --windowed takes a size like 1280x720\n";
        return 2;
    }
    if (headless) {
        if (script.empty()) {
            std::cerr << "saravento: --headless needs --script FILE (or - for standard input)\n";
            return 2;
        }
        return RunHeadless(options, script, width, height, audioOut);
    }
    if (!screenshot.empty())
        return RunScreenshot(options, script, at, screenshot, width, height, audioOut);
    // Both modes that record sound have returned by now. The option is refused and not ignored, so
    // nobody waits for a file that will not come.
    if (!audioOut.empty()) {
        std::cerr << "saravento: --audio-out is for --headless and --screenshot; the window plays "
                     "its sound on the sound device\n";
        return 2;
    }
    return RunGame(options, width, height);
}

int main(int argc, char** argv) {
    const int code = RunMain(argc, argv);
    // What was printed must have arrived: a full disk or a closed pipe is an error too.
    std::cout.flush();
    // Looks in three places: the state of std::cout, the C buffer flushed now, and the stream's
    // error flag, which still remembers a write that failed earlier even if this last flush
    // succeeds.
    const bool written = static_cast<bool>(std::cout) && std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!written) {
        std::cerr << "saravento: cannot write to standard output\n";
        return 1;
    }
    return code;
}
