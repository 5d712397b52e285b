// What each fuzzing process sets up before its first input: a data folder of its own (in
// memory when the system has /dev/shm), removed when the process ends; the assets folder the
// target reads its authored record sets from; and a quiet log.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/data_files.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace fuzzing {

inline void SetUpProcess(const std::filesystem::path& assetDirectory) {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    static const std::filesystem::path dir = base / ("saravento-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    });
    rt::PersistentData::SetDirectory(dir);
    rt::Resources::SetAssetDirectory(assetDirectory);
    rt::Log::SetEchoToStderr(false);
}

}  // namespace fuzzing
