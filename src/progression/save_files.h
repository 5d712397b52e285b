// The save files of the game's record sets (the missions of each table, the trophies).
//
// A record set starts as an authored data asset, read by resource path from the assets
// folder; its file lies in the persistent data directory under the asset's name with ".dat"
// ("Trophies/Trophies Object" -> "Trophies Object.dat"). The file is the AES-256-CBC
// ciphertext (Rijndael) of the record set's compact JSON text and nothing else.
//
// A record set type T works here when it has:
//   std::string name;                               the data asset's name, naming the file
//   save_files::Json ToJson(const T&);              members in their fixed order
//   void ReadJson(const save_files::Json&, save_files::Reader&, T&);
//                                                   members present replace fields, absent
//                                                   ones keep them; lists are replaced whole
// found by argument-dependent lookup. Everything runs on the main thread.
#pragma once

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rijndael.h"

namespace save_files {

using Json = nlohmann::ordered_json;

/// Reads a record set's JSON onto its fields. The first member of the wrong type (or a value
/// the game cannot use, which the record set's reader reports with Fail) stops the read: the
/// caller then keeps the record set it had before.
class Reader {
public:
    bool Ok() const { return error_.empty(); }
    /// What stopped the read; empty while it goes well.
    const std::string& Error() const { return error_; }
    /// Stops the read; only the first reason is kept.
    void Fail(std::string why);

