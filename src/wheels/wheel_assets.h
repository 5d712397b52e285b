// Data assets of the wheels (prize lists, chance tables): JSON record sets under the game's
// assets folder, loaded by resource path ("LuckyRoleta/Lucky Roleta Prize Object" ->
// assets/LuckyRoleta/Lucky Roleta Prize Object.json).
//
// The folder is found the same way wherever the program or a test is started from: the
// setting "AssetDir" (SARAVENTO_ASSET_DIR) when given, else the first "assets" folder beside
// the running program or above it, else the first one at or above the working directory.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace wheel_assets {

/// The assets folder in use; empty when none was found.
std::filesystem::path AssetRoot();

/// The record set at `resourcePath`, or nothing (with one warning naming the path) when the file
/// is missing, unreadable or not JSON.
std::optional<nlohmann::json> Load(std::string_view resourcePath);

}  // namespace wheel_assets
