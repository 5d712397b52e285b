// The one seeded random generator of the run (xoshiro256**), with the runtime's conventions:
// integer ranges exclude the top, float ranges include it. Every draw of the game comes from
// here, so the same seed gives the same game.
#pragma once

#include <array>
#include <cstdint>

namespace rt {

/// A 128-bit random key, ordered as an unsigned number.
struct RandomKey {
    std::uint64_t high = 0, low = 0;
    friend auto operator<=>(const RandomKey&, const RandomKey&) = default;
};

/// A generator of its own (xoshiro256**, the same draws as Random's), for a sequence that no
/// other draw of the game may touch.
class RandomStream {
public:
    RandomStream() = default;
    explicit RandomStream(std::uint64_t seed) { Seed(seed); }
    /// Restarts the sequence from `seed`.
    void Seed(std::uint64_t seed);
    /// A whole number in [min, max); min when max <= min.
    int Range(int min, int max);
    /// A float in [min, max], both ends reachable.
    float Range(float min, float max);
    /// A float in [0, 1].
    float Value();
    /// The next raw 64 bits.
    std::uint64_t Next();
    std::array<std::uint64_t, 4> State() const { return state_; }
    void SetState(const std::array<std::uint64_t, 4>& state) { state_ = state; }

private:
    std::array<std::uint64_t, 4> state_{0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull,
                                        0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};
};

class Random {
public:
    /// Restarts the sequence from `seed`.
    static void Seed(std::uint64_t seed);
    /// A whole number in [min, max); min when max <= min.
    static int Range(int min, int max);
    /// A float in [min, max], both ends reachable.
    static float Range(float min, float max);
    /// A float in [0, 1].
    static float Value();
    /// A fresh 128-bit key.
    static RandomKey Key128();
    /// The next raw 64 bits.
    static std::uint64_t Next();
    /// The generator's whole state, to carry a sequence of draws on elsewhere.
    static std::array<std::uint64_t, 4> State() { return stream_.State(); }
    static void SetState(const std::array<std::uint64_t, 4>& state) { stream_.SetState(state); }
    /// The run's generator as a stream, for a draw that may come from either.
    static RandomStream& Stream() { return stream_; }

private:
    static inline RandomStream stream_;
};

}  // namespace rt
