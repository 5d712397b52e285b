#include "core/round_record.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/settings_store.h"

namespace {

SelectGame TableNamed(std::string_view name) {
    for (SelectGame g : {SelectGame::ColorGame, SelectGame::Roleta, SelectGame::Pasi})
        if (ToString(g) == name) return g;
    return SelectGame::None;
}

}  // namespace

std::int64_t RoundRecord::Staked() const {
    std::int64_t sum = 0;
    for (int s : stakes) sum += s;
    return sum;
}

std::string RoundRecord::ToText() const {
    nlohmann::ordered_json j;
    j["table"] = std::string(ToString(table));
    j["mode"] = std::string(ToString(mode));
    j["stakes"] = stakes;
    j["power"] = power;
    j["bounciness"] = bounciness;
    // As text: JSON numbers do not carry every 64-bit value exactly through every reader.
    nlohmann::ordered_json state = nlohmann::ordered_json::array();
    for (std::uint64_t word : generator) state.push_back(std::to_string(word));
    j["generator"] = state;
    j["throwFrame"] = throwFrame;
    nlohmann::ordered_json again = nlohmann::ordered_json::array();
    for (const Rethrow& r : rethrows) again.push_back({r.frames, r.power});
    j["rethrows"] = again;
    return j.dump();
}

std::optional<RoundRecord> RoundRecord::FromText(std::string_view text) {
    const auto j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) return std::nullopt;
    try {
        RoundRecord r;
        r.table = TableNamed(j.at("table").get<std::string>());
        r.mode = j.at("mode").get<std::string>() == ToString(GameMode::Play) ? GameMode::Play
                                                                            : GameMode::None;
        if (r.table == SelectGame::None || r.mode == GameMode::None) return std::nullopt;
        const auto& stakes = j.at("stakes");
        if (!stakes.is_array() || stakes.size() != 6) return std::nullopt;
        for (std::size_t k = 0; k < 6; ++k) {
            r.stakes[k] = stakes[k].get<int>();
            if (r.stakes[k] < 0) return std::nullopt;
        }
        r.power = j.at("power").get<float>();
        r.bounciness = j.at("bounciness").get<float>();
        const auto& state = j.at("generator");
        if (!state.is_array() || state.size() != 4) return std::nullopt;
        for (std::size_t k = 0; k < 4; ++k) r.generator[k] = std::stoull(state[k].get<std::string>());
        if (!(r.power >= 0 && r.power <= 1)) return std::nullopt;
        r.throwFrame = j.value("throwFrame", std::int64_t{0});
        if (const auto again = j.find("rethrows"); again != j.end()) {
            if (!again->is_array()) return std::nullopt;
            for (const auto& entry : *again) {
                if (!entry.is_array() || entry.size() != 2) return std::nullopt;
                Rethrow r2{entry[0].get<std::int64_t>(), entry[1].get<float>()};
                if (r2.frames < 0 || !(r2.power >= 0 && r2.power <= 1)) return std::nullopt;
                r.rethrows.push_back(r2);
            }
        }
        return r;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace round_record {

void Store(const RoundRecord& record) {
    rt::SettingsStore::SetString(kKey, record.ToText());
}

std::optional<RoundRecord> Stored() {
    const std::string text = rt::SettingsStore::GetString(kKey);
    if (text.empty()) return std::nullopt;
    auto record = RoundRecord::FromText(text);
    if (!record) {
        // Set aside rather than read again at every start; the text stays for a look.
        rt::Log::Warning("Round: the round in the air could not be read (" + text +
                         "); it is set aside under " + std::string(kKey) + "_DAMAGED");
        rt::SettingsStore::Group group;
        rt::SettingsStore::SetString(std::string(kKey) + "_DAMAGED", text);
        rt::SettingsStore::SetString(kKey, "");
    }
    return record;
}

void Clear() {
    if (!rt::SettingsStore::GetString(kKey).empty()) rt::SettingsStore::SetString(kKey, "");
}

bool& Replaying() {
    static bool replaying = false;
    return replaying;
}

std::string& FinishedNotice() {
    static std::string notice;
    return notice;
}

}  // namespace round_record
