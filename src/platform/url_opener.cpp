#include "platform/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include "platform/log.h"

extern char** environ;

namespace rt {
namespace {

std::unique_ptr<UrlOpener>& Installed() {
    static std::unique_ptr<UrlOpener> opener = std::make_unique<RecordingUrlOpener>();
    return opener;
}

bool IsOpenableAddress(const std::string& address) {
    // Only a scheme-qualified address, and never something xdg-open would read as an option.
    const auto colon = address.find(':');
    if (address.empty() || address[0] == '-' || colon == std::string::npos || colon == 0)
        return false;
    for (char c : address)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

}  // namespace

UrlOpener& UrlOpener::Current() {
    return *Installed();
}

void UrlOpener::Install(std::unique_ptr<UrlOpener> opener) {
    if (opener) Installed() = std::move(opener);
}

bool SystemUrlOpener::Open(const std::string& address) {
    if (!IsOpenableAddress(address)) {
        Log::Warning("Not an address that can be opened: " + address);
        return false;
    }
    std::string program = "xdg-open";
    std::string arg = address;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("Could not hand the address to the system opener: " + address);
        return false;
    }
    // The opener returns at once; reap it so it leaves no zombie behind.
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace rt
