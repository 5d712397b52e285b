// A static multicast event: handlers keyed by their owner, called in the order attached.
//
// Re-entrancy contract: a raise calls the handlers attached when it began; a handler that
// detaches another handler (or itself) during the raise stops that handler from being called
// later in the same raise; a handler attached during a raise is first called by the next raise.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace rt {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    /// Attaches `handler` on behalf of `owner` (usually the component, in its OnEnable).
    void Attach(const void* owner, Handler handler) {
        handlers_.push_back(std::make_shared<Entry>(Entry{owner, std::move(handler), true}));
    }

    /// Attaches a member function of `owner`.
    template <class T>
    void Attach(T* owner, void (T::*method)(Args...)) {
        Attach(static_cast<const void*>(owner),
               [owner, method](Args... args) { (owner->*method)(args...); });
    }

    /// Detaches every handler that `owner` attached (usually in its OnDisable).
    void Detach(const void* owner) {
        for (auto& e : handlers_)
            if (e->owner == owner) e->live = false;
        std::erase_if(handlers_, [owner](const auto& e) { return e->owner == owner; });
    }

    /// Calls the handlers; with none attached nothing happens.
    void Raise(Args... args) {
        if (handlers_.empty()) return;
        // A snapshot keeps iteration valid while handlers attach or detach.
        auto snapshot = handlers_;
        for (auto& e : snapshot)
            if (e->live) e->handler(args...);
    }

    std::size_t HandlerCount() const { return handlers_.size(); }
    void Clear() {
        for (auto& e : handlers_) e->live = false;
        handlers_.clear();
    }

private:
    struct Entry {
        const void* owner;
        Handler handler;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> handlers_;
};

}  // namespace rt
