// Opening a web address or an app link. The desktop form hands it to the system's opener;
// the recording form (tests, headless runs) only keeps a list.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace rt {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Asks the system to open `address`; false when it could not be handed over.
    virtual bool Open(const std::string& address) = 0;

    /// The opener the game uses; a recording one until the program installs another.
    static UrlOpener& Current();
    static void Install(std::unique_ptr<UrlOpener> opener);
};

/// Hands addresses to xdg-open, without a shell, so an address can never run a command.
class SystemUrlOpener : public UrlOpener {
public:
    bool Open(const std::string& address) override;
};

class RecordingUrlOpener : public UrlOpener {
public:
    bool Open(const std::string& address) override {
        opened.push_back(address);
        return true;
    }
    std::vector<std::string> opened;
};

}  // namespace rt
