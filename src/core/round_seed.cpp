#include "core/round_seed.h"

#include "platform/digest.h"
#include "platform/log.h"

namespace round_seed {
namespace {

struct State {
    std::optional<std::uint64_t> gameSeed;
    std::uint64_t drawn = 0;
    std::optional<std::uint64_t> next;
    SelectGame table = SelectGame::None;
    std::optional<std::uint64_t> seed;
    // The last seed committed to, shown until the next one replaces it, and its commitment.
    std::optional<std::uint64_t> shown;
    std::string commitment;
    // What the table shows of it, read every frame: made once per commitment.
    std::string shownText;
    std::optional<RoundRecord> flight;
    rt::RandomStream generator;
};

State& Current() {
    static State state;
    return state;
}

std::uint64_t Draw(State& s) {
    if (s.next) {
        const std::uint64_t seed = *s.next;
        s.next.reset();
        return seed;
    }
    if (!s.gameSeed) return rt::SecureRandom64();
    // The first eight bytes of a hash of the game's seed and the round's number: a revealed
    // seed says nothing of the next, and the same game seed gives the same rounds.
    ++s.drawn;
    const auto digest = rt::Sha256("saravento round seed " + std::to_string(*s.gameSeed) + " " +
                                   std::to_string(s.drawn));
    std::uint64_t seed = 0;
    for (std::size_t i = 0; i < 8; ++i) seed = (seed << 8) | digest[i];
    return seed;
}

}  // namespace

void StartRun(std::optional<std::uint64_t> gameSeed) {
    State& s = Current();
    s.gameSeed = gameSeed;
    s.drawn = 0;
    s.next.reset();
    s.table = SelectGame::None;
    s.seed.reset();
    s.shown.reset();
    s.shownText.clear();
    s.flight.reset();
}

void Open(SelectGame table) {
    State& s = Current();
    if (s.seed && s.table == table) return;
    s.table = table;
    s.seed = Draw(s);
    s.shown = s.seed;
    s.commitment = CommitmentOf(*s.seed);
    s.shownText = "Round " + s.commitment.substr(0, 12);
    s.flight.reset();
}

void UseNext(std::uint64_t seed) {
    State& s = Current();
    s.next = seed;
    // A seed already committed gives way, so the next window opens with this one.
    s.seed.reset();
    s.shown.reset();
    s.shownText.clear();
    s.flight.reset();
}

bool IsOpen(SelectGame table) {
    const State& s = Current();
    return s.seed && s.table == table;
}

std::string Commitment() {
    const State& s = Current();
    return s.shown ? s.commitment : std::string();
}

const std::string& ShownText() {
    return Current().shownText;
}

std::string CommitmentOf(std::uint64_t seed) {
    return rt::Sha256Hex(std::to_string(seed));
}

rt::RandomStream& Flight() {
    return Current().generator;
}

void Throw(SelectGame table, GameMode mode, float power, const std::array<int, 6>& stakes,
           bool again) {
    State& s = Current();
    if (again && s.flight && s.flight->table == table) {
        s.flight->rethrows.push_back(power);
        return;
    }
    // A table shown without its window (a scene of a test, say) commits at the throw.
    if (!IsOpen(table) || s.flight) {
        s.seed.reset();
        Open(table);
    }
    RoundRecord r;
    r.table = table;
    r.mode = mode;
    r.stakes = stakes;
    r.power = power;
    r.seed = *s.seed;
    s.flight = r;
    s.generator.Seed(r.seed);
}

const std::optional<RoundRecord>& InFlight() {
    return Current().flight;
}

void Close() {
    State& s = Current();
    s.seed.reset();
    s.flight.reset();
    s.table = SelectGame::None;
}

}  // namespace round_seed
