/*
 * Drives a running game from a text script, one command per line: each line is read within size
 * limits, split into a command and its arguments, and carried out on the scene's controls, the
 * keys, the clock or the frame loop. A malformed line makes the run return 1, while a well-formed
 * action that fails, such as a tap on a hidden button, only writes to `err_`. Waiting commands
 * advance the game through Step, which an optional frame budget can stop. Taps, typing and slides
 * call no Step themselves, so a script waits explicitly for what follows from them.
 */
#include "session/script_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "core/money_manager.h"
#include "core/receipt.h"
#include "core/round_seed.h"
#include "core/star_money_manager.h"
#include "flow/ui_manager.h"
#include "platform/settings_store.h"
#include "platform/local_clock.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "scenes/scenes.h"
#include "services/ad_manager.h"
#include "session/escape_key.h"
#include "session/key_router.h"

namespace app {
namespace {

// The set holds `\r` so that scripts with Windows line ends parse the same; the newline is already
// taken off by NextLine.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The whole string has to be used up, so "1.5x" fails, and so do "inf" and "nan", which from_chars
// itself accepts. `out` may have been written even when the result is false.
bool ParseFloat(const std::string& s, float& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// "12a" and "3.0" fail because characters are left over, and a number too large for int fails with
// an error code instead of wrapping.
bool ParseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

}  // namespace

// The log capture is made here and not in Run, so it exists before the first command runs a frame.
ScriptRunner::ScriptRunner(rt::Runtime& runtime, std::ostream& out, std::ostream& err)
    : runtime_(runtime), out_(out), err_(err), capture_(std::make_unique<rt::Log::Capture>()) {}

namespace {

// TooLong has still consumed its line, so reading and numbering carry on with the next one; End
// means there was no byte left to return.
enum class LineRead { Line, TooLong, End };

// The next line of `in` into `line` (without its newline), reading at most `most` bytes of it;
// the rest of a longer line is skipped. `budget` is what the script may still hold; once it
// is spent the script ends.
LineRead NextLine(std::istream& in, std::string& line, std::size_t most, std::size_t& budget,
                  bool& spent) {
    line.clear();
    bool any = false, tooLong = false;
    for (;;) {
        if (budget == 0) {
            // Looking one byte ahead tells a script that ends exactly at the budget from one that
            // goes on; only the second sets `spent`.
            spent = in.peek() != std::char_traits<char>::eof();
            return any ? (tooLong ? LineRead::TooLong : LineRead::Line) : LineRead::End;
        }
        const int c = in.get();
        // A last line without a newline still counts as a line; `any` separates it from a true end
        // of input.
        if (c == std::char_traits<char>::eof())
            return any ? (tooLong ? LineRead::TooLong : LineRead::Line) : LineRead::End;
        --budget;
        any = true;
        if (c == '\n') return tooLong ? LineRead::TooLong : LineRead::Line;
        // The newline has returned above and is not counted, so a line of exactly `most` bytes is
        // whole and one byte more makes it TooLong.
        if (line.size() < most)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
}

}  // namespace

// A bad line does not stop the lines after it; the result is 0 only if no line was malformed or
// too long and the script stayed within its budget.
int ScriptRunner::Run(std::istream& in) {
    std::string line;
    int number = 0;
    bool allWellFormed = true;
    bool begun = false;
    // The wait for the main scene is held back until the first command is known, because a script
    // that opens with `scene` names the scene it wants to wait for.
    auto begin = [&](const std::string& first) {
        begun = true;
        if (first != "scene") WaitForScene(scenes::kMainScene);
    };
    std::size_t budget = kMostScriptBytes;
    bool spent = false;
    for (LineRead read; (read = NextLine(in, line, kMostLineBytes, budget, spent)) != LineRead::End;) {
        // Skipped, blank and comment lines are counted too, so the numbers in messages match the
        // script.
        ++number;
        if (read == LineRead::TooLong) {
            err_ << "line " << number << ": longer than " << kMostLineBytes
                 << " bytes; it is skipped\n";
            allWellFormed = false;
            continue;
        }
        const std::string t = Trim(line);
        // For a one-word command find_first_of gives npos, and substr then takes the whole line.
        if (!begun && !t.empty() && t[0] != '#') begin(t.substr(0, t.find_first_of(" \t")));
        if (!RunLine(line, number)) allWellFormed = false;
    }
    if (spent) {
        err_ << "line " << number << ": the script is larger than " << kMostScriptBytes
             << " bytes; the rest is not read\n";
        allWellFormed = false;
    }
    // A script without a single command still waits for the main scene.
    if (!begun) begin("");
    return allWellFormed ? 0 : 1;
}

// Arguments are checked in full before anything is done, so a malformed line leaves the game as it
// was.
bool ScriptRunner::RunLine(const std::string& raw, int lineNumber) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') return true;
    std::istringstream words(line);
    std::string command, path;
    words >> command;
    auto malformed = [&](const std::string& why) {
        err_ << "line " << lineNumber << ": " << why << ": " << line << '\n';
        return false;
    };
    // Reading the remainder uses it up, so it comes after the `>>` reads in each condition; there,
    // a remainder that is not empty means surplus arguments.
    auto rest = [&] {
        std::string r;
        std::getline(words, r);
        return Trim(r);
    };

