// The sharing library, in its desktop form: a screenshot of the drawn frame saved into the
// data directory, and a picture or an address handed to the desktop's opener (the recording
// opener in headless runs and tests), with a log line saying what was shared.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rt {

/// One thing handed to the share sheet.
struct SharedItem {
    enum class Kind { Image, Address } kind = Kind::Image;
    /// The picture's path or the address.
    std::string target;
    std::string text;
    std::string subject;
};

class Sharing {
public:
    /// Writes the frame on screen as a PNG file at the given path; false when it could not.
    using ScreenCapture = std::function<bool(const std::filesystem::path& png)>;

    /// Where screenshots are saved; the session sets it at start-up.
    static void SetDirectory(const std::filesystem::path& directory);
    static const std::filesystem::path& Directory();
    /// The program's way of drawing the frame into a file; none leaves saving to fail.
    static void SetScreenCapture(ScreenCapture capture);

    /// Saves the frame as `name` + ".png" in the data directory, replacing an older one.
    static bool SaveScreenshot(const std::string& name);
    /// Shares the picture at `path` with `text` (and a subject, which may be empty).
    static bool ShareImage(const std::filesystem::path& path, const std::string& text,
                           const std::string& subject);
    /// Shares an address.
    static bool ShareAddress(const std::string& address, const std::string& subject);

    /// Puts `text` on the system's clipboard through the program's copier (the window's); with
    /// none (headless runs, tests) the text is only kept as the last copied.
    using Copier = std::function<bool(const std::string& text)>;
    static void SetCopier(Copier copier);
    /// True when the text reached a clipboard.
    static bool CopyText(const std::string& text);
    /// The text copied last in this run; empty before the first.
    static const std::string& LastCopied();

    /// What was shared in this run, oldest first.
    static const std::vector<SharedItem>& History();
    static void ClearHistory();
};

}  // namespace rt
