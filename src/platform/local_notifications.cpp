/*
 * Keeps a list of scheduled notifications, mirrors it in a JSON file and hands out the ones that
 * have fallen due. SetDirectory comes first, then Initialize, which loads the file; only then does
 * Schedule accept anything. Nothing here runs on a timer: DeliverDue acts when it is called,
 * sending to the desktop service or else to the log. Schedule, CancelAllScheduled and DeliverDue
 * change the one shared list and write it back whole through Save.
 */
#include "platform/local_notifications.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/data_files.h"
#include "platform/log.h"

// POSIX leaves this declaration to the program. The child gets the same environment, which holds
// the session bus address it needs.
extern char** environ;

namespace rt {
namespace {

struct State {
    // Empty means the list lives in memory only: Initialize reads no file and Save writes none.
    std::filesystem::path directory;
    std::vector<PendingNotification> pending;
    // Kept above every pending id. It is worked out again from the list at each Initialize, so the
    // id of a delivered notification can come back after a restart.
    int nextId = 1;
};

State& Store() {
    static State s;
    return s;
}

constexpr const char* kFileName = "notifications.json";

// Hands a notification to the desktop's service without a shell, so no text can run a command.
bool SendToDesktop(const NotificationContent& c) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) return false;
    // Local copies, because posix_spawnp takes pointers to writable text.
    std::string program = "notify-send", app = "--app-name=Saravento", title = c.title,
                body = c.body;
    char* argv[] = {program.data(), app.data(), title.data(), body.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "notify-send", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    // Waits for the program to end, which gives its exit status and leaves no zombie process; the
    // caller is held up meanwhile.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// Zero means the notification does not repeat. DeliverDue relies on this to erase such an entry
// before its catch-up loop, which would never end with a step of zero.
double LocalNotifications::RepeatSeconds(NotificationRepeat repeat) {
    switch (repeat) {
        case NotificationRepeat::EveryMinute:
            return 60;
        case NotificationRepeat::Hourly:
            return 3600;
        case NotificationRepeat::Daily:
            return 86400;
        case NotificationRepeat::Weekly:
            return 7 * 86400;
        default:
            return 0;
    }
}

// Resets only what is in memory; files in the old and new folders are left alone. Initialize must
// be called again before Schedule works.
void LocalNotifications::SetDirectory(const std::filesystem::path& directory) {
    State& s = Store();
    s.directory = directory;
    s.pending.clear();
    s.nextId = 1;
    initialized_ = false;
}

namespace {

// One kept notification, or nothing when the entry is not one the game wrote.
std::optional<PendingNotification> ReadEntry(const nlohmann::json& e) {
    if (!e.is_object()) return std::nullopt;
    // A missing field keeps its default and passes; one of the wrong type fails the entry. A
    // missing id stays 0, which the range check below refuses.
    auto text = [&e](const char* name, std::string& field) {
        const auto it = e.find(name);
        if (it == e.end()) return true;
        if (!it->is_string()) return false;
        field = it->get<std::string>();
        return true;
    };
    auto integer = [&e](const char* name, std::int64_t& field) {
        const auto it = e.find(name);
        if (it == e.end()) return true;
        if (!it->is_number_integer()) return false;
        // A larger unsigned number would not fit the signed field and would change its value.
        if (it->is_number_unsigned() &&
            it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            return false;
        field = it->get<std::int64_t>();
        return true;
    };
    PendingNotification p;
    std::int64_t id = 0, repeat = 0;
    if (!integer("id", id) || !text("title", p.content.title) || !text("body", p.content.body) ||
        !text("largeIcon", p.content.largeIcon) || !integer("next", p.next.ticks) ||
        !integer("repeat", repeat))
        return std::nullopt;
    // INT32_MAX itself is refused because Initialize computes id + 1 as an int: the largest id
    // accepted, 2147483646, still leaves room. The check on repeat comes before its cast to the
    // enum.
    if (id <= 0 || id >= INT32_MAX || repeat < 0 ||
        repeat > static_cast<int>(NotificationRepeat::Weekly))
        return std::nullopt;
    p.id = static_cast<int>(id);
    p.repeat = static_cast<NotificationRepeat>(repeat);
    return p;
}

// The pending list kept in `file`; nullopt, with the reason, when it is damaged.
std::optional<std::vector<PendingNotification>> ReadList(const std::filesystem::path& file,
                                                         std::string& why) {
    const auto bytes = ReadWholeFile(file, why);
    if (!bytes) return std::nullopt;
    // Exceptions are off: bad JSON gives a discarded value, which is not an array and so fails the
    // next test.
    const nlohmann::json j = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!j.is_array()) return why = "not a list of notifications", std::nullopt;
    std::vector<PendingNotification> list;
    for (const auto& e : j) {
        auto p = ReadEntry(e);
        // One bad entry refuses the whole file, so the caller sets it aside complete instead of
        // dropping that entry at the next Save.
        if (!p) return why = "an entry is not a notification", std::nullopt;
        list.push_back(std::move(*p));
    }
    return list;
}

}  // namespace

void LocalNotifications::Initialize() {
    State& s = Store();
    s.pending.clear();
    s.nextId = 1;
    // Set before loading, so notifications can be scheduled even when there is no file or it
    // cannot be read.
    initialized_ = true;
    if (s.directory.empty()) return;
    const auto file = s.directory / kFileName;
    struct stat st {};
    // lstat does not follow links, so a link that points nowhere still counts as present and is
    // dealt with below.
    if (::lstat(file.c_str(), &st) != 0) return;
    std::string why;
    auto list = ReadList(file, why);
    if (!list) {
        // The list is the game's own; what it cannot read is kept for a look, and the game
        // starts with none pending (each start schedules its reminder again).
        std::string error;
        // Moved away because the next Save writes to this same name.
        const auto copy = SetAside(file, error);
        Log::Warning("Notifications: " + file.string() + " cannot be read (" + why + "); " +
                     (copy ? "it was kept as " + copy->string() + " and the list starts empty"
                           : "it stays as it is (" + error + ") and the list starts empty"));
        return;
    }
    for (auto& p : *list) {
        // Ids 3 and 7 in the file make the next one 8.
        s.nextId = std::max(s.nextId, p.id + 1);
        s.pending.push_back(std::move(p));
    }
}

// Text that is not valid UTF-8 is written with replacement characters, since dump would otherwise
// throw. A failed write is only logged, and the list in memory stays as it is.
void LocalNotifications::Save() {
    State& s = Store();
    if (s.directory.empty()) return;
    nlohmann::json j = nlohmann::json::array();
    for (const auto& p : s.pending)
        j.push_back({{"id", p.id},
                     {"title", p.content.title},
                     {"body", p.content.body},
                     {"largeIcon", p.content.largeIcon},
                     {"next", p.next.ticks},
                     {"repeat", static_cast<int>(p.repeat)}});
    // Written beside, synced and renamed over, so a crash or a power cut leaves the old list
    // or the new one.
    const std::string text = j.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
    std::string error;
    if (!ReplaceFile(s.directory / kFileName,
                     {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, error))
        Log::Warning("Notifications: could not write " + (s.directory / kFileName).string() +
                     " (" + error + ")");
}

// Returns the new id, or 0 when refused; ids start at 1, so 0 is never a real one.
int LocalNotifications::Schedule(const NotificationContent& content, double delaySeconds,
                                 NotificationRepeat repeat) {
    if (!initialized_) {
        Log::Warning("Notifications: scheduled before the library was initialised; ignored");
        return 0;
    }
    State& s = Store();
    PendingNotification p;
    p.id = s.nextId++;
    p.content = content;
    // Local wall-clock time, so DeliverDue must be given local time as well.
    p.next = LocalClock::Now().AddSeconds(delaySeconds);
    p.repeat = repeat;
    s.pending.push_back(p);
    Save();
    char when[40];
    std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d", p.next.Year(), p.next.Month(),
                  p.next.Day(), p.next.Hour(), p.next.Minute());
    const double every = RepeatSeconds(repeat);
    Log::Info("Notifications: \"" + content.title + "\" scheduled for " + when +
              (every > 0 ? ", then every " + std::to_string(static_cast<long long>(every)) + " s"
                         : std::string()));
    return p.id;
}

// Before Initialize only memory is cleared and the file keeps its entries. The id counter is not
// reset, so later ids stay distinct from the cancelled ones.
void LocalNotifications::CancelAllScheduled() {
    Store().pending.clear();
    if (initialized_) Save();
}

std::vector<PendingNotification> LocalNotifications::Pending() {
    return Store().pending;
}

// Takes every entry whose time is at or before `now`, and returns how many there were. An entry
// counts as delivered even when it only reached the log.
int LocalNotifications::DeliverDue(DateTime now) {
    State& s = Store();
    int delivered = 0;
    bool changed = false;
    for (auto it = s.pending.begin(); it != s.pending.end();) {
        if (it->next > now) {
            ++it;
            continue;
        }
        changed = true;
        ++delivered;
        if (!desktop_ || !SendToDesktop(it->content))
            Log::Info("Notification: " + it->content.title + " " + it->content.body);
        // Repeats keep their original rhythm: an hourly one due at 09:00 and checked at 12:30
        // moves to 13:00, not 13:30.
        const double every = RepeatSeconds(it->repeat);
        if (every <= 0) {
            // erase returns the entry after the removed one, so the iterator must not be advanced
            // again.
            it = s.pending.erase(it);
            continue;
        }
        // A game away for hours delivers a repeating reminder once, not once per minute missed.
        while (it->next <= now) it->next = it->next.AddSeconds(every);
        ++it;
    }
    // Written once, after all sending, so a crash in between repeats a notification at the next
    // start instead of losing it.
    if (changed) Save();
    return delivered;
}

// DeliverDue does not call this; whoever learns that a notification was opened does, and the
// handlers run before it returns.
void LocalNotifications::RaiseOpened(const DeliveredNotification& delivered) {
    NotificationOpened.Raise(delivered);
}

}  // namespace rt