    if (command == "tap" || command == "submit") {
        if (!(words >> path) || !rest().empty()) return malformed(command + " takes one PATH");
        if (command == "tap")
            Tap(path);
        else
            Submit(path);
        return true;
    }
    if (command == "type") {
        if (!(words >> path)) return malformed("type takes PATH TEXT");
        // Inner spaces survive and only the ends are trimmed: `type A/B two words` types "two
        // words". PATH itself is read as one word and cannot hold a blank.
        const std::string text = rest();
        if (text.empty()) return malformed("type takes PATH TEXT");
        Type(path, text);
        return true;
    }
    if (command == "slide") {
        std::string value;
        float v = 0;
        if (!(words >> path >> value) || !rest().empty() || !ParseFloat(value, v))
            return malformed("slide takes PATH VALUE");
        Slide(path, v);
        return true;
    }
    if (command == "choose") {
        std::string value;
        int n = 0;
        if (!(words >> path >> value) || !rest().empty() || !ParseInt(value, n) || n < 0)
            return malformed("choose takes PATH N (0 or more)");
        Choose(path, n);
        return true;
    }
    if (command == "scene") {
        std::string value;
        int n = 0;
        if (!(words >> value) || !rest().empty() || !ParseInt(value, n) || n < 0)
            return malformed("scene takes N (a build index)");
        // A scene that does not come is reported, but the line was well formed, so the exit code
        // is not affected.
        if (!WaitForScene(n))
            err_ << "scene: scene " << n << " is not active after a minute (scene "
                 << runtime_.ActiveSceneIndex() << " is)\n";
        return true;
    }
    if (command == "wait") {
        std::string value;
        float seconds = 0;
        if (!(words >> value) || !rest().empty() || !ParseFloat(value, seconds) || seconds < 0 ||
            seconds > kMostSeconds)
            return malformed("wait takes SECONDS from 0 to " + std::to_string(kMostSeconds));
        // Seconds are rounded to the nearest whole frame, so a wait shorter than half a frame runs
        // none. The upper limit checked above also bounds the value before the cast to int.
        RunFrames(static_cast<int>(std::lround(seconds / kFrame)));
        return true;
    }
    if (command == "await") {
        // Frames until the button at PATH takes a tap, as a player waits for THROW to come
        // back, at most SECONDS; the next line then taps it on that frame.
        std::string value;
        float seconds = 0;
        if (!(words >> path >> value) || !rest().empty() || !ParseFloat(value, seconds) ||
            seconds < 0 || seconds > kMostSeconds)
            return malformed("await takes PATH SECONDS from 0 to " + std::to_string(kMostSeconds));
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        // Done when it takes a tap, or when it is gone (the round settled without it).
        auto done = [this, &path] {
            // Looked up afresh on each call, so no pointer to the object is kept across a Step
            // that might remove it.
            rt::SceneObject* o = runtime_.Find(path);
            auto* button = o ? o->GetComponent<rt::Button>() : nullptr;
            return !button || !o->ActiveInHierarchy() || button->AcceptsInput();
        };
        // The frame runs before the test, so an await of one frame or more steps at least once
        // even if the button is ready already, budget permitting; an await of 0 seconds tests
        // nothing.
        for (int i = 0; i < frames && Step(); ++i)
            if (done()) break;
        return true;
    }
    if (command == "frames") {
        std::string value;
        int n = 0;
        if (!(words >> value) || !rest().empty() || !ParseInt(value, n) || n < 0 || n > kMostFrames)
            return malformed("frames takes N from 0 to " + std::to_string(kMostFrames));
        RunFrames(n);
        return true;
    }
    if (command == "clock") {
        std::string value;
        double seconds = 0;
        // Stays null when the word is missing or does not parse; after a partial parse such as
        // "10s" it points short of the word's end. The check below refuses both.
        const char* end = nullptr;
        if (words >> value) {
            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            end = ec == std::errc() ? p : nullptr;
        }
        // The date must stay one the calendar can show (before the year 10000).
        const double ticksLeft = static_cast<double>(
            rt::DateTime::FromCivil(9999, 12, 31, 23, 59, 59).ticks - rt::LocalClock::UtcNow().ticks);
        // The finite test is needed besides the range: a NaN makes each of the comparisons false
        // and would otherwise pass. The ticks are compared as doubles, so a large value of seconds
        // cannot overflow an integer on the way.
        if (!end || end != value.data() + value.size() || !rest().empty() ||
            !std::isfinite(seconds) || seconds < 0 || seconds > kMostClockSeconds ||
            seconds * rt::DateTime::kTicksPerSecond > ticksLeft)
            return malformed("clock takes SECONDS from 0 to " +
                             std::to_string(static_cast<long long>(kMostClockSeconds)) +
                             " (a hundred years), and the date stays before the year 10000");
        // The date and time move on; game time does not, so nothing else happens meanwhile.
        rt::LocalClock::Advance(seconds);
        return true;
    }
    if (command == "key") {
        // A key as the window gives it: a digit, enter, space, r or escape.
        const std::string name = rest();
        // Enter is handed to HandleKey as a newline and space as a blank. Escape has a handler of
        // its own and returns before HandleKey is reached.
        char key = 0;
        if (name.size() == 1 && ((name[0] >= '0' && name[0] <= '9') || name[0] == 'r'))
            key = name[0];
        else if (name == "enter")
            key = '\n';
        else if (name == "space")
            key = ' ';
        else if (name == "escape") {
            HandleEscape(runtime_);
            return true;
        } else
            return malformed("key takes a digit, enter, space, r or escape");
        HandleKey(runtime_, key);
        return true;
    }
    if (command == "dump") {
        if (!rest().empty()) return malformed("dump takes nothing");
        out_ << Dump().dump() << '\n';
        // Runs once the JSON line has been written to `out_`, and is skipped when no callback is
        // set.
        if (afterDump) afterDump();
        return true;
    }
    if (command == "log") {
        if (!rest().empty()) return malformed("log takes nothing");
        auto print = [this](const rt::LogLine& l) {
            out_ << (l.level == rt::LogLevel::Warning ? "[warning] " : "[info] ") << l.text << '\n';
        };
        // Lines held in `earlier_` go out first and are then dropped. `logShown_` keeps its place
        // between calls, so a second `log` prints only what was captured since the first.
        for (const auto& l : earlier_) print(l);
        earlier_.clear();
        const auto& lines = capture_->Lines();
        for (; logShown_ < lines.size(); ++logShown_) print(lines[logShown_]);
        return true;
    }
    if (command == "advert") {
        // Asks the advertising controller for what a gift or the prize wheel would ask for.
        const std::string kind = rest();
        if (kind != "rewarded" && kind != "banner")
            return malformed("advert takes rewarded or banner");
        // A missing controller is a matter of the current scene, not of the script's syntax, so
        // the line still counts as well formed.
        if (!AdManager::Instance) {
            err_ << "advert: no advertising controller in this scene\n";
            return true;
        }
        if (kind == "rewarded")
            AdManager::Instance->ShowRewardedAd();
        else
            AdManager::Instance->ShowBannerAd();
        return true;
    }
    return malformed("unknown command '" + command + "'");
}

// Tests in the order missing, hidden, wrong kind, disabled, and reports only the first that
// applies, under the name of the calling command. A pointer that comes back belongs to an active
// control that accepts input at this moment.
template <class T>
T* ScriptRunner::Control(const std::string& command, const std::string& path) {
    rt::SceneObject* o = runtime_.Find(path);
    if (!o) {
        err_ << command << ": no object at " << path << '\n';
        return nullptr;
    }
    if (!o->ActiveInHierarchy()) {
        err_ << command << ": " << path << " is hidden\n";
        return nullptr;
    }
    T* control = o->GetComponent<T>();
    if (!control) {
        err_ << command << ": " << path << " is not that kind of control\n";
        return nullptr;
    }
    if (!control->AcceptsInput()) {
        err_ << command << ": " << path << " is disabled\n";
        return nullptr;
    }
    return control;
}

// The tap is aimed at the centre of the control and has to win the hit test there, so whatever
// lies on top blocks it as it would a player's finger. A hit test that finds no control is
// reported as a panel.
bool ScriptRunner::Tap(const std::string& path) {
    auto* control = Control<rt::Selectable>("tap", path);
    if (!control) return false;
    const rt::Vec2 at = control->ScreenRect().Center();
    rt::Selectable* reached = rt::UIInput::HitTest(runtime_, at);
    if (reached != control) {
        err_ << "tap: " << path << " is covered by "
             << (reached ? reached->Object().Path() : std::string("a panel")) << '\n';
        return false;
    }
    // The tap lands as a finger's would, and the routing lets it pass by.
    const bool holding = control->Holding();
    // `holding` is read before this call because the tap can set off a handler that changes the
    // control. The tap is sent even while the control is holding, and only the result differs.
    rt::UIInput::Tap(runtime_, at);
    if (holding) {
        err_ << "tap: " << path << " has only just been shown and takes no tap yet\n";
        return false;
    }
    return true;
}

// Focuses the field and types, without ending the edit; that is left to Submit.
bool ScriptRunner::Type(const std::string& path, const std::string& text) {
    auto* field = Control<rt::InputField>("type", path);
    if (!field) return false;
    rt::UIInput::Focus(field);
    rt::UIInput::TypeText(text);
    return true;
}

bool ScriptRunner::Submit(const std::string& path) {
    auto* field = Control<rt::InputField>("submit", path);
    if (!field) return false;
    // UIInput::Submit takes no field and works on the focus, so it is used only when this field
    // has it; otherwise the field's own edit is ended directly.
    if (rt::UIInput::Focused() == field)
        rt::UIInput::Submit();
    else
        field->EndEdit();
    return true;
}

bool ScriptRunner::Slide(const std::string& path, float value) {
    auto* slider = Control<rt::Slider>("slide", path);
    if (!slider) return false;
    // Any finite number gets this far; the slider's range is not checked here.
    slider->SetValue(value);
    return true;
}

bool ScriptRunner::Choose(const std::string& path, int option) {
    auto* dropdown = Control<rt::Dropdown>("choose", path);
    if (!dropdown) return false;
    // Only the upper end is tested, as RunLine has refused a negative N: with three options, 0 to
    // 2 pass and 3 is reported.
    if (option >= static_cast<int>(dropdown->options.size())) {
        err_ << "choose: " << path << " has no option " << option << '\n';
        return false;
    }
    // A closed list is opened by an ordinary tap, so a covered dropdown fails here with the
    // message of `tap`. No Step comes between opening the list and tapping the option.
    if (!dropdown->IsExpanded() && !Tap(path)) return false;
    rt::UIInput::Tap(runtime_, dropdown->OptionRect(option).Center());
    return true;
}

// Steps at most 3600 frames, and none if the scene is already active. The result is a fresh
// comparison, so a scene reached on the very last frame, or just as the budget ran out, still
// counts.
bool ScriptRunner::WaitForScene(int buildIndex) {
    constexpr int kSceneWaitFrames = 60 * 60;
    for (int i = 0; i < kSceneWaitFrames && runtime_.ActiveSceneIndex() != buildIndex; ++i)
        if (!Step()) break;
    return runtime_.ActiveSceneIndex() == buildIndex;
}

// The frame is taken off the budget before it runs: with a budget of 3, three calls step and the
// fourth returns false without touching the runtime. Loops have to stop on false, since further
// calls would do nothing. Without a budget there is no limit here.
bool ScriptRunner::Step() {
    if (frameBudget) {
        if (*frameBudget <= 0) return false;
        --*frameBudget;
    }
    runtime_.Step(kFrame);
    return true;
}

void ScriptRunner::RunFrames(int count) {
    for (int i = 0; i < count; ++i)
        if (!Step()) return;
}

// `money`, `stars`, `commitment` and `receipt` are null when there is nothing to show, so their
// keys stay in place; the fields of UIManager and AdManager are left out altogether when there is
// no instance.
nlohmann::json ScriptRunner::Dump() const {
    nlohmann::json j;
    j["scene"] = runtime_.ActiveSceneIndex();
    j["sceneName"] = runtime_.ActiveSceneName();
    auto* money = Quorvalen::MoneyManager::Instance;
    auto* stars = Quorvalen::StarMoneyManager::Instance;
    j["money"] = money ? nlohmann::json(money->Money()) : nlohmann::json();
    j["stars"] = stars ? nlohmann::json(stars->StarMoney()) : nlohmann::json();
    j["ledgerRows"] = rt::SettingsStore::Database().LedgerCount();
    // The round's commitment as the table shows it, and the receipt of the round settled last.
    const std::string commitment = round_seed::Commitment();
    j["commitment"] = commitment.empty() ? nlohmann::json() : nlohmann::json(commitment);
    const std::vector<Receipt> kept = receipts::Kept();
    j["receipt"] = kept.empty() ? nlohmann::json() : nlohmann::json(kept.back().Code());
    if (UIManager* ui = UIManager::instance) {
        j["selectGame"] = std::string(ToString(ui->GetSelectGame()));
        j["gameMode"] = std::string(ToString(ui->GetGameMode()));
        j["gameState"] = std::string(ToString(ui->GetGameState()));
    }
    if (AdManager* ads = AdManager::Instance) {
        j["rewardAdReady"] = ads->IsRewardAdReady();
        j["adCountDown"] = ads->adCountDown;
    }
    nlohmann::json texts = nlohmann::json::object();
    nlohmann::json buttons = nlohmann::json::object();
    // Shown means a player could see it: live, and not slid beyond the screen's edge.
    const rt::Rect screen{0, 0, rt::kReferenceWidth, rt::kReferenceHeight};
    auto onScreen = [&screen](const rt::UIElement& e) {
        const rt::Rect r = e.ScreenRect();
        return r.x < screen.w && r.y < screen.h && r.x + r.w > 0 && r.y + r.h > 0;
    };
    // emplace does not overwrite, so when several texts share a path the first one found is kept.
    for (rt::Text* t : runtime_.FindAll<rt::Text>())
        if (t->IsLive() && onScreen(*t)) texts.emplace(t->Object().Path(), t->text);
    for (rt::Button* b : runtime_.FindAll<rt::Button>()) {
        // Buttons need only be active, not enabled, so a disabled one is still listed, with its
        // two flags telling why it may not take a tap.
        if (!b->Object().ActiveInHierarchy() || !onScreen(*b)) continue;
        buttons.emplace(b->Object().Path(), nlohmann::json{{"interactable", b->interactable},
                                                           {"clickEnabled", b->Enabled()}});
    }
    j["texts"] = std::move(texts);
    j["buttons"] = std::move(buttons);
    j["rects"] = Rects(windowWidth_, windowHeight_);
    return j;
}

// Only stores the values for the `rects` of later dumps. With an empty `place`, Rects falls back
// to the centred fit.
void ScriptRunner::SetWindow(int width, int height, Placement place) {
    windowWidth_ = width;
    windowHeight_ = height;
    place_ = std::move(place);
}

// Maps each path to [x, y, width, height] in whole window pixels. Visibility is judged in
// reference coordinates, before any scaling.
nlohmann::json ScriptRunner::Rects(int width, int height) const {
    const rt::Rect screen{0, 0, rt::kReferenceWidth, rt::kReferenceHeight};
    auto onScreen = [&screen](const rt::UIElement& e) {
        const rt::Rect r = e.ScreenRect();
        return r.x < screen.w && r.y < screen.h && r.x + r.w > 0 && r.y + r.h > 0;
    };
    // The reference layout fitted into the window, centred.
    const float scale = std::min(static_cast<float>(width) / rt::kReferenceWidth,
                                 static_cast<float>(height) / rt::kReferenceHeight);
    // The smaller ratio is the scale, so one axis fills the window and the other splits what is
    // left. In a window twice the reference width and three times its height, the scale is 2 and
    // half a reference height stays free above and below.
    const float offsetX = (static_cast<float>(width) - rt::kReferenceWidth * scale) * 0.5f;
    const float offsetY = (static_cast<float>(height) - rt::kReferenceHeight * scale) * 0.5f;
    auto where = [&](const rt::UIElement& e) -> std::optional<rt::Rect> {
        // A given placement replaces the centred fit entirely, and by returning nothing it leaves
        // the element out of the result.
        if (place_) return place_(e, width, height);
        const rt::Rect r = e.ScreenRect();
        return rt::Rect{offsetX + r.x * scale, offsetY + r.y * scale, r.w * scale, r.h * scale};
    };
    nlohmann::json rects = nlohmann::json::object();
    auto add = [&](const rt::UIElement& e) {
        const std::optional<rt::Rect> r = where(e);
        if (!r) return;
        // The edges are rounded and the size is taken from them, so elements that touch still
        // touch. With x 10.4 and width 5.4 the edges are 10 and 16 and the width is 6, where
        // rounding the width alone would give 5.
        const long x = std::lround(r->x), y = std::lround(r->y);
        rects.emplace(e.Object().Path(),
                      nlohmann::json::array({x, y, std::lround(r->x + r->w) - x,
                                                                std::lround(r->y + r->h) - y}));
    };
    // Empty or almost transparent text gets no rectangle, though Dump may still list it under
    // `texts`.
    for (rt::Text* t : runtime_.FindAll<rt::Text>())
        if (t->IsLive() && onScreen(*t) && !t->text.empty() && t->color.a >= 0.05f) add(*t);
    // Comes after the texts, so a path already entered keeps the rectangle of its text.
    for (rt::Selectable* s : runtime_.FindAll<rt::Selectable>())
        if (s->Object().ActiveInHierarchy() && onScreen(*s)) add(*s);
    return rects;
}

}  // namespace app
