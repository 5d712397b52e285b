#include "platform/local_notifications.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/log.h"

extern char** environ;

namespace rt {
namespace {

struct State {
    std::filesystem::path directory;
    std::vector<PendingNotification> pending;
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
    std::string program = "notify-send", app = "--app-name=Saravento", title = c.title,
                body = c.body;
    char* argv[] = {program.data(), app.data(), title.data(), body.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "notify-send", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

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

void LocalNotifications::SetDirectory(const std::filesystem::path& directory) {
    State& s = Store();
    s.directory = directory;
    s.pending.clear();
    s.nextId = 1;
    initialized_ = false;
}

void LocalNotifications::Initialize() {
    State& s = Store();
    s.pending.clear();
    s.nextId = 1;
    initialized_ = true;
    if (s.directory.empty()) return;
    std::ifstream in(s.directory / kFileName);
    if (!in) return;
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_array()) {
        Log::Warning("Notifications: the pending list could not be read; it starts empty");
        return;
    }
    for (const auto& e : j) {
        if (!e.is_object()) continue;
        PendingNotification p;
        p.id = e.value("id", 0);
        p.content.title = e.value("title", "");
        p.content.body = e.value("body", "");
        p.content.largeIcon = e.value("largeIcon", "");
        p.next.ticks = e.value("next", std::int64_t{0});
        const int repeat = e.value("repeat", 0);
        if (repeat < 0 || repeat > static_cast<int>(NotificationRepeat::Weekly) || p.id <= 0)
            continue;
        p.repeat = static_cast<NotificationRepeat>(repeat);
        s.nextId = std::max(s.nextId, p.id + 1);
        s.pending.push_back(std::move(p));
    }
}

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
    // Written beside and renamed over, so a crash leaves the old list or the new one.
    const auto file = s.directory / kFileName;
    const auto temp = s.directory / (std::string(kFileName) + ".tmp");
    {
        std::ofstream out(temp, std::ios::trunc);
        if (!out) {
            Log::Warning("Notifications: could not write " + file.string());
            return;
        }
        out << j.dump();
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) Log::Warning("Notifications: could not write " + file.string());
}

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

void LocalNotifications::CancelAllScheduled() {
    Store().pending.clear();
    if (initialized_) Save();
}

std::vector<PendingNotification> LocalNotifications::Pending() {
    return Store().pending;
}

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
        const double every = RepeatSeconds(it->repeat);
        if (every <= 0) {
            it = s.pending.erase(it);
            continue;
        }
        // A game away for hours delivers a repeating reminder once, not once per minute missed.
        while (it->next <= now) it->next = it->next.AddSeconds(every);
        ++it;
    }
    if (changed) Save();
    return delivered;
}

void LocalNotifications::RaiseOpened(const DeliveredNotification& delivered) {
    NotificationOpened.Raise(delivered);
}

}  // namespace rt
