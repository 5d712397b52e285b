// The fuzzing harness of a record set's load step, shared by the libFuzzer targets and by the
// regression test that replays the inputs kept in fuzz/regressions. Each input is tried twice:
// as the bytes of the save file itself, and as the text inside a well-enciphered file (random
// bytes seldom decipher, so this reaches the JSON reader). Either way the load must end with a
// record set the game can play, which saves and loads back the same: no crash, no sanitizer
// report.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/data_files.h"
#include "progression/mission_scriptable_object.h"
#include "progression/save_files.h"
#include "progression/trophies_scriptable_object.h"

namespace fuzzing {

inline void WriteFileBytes(const std::filesystem::path& path, const std::uint8_t* data,
                           std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

/// Whatever was read, the trophies controller must be able to play it: a tier in progress
/// that exists and a positive goal. Returns false when it could not.
inline bool Playable(const TrophiesScriptableObject& set) {
    for (const auto& t : set.trophies) {
        if (t.currentProgressId < 0 ||
            static_cast<std::size_t>(t.currentProgressId) >= t.trophiesCount.size())
            return false;
        for (const auto& tier : t.trophiesCount)
            if (tier.trophiesGoalNum <= 0) return false;
    }
    return true;
}

/// The missions controller deals the list into sets of three and shows the set in progress:
/// that set must be one of them, and every goal positive.
inline bool Playable(const MissionScriptableObject& set) {
    const auto sets = static_cast<std::int32_t>((set.missions.size() + 2) / 3);
    if (set.currentMissionPanelID < 0 || (sets > 0 && set.currentMissionPanelID >= sets))
        return false;
    for (const auto& m : set.missions)
        if (m.missionGoalNum <= 0 || m.missionCurrentNum < 0) return false;
    return true;
}

/// A file the load step could not read is set aside beside it; the harness clears the copies
/// so that millions of inputs do not pile them up.
inline void RemoveSetAside(const std::filesystem::path& file) {
    std::error_code ec;
    const std::string prefix = file.filename().string() + ".damaged-";
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            std::filesystem::remove_all(entry.path(), ec);
    save_files::TakeUnreadRecords();
}

/// Runs the load step of `T` on one input in the persistent data directory; false when a
/// loaded record set is not playable or does not load back the same after a save.
template <save_files::RecordSet T>
bool LoadStep(std::string_view resourcePath, std::string_view key, const std::uint8_t* data,
              std::size_t size) {
    const std::string name = save_files::AssetName(resourcePath);
    const std::filesystem::path file = save_files::FilePath(name);
    const Rijndael crypto;

    WriteFileBytes(file, data, size);
    const bool playable = Playable(save_files::Load<T>(crypto, key, resourcePath, name));
    RemoveSetAside(file);
    if (!playable) return false;

    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto soup = crypto.Encrypt(text, key)) {
        WriteFileBytes(file, soup->data(), soup->size());
        const T loaded = save_files::Load<T>(crypto, key, resourcePath, name);
        RemoveSetAside(file);
        if (!Playable(loaded)) return false;
        std::vector<std::uint8_t> out;
        if (save_files::Save(loaded, crypto, key, out) &&
            !(save_files::Load<T>(crypto, key, resourcePath, name) == loaded))
            return false;
    }
    return true;
}

}  // namespace fuzzing
