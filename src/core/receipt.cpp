/*
 * Builds a receipt from a thrown round and its settlement, and turns it into JSON or a short text
 * code and back. Both forms draw on the same fields; the code path packs them through Writer into
 * bytes and then base64, and Reader must take them out in the same order. On the way back, input
 * that fails a check gives no receipt. In the receipts namespace, Settle builds the receipt and
 * hands it to Keep, which rewrites the stored lines and sets the last code. Keep and Kept share a
 * per-thread cache that counts only while its text equals the stored text.
 */
#include "core/receipt.h"

#include <bit>
#include <cctype>
#include <cstring>

#include "core/round_seed.h"
#include "platform/log.h"
#include "platform/settings_store.h"

namespace {

// The first byte of each code. FromCode refuses any other value, so a change to the byte layout
// needs a new number here, or old codes would be read wrongly.
constexpr std::uint8_t kCodeVersion = 1;
// A character's position is its 6-bit value: 'A' is 0, 'Q' is 16, '_' is 63.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

bool IsDiceTable(SelectGame table) {
    return table == SelectGame::ColorGame || table == SelectGame::Pasi;
}

std::string_view FaceName(SelectGame table, int face) {
    return table == SelectGame::Pasi ? ToString(static_cast<NumberNameWin>(face))
                                     : ToString(static_cast<ColorNameWin>(face));
}

// The reverse of FaceName, by trying the six faces; 0 means no face has that name, which FromJson
// takes as a refusal.
int FaceNamed(SelectGame table, std::string_view name) {
    for (int f = 1; f <= 6; ++f)
        if (FaceName(table, f) == name) return f;
    return 0;
}

// Lowercase only, the form CommitmentOf gives: SeedMatches compares text, so uppercase digits
// could never match.
bool IsHexCommitment(std::string_view text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Packs a code's fields with no tags or separators, so the order of the calls is itself the
// format.
class Writer {
public:
    void Byte(std::uint8_t b) { bytes_.push_back(b); }
    // The highest byte goes first: Fixed(0x0102, 2) writes 01 then 02.
    void Fixed(std::uint64_t v, int count) {
        for (int i = count - 1; i >= 0; --i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Seven bits to a byte, lowest group first, the top bit set while more follow. 300 becomes AC
    // 02: its low seven bits are 2C, marked to AC, and 2 remains. Zero still takes one byte, which
    // is why the test is at the end of the loop.
    void Varint(std::uint64_t v) {
        do {
            const auto low = static_cast<std::uint8_t>(v & 0x7f);
            v >>= 7;
            Byte(v ? static_cast<std::uint8_t>(low | 0x80) : low);
        } while (v);
    }
    // The float's exact bits are kept, so a replay gets the same power with no decimal rounding.
    void Power(float p) { Fixed(std::bit_cast<std::uint32_t>(p), 4); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Takes fields back in the order Writer put them. Each read returns false once the bytes run out,
// and its output may then be half filled, so callers must give up on false.
class Reader {
public:
    explicit Reader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    bool Byte(std::uint8_t& b) {
        if (at_ >= bytes_.size()) return false;
        b = bytes_[at_++];
        return true;
    }
    bool Fixed(std::uint64_t& v, int count) {
        v = 0;
        for (int i = 0; i < count; ++i) {
            std::uint8_t b = 0;
            if (!Byte(b)) return false;
            v = (v << 8) | b;
        }
        return true;
    }
    bool Varint(std::uint64_t& v) {
        v = 0;
        // At most ten bytes are read (shifts 0 to 63); a tenth that still asks for more is
        // refused.
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b = 0;
            if (!Byte(b)) return false;
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool Power(float& p) {
        std::uint64_t bits = 0;
        if (!Fixed(bits, 4)) return false;
        p = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        // NaN is refused here too, since both comparisons are false for it.
        return p >= 0 && p <= 1;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

std::string ToBase64(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (std::uint8_t b : bytes) {
        // Older bits slide off the top of the buffer harmlessly: fewer than six are ever pending
        // when a byte arrives.
        buffer = (buffer << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kBase64[(buffer >> bits) & 63]);
        }
    }
    // The last bits are filled up with zeros on the right, and no '=' is added. The single byte 01
    // gives "AQ": 000000, then 01 with four zeros, which is 16.
    if (bits > 0) out.push_back(kBase64[(buffer << (6 - bits)) & 63]);
    return out;
}

std::optional<std::vector<std::uint8_t>> FromBase64(std::string_view text) {
    std::vector<std::uint8_t> out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        const char* at = std::strchr(kBase64, c);
        // strchr also finds the terminating zero of kBase64, so a zero character has to be refused
        // by itself.
        if (c == '\0' || !at) return std::nullopt;
        buffer = (buffer << 6) | static_cast<std::uint32_t>(at - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(buffer >> bits));
        }
    }
    // Only the few bits that pad the last character may be left, and they must be zero.
    if (bits >= 6 || (buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

}  // namespace

Receipt Receipt::Of(const RoundRecord& flight, const RoundResult& result) {
    Receipt r;
    r.round = flight;
    // Mode and stakes are taken from the settlement, not the flight, so they agree with the payout
    // summed from the same options. Seed, power and re-throws stay as the flight recorded them.
    r.round.mode = result.mode;
    for (std::size_t k = 0; k < 6; ++k) r.round.stakes[k] = result.options[k].stake;
    r.commitment = round_seed::CommitmentOf(flight.seed);
    if (result.table == SelectGame::Roleta) {
        r.colour = result.wheelColor;
    } else {
        for (std::size_t i = 0; i < 3; ++i)
            r.faces[i] = result.table == SelectGame::Pasi ? static_cast<int>(result.numbers[i])
                                                          : static_cast<int>(result.colors[i]);
    }
    r.payout = result.TotalPayout();
    return r;
}

// Tells something only for a receipt that was read back, as Of derives the commitment from the
// seed itself. Neither FromJson nor FromCode makes this check, so a receipt they return can still
// fail it.
bool Receipt::SeedMatches() const {
    return commitment == round_seed::CommitmentOf(round.seed);
}

void Receipt::WriteOutcome(nlohmann::ordered_json& j) const {
    if (IsDiceTable(round.table)) {
        nlohmann::ordered_json names = nlohmann::ordered_json::array();
        for (int f : faces) names.push_back(std::string(FaceName(round.table, f)));
        j["faces"] = std::move(names);
    } else {
        j["colour"] = std::string(ToString(colour));
    }
}

nlohmann::ordered_json Receipt::ToJson() const {
    nlohmann::ordered_json j;
    j["table"] = std::string(ToString(round.table));
    j["mode"] = std::string(ToString(round.mode));
    j["commitment"] = commitment;
    j["seed"] = std::to_string(round.seed);
    // Borrows WriteTo's numbers for the powers, so they appear as short decimals such as 0.85 and
    // not as a widened float.
    nlohmann::ordered_json fields;
    round.WriteTo(fields);
    j["power"] = fields["power"];
    j["rethrows"] = fields["rethrows"];
    j["stakes"] = round.stakes;
    WriteOutcome(j);
    j["payout"] = payout;
    return j;
}

std::optional<Receipt> Receipt::FromJson(const nlohmann::json& j) {
    Receipt r;
    // ReadFrom also accepts a record with "generator" in place of "seed"; a receipt must have the
    // seed itself. ReadFrom goes first and rejects anything but an object.
    if (!r.round.ReadFrom(j) || !j.contains("seed")) return std::nullopt;
    // A missing key makes at() throw and a wrong type makes get() throw; both end as no receipt.
    try {
        r.commitment = j.at("commitment").get<std::string>();
        if (!IsHexCommitment(r.commitment)) return std::nullopt;
        if (IsDiceTable(r.round.table)) {
            const auto& faces = j.at("faces");
            if (!faces.is_array() || faces.size() != 3) return std::nullopt;
            for (std::size_t i = 0; i < 3; ++i) {
                r.faces[i] = FaceNamed(r.round.table, faces[i].get<std::string>());
                if (r.faces[i] == 0) return std::nullopt;
            }
        } else {
            const std::string name = j.at("colour").get<std::string>();
            for (int c = 1; c <= 6; ++c)
                if (ToString(static_cast<ColorNameWin>(c)) == name) r.colour = static_cast<ColorNameWin>(c);
            if (r.colour == ColorNameWin::None) return std::nullopt;
        }
        r.payout = j.at("payout").get<std::int64_t>();
        if (r.payout < 0) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return r;
}

// A dice round without re-throws, with each stake and the payout under 128, packs into 58 bytes,
// or 78 characters.
std::string Receipt::Code() const {
    Writer w;
    w.Byte(kCodeVersion);
    // Table and mode go in as enum numbers, where the JSON has names, so renumbering those enums
    // would change what existing codes mean.
    w.Byte(static_cast<std::uint8_t>(round.table));
    w.Byte(static_cast<std::uint8_t>(round.mode));
    // stoi throws on text that is not hex. Zeros keep the field at its 32 bytes, so the fields
    // after it stay in place.
    const std::string hex = IsHexCommitment(commitment) ? commitment : std::string(64, '0');
    for (std::size_t i = 0; i < 64; i += 2)
        w.Byte(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    w.Fixed(round.seed, 8);
    w.Power(round.power);
    w.Varint(round.rethrows.size());
    for (float p : round.rethrows) w.Power(p);
    for (int s : round.stakes) w.Varint(static_cast<std::uint64_t>(s));
    if (IsDiceTable(round.table)) {
        for (int f : faces) w.Byte(static_cast<std::uint8_t>(f));
    } else {
        w.Byte(static_cast<std::uint8_t>(colour));
    }
    w.Varint(static_cast<std::uint64_t>(payout));
    return ToBase64(w.Bytes());
}

std::optional<Receipt> Receipt::FromCode(std::string_view code) {
    // What a copy and paste adds around the code.
    while (!code.empty() && std::isspace(static_cast<unsigned char>(code.front()))) code.remove_prefix(1);
    while (!code.empty() && std::isspace(static_cast<unsigned char>(code.back()))) code.remove_suffix(1);
    if (code.empty() || code.size() > 4096) return std::nullopt;
    auto bytes = FromBase64(code);
    if (!bytes) return std::nullopt;
    Reader in(std::move(*bytes));
    Receipt r;
    std::uint8_t version = 0, table = 0, mode = 0;
    if (!in.Byte(version) || version != kCodeVersion || !in.Byte(table) || !in.Byte(mode))
        return std::nullopt;
    r.round.table = static_cast<SelectGame>(table);
    r.round.mode = static_cast<GameMode>(mode);
    // Any byte can be cast to the enums, so the values are checked before the table decides how
    // the outcome is read.
    if ((!IsDiceTable(r.round.table) && r.round.table != SelectGame::Roleta) ||
        (r.round.mode != GameMode::Play && r.round.mode != GameMode::Practice))
        return std::nullopt;
    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) {
        std::uint8_t b = 0;
        if (!in.Byte(b)) return std::nullopt;
        r.commitment.push_back(kHex[b >> 4]);
        r.commitment.push_back(kHex[b & 15]);
    }
    std::uint64_t value = 0, count = 0;
    if (!in.Fixed(r.round.seed, 8) || !in.Power(r.round.power) || !in.Varint(count) || count > 1000)
        return std::nullopt;
    for (std::uint64_t i = 0; i < count; ++i) {
        float p = 0;
        if (!in.Power(p)) return std::nullopt;
        r.round.rethrows.push_back(p);
    }
    for (int& s : r.round.stakes) {
        // The limit makes the cast to int exact; a larger value would come out as a different
        // stake.
        if (!in.Varint(value) || value > static_cast<std::uint64_t>(INT32_MAX)) return std::nullopt;
        s = static_cast<int>(value);
    }
    std::uint8_t b = 0;
    if (IsDiceTable(r.round.table)) {
        for (int& f : r.faces) {
            if (!in.Byte(b) || b < 1 || b > 6) return std::nullopt;
            f = b;
        }
    } else {
        if (!in.Byte(b) || b < 1 || b > 6) return std::nullopt;
        r.colour = static_cast<ColorNameWin>(b);
    }
    // Bytes left after the payout mean this is not a code as Code() writes it, so it is refused.
    if (!in.Varint(value) || value > static_cast<std::uint64_t>(INT64_MAX) || !in.AtEnd())
        return std::nullopt;
    r.payout = static_cast<std::int64_t>(value);
    return r;
}

namespace receipts {

namespace {

// The kept receipts as last read, by the text they were read from: every table's results strip
// reads them at each scene load and at each payout, and the same text reads the same.
struct KeptRead {
    // The cache key: the receipts below hold only while the store still has exactly this text.
    std::string text;
    std::vector<Receipt> receipts;
    // True when each non-blank line gave a receipt, so that receipt k belongs to line k.
    bool everyLineRead = false;
};

KeptRead& LastRead() {
    thread_local KeptRead read;
    return read;
}

std::optional<Receipt> ReadLine(std::string_view line) {
    // With exceptions off, bad JSON parses to a discarded value, which FromJson turns down as not
    // an object.
    return Receipt::FromJson(nlohmann::json::parse(line, nullptr, false));
}

}  // namespace

void Keep(const Receipt& receipt) {
    std::string text = rt::SettingsStore::GetString(kKey);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    KeptRead& read = LastRead();
    // The cache can be carried forward only if receipts and lines match one to one; otherwise
    // dropping the oldest lines would drop the wrong receipts.
    const bool knownBefore = read.everyLineRead && read.text == text &&
                             read.receipts.size() == lines.size();
    lines.push_back(receipt.ToJson().dump());
    // Read back from the written line, so the cache holds what a fresh read of the store would
    // give.
    std::optional<Receipt> added = ReadLine(lines.back());
    // With 100 lines kept, the new one makes 101 and one is dropped from the front.
    const std::size_t dropped = lines.size() > kKept ? lines.size() - kKept : 0;
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(dropped));
    text.clear();
    for (const std::string& line : lines) text += line + '\n';
    rt::SettingsStore::SetString(kKey, text);
    LastCode() = receipt.Code();
    // What was read before, less what fell off the front, and the line just written.
    if (knownBefore && added) {
        read.receipts.erase(read.receipts.begin(),
                            read.receipts.begin() + static_cast<long>(dropped));
        read.receipts.push_back(std::move(*added));
        read.text = std::move(text);
    } else {
        // An emptied cache makes the next Kept() read the store again.
        read = {};
    }
}

std::vector<Receipt> Kept() {
    std::string text = rt::SettingsStore::GetString(kKey);
    KeptRead& read = LastRead();
    // An empty cached text may mean nothing was read yet, so it never counts as a hit.
    if (!read.text.empty() && text == read.text) return read.receipts;
    std::vector<Receipt> out;
    bool everyLineRead = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (auto r = ReadLine(std::string_view(text).substr(start, end - start))) {
            out.push_back(std::move(*r));
        } else if (end > start) {
            everyLineRead = false;
            rt::Log::Warning("Receipts: a kept receipt could not be read; it is skipped");
        }
        start = end + 1;
    }
    // The cache takes a copy of the list, so a caller may change the one it gets.
    read = {std::move(text), out, everyLineRead};
    return out;
}

void Settle(const RoundResult& result) {
    const std::optional<RoundRecord>& flight = round_seed::InFlight();
    // Keep must come before Close, which clears the record `flight` refers to. A flight of another
    // table leaves no receipt, yet the seed is still spent; a second call finds no flight and adds
    // nothing.
    if (flight && flight->table == result.table) Keep(Receipt::Of(*flight, result));
    round_seed::Close();
}

std::string& LastCode() {
    static std::string code;
    return code;
}

}  // namespace receipts
