// What each fuzzing process sets up before its first input: a data folder of its own (in
// memory when the system has /dev/shm), removed when the process ends; the assets folder the
// target reads its authored record sets from; and a quiet log.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/data_files.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace fuzzing {

/// The process's own data folder.
inline const std::filesystem::path& DataDirectory() {
    static const std::filesystem::path dir =
        (std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path()) /
        ("saravento-fuzz-" + std::to_string(getpid()));
    return dir;
}

/// Without `assetDirectory` the target reads the game's own assets.
inline void SetUpProcess(std::optional<std::filesystem::path> assetDirectory = std::nullopt) {
    std::filesystem::create_directories(DataDirectory());
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(DataDirectory(), ec);
    });
    rt::PersistentData::SetDirectory(DataDirectory());
    if (assetDirectory) rt::Resources::SetAssetDirectory(*assetDirectory);
    rt::Log::SetEchoToStderr(false);
}

/// Empties `dir` between inputs, so that no input sees what an earlier one left.
inline void ClearFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace fuzzing
