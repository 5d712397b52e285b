#include "platform/log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>

namespace rt {
namespace {

// The advertising and messaging callbacks may log from other threads.
std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}
std::ofstream& LogFile() {
    static std::ofstream f;
    return f;
}
bool echoToStderr = true;
Log::Capture* innermostCapture = nullptr;

}  // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(LogMutex());
    const char* prefix = level == LogLevel::Warning ? "[warning] " : "[info] ";
    if (echoToStderr) {
        std::cerr << prefix << text << '\n';
    }
    if (LogFile().is_open()) {
        LogFile() << prefix << text << '\n';
        LogFile().flush();
    }
    for (Capture* c = innermostCapture; c != nullptr; c = c->outer_) {
        c->lines_.push_back({level, std::string(text)});
    }
}

void Log::SetFile(const std::filesystem::path& path) {
    std::lock_guard lock(LogMutex());
    LogFile().close();
    LogFile().clear();
    if (!path.empty()) LogFile().open(path, std::ios::app);
}

void Log::SetEchoToStderr(bool echo) {
    std::lock_guard lock(LogMutex());
    echoToStderr = echo;
}

Log::Capture::Capture() {
    std::lock_guard lock(LogMutex());
    outer_ = innermostCapture;
    innermostCapture = this;
}

Log::Capture::~Capture() {
    std::lock_guard lock(LogMutex());
    // Most captures nest like scopes, but one held by an object (the runner's) may end while
    // a later one lives: it is unlinked wherever it stands, never left dangling in the chain.
    for (Capture** link = &innermostCapture; *link != nullptr; link = &(*link)->outer_) {
        if (*link == this) {
            *link = outer_;
            break;
        }
    }
}

bool Log::Capture::Contains(LogLevel level, std::string_view text) const {
    for (const auto& l : lines_)
        if (l.level == level && l.text == text) return true;
    return false;
}

bool Log::Capture::ContainsFragment(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace rt
