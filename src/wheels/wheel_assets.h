// Data assets of the wheels (prize lists, chance tables): JSON record sets loaded by resource
// path through the runtime ("LuckyRoleta/Lucky Roleta Prize Object" ->
// <assets>/LuckyRoleta/Lucky Roleta Prize Object.json; platform/resources.h finds the folder).
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace wheel_assets {

/// The record set at `resourcePath`, or nothing (with one warning naming the path) when the file
/// is missing, unreadable or not JSON.
std::optional<nlohmann::json> Load(std::string_view resourcePath);

}  // namespace wheel_assets
