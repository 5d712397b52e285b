// The fuzzing harness of a record set's load step. Each input is tried twice: as the bytes of
// the save file itself, and as the text inside a well-enciphered file (random bytes seldom
// decipher, so this reaches the JSON reader). Either way the load must end with a record set
// the game can play: no crash, no sanitizer report.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/data_files.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "progression/save_files.h"

namespace fuzzing {

// One data directory per fuzzing process, in memory when the system has /dev/shm.
inline const std::filesystem::path& DataDir() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                         ? "/dev/shm"
                                         : std::filesystem::temp_directory_path();
        auto d = base / ("saravento-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        rt::PersistentData::SetDirectory(d);
        // A short authored list of the game's own trophies keeps each run quick.
        rt::Resources::SetAssetDirectory(FUZZ_ASSET_DIR);
        rt::Log::SetEchoToStderr(false);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(DataDir(), ec);
        });
        return d;
    }();
    return dir;
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::uint8_t* data,
                           std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

/// Runs the load step of `T` on one input; `check` looks at the loaded record set.
template <save_files::RecordSet T, class Check>
void LoadStep(std::string_view resourcePath, std::string_view kKey, const std::uint8_t* data,
              std::size_t size, Check check) {
    const std::string name = save_files::AssetName(resourcePath);
    const std::filesystem::path file = DataDir() / (name + ".dat");
    const Rijndael crypto;

    WriteFileBytes(file, data, size);
    check(save_files::Load<T>(crypto, kKey, resourcePath, name));

    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto soup = crypto.Encrypt(text, kKey)) {
        WriteFileBytes(file, soup->data(), soup->size());
        T loaded = save_files::Load<T>(crypto, kKey, resourcePath, name);
        check(loaded);
        // What loaded saves again, and what is saved loads back the same.
        std::vector<std::uint8_t> out;
        if (save_files::Save(loaded, crypto, kKey, out)) {
            const T again = save_files::Load<T>(crypto, kKey, resourcePath, name);
            if (!(again == loaded)) std::abort();
        }
    }
}

}  // namespace fuzzing
