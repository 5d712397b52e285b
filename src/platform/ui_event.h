// A control's event (a button's click, a slider's change): listeners bound by the scene's
// author stay for the scene's life; listeners added by code at run time can all be removed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace rt {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// A binding authored with the scene; RemoveAllListeners leaves it in place.
    void AddPersistentListener(Listener l) { Add(std::move(l), true); }
    /// A listener added by code at run time.
    void AddListener(Listener l) { Add(std::move(l), false); }
    /// Removes every run-time listener; authored bindings stay.
    void RemoveAllListeners() {
        for (auto& e : entries_)
            if (!e->persistent) e->live = false;
        std::erase_if(entries_, [](const auto& e) { return !e->persistent; });
    }
    std::size_t ListenerCount() const { return entries_.size(); }
    std::size_t RuntimeListenerCount() const {
        std::size_t n = 0;
        for (auto& e : entries_) n += e->persistent ? 0 : 1;
        return n;
    }
    /// Calls the authored bindings, then the run-time listeners, each in the order added.
    void Invoke(Args... args) {
        auto snapshot = entries_;
        for (bool persistentPass : {true, false})
            for (auto& e : snapshot)
                if (e->live && e->persistent == persistentPass) e->listener(args...);
    }

private:
    struct Entry {
        Listener listener;
        bool persistent;
        bool live;
    };
    void Add(Listener l, bool persistent) {
        entries_.push_back(std::make_shared<Entry>(Entry{std::move(l), persistent, true}));
    }
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace rt