    /// True when `value` is an object; otherwise a failure naming `what`.
    bool Object(const Json& value, std::string_view what);
    /// A number that is a whole 32-bit integer (the game's counts and enumerations).
    void Int(const Json& object, std::string_view member, std::int32_t& field);
    void Bool(const Json& object, std::string_view member, bool& field);
    void Text(const Json& object, std::string_view member, std::string& field);
    template <class E>
    requires std::is_enum_v<E>
    void Enum(const Json& object, std::string_view member, E& field) {
        auto number = static_cast<std::int32_t>(field);
        Int(object, member, number);
        if (Ok()) field = static_cast<E>(number);
    }
    /// A list replaced whole: each element starts from a default T and is read by `read`.
    template <class T, class ReadElement>
    void List(const Json& object, std::string_view member, std::vector<T>& field,
              ReadElement read) {
        const Json* value = Member(object, member);
        if (!value || !Ok()) return;
        if (!value->is_array()) return Fail(std::string(member) + " is not a list");
        std::vector<T> list;
        list.reserve(value->size());
        for (const Json& element : *value) {
            if (!Object(element, member)) return;
            read(element, *this, list.emplace_back());
            if (!Ok()) return;
        }
        field = std::move(list);
    }

private:
    const Json* Member(const Json& object, std::string_view member) const;
    std::string error_;
};

template <class T>
concept RecordSet = std::copyable<T> &&
    requires(T& set, const T& constSet, const Json& json, Reader& reader) {
    { set.name } -> std::convertible_to<std::string>;
    { ToJson(constSet) } -> std::same_as<Json>;
    ReadJson(json, reader, set);
};

/// Compact JSON text (no whitespace between tokens), UTF-8.
std::string Dump(const Json& json);

/// The data asset's name: the last part of its resource path.
std::string AssetName(std::string_view resourcePath);
/// The save file of the data asset named `assetName`: persistent data directory / name.dat.
std::filesystem::path FilePath(std::string_view assetName);

/// Reads the authored data asset at `resourcePath` onto `set` (its name set from the path).
/// False, with one warning, when the asset is missing or not a usable record set.
template <RecordSet T>
bool LoadAsset(std::string_view resourcePath, T& set);
/// The text of the authored asset at `resourcePath`; nullopt when there is none.
std::optional<std::string> LoadAssetText(std::string_view resourcePath);
/// LoadAsset with the asset's text already read.
template <RecordSet T>
bool ApplyAsset(std::string_view resourcePath, const std::optional<std::string>& text, T& set);

/// Applies JSON text to `set` by the overwrite rules: empty text changes nothing; text that is
/// not JSON, or a member of the wrong type, changes nothing and logs one warning naming
/// `source`. True when the text was applied.
template <RecordSet T>
bool Overwrite(T& set, std::string_view text, std::string_view source);

/// The deciphered text of the save file of `assetName`: nullopt when there is no file; the
/// empty text when it cannot be read (one warning) or deciphered ("Error: ..." logged).
std::optional<std::string> ReadFile(const Rijndael& crypto, std::string_view key,
                                    std::string_view assetName);
/// Enciphers `text` and puts the bytes in `soup` and in the save file of `assetName`, which is
/// replaced whole or not at all. No bytes from the cipher write nothing (the old file stays);
/// a file that cannot be written logs one warning. True when the file now holds `soup`.
bool WriteFile(std::string_view text, const Rijndael& crypto, std::string_view key,
               std::string_view assetName, std::vector<std::uint8_t>& soup);

/// A save made inside a group of store writes (a payout, say) is kept in the store with the
/// group and reaches its file once the group has; this is the text still waiting for the file
/// of `assetName`, empty when none is.
std::string WaitingText(std::string_view assetName);
/// Writes the waiting text of `assetName` to its file and clears it; false when none waits.
bool WriteWaiting(const Rijndael& crypto, std::string_view key, std::string_view assetName,
                  std::vector<std::uint8_t>& soup);
/// Saves `text` as `assetName`: straight to the file, or inside an open group of store writes
/// into the store first and to the file once the group is committed. True unless writing
/// the file failed.
bool SaveText(std::string text, const Rijndael& crypto, std::string_view key,
              std::string_view assetName, std::vector<std::uint8_t>& soup);

/// A save file of `assetName` that could not be read: it is set aside as
/// "<name>.dat.damaged-<time>" (so the next save cannot write over it), one line names the
/// file and the copy, and the player is told (see TakeUnreadRecords).
void SetAsideDamaged(std::string_view assetName);
/// The records found unreadable since the last call, in words for the player ("trophy
/// progress", "Pasi missions"); the menu's notice takes them.
std::vector<std::string> TakeUnreadRecords();

/// The load step: the authored asset at `resourcePath`, overwritten from the save file of
/// `fileName` when one exists (a file that cannot be read is set aside), then from a save that
/// the store kept and the file never got (the game ended between the two), which is written to
/// the file at once. Nothing else is created by loading.
template <RecordSet T>
T Load(const Rijndael& crypto, std::string_view key, std::string_view resourcePath,
       std::string_view fileName) {
    // Every load of a scene reads its record sets again, and the same asset and file give the
    // same set: the last one read whole and without a fault is kept, and copied.
    struct LastRead {
        std::string path, asset, file;
        T set;
    };
    thread_local std::optional<LastRead> last;
    T set;
    const std::optional<std::string> asset = LoadAssetText(resourcePath);
    const std::string name = AssetName(fileName);
    const std::string source = name + ".dat";
    const std::optional<std::string> text = ReadFile(crypto, key, name);
    if (last && asset && text && last->path == resourcePath && last->asset == *asset &&
        last->file == *text) {
        set = last->set;
    } else {
        const bool authored = ApplyAsset(resourcePath, asset, set);
        if (text) {
            if (!Overwrite(set, *text, source))
                SetAsideDamaged(name);
            else if (authored)
                last = LastRead{std::string(resourcePath), *asset, *text, set};
        }
    }
    if (const std::string waiting = WaitingText(name); !waiting.empty()) {
        if (Overwrite(set, waiting, source + " (kept in the store)")) {
            std::vector<std::uint8_t> soup;
            WriteWaiting(crypto, key, name, soup);
        }
    }
    return set;
}

/// The save step after the mirror refresh: the record set as compact JSON, enciphered, written
/// to the file named after `set.name` (see SaveText).
template <RecordSet T>
bool Save(const T& set, const Rijndael& crypto, std::string_view key,
          std::vector<std::uint8_t>& soup) {
    return SaveText(Dump(ToJson(set)), crypto, key, set.name, soup);
}

/// The mirror refresh of a record set's list: for every index both lists have, the mirror's
/// entry becomes the live one; then the live list becomes the mirror's, so a longer mirror
/// adds its extra entries to the live list (and a shorter one cuts it).
template <class T>
void RefreshFromMirror(std::vector<T>& live, std::vector<T>& mirror) {
    const std::size_t common = std::min(live.size(), mirror.size());
    for (std::size_t i = 0; i < common; ++i) mirror[i] = live[i];
    live = mirror;
}

// Implementation of the templates.

void WarnUnusable(std::string_view source, std::string_view why);

/// Applies parsed JSON to `set` by the overwrite rules (see Overwrite).
template <RecordSet T>
bool Apply(T& set, const Json& json, std::string_view source) {
    if (json.is_discarded()) {
        WarnUnusable(source, "not JSON text");
        return false;
    }
    Reader reader;
    // The copy takes the changes, so a read stopped half way leaves `set` as it was.
    T changed = set;
    if (reader.Object(json, "the record set")) ReadJson(json, reader, changed);
    if (!reader.Ok()) {
        WarnUnusable(source, reader.Error());
        return false;
    }
    set = std::move(changed);
    return true;
}

template <RecordSet T>
bool Overwrite(T& set, std::string_view text, std::string_view source) {
    if (text.empty()) return false;
    return Apply(set, Json::parse(text, nullptr, /*allow_exceptions=*/false), source);
}

/// The asset's `text` parsed, kept per resource path for as long as the text read stays the
/// same: every load of a scene reads its authored assets, and only the first parses them.
const Json& ParsedAsset(std::string_view resourcePath, const std::string& text);

template <RecordSet T>
bool ApplyAsset(std::string_view resourcePath, const std::optional<std::string>& text, T& set) {
    set.name = AssetName(resourcePath);
    if (!text || text->empty()) return false;
    return Apply(set, ParsedAsset(resourcePath, *text), resourcePath);
}

template <RecordSet T>
bool LoadAsset(std::string_view resourcePath, T& set) {
    return ApplyAsset(resourcePath, LoadAssetText(resourcePath), set);
}

}  // namespace save_files
