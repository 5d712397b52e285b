// Timed sequences as C++20 coroutines.
//
// A routine is started on a component (Component::StartRoutine) and owned by the component's
// scene object: hiding or destroying the object ends it. Timing contract:
// - a started routine runs at once, inside StartRoutine, up to its first wait;
// - `co_await WaitForSeconds{s}` resumes in the routine phase (after Update) of the first later
//   frame whose game time has reached the start plus s; a scale of 0 holds it;
// - `co_await WaitForRealSeconds{s}` is the same on real time, whatever the scale;
// - `co_await NextFrame{}` resumes in the routine phase of the next frame;
// - `co_await EndOfFrame{}` resumes after drawing in this frame, or in the next frame when
//   it is awaited during the end-of-frame phase itself.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace rt {

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame };

struct WaitCondition {
    WaitKind kind = WaitKind::None;
    double until = 0;         // clock value at which a seconds wait is over
    std::int64_t frame = 0;   // frame in which the wait began
    bool inEndPhase = false;  // the wait began during the end-of-frame phase
};

class Routine {
public:
    struct promise_type {
        WaitCondition wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Done() const { return !handle_ || handle_.done(); }
    Handle GetHandle() const { return handle_; }
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

private:
    Handle handle_;
};

namespace detail {
// Fills in the wait of the suspending routine; defined in routine.cpp (needs the clocks).
void BeginWait(WaitCondition& wait, WaitKind kind, double seconds);
}  // namespace detail

template <WaitKind K>
struct WaitAwaiter {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::BeginWait(h.promise().wait, K, seconds); }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of game time.
struct WaitForSeconds : WaitAwaiter<WaitKind::GameSeconds> {
    explicit WaitForSeconds(double s) { seconds = s; }
};
/// Waits `seconds` of real time, unaffected by the time scale.
struct WaitForRealSeconds : WaitAwaiter<WaitKind::RealSeconds> {
    explicit WaitForRealSeconds(double s) { seconds = s; }
};
/// Waits for the next frame's routine phase.
struct NextFrame : WaitAwaiter<WaitKind::NextFrame> {};
/// Waits for the end of the frame, after drawing.
struct EndOfFrame : WaitAwaiter<WaitKind::EndOfFrame> {};

}  // namespace rt
