// Opening addresses from the menu (FOLLOW US, VIDEOS) with a word to the player when it fails:
// wraps the system's opener and keeps a short notice for the window to show.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/url_opener.h"

namespace app {

class NoticingUrlOpener : public rt::UrlOpener {
public:
    /// How long the notice stays, in seconds of `clock`.
    static constexpr double kNoticeSeconds = 4;

    NoticingUrlOpener(std::unique_ptr<rt::UrlOpener> inner, std::function<double()> clock);
    bool Open(const std::string& address) override;
    /// What the window shows now: empty unless the last address asked for could not be
    /// opened, a moment ago.
    std::string Notice() const;

private:
    std::unique_ptr<rt::UrlOpener> inner_;
    std::function<double()> clock_;
    std::string failed_;
    double failedAt_ = 0;
};

}  // namespace app
