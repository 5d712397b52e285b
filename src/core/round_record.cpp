#include "core/round_record.h"

#include <charconv>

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

namespace {

// A power as the shortest decimal that reads back as the same float ("0.85").
double PowerNumber(float power) {
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), power);
    if (ec != std::errc()) return power;
    double value = power;
    std::from_chars(buffer.data(), end, value);
    return value;
}

}  // namespace

void RoundRecord::WriteTo(nlohmann::ordered_json& j) const {
    j["table"] = std::string(ToString(table));
    j["mode"] = std::string(ToString(mode));
    j["stakes"] = stakes;
    j["power"] = PowerNumber(power);
    // As text: JSON numbers do not carry every 64-bit value exactly through every reader.
    j["seed"] = std::to_string(seed);
    nlohmann::ordered_json again = nlohmann::ordered_json::array();
    for (float p : rethrows) again.push_back(PowerNumber(p));
    j["rethrows"] = std::move(again);
}

std::string RoundRecord::ToText() const {
    nlohmann::ordered_json j;
    WriteTo(j);
    return j.dump();
}

namespace {

bool IsPower(float p) {
    return p >= 0 && p <= 1;
}

// A 64-bit number written as plain decimal digits.
std::optional<std::uint64_t> DecimalOf(const std::string& text) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

bool RoundRecord::ReadFrom(const nlohmann::json& j) {
    if (!j.is_object()) return false;
    try {
        table = TableNamed(j.at("table").get<std::string>());
        const std::string modeName = j.at("mode").get<std::string>();
        mode = modeName == ToString(GameMode::Play)       ? GameMode::Play
               : modeName == ToString(GameMode::Practice) ? GameMode::Practice
                                                          : GameMode::None;
        if (table == SelectGame::None || mode == GameMode::None) return false;
        const auto& staked = j.at("stakes");
        if (!staked.is_array() || staked.size() != 6) return false;
        for (std::size_t k = 0; k < 6; ++k) {
            stakes[k] = staked[k].get<int>();
            if (stakes[k] < 0) return false;
        }
        power = j.at("power").get<float>();
        if (!IsPower(power)) return false;
        if (const auto s = j.find("seed"); s != j.end()) {
            const auto value = DecimalOf(s->get<std::string>());
            if (!value) return false;
            seed = *value;
        } else {
            // A round thrown by an earlier version, which kept the generator rather than a
            // seed: it cannot be thrown the same way again, so it is thrown afresh from its
            // state, and played out and paid like any other.
            const auto& state = j.at("generator");
            if (!state.is_array() || state.empty()) return false;
            const auto value = DecimalOf(state[0].get<std::string>());
            if (!value) return false;
            seed = *value;
        }
        rethrows.clear();
        if (const auto again = j.find("rethrows"); again != j.end()) {
            if (!again->is_array() || again->size() > 1000) return false;
            for (const auto& entry : *again) {
                // An earlier version wrote [frames, power].
                const float p = entry.is_array() && entry.size() == 2 ? entry[1].get<float>()
                                                                       : entry.get<float>();
                if (!IsPower(p)) return false;
                rethrows.push_back(p);
            }
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<RoundRecord> RoundRecord::FromText(std::string_view text) {
    const auto j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    RoundRecord r;
    if (!r.ReadFrom(j)) return std::nullopt;
    return r;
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
