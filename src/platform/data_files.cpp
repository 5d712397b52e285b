/*
 * Reads whole files, replaces them without exposing a half-written version, and moves damaged ones
 * out of the way under a new name. Failures come back as false or nullopt with a message in
 * `error`. A replacement is written to a temporary file, synced, closed and renamed, and then the
 * folder is synced; that order is what protects the old content. The folder and the sync switch
 * are process-wide settings kept without a lock.
 */
#include "platform/data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/settings_store.h"

namespace rt {
namespace {

std::filesystem::path& DirectorySetting() {
    static std::filesystem::path directory;
    return directory;
}

bool& SyncSetting() {
    static bool sync = true;
    return sync;
}

// The error code is an argument so that errno is read before the string building here can change
// it.
std::string Reason(std::string_view step, const std::filesystem::path& path, int error) {
    return std::string(step) + " " + path.string() + ": " + std::strerror(error);
}

// Closes a descriptor when the step that opened it ends, whichever way.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    /// Closes now and says whether the close succeeded (a failed close can mean lost data).
    bool Close() {
        const int fd = fd_;
        // Cleared before closing so that the destructor does not close the same number again,
        // which might by then belong to another open file.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the data: if 4096 of 10000 bytes go through, the next call
        // starts at offset 4096 and asks for 5904. An interrupted call is simply repeated.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void PersistentData::SetDirectory(const std::filesystem::path& directory) {
    DirectorySetting() = directory;
}

void PersistentData::SetSyncs(bool sync) {
    SyncSetting() = sync;
}

bool PersistentData::Syncs() {
    return SyncSetting();
}

std::filesystem::path PersistentData::Directory() {
    const auto& directory = DirectorySetting();
    // An empty setting means no folder was chosen, and the default is looked up at each call.
    return directory.empty() ? SettingsStore::DefaultDataDirectory() : directory;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path,
                                                       std::string& error) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) return error = Reason("cannot open", path, errno), std::nullopt;
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0)
        return error = Reason("cannot read", path, errno), std::nullopt;
    // Opening a folder for reading succeeds, so folders and devices have to be turned away here.
    if (!S_ISREG(info.st_mode)) return error = "not a file: " + path.string(), std::nullopt;
    // Checked before the reserve below, so an oversized file costs no memory.
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxReadBytes)
        return error = "too large to be read: " + path.string(), std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return error = Reason("cannot read", path, errno), std::nullopt;
        }
        if (n == 0) break;
        // Checked again while reading, because the file can grow after fstat and the reported size
        // is only a hint.
        if (bytes.size() + static_cast<std::size_t>(n) > kMaxReadBytes)
            return error = "too large to be read: " + path.string(), std::nullopt;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

bool SyncFolder(const std::filesystem::path& directory, std::string& error) {
    Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0 || ::fsync(dir.Get()) != 0)
        return error = Reason("cannot sync the folder", directory, errno), false;
    return true;
}

bool ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                 std::string& error, unsigned mode) {
    // One temporary name per file, so copies left by a crash never pile up. Whatever stands
    // there (a leftover, or a link someone planted) is removed, and the file is made new
    // without following a link: the save never writes anywhere but this folder.
    std::filesystem::path temporary = path;
    // Appended to the full name, so "save.dat" becomes "save.dat.tmp". It stays in the same folder
    // because rename cannot cross file systems.
    temporary += ".tmp";
    const std::filesystem::path directory =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // Having nothing to remove is the normal case. Any other failure stops here, since O_EXCL
    // below refuses a name that is still taken.
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT)
        return error = Reason("cannot remove the leftover", temporary, errno), false;
    {
        Descriptor fd(::open(temporary.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             static_cast<mode_t>(mode)));
        if (fd.Get() < 0) return error = Reason("cannot create", temporary, errno), false;
        // The steps stop at the first failure, and the message is built before the unlink so that
        // errno still belongs to that step. The sync must come before the rename, or a power loss
        // could leave the new name on incomplete data.
        if (!WriteAll(fd.Get(), bytes) || (SyncSetting() && ::fsync(fd.Get()) != 0) ||
            !fd.Close()) {
            error = Reason("cannot write", temporary, errno);
            ::unlink(temporary.c_str());
            return false;
        }
    }
    // The rename swaps the name in one step, so a reader finds either the whole old file or the
    // whole new one.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = Reason("cannot replace", path, errno);
        ::unlink(temporary.c_str());
        return false;
    }
    // The new content is already in place here; a false from the folder sync means only that the
    // rename may not survive a power loss.
    if (!SyncSetting()) return true;
    // The rename is in the directory; syncing it makes the new name survive a power loss.
    return SyncFolder(directory, error);
}

namespace {

// Moves `from` to `to` only when nothing stands at `to`.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // The kernel checks and renames in one step, so nothing can appear at `to` in between. Only an
    // unsupported flag or call leads to the fallback below; other errors go back to the caller.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: look first (the game is the folder's only writer).
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string Stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    // Kept when the local time cannot be worked out, so the name has the same shape either way.
    char text[32] = "00000000-000000";
    if (::localtime_r(&now, &local)) std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool Exists(const std::filesystem::path& path) {
    struct stat st {};
    // lstat does not follow links, so a link with a missing target still counts as taken.
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

// Returns the new path once the main file has moved. A companion that fails to move does not undo
// that: the path is still returned and `error` describes the failure, so callers should look at
// both.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path,
                                              std::string& error,
                                              std::span<const std::string_view> companions) {
    const std::string base = path.string() + ".damaged-" + Stamp();
    for (int n = 1; n < 1000; ++n) {
        // The first try has no number, then come "-2", "-3" and so on up to "-999", for copies
        // made within the same second.
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = false;
        // A name is used only if it is free for the companions too, so the whole set keeps one
        // common base name.
        for (std::string_view suffix : companions) taken |= Exists(name + std::string(suffix));
        if (taken) continue;
        const int rc = RenameNoReplace(path, name);
        // Something already stands at that name, so the next number is tried; other errors would
        // only repeat and end the search.
        if (rc == EEXIST) continue;
        if (rc != 0) return error = Reason("cannot set aside", path, rc), std::nullopt;
        for (std::string_view suffix : companions) {
            const std::string from = path.string() + std::string(suffix);
            if (!Exists(from)) continue;
            if (const int moved = RenameNoReplace(from, name + std::string(suffix)); moved != 0)
                error = Reason("cannot set aside", from, moved);
        }
        // The sync reports into its own string so that it cannot overwrite a companion's message
        // in `error`; the move counts as done even if the sync fails.
        std::string synced;
        SyncFolder(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."),
                   synced);
        return std::filesystem::path(name);
    }
    return error = "cannot set aside " + path.string() + ": too many copies kept already",
           std::nullopt;
}

}  // namespace rt
