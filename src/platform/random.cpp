/*
 * Produces repeatable pseudo-random draws from 256 bits of state. Seed expands one 64-bit number
 * into the four state words, Next mixes them and returns 64 bits, and the ranges and fractions are
 * shaped from that. Random forwards to one shared stream, so each draw moves the sequence for
 * every later caller.
 */
#include "platform/random.h"

namespace rt {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

void RandomStream::Seed(std::uint64_t seed) {
    // SplitMix advances the seed it is given, so the four words differ and even seed 0 avoids the
    // all-zero state, from which Next would return only zeros.
    for (auto& s : state_) s = SplitMix(seed);
}

std::uint64_t RandomStream::Next() {
    const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

int RandomStream::Range(int min, int max) {
    if (max <= min) return min;
    // Widened first, since max - min can overflow an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    // limit is a multiple of span, so r % span favours no remainder; a rejected draw uses up an
    // extra Next.
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

float RandomStream::Value() {
    // 24 bits over 2^24 - 1 steps, so both 0 and 1 are reachable.
    const std::uint32_t bits = static_cast<std::uint32_t>(Next() >> 40);
    return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float RandomStream::Range(float min, float max) {
    return static_cast<float>(min + (static_cast<double>(max) - min) * Value());
}

void Random::Seed(std::uint64_t seed) { stream_.Seed(seed); }
std::uint64_t Random::Next() { return stream_.Next(); }
int Random::Range(int min, int max) { return stream_.Range(min, max); }
float Random::Value() { return stream_.Value(); }
float Random::Range(float min, float max) { return stream_.Range(min, max); }

RandomKey Random::Key128() {
    RandomKey k;
    k.high = Next();
    k.low = Next();
    return k;
}

}  // namespace rt
