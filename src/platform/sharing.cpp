/*
 * Hands pictures and addresses to the current UrlOpener, and passes screenshots and copied text to
 * functions the program installs. The static calls work on one shared State, so the directory, the
 * capture and the copier have to be set before the calls that use them; with no capture or copier,
 * those calls return false. A share enters the history before it is attempted, so the history also
 * holds shares that failed.
 */
#include "platform/sharing.h"

#include <cstdio>

#include "platform/log.h"
#include "platform/url_opener.h"

namespace rt {
namespace {

struct State {
    std::filesystem::path directory;
    Sharing::ScreenCapture capture;
    std::vector<SharedItem> history;
    Sharing::Copier copier;
    std::string copied;
};

// Built on the first call, so it can be used whatever the order in which other statics are
// initialised.
State& Shared() {
    static State s;
    return s;
}

// A file address for the opener: unreserved characters and '/' as they are, the rest
// percent-encoded, so a space or a '#' in the path cannot change what is opened.
std::string FileAddress(const std::filesystem::path& path) {
    std::string out = "file://";
    // A file address needs a full path, so a relative one is resolved against the working
    // directory. The unsigned type keeps bytes above 127 from turning negative and printing as
    // more than two hex digits.
    for (unsigned char c : std::filesystem::absolute(path).string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                           c == '~';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            // Room for the percent sign, two digits and the closing zero: a space becomes "%20".
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

void Sharing::SetDirectory(const std::filesystem::path& directory) {
    Shared().directory = directory;
}

const std::filesystem::path& Sharing::Directory() {
    return Shared().directory;
}

void Sharing::SetCopier(Copier copier) {
    Shared().copier = std::move(copier);
}

bool Sharing::CopyText(const std::string& text) {
    State& s = Shared();
    // Kept before the copier is tried, so LastCopied gives this text even when false is returned.
    s.copied = text;
    return s.copier && s.copier(text);
}

const std::string& Sharing::LastCopied() {
    return Shared().copied;
}

void Sharing::SetScreenCapture(ScreenCapture capture) {
    Shared().capture = std::move(capture);
}

bool Sharing::SaveScreenshot(const std::string& name) {
    State& s = Shared();
    const auto path = s.directory / (name + ".png");
    if (!s.capture) {
        Log::Warning("Sharing: no screen to take a picture of; " + path.string() + " not saved");
        return false;
    }
    if (!s.capture(path)) {
        Log::Warning("Sharing: could not save " + path.string());
        return false;
    }
    return true;
}

bool Sharing::ShareImage(const std::filesystem::path& path, const std::string& text,
                         const std::string& subject) {
    State& s = Shared();
    s.history.push_back({SharedItem::Kind::Image, path.string(), text, subject});
    // With an error code, exists reports a failed lookup as false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Log::Warning("Sharing: there is no picture at " + path.string());
        return false;
    }
    Log::Info("Sharing the picture " + path.string() + " with the text \"" + text + "\"");
    return UrlOpener::Current().Open(FileAddress(path));
}

bool Sharing::ShareAddress(const std::string& address, const std::string& subject) {
    Shared().history.push_back({SharedItem::Kind::Address, address, "", subject});
    Log::Info("Sharing the address " + address);
    return UrlOpener::Current().Open(address);
}

const std::vector<SharedItem>& Sharing::History() {
    return Shared().history;
}

void Sharing::ClearHistory() {
    Shared().history.clear();
}

}  // namespace rt
