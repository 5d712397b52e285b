/*
 * Turns record sets into enciphered files and back, and holds what the templates in the header
 * need for that. On the way in, ReadFile deciphers a file, ParsedAsset supplies the authored JSON,
 * and a Reader copies members onto fields until the first fault. On the way out, SaveText either
 * calls WriteFile at once or parks the text in the settings store, from where WriteWaiting moves
 * it to the file. Records that could not be read gather in one shared list until TakeUnreadRecords
 * empties it.
 */
#include "progression/save_files.h"

#include <map>

#include "platform/data_files.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/settings_store.h"

namespace save_files {
namespace {
constexpr std::int64_t kIntMin = INT32_MIN;
constexpr std::int64_t kIntMax = INT32_MAX;

// A function-local static, so the list exists from its first use; SetAsideDamaged fills it and
// TakeUnreadRecords drains it.
std::vector<std::string>& UnreadRecords() {
    static std::vector<std::string> records;
    return records;
}

// "Mission Object - Pasi" -> "Pasi missions"; "Trophies Object" -> "trophy progress".
std::string RecordWords(std::string_view assetName) {
    constexpr std::string_view kMissions = "Mission Object - ";
    // substr stops at the end of a shorter name, so such a name simply compares unequal.
    if (assetName.substr(0, kMissions.size()) == kMissions)
        return std::string(assetName.substr(kMissions.size())) + " missions";
    if (assetName == "Trophies Object") return "trophy progress";
    return std::string(assetName);
}
}  // namespace

void SetAsideDamaged(std::string_view assetName) {
    const std::filesystem::path file = FilePath(assetName);
    std::string error;
    const auto copy = rt::SetAside(file, error);
    if (copy)
        rt::Log::Warning("Save files: " + file.string() + " could not be read; it was kept as " +
                         copy->string() + " and its progress starts again from the authored values");
    else
        rt::Log::Warning("Save files: " + file.string() + " could not be read and stays as it is (" +
                         error + "); the authored values are used");
    // Queued whether or not the copy succeeded, because in both cases the player's progress was
    // not read.
    UnreadRecords().push_back(RecordWords(assetName));
}

std::vector<std::string> TakeUnreadRecords() {
    std::vector<std::string> taken;
    // The swap leaves the shared list empty, so a record is handed out once per failure.
    taken.swap(UnreadRecords());
    return taken;
}

void Reader::Fail(std::string why) {
    // An empty error_ means success to Ok(), so `why` must not be empty or the failure would go
    // unnoticed.
    if (error_.empty()) error_ = std::move(why);
}

bool Reader::Object(const Json& value, std::string_view what) {
    if (value.is_object()) return true;
    Fail(std::string(what) + " is not an object");
    return false;
}

// The pointer leads into `object` and lives no longer than it does. Null means the member is
// absent, which the readers treat as "keep the field", not as a fault.
const Json* Reader::Member(const Json& object, std::string_view member) const {
    const auto it = object.find(member);
    return it == object.end() ? nullptr : &*it;
}

void Reader::Int(const Json& object, std::string_view member, std::int32_t& field) {
    const Json* value = Member(object, member);
    if (!value || !Ok()) return;
    // The JSON library counts unsigned numbers as integers too, and its parser stores non-negative
    // ones as unsigned. So -5 takes this branch and 7 the next, while 2.5 takes neither and fails.
    if (value->is_number_integer() && !value->is_number_unsigned()) {
        const auto n = value->get<std::int64_t>();
        if (n >= kIntMin && n <= kIntMax) {
            field = static_cast<std::int32_t>(n);
            return;
        }
    } else if (value->is_number_unsigned()) {
        // Compared as unsigned 64-bit, so a huge value cannot turn negative and slip through:
        // 3000000000 is above 2147483647 and fails.
        if (value->get<std::uint64_t>() <= static_cast<std::uint64_t>(kIntMax)) {
            field = static_cast<std::int32_t>(value->get<std::uint64_t>());
            return;
        }
    }
    Fail(std::string(member) + " is not a whole number the game can keep");
}

void Reader::Bool(const Json& object, std::string_view member, bool& field) {
    const Json* value = Member(object, member);
    if (!value || !Ok()) return;
    if (!value->is_boolean()) return Fail(std::string(member) + " is not true or false");
    field = value->get<bool>();
}

void Reader::Text(const Json& object, std::string_view member, std::string& field) {
    const Json* value = Member(object, member);
    if (!value || !Ok()) return;
    if (!value->is_string()) return Fail(std::string(member) + " is not a text");
    field = value->get<std::string>();
}

std::string AssetName(std::string_view resourcePath) {
    const auto slash = resourcePath.find_last_of('/');
    return std::string(slash == std::string_view::npos ? resourcePath
                                                       : resourcePath.substr(slash + 1));
}

// The ending is appended to the name and not set as an extension, so a name with a dot keeps all
// its parts: "Set 1.5" gives "Set 1.5.dat".
std::filesystem::path FilePath(std::string_view assetName) {
    return rt::PersistentData::Directory() / (std::string(assetName) + ".dat");
}

std::string Dump(const Json& json) {
    // Texts come from the authored assets or from files already read as JSON, so they are
    // valid UTF-8; a stray byte is replaced rather than stopping the save.
    return json.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

void WarnUnusable(std::string_view source, std::string_view why) {
    rt::Log::Warning("Save files: " + std::string(source) + " is not a usable record set (" +
                     std::string(why) + "); its values are left as they were");
}

std::optional<std::string> LoadAssetText(std::string_view resourcePath) {
    return rt::Resources::LoadText(resourcePath);
}

// The returned reference points into the cache; a later call for the same path with different text
// changes what it refers to.
const Json& ParsedAsset(std::string_view resourcePath, const std::string& text) {
    struct Parsed {
        std::string text;
        Json json;
    };
    // std::less<> lets find take the string_view directly, without building a string for each
    // lookup.
    static std::map<std::string, Parsed, std::less<>> parsed;
    auto it = parsed.find(resourcePath);
    if (it == parsed.end()) it = parsed.emplace(std::string(resourcePath), Parsed{}).first;
    Parsed& entry = it->second;
    // A new entry holds null JSON and is therefore parsed. Text that fails to parse leaves a
    // discarded value, which is not null, so the failure is cached as well and Apply reports it
    // from there.
    if (entry.text != text || entry.json.is_null()) {
        entry.text = text;
        entry.json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    }
    return entry.json;
}

std::optional<std::string> ReadFile(const Rijndael& crypto, std::string_view key,
                                    std::string_view assetName) {
    const std::filesystem::path path = FilePath(assetName);
    std::error_code ec;
    // An error while checking also gives false and counts as no file, so the authored values
    // stand.
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    std::string error;
    const auto bytes = rt::ReadWholeFile(path, error);
    if (!bytes) {
        rt::Log::Warning("Save files: " + error);
        // Empty text, not nullopt: Load takes nullopt as "never saved" but sets the file aside
        // when the text is empty.
        return std::string();
    }
    return crypto.Decrypt(*bytes, key);
}

bool WriteFile(std::string_view text, const Rijndael& crypto, std::string_view key,
               std::string_view assetName, std::vector<std::uint8_t>& soup) {
    auto bytes = crypto.Encrypt(text, key);
    if (!bytes) {
        soup.clear();
        return false;
    }
    // `soup` takes the new bytes before the file does, so after a failed replacement it is ahead
    // of the file.
    soup = std::move(*bytes);
    std::string error;
    if (!rt::ReplaceFile(FilePath(assetName), soup, error)) {
        rt::Log::Warning("Save files: " + error);
        return false;
    }
    return true;
}

namespace {

// One key per asset, such as "SAVE_WAITING_Trophies Object", so a newer waiting text replaces the
// older one.
std::string WaitingKey(std::string_view assetName) {
    return "SAVE_WAITING_" + std::string(assetName);
}

}  // namespace

std::string WaitingText(std::string_view assetName) {
    if (!rt::SettingsStore::Installed()) return {};
    return rt::SettingsStore::GetString(WaitingKey(assetName));
}

bool WriteWaiting(const Rijndael& crypto, std::string_view key, std::string_view assetName,
                  std::vector<std::uint8_t>& soup) {
    const std::string text = WaitingText(assetName);
    if (text.empty()) return false;
    // Cleared only once the file holds it: a game ended in between writes it again next time.
    if (WriteFile(text, crypto, key, assetName, soup))
        rt::SettingsStore::SetString(WaitingKey(assetName), "");
    // True says that a text was waiting, not that the file now has it; after a failed write the
    // text stays in the store.
    return true;
}

bool SaveText(std::string text, const Rijndael& crypto, std::string_view key,
              std::string_view assetName, std::vector<std::uint8_t>& soup) {
    if (!rt::SettingsStore::InGroup())
        return WriteFile(text, crypto, key, assetName, soup);
    // Two saves of one asset in a group leave only the later text here. The first callback to
    // write it clears the key, and the next one finds nothing to do.
    rt::SettingsStore::SetString(WaitingKey(assetName), text);
    // The group ends on the caller's stack, while the caller's cipher and mirror still live.
    rt::SettingsStore::AfterGroup(
        [&crypto, key = std::string(key), name = std::string(assetName), &soup] {
            // Reads the text back from the store, so it writes the latest one. The key and name
            // are captured as copies because the views passed in may not outlive the call.
            WriteWaiting(crypto, key, name, soup);
        });
    return true;
}

}  // namespace save_files
