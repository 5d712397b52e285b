// The app's persistent data directory and whole-file access within it: reading a file at
// once, and replacing one so that a crash or a power loss at any moment leaves either the old
// bytes or the new ones, never a mix, a truncated file or none.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class PersistentData {
public:
    /// Makes `directory` the persistent data directory (the session sets it at start-up).
    static void SetDirectory(const std::filesystem::path& directory);
    /// The persistent data directory; the player's default one when none was set.
    static std::filesystem::path Directory();
    /// Whether ReplaceFile makes its files and their names durable (true unless told). The
    /// audits alone turn it off: they measure chance, and write the same files unsynced.
    static void SetSyncs(bool sync);
    static bool Syncs();
};

/// Files larger than this are not read: nothing the game keeps comes near it.
inline constexpr std::uintmax_t kMaxReadBytes = 16u << 20;

/// The whole file at `path`; nullopt when it cannot be read (or is larger than
/// kMaxReadBytes), with the reason in `error`.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path,
                                                       std::string& error);

/// Replaces the file at `path` with `bytes`: they go to a temporary file beside it, which is
/// flushed to the disk and renamed over the old file, and the directory is synced so the new
/// name lasts. The temporary file is always made new (a leftover one, or a link planted in its
/// place, is removed first and never followed), so nothing outside the folder is written.
/// `mode` is the new file's permissions. False with the reason in `error` when any step fails;
/// the old file then stays.
bool ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                 std::string& error, unsigned mode = 0644);

/// Syncs the folder `directory`, so names made or changed in it survive a power loss.
bool SyncFolder(const std::filesystem::path& directory, std::string& error);

/// The name a damaged file is kept under: `path` + ".damaged-" + the local date and time
/// ("settings.db.damaged-20250314-093000"), with "-2", "-3", ... when that name is taken.
/// Sets the file (or whatever stands at `path`) aside under that name, never over another
/// file; each of `companions` ("-wal" beside "settings.db", say) that exists moves with it
/// under the same name plus its suffix. The new name, or nullopt with the reason in `error`
/// (the file then stays where it was).
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path,
                                              std::string& error,
                                              std::span<const std::string_view> companions = {});

}  // namespace rt
