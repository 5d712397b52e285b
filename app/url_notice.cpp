#include "url_notice.h"

#include <utility>

namespace app {

NoticingUrlOpener::NoticingUrlOpener(std::unique_ptr<rt::UrlOpener> inner,
                                     std::function<double()> clock)
    : inner_(std::move(inner)), clock_(std::move(clock)) {}

bool NoticingUrlOpener::Open(const std::string& address) {
    const bool opened = inner_ && inner_->Open(address);
    // A later address that opens (the web page after the app link) takes the notice away.
    if (opened) {
        failed_.clear();
    } else {
        failed_ = address;
        failedAt_ = clock_();
    }
    return opened;
}

std::string NoticingUrlOpener::Notice() const {
    if (failed_.empty()) return {};
    const double age = clock_() - failedAt_;
    if (age < 0 || age > kNoticeSeconds) return {};
    return "Could not open " + failed_ + " on this computer";
}

}  // namespace app
