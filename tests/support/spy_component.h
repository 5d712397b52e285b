// A spy component that writes every lifecycle call it receives into a journal shared by the
// spies of one test, so a test can assert the exact order of calls across objects and frames.
//
// Lines read "<spy name>.<call>" ("Door.Awake", "Door.OnEnable"); each line also keeps the
// frame it was written in (Time::FrameCount, 0 before the first frame).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/time.h"

namespace testing_support {

/// An ordered record of calls, written by spies and by test code ("draw", "queue").
class Journal {
public:
    struct Entry {
        std::string text;
        std::int64_t frame;
    };

    /// Appends `text`, stamped with the current frame number.
    void Record(std::string text) { entries_.push_back({std::move(text), rt::Time::FrameCount()}); }

    /// Every line so far, oldest first.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        out.reserve(entries_.size());
        for (const auto& e : entries_) out.push_back(e.text);
        return out;
    }
    /// The lines written so far, and forgets them (for checking one step at a time).
    std::vector<std::string> Take() {
        std::vector<std::string> out = Lines();
        entries_.clear();
        return out;
    }
    /// How many times `text` was written.
    int Count(std::string_view text) const {
        return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                              [text](const Entry& e) { return e.text == text; }));
    }
    /// The frame of the first line equal to `text`; -1 when there is none.
    std::int64_t FrameOf(std::string_view text) const {
        for (const auto& e : entries_)
            if (e.text == text) return e.frame;
        return -1;
    }
    /// Position of the first line equal to `text`; -1 when there is none.
    int IndexOf(std::string_view text) const {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].text == text) return static_cast<int>(i);
        return -1;
    }
    const std::vector<Entry>& Entries() const { return entries_; }
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
};

/// Holds a journal for a test fixture; list it before HeadlessTest among the fixture's bases,
/// so the journal outlives the runtime (whose teardown still calls OnDisable and OnDestroy).
struct JournalOwner {
    Journal journal;
};

/// A component that records its lifecycle calls and runs an optional action in each of them.
class SpyComponent : public rt::Component {
public:
    using Action = std::function<void(SpyComponent&)>;

    /// Records into `journal` under `name`; the journal must outlive the component.
    SpyComponent(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}

    const std::string& SpyName() const { return name_; }

    // Calls received so far.
    int awakeCount = 0;
    int enableCount = 0;
    int disableCount = 0;
    int startCount = 0;
    int updateCount = 0;
    int destroyCount = 0;

    /// A field set by the author after AddComponent; Awake copies it into seenInAwake.
    int authored = 0;
    /// The value of `authored` when Awake ran; -1 until then.
    int seenInAwake = -1;

    // Actions run after the call is recorded (each may be empty).
    Action onAwake, onEnable, onDisable, onStart, onUpdate, onDestroy;

    void Awake() override {
        ++awakeCount;
        seenInAwake = authored;
        Note("Awake", onAwake);
    }
    void OnEnable() override {
        ++enableCount;
        Note("OnEnable", onEnable);
    }
    void OnDisable() override {
        ++disableCount;
        Note("OnDisable", onDisable);
    }
    void Start() override {
        ++startCount;
        Note("Start", onStart);
    }
    void Update() override {
        ++updateCount;
        Note("Update", onUpdate);
    }
    void OnDestroy() override {
        ++destroyCount;
        Note("OnDestroy", onDestroy);
    }

private:
    void Note(std::string_view call, const Action& action) {
        journal_.Record(name_ + "." + std::string(call));
        if (!action) return;
        // A copy: the action may replace itself on this spy.
        const Action run = action;
        run(*this);
    }

    Journal& journal_;
    std::string name_;
};

}  // namespace testing_support
