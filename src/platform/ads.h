// The advertising library the game calls: banner, interstitial (full-screen) and rewarded
// advertisements, with readiness queries and the events that tell how a shown one ended.
//
// One library is installed at a time (Ads::Install); until the program installs another, a
// scripted library that never has an advertisement ready stands in, so a game with no
// advertising plays on. The three end events are static, so a controller attached to them
// keeps listening when the library is swapped.
//
// Threads: the queries and the show calls are made on the main thread. The end events may be
// raised on another thread, as a real network's callbacks are; a handler must only log and
// queue its work to the main thread (rt::MainThreadQueue).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rt {

/// A multicast event that may be raised from any thread.
///
/// Handlers are called on the raising thread, in the order attached. Once Detach returns,
/// the owner's handler is not running and will not be called again, so a component may
/// detach in OnDisable and be destroyed right after. A handler may attach or detach during a
/// raise (a new handler is first called by the next raise).
template <class... Args>
class CrossThreadEvent {
public:
    using Handler = std::function<void(Args...)>;

    void Attach(const void* owner, Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::make_shared<Entry>(Entry{owner, std::move(handler), true}));
    }
    template <class T>
    void Attach(T* owner, void (T::*method)(Args...)) {
        Attach(static_cast<const void*>(owner),
               [owner, method](Args... args) { (owner->*method)(args...); });
    }
    void Detach(const void* owner) {
        std::lock_guard lock(mutex_);
        for (auto& e : handlers_)
            if (e->owner == owner) e->live = false;
        std::erase_if(handlers_, [owner](const auto& e) { return e->owner == owner; });
    }
    /// Calls the handlers; with none attached nothing happens.
    void Raise(Args... args) {
        // Held through the calls, so a detach on another thread waits for a running handler.
        std::lock_guard lock(mutex_);
        auto snapshot = handlers_;
        for (auto& e : snapshot)
            if (e->live) e->handler(args...);
    }
    std::size_t HandlerCount() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }

private:
    struct Entry {
        const void* owner;
        Handler handler;
        bool live;
    };
    mutable std::recursive_mutex mutex_;
    std::vector<std::shared_ptr<Entry>> handlers_;
};

enum class BannerPosition { Top, Bottom };

/// Arguments of the end events: the network that served the advertisement and its placement.
using AdEndEvent =
    CrossThreadEvent<const std::string& /*network*/, const std::string& /*placement*/>;

class Ads {
public:
    virtual ~Ads() = default;

    /// Whether Initialize has run for this library.
    virtual bool IsInitialized() const = 0;
    /// Starts the library: advertisements begin to load. Calling it again does nothing more.
    virtual void Initialize() = 0;
    /// Whether a rewarded advertisement can be shown now; cheap enough to ask every frame.
    virtual bool IsRewardedReady() const = 0;
    /// Whether an interstitial can be shown now.
    virtual bool IsInterstitialReady() const = 0;
    /// Shows a banner at `position` until the run ends.
    virtual void ShowBanner(BannerPosition position) = 0;
    /// Shows a ready interstitial; InterstitialCompleted follows when it is closed. Does nothing
    /// (with a warning) when none is ready.
    virtual void ShowInterstitial() = 0;
    /// Shows a ready rewarded advertisement; RewardedCompleted or RewardedSkipped follows. Does
    /// nothing (with a warning) when none is ready.
    virtual void ShowRewarded() = 0;

    /// An interstitial was closed.
    static inline AdEndEvent InterstitialCompleted;
    /// A rewarded advertisement was watched to the end; may arrive off the main thread.
    static inline AdEndEvent RewardedCompleted;
    /// A rewarded advertisement was closed before its end.
    static inline AdEndEvent RewardedSkipped;

    /// The installed library; a scripted one with nothing ready until another is installed.
    static Ads& Current();
    /// Makes `library` the installed one; nullptr puts a fresh scripted library back.
    static void Install(std::unique_ptr<Ads> library);
};

}  // namespace rt
